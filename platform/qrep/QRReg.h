#pragma once
// Registers the report engine's classes (the report, its bands and controls) with the
// class registry, so that form text can create them; done once, with the widget set's.
void RegisterQrepClasses();
