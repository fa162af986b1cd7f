#pragma once
// The array arguments of the server's methods.
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"

// Element `index` of the array `args` as database text; raises an Exception naming
// `method` when `args` is not an array or is too short.
std::string ArgText(const Variant& args, int index, std::string_view method);
const Variant& ArgValue(const Variant& args, int index, std::string_view method);
