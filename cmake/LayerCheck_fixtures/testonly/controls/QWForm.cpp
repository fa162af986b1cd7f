#include "platform/db/DB.h"
#include "services/appserver/SlipHost.h"
