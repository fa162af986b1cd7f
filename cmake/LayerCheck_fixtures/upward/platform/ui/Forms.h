#pragma once
#include "platform/text/Dbcs.h"
