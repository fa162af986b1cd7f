/*
 * Turns a Variant into bytes and back. On the way out, Encode writes a type code and payload and
 * hands arrays to EncodeArray, which calls Encode again for the elements. On the way in, Decoder
 * runs the same recursion through Value and Array, which share one read position and one memory
 * budget. Both directions refuse arrays nested past kMaxVariantNesting and report trouble as
 * EVariantCodecError.
 */
#include "platform/automation/VariantCodec.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

template <typename T>
void PutLE(std::string& out, T value) {
  // Shifting the unsigned form gives the same bytes on any host and for negative numbers: a 32-bit
  // -2 becomes FE FF FF FF.
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void PutDouble(std::string& out, double value) {
  std::uint64_t bits;
  // Copies the bit pattern, so -0.0 and NaN are not altered by a numeric conversion.
  std::memcpy(&bits, &value, sizeof bits);
  PutLE(out, bits);
}

void PutText(std::string& out, std::string_view text) {
  if (text.size() > UINT32_MAX) throw EVariantCodecError("Text too long to encode");
  PutLE(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

void PutWide(std::string& out, const std::u16string& text) {
  // Half the 32-bit range, so that the byte length, two per unit, fits 32 bits as well. The count
  // written is in units: two units give a count of 2 and four bytes.
  if (text.size() > UINT32_MAX / 2) throw EVariantCodecError("Text too long to encode");
  PutLE(out, static_cast<std::uint32_t>(text.size()));
  for (char16_t unit : text) PutLE(out, static_cast<std::uint16_t>(unit));
}

void Encode(const Variant& v, std::string& out, int depth);

void EncodeArray(const Variant& v, std::string& out, int depth) {
  // depth counts the arrays around this one. The outermost has 0, so 64 nested arrays pass and the
  // 65th throws.
  if (depth >= kMaxVariantNesting) throw EVariantCodecError("Arrays nested too deeply to encode");
  const int dims = v.DimCount();
  if (dims < 1 || dims > 2) throw EVariantCodecError("Cannot encode an array of " + std::to_string(dims) + " dimensions");
  out.push_back(static_cast<char>(dims));
  for (int d = 1; d <= dims; ++d) {
    PutLE(out, static_cast<std::int32_t>(v.LowBound(d)));
    // Computed in 64 bits because bounds far apart would overflow an int. Bounds -3..-2 give 2,
    // and the empty 0..-1 gives 0.
    PutLE(out, static_cast<std::uint32_t>(std::int64_t{v.HighBound(d)} - v.LowBound(d) + 1));
  }
  // 64-bit counters: a high bound of INT_MAX must end the loop, not overflow it.
  if (dims == 1) {
    for (std::int64_t i = v.LowBound(1); i <= v.HighBound(1); ++i) Encode(v[static_cast<int>(i)], out, depth + 1);
    return;
  }
  // With no columns there is nothing to write, and walking the rows could still take a billion
  // empty rounds.
  if (v.HighBound(2) < v.LowBound(2)) return;
  for (std::int64_t i = v.LowBound(1); i <= v.HighBound(1); ++i)
    for (std::int64_t j = v.LowBound(2); j <= v.HighBound(2); ++j)
      Encode(v.At(static_cast<int>(i), static_cast<int>(j)), out, depth + 1);
}

void Encode(const Variant& v, std::string& out, int depth) {
  const TVarType type = v.VarType();
  if (type & varArray) {
    // The element type of the source array is not recorded: each element carries its own type
    // code, so every array travels as an array of Variants.
    PutLE(out, static_cast<std::uint16_t>(varArray | varVariant));
    EncodeArray(v, out, depth);
    return;
  }
  PutLE(out, static_cast<std::uint16_t>(type));
  switch (type) {
    case varEmpty:
    case varNull: return;
    case varBoolean: out.push_back(v.AsBoolean() ? 1 : 0); return;
    case varInteger: PutLE(out, static_cast<std::int32_t>(v.AsInteger())); return;
    case varInt64: PutLE(out, v.AsInt64()); return;
    // The scaled integer travels as it is, so no rounding through a floating-point value takes
    // place.
    case varCurrency: PutLE(out, v.AsCurrency().Scaled); return;
    case varDouble: PutDouble(out, v.AsDouble()); return;
    case varDate: PutDouble(out, v.AsDate().Value); return;
    case varString: PutText(out, v.AsString()); return;
    case varOleStr: PutWide(out, v.AsWide()); return;
    case varDispatch: throw EVariantCodecError("An automation object cannot be passed between processes");
    default: throw EVariantCodecError("Cannot encode a Variant of type " + VarTypeName(type));
  }
}

// Reads from a byte range; every count is checked against the bytes that are left.
class Decoder {
 public:
  // limit_ keeps the starting budget for the error message, since budget_ shrinks as values are
  // built.
  Decoder(std::string_view bytes, std::size_t budget) : bytes_(bytes), budget_(budget), limit_(budget) {}
  bool AtEnd() const { return pos_ == bytes_.size(); }
  Variant Value(int depth);

 private:
  // Cannot wrap below zero: each read calls Need before it moves pos_, so pos_ stays within
  // bytes_.
  std::size_t Left() const { return bytes_.size() - pos_; }
  void Need(std::size_t n) const {
    if (Left() < n) throw EVariantCodecError("Encoded Variant ends early");
  }
  void Spend(std::size_t cost) {
    // Compared before subtracting, because budget_ is unsigned and would wrap to a huge allowance.
    if (cost > budget_) throw EVariantCodecError("Decoded values pass the limit of " + std::to_string(limit_) + " bytes");
    budget_ -= cost;
  }
  template <typename T>
  T Get() {
    Need(sizeof(T));
    // Built byte by byte, so neither the alignment nor the byte order of the host matters. The
    // bytes 34 12 read as 16 bits give 0x1234.
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bits |= static_cast<std::make_unsigned_t<T>>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += sizeof(T);
    return static_cast<T>(bits);
  }
  double GetDouble() {
    auto bits = Get<std::uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string Text();
  std::u16string Wide();
  Variant Array(int depth);
  void Bounds(int& low, int& high, std::uint32_t& count);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t budget_;
  const std::size_t limit_;
};

std::string Decoder::Text() {
  auto count = Get<std::uint32_t>();
  // Both checks come before the string is made, so a false count cannot cause a large allocation.
  Need(count);
  Spend(count);
  std::string text(bytes_.substr(pos_, count));
  pos_ += count;
  return text;
}

std::u16string Decoder::Wide() {
  auto count = Get<std::uint32_t>();
  // Widened before doubling, since the product of a large count and 2 would wrap in 32 bits.
  Need(std::size_t{count} * 2);
  Spend(std::size_t{count} * 2);
  std::u16string text(count, u'\0');
  for (auto& unit : text) unit = static_cast<char16_t>(Get<std::uint16_t>());
  return text;
}

void Decoder::Bounds(int& low, int& high, std::uint32_t& count) {
  low = Get<std::int32_t>();
  count = Get<std::uint32_t>();
  if (count > static_cast<std::uint32_t>(INT_MAX)) throw EVariantCodecError("Array bounds out of range");
  // Low 5 with count 0 gives 4, an empty range. Low INT_MAX with count 2 ends past INT_MAX, and
  // low INT_MIN with count 0 ends below INT_MIN; both are refused.
  const std::int64_t last = std::int64_t{low} + count - 1;
  if (last > INT_MAX || last < INT_MIN) throw EVariantCodecError("Array bounds out of range");
  high = static_cast<int>(last);
}

Variant Decoder::Array(int depth) {
  // The same bound as in EncodeArray, so whatever nesting can be encoded can also be decoded.
  if (depth >= kMaxVariantNesting) throw EVariantCodecError("Arrays nested too deeply");
  const auto dims = Get<std::uint8_t>();
  if (dims < 1 || dims > 2) throw EVariantCodecError("Array of " + std::to_string(dims) + " dimensions");
  // The second count starts at 1, so for one dimension the product below is simply the first
  // count; for two, 3 by 4 gives 12.
  int low[2] = {0, 0}, high[2] = {-1, -1};
  std::uint32_t count[2] = {0, 1};
  for (int d = 0; d < dims; ++d) Bounds(low[d], high[d], count[d]);
  // Every element takes at least its two-byte type code.
  if (std::uint64_t{count[0]} * count[1] > Left() / 2) throw EVariantCodecError("Array larger than its encoding");
  // The elements' own Variants are spent before the array is made.
  Spend(static_cast<std::size_t>(std::uint64_t{count[0]} * count[1]) * sizeof(Variant));
  if (dims == 1) {
    Variant array = Variant::CreateArray({low[0], high[0]});
    for (std::int64_t i = low[0]; i <= high[0]; ++i) array[static_cast<int>(i)] = Value(depth + 1);
    return array;
  }
  Variant array = Variant::CreateArray({low[0], high[0], low[1], high[1]});
  if (count[1] == 0) return array;  // no rows to walk, however many are announced
  for (std::int64_t i = low[0]; i <= high[0]; ++i)
    for (std::int64_t j = low[1]; j <= high[1]; ++j) array.At(static_cast<int>(i), static_cast<int>(j)) = Value(depth + 1);
  return array;
}

Variant Decoder::Value(int depth) {
  const auto type = Get<std::uint16_t>();
  // Charged for every value, arrays included, before its payload is read. A text of 1000 bytes
  // thus costs 1096 in all.
  Spend(kDecodedValueCost);
  switch (type) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varBoolean: {
      const auto b = Get<std::uint8_t>();
      // Other bytes are refused rather than read as true, so each Boolean has exactly one
      // encoding.
      if (b > 1) throw EVariantCodecError("Invalid Boolean");
      return Variant(b == 1);
    }
    case varInteger: return Variant(static_cast<int>(Get<std::int32_t>()));
    case varInt64: return Variant(Get<std::int64_t>());
    case varCurrency: return Variant(Currency{Get<std::int64_t>()});
    case varDouble: return Variant(GetDouble());
    case varDate: return Variant(TDateTime(GetDouble()));
    case varString: return Variant(Text());
    case varOleStr: return Variant(Wide());
    // depth is passed on unchanged; Array raises it for its elements.
    case varArray | varVariant: return Array(depth);
    default: throw EVariantCodecError("Unknown Variant type code " + std::to_string(type));
  }
}

}  // namespace

// When encoding throws, out keeps the bytes appended up to that point.
void AppendEncodedVariant(const Variant& value, std::string& out) { Encode(value, out, 0); }

std::string EncodeVariant(const Variant& value) {
  std::string out;
  Encode(value, out, 0);
  return out;
}

Variant DecodeVariant(std::string_view bytes, std::size_t budget) {
  Decoder decoder(bytes, budget);
  Variant value;
  try {
    value = decoder.Value(0);
  } catch (const EVariantCodecError&) {
    // Passed on as it is, so the general handler below does not wrap the codec's own errors a
    // second time.
    throw;
  } catch (const Exception& e) {
    // Whatever the Variant itself refuses is still a malformed encoding to the caller.
    throw EVariantCodecError(e.Message());
  }
  // A valid value followed by anything else is refused, so the caller must cut the input exactly.
  if (!decoder.AtEnd()) throw EVariantCodecError("Bytes left after the encoded Variant");
  return value;
}
