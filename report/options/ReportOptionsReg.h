#pragma once
// Registers the option framework's classes with the class registry (so that form text
// can create them), with the control library's and everything beneath; the start-up of
// the library that holds the option forms calls it, and so do the test programs.
// Registering again changes nothing.
void RegisterReportOptionsClasses();
