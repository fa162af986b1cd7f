#pragma once
// Registers every control class of the widget set with the class registry (so that form
// text can create them) and the finder of forms by name; done once, by the first form.
void RegisterUiClasses();
