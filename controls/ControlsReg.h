#pragma once
// Registers the control library's classes with the class registry (so that form text can
// create them), with the foundation's and the platform's beneath them, and the
// query-condition panel's step of the form conversion. The start-up of the library that
// holds the controls calls it, and so do the test programs; registering again changes
// nothing.
void RegisterControlClasses();
