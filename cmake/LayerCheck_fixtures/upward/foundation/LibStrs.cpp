#include "platform/PlatformReg.h"
#include "platform/text/Dbcs.h"
