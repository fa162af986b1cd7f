#include "platform/db/DB.h"

#include "foundation/LibStrs.h"
