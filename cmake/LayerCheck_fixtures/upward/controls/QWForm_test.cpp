#include "controls/QWForm.h"
#include "demo/DemoInstall.h"
#include "foundation/LibStrs.h"
#include "services/appserver/SlipHost.h"
