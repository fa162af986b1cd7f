#include "demo/DemoDatabase.h"
#include "platform/PlatformReg.h"
#include "platform/db/DB.h"
