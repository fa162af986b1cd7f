/*
 * Puts the form designer into the class registry.
 */
#include "platform/designer/DesignerReg.h"

#include "platform/designer/DreamDesigner.h"

void RegisterDesignerClasses() { RegisterClasses({TDreamDesigner::StaticClass()}); }
