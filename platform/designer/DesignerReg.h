/*
 * Declares the call that registers the designer's class.
 */
#pragma once

void RegisterDesignerClasses();
