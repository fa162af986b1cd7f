#pragma once
// Format with the platform's placeholders over Variant arguments:
// %[index:][-][width][.precision]type with types d u x e f g n m s p and %%; "*" takes
// width or precision from the arguments. A placeholder whose argument is missing or
// of the wrong kind raises EConvertError; outside text is never used as a C format.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"

std::string Format(std::string_view format, std::span<const Variant> args);
std::string Format(std::string_view format, std::initializer_list<Variant> args);
