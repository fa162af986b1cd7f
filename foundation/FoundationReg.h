#pragma once
// Registers the foundation's classes with the class registry (so that form text can
// create them), with the platform's beneath them; the start-up of the library that holds
// the foundation calls it, and so do the test programs. Registering again changes nothing.
void RegisterFoundationClasses();
