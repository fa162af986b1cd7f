#pragma once
// The lowest piece, reaching up to the widget set.
#include <string>
#include "platform/ui/Forms.h"
