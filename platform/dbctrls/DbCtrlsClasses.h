#pragma once
// Registers the data-aware controls with the class registry (so that form text can create
// them); the platform's start-up calls it. Registering again changes nothing.
void RegisterDbCtrlsClasses();
