#pragma once
// The designer's dialogs for aligning, sizing and scaling the selection. Headless, they
// ask the dialog responder (platform/ui/Dialogs.h); without one, or when it does not
// answer mbOK or gives values out of range, the dialog counts as cancelled.
#include "platform/designer/DreamDesigner.h"

// True when confirmed; the choices are written only then.
bool AlignWasChanged(THorzAlignment& horizontal, TVertAlignment& vertical);
bool SizeWasChanged(TSizeMode& widthMode, int& width, TSizeMode& heightMode, int& height);
bool ReadScaleFactor(int& percent);
