#pragma once
// Unit LibStrs: string, token and Variant routines, the alert log, date routines and
// SQL condition builders. The date and SQL routines live in their own files.
#include "foundation/LibStrsDate.h"
#include "foundation/LibStrsSql.h"
#include "foundation/LibStrsText.h"
