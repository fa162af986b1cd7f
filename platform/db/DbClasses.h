#pragma once
// Registers the data-access classes with the class registry (so that form text can create
// them); the platform's start-up calls it. Registering again changes nothing.
void RegisterDbClasses();
