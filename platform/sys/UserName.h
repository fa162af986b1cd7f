#pragma once
// The name of the user the process runs as (the login name), as 8-bit text.
#include <string>

// From the password database for the effective user id; else the setting USER, then
// LOGNAME; '' when none of them names a user.
std::string GetUserName();
