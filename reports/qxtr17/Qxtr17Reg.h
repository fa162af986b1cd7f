#pragma once
// Registers the repair-call report's forms (option form and layouts) with the class
// registry, with the layout and option framework's classes and everything beneath; the
// plug-in's start-up and the test programs call it. Registering again changes nothing.
void RegisterQxtr17Classes();
