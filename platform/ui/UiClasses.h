#pragma once
// Registers every control class of the widget set with the class registry (so that form
// text can create them), with the identifiers of its integer types; the platform's
// start-up calls it. Registering again changes nothing.
void RegisterUiClasses();
