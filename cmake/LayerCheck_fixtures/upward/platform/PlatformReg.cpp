#include "platform/ui/Forms.h"
