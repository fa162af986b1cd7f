#pragma once
// Registers the report engine's classes (the report, its bands and controls, the preview
// control) with the class registry, so that form text can create them; the platform's
// start-up calls it. Registering again changes nothing.
void RegisterQrepClasses();
