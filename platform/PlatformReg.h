#pragma once
// Registers every class of the platform with the class registry (so that form text can
// create them): the start-up of a library or program that reads form text calls it, and
// so do the test programs. Registering again changes nothing.
void RegisterPlatformClasses();
