#pragma once
// Registers the control library's classes with the class registry (so that form text can
// create them) together with the widget set's, and the query-condition panel's step of
// the form conversion; done once.
void RegisterControlClasses();
