#pragma once
// Registers the repair-call report's classes with the class registry (so that form text
// can create them), with the option framework's and everything beneath; the start-up of
// the plug-in calls it, and so do the test programs. Registering again changes nothing.
void RegisterQxtr17Classes();
