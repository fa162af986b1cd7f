#pragma once
// Variants as bytes, for carrying them between processes. Every kind travels but
// automation objects: Empty and Null stay apart, 8-bit and wide text stay apart,
// arrays keep their bounds per dimension and nest.
//
// Layout (little-endian): a 16-bit type code (TVarType), then
//   Boolean 1 byte; Integer 4; Int64, Currency (scaled) 8; Double, Date 8 (IEEE);
//   8-bit text: 32-bit byte count + bytes; wide text: 32-bit unit count + UTF-16 units;
//   array: 1 byte dimension count (1 or 2), per dimension a 32-bit low bound and a
//   32-bit element count, then the elements (the last dimension varies fastest).
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

// Malformed bytes; also raised by encoding a value that cannot travel.
QX_EXCEPTION(EVariantCodecError, EConvertError);

// Arrays nest at most this deep (deeper input would exhaust the stack).
inline constexpr int kMaxVariantNesting = 64;

// Decoding counts what it builds: each value costs kDecodedValueCost bytes (the block
// behind its Variant) plus the bytes of its text, each array its element slots. Input
// of two bytes a value would otherwise take some fifty times its size in memory.
inline constexpr std::size_t kDecodedValueCost = 96;
inline constexpr std::size_t kDefaultDecodeBudget = std::size_t{512} << 20;

std::string EncodeVariant(const Variant& value);
void AppendEncodedVariant(const Variant& value, std::string& out);

// Decodes exactly one value that fills all of `bytes`; EVariantCodecError when what it
// builds would cost more than `budget` bytes.
Variant DecodeVariant(std::string_view bytes, std::size_t budget = kDefaultDecodeBudget);
