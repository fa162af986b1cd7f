/*
 * Reads one element of an array argument: ArgValue checks the shape and bounds, and ArgText builds
 * on it, refusing a nested array before it converts to text.
 */
#include "services/appserver/Args.h"

#include <cstdint>

#include "services/sqlite/SqliteDb.h"

const Variant& ArgValue(const Variant& args, int index, std::string_view method) {
  if (!args.IsArray() || args.DimCount() != 1)
    throw Exception(std::string(method) + ": the argument must be an array");
  // 64-bit: a low bound near INT_MAX must not wrap round to an element that exists.
  const std::int64_t at = std::int64_t{args.LowBound()} + index;
  // With bounds 1 to 3, index 2 reads element 3 and index 3 raises.
  if (index < 0 || at > args.HighBound())
    throw Exception(std::string(method) + ": element " + std::to_string(index) + " of the argument is missing");
  return args[static_cast<int>(at)];
}

std::string ArgText(const Variant& args, int index, std::string_view method) {
  const Variant& v = ArgValue(args, index, method);
  if (v.IsArray()) throw Exception(std::string(method) + ": element " + std::to_string(index) + " must be a value");
  return DbText(v);
}
