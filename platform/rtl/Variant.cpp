// Variants: a shared, immutable-unless-unique representation (copy on write).
#include "platform/rtl/Variant.h"

#include <cmath>
#include <functional>
#include <limits>
#include <variant>

#include "platform/text/CodePage.h"

namespace {

// The payload of an array variant. `items` holds as many elements as the product of the element
// counts in `bounds`, and code that changes one must change the other.
struct Array {
  std::vector<TVarArrayBound> bounds;  // one or two
  std::vector<Variant> items;          // row-major: the last index runs fastest
  friend bool operator==(const Array& a, const Array& b) {
    // Arrays with the same elements but different bounds are unequal, so 0..2 and 1..3 differ. The
    // items are then compared as variants, which descends into nested arrays.
    if (a.bounds.size() != b.bounds.size()) return false;
    for (std::size_t k = 0; k < a.bounds.size(); ++k)
      if (a.bounds[k].LowBound != b.bounds[k].LowBound || a.bounds[k].ElementCount != b.bounds[k].ElementCount)
        return false;
    return a.items == b.items;
  }
};

}  // namespace

// `type` names the alternative held in `value`, and the two must be set together: the accessors
// switch on `type` and then call std::get, which throws on a mismatch. An Empty variant has no Rep
// at all, whereas Null has one with varNull.
struct Variant::Rep {
  TVarType type = varNull;
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, Currency, TDateTime, std::string,
               std::u16string, DispatchPtr, Array>
      value;
};

namespace {

[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(from) + ") into type (" +
                              VarTypeName(to) + ")");
}

[[noreturn]] void BoundsError() { throw EVariantBadIndexError("Variant or safe array index out of bounds"); }

// Trims both ends, so " true " is accepted although the number readers refuse trailing blanks.
// Changes `value` only when a word matched.
bool TextToBool(std::string_view s, bool& value) {
  std::string t = Trim(s);
  if (t.size() == 4 || t.size() == 5) {
    std::string u;
    // Raises ASCII letters alone and leaves other bytes as they are, independent of the locale.
    for (char c : t) u.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c);
    if (u == "TRUE") return value = true, true;
    if (u == "FALSE") return value = false, true;
  }
  return false;
}

// A text read as a number: an integer (also "$" hex), else a float, else True/False
// (-1 / 0 as Delphi's Booleans).
bool TextToDouble(std::string_view s, double& value) {
  std::int64_t i;
  // Goes first because the float reader does not know "$" hex. Whole numbers too long for Int64
  // fail here and are read as floats next.
  if (TryStrToInt64(s, i)) return value = static_cast<double>(i), true;
  if (TryStrToFloat(s, value)) return true;
  bool b;
  if (TextToBool(s, b)) return value = b ? -1.0 : 0.0, true;
  return false;
}

// False outside the range of Int64 (NaN too).
bool DoubleToInt64(double d, std::int64_t& value) {
  d = std::nearbyint(d);  // banker's rounding, as Delphi's Round
  // Both bounds are exact powers of two. The upper one is excluded, since 2^63 is one more than
  // the largest Int64. Writing the test as a negated condition also catches NaN, for which both
  // comparisons are false.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
  value = static_cast<std::int64_t>(d);
  return true;
}

// `parse` over the text of a string kind, a wide one through the system code page.
template <class T>
bool ParseText(TVarType type, const auto& value, bool (*parse)(std::string_view, T&), T& result) {
  if (type == varString) return parse(std::get<std::string>(value), result);
  return parse(WideToAnsi(std::get<std::u16string>(value)), result);
}

bool TextToInt64(std::string_view s, std::int64_t& value) {
  // Tried first to keep all 64 bits; a double holds just 53, so large whole numbers would change
  // on the way through.
  if (TryStrToInt64(s, value)) return true;
  // Fractions round half to even, so "2.5" gives 2 and "3.5" gives 4. A float outside the Int64
  // range fails at once.
  if (double d; TryStrToFloat(s, d)) return DoubleToInt64(d, value);
  bool b;
  if (TextToBool(s, b)) return value = b ? -1 : 0, true;
  return false;
}

}  // namespace

Currency Currency::FromDouble(double v) {
  std::int64_t scaled = 0;
  // Four decimals are kept as a scaled integer: 1.23456 becomes 12345.6, is rounded to 12346 and
  // stands for 1.2346. NaN and values too large for the scaled form raise the error.
  if (!DoubleToInt64(v * 10000.0, scaled)) throw EConvertError("Floating point value out of the range of Currency");
  return Currency{scaled};
}

// Leaves rep_ null, which is what marks a variant as Empty.
Variant::Variant() = default;
Variant::Variant(bool v) : rep_(std::make_shared<Rep>(Rep{varBoolean, v})) {}
Variant::Variant(int v) : rep_(std::make_shared<Rep>(Rep{varInteger, static_cast<std::int32_t>(v)})) {}
Variant::Variant(std::int64_t v) : rep_(std::make_shared<Rep>(Rep{varInt64, v})) {}
Variant::Variant(double v) : rep_(std::make_shared<Rep>(Rep{varDouble, v})) {}
Variant::Variant(Currency v) : rep_(std::make_shared<Rep>(Rep{varCurrency, v})) {}
Variant::Variant(TDateTime v) : rep_(std::make_shared<Rep>(Rep{varDate, v})) {}
// A null pointer becomes an empty string, not an Empty or Null variant.
Variant::Variant(const char* v) : rep_(std::make_shared<Rep>(Rep{varString, std::string(v ? v : "")})) {}
Variant::Variant(std::string v) : rep_(std::make_shared<Rep>(Rep{varString, std::move(v)})) {}
Variant::Variant(std::string_view v) : rep_(std::make_shared<Rep>(Rep{varString, std::string(v)})) {}
Variant::Variant(std::u16string v) : rep_(std::make_shared<Rep>(Rep{varOleStr, std::move(v)})) {}
Variant::Variant(const char16_t* v) : rep_(std::make_shared<Rep>(Rep{varOleStr, std::u16string(v ? v : u"")})) {}
// A null pointer still gives a variant of type varDispatch, not an Empty one.
Variant::Variant(DispatchPtr v) : rep_(std::make_shared<Rep>(Rep{varDispatch, std::move(v)})) {}
// Copies share the Rep, so copying a large array costs no more than copying a number. Mutable
// separates them on the first write access.
Variant::Variant(const Variant&) = default;
Variant::Variant(Variant&&) noexcept = default;
Variant::~Variant() = default;

// Whether `target` is an element somewhere inside this array.
bool Variant::ContainsElement(const Variant* target) const {
  if (!rep_ || !std::holds_alternative<Array>(rep_->value)) return false;
  const std::vector<Variant>& items = std::get<Array>(rep_->value).items;
  // std::less orders unrelated pointers consistently, which the built-in `<` does not promise.
  std::less<const Variant*> before;
  if (!items.empty() && !before(target, items.data()) && before(target, items.data() + items.size())) return true;
  // The target may also sit in an array that is itself an element, so the search goes down through
  // all levels.
  for (const Variant& item : items)
    if (item.IsArray() && item.ContainsElement(target)) return true;
  return false;
}

// Clones arrays at every level and goes on sharing the rest. A shallow copy would not do: for
// a[0][0] = a it would still share the inner array that holds the target, and the cycle would
// remain.
std::shared_ptr<Variant::Rep> Variant::DeepCopy(const std::shared_ptr<Rep>& rep) {
  if (!rep || !std::holds_alternative<Array>(rep->value)) return rep;
  auto copy = std::make_shared<Rep>(*rep);
  // Sets rep_ directly, so the containment check of operator= does not run for each item.
  for (Variant& item : std::get<Array>(copy->value).items) item.rep_ = DeepCopy(item.rep_);
  return copy;
}

// Assigning an array to one of its own elements (a[0] = a) copies the array first,
// so that no array ever holds itself (a reference cycle).
Variant& Variant::operator=(const Variant& other) {
  if (this == &other) return *this;
  if (other.IsArray() && other.ContainsElement(this)) rep_ = DeepCopy(other.rep_);
  else rep_ = other.rep_;
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this == &other) return *this;
  if (other.IsArray() && other.ContainsElement(this)) {
    rep_ = DeepCopy(other.rep_);  // copied, not moved: `other` owns the storage of *this
  } else {
    // Leaves `other` Empty.
    rep_ = std::move(other.rep_);
  }
  return *this;
}

// Gives this variant a Rep of its own before a write. After b = a, writing to b[0] clones the Rep
// for b and leaves a as it was. The clone is one level deep: nested arrays stay shared until they
// are written through in turn. rep_ must not be null; the callers make sure of that through
// ArrayOf.
Variant::Rep& Variant::Mutable() {
  if (rep_.use_count() > 1) rep_ = std::make_shared<Rep>(*rep_);
  return *rep_;
}

// Null is a value with a Rep, unlike Empty: IsNull is true for it and IsEmpty false, and most As
// conversions raise an error where Empty would give a default.
Variant Variant::Null() {
  Variant v;
  v.rep_ = std::make_shared<Rep>(Rep{varNull, std::monostate{}});
  return v;
}

Variant Variant::CreateArray(std::initializer_list<int> bounds) {
  if (bounds.size() != 2 && bounds.size() != 4) throw EVariantBadIndexError("Variant array bounds must be {low, high} per dimension, one or two dimensions");
  Array a;
  const int* b = bounds.begin();
  std::size_t total = 1;
  for (std::size_t k = 0; k < bounds.size(); k += 2) {
    // Computed in 64 bits, because high - low + 1 can exceed an int. A high bound one below the
    // low bound gives a count of 0, a valid empty dimension.
    long long count = static_cast<long long>(b[k + 1]) - b[k] + 1;
    if (count < 0 || count > std::numeric_limits<int>::max()) BoundsError();
    a.bounds.push_back({b[k], static_cast<int>(count)});
    // The bounds {0, 2, 1, 4} give 3 * 4 = 12 elements. A dimension of 0 makes the whole array
    // empty.
    total *= static_cast<std::size_t>(count);
  }
  if (total > kMaxArrayElements) BoundsError();
  // New elements are default variants, that is, Empty.
  a.items.resize(total);
  Variant v;
  v.rep_ = std::make_shared<Rep>(Rep{static_cast<TVarType>(varArray | varVariant), std::move(a)});
  return v;
}

// The elements of an initializer list are const, so they are copied into a vector first; the
// copies share their Reps.
Variant Variant::Of(std::initializer_list<Variant> items) { return Of(std::vector<Variant>(items)); }

// A new array cannot be inside its items, so they move in without the check of operator=.
Variant Variant::Of(std::vector<Variant> items) {
  Array a;
  // The low bound is 0, so the high bound is the size less one, or -1 for no items.
  a.bounds.push_back({0, static_cast<int>(items.size())});
  a.items = std::move(items);
  Variant v;
  v.rep_ = std::make_shared<Rep>(Rep{static_cast<TVarType>(varArray | varVariant), std::move(a)});
  return v;
}

TVarType Variant::VarType() const { return rep_ ? rep_->type : varEmpty; }
bool Variant::IsEmpty() const { return !rep_; }
bool Variant::IsNull() const { return rep_ && rep_->type == varNull; }
// Tests the array flag alone, whatever element type is combined with it.
bool Variant::IsArray() const { return rep_ && (rep_->type & varArray) != 0; }
bool Variant::IsStr() const { return rep_ && (rep_->type == varString || rep_->type == varOleStr); }
// Goes by the stored type: dates, Booleans and texts that look like numbers do not count.
bool Variant::IsNumeric() const {
  TVarType t = VarType();
  return t == varInteger || t == varInt64 || t == varDouble || t == varCurrency;
}
bool Variant::IsOrdinal() const {
  TVarType t = VarType();
  return t == varInteger || t == varInt64 || t == varBoolean;
}

// Empty gives an empty text, but Null, dispatch pointers and arrays end in a cast error. VarToStr
// is the variant that also takes Null.
std::string Variant::AsString() const {
  if (!rep_) return {};
  const auto& v = rep_->value;
  switch (rep_->type) {
    case varBoolean: return std::get<bool>(v) ? "True" : "False";
    case varInteger: return IntToStr(std::get<std::int32_t>(v));
    case varInt64: return IntToStr(std::get<std::int64_t>(v));
    case varDouble: return FloatToStr(std::get<double>(v));
    case varCurrency: return FloatToStr(std::get<Currency>(v).ToDouble());
    case varDate: return DateTimeToStr(std::get<TDateTime>(v));
    case varString: return std::get<std::string>(v);
    case varOleStr: return WideToAnsi(std::get<std::u16string>(v));
    default: CastError(rep_->type, varString);
  }
}

std::u16string Variant::AsWide() const {
  if (!rep_) return {};
  switch (rep_->type) {
    case varOleStr: return std::get<std::u16string>(rep_->value);
    case varString: return AnsiToWide(std::get<std::string>(rep_->value));
    case varBoolean:
    case varInteger:
    case varInt64:
    case varDouble:
    case varCurrency:
    // Everything that is not already text is formatted by AsString first, so both string kinds
    // show the same characters.
    case varDate: return AnsiToWide(AsString());
    default: CastError(rep_->type, varOleStr);
  }
}

std::int64_t Variant::AsInt64() const {
  if (!rep_) return 0;
  const auto& v = rep_->value;
  std::int64_t r = 0;
  switch (rep_->type) {
    // True is -1 here and in AsDouble, so a Boolean and its text "True" convert to the same
    // number.
    case varBoolean: return std::get<bool>(v) ? -1 : 0;
    case varInteger: return std::get<std::int32_t>(v);
    case varInt64: return std::get<std::int64_t>(v);
    case varDouble:
      if (DoubleToInt64(std::get<double>(v), r)) return r;
      break;
    case varDate:
      if (DoubleToInt64(std::get<TDateTime>(v).Value, r)) return r;
      break;
    case varCurrency: {
      // Round the four decimals away, half to even.
      std::int64_t s = std::get<Currency>(v).Scaled;
      // Done on the integers, so no digits are lost through a double. Division truncates towards
      // zero and the remainder takes the sign of s: 25000 gives q = 2, even, and stays 2; 35000
      // gives 3, odd, and goes to 4; -35000 goes to -4.
      std::int64_t q = s / 10000, rem = s % 10000;
      if (rem > 5000 || (rem == 5000 && (q & 1))) ++q;
      else if (rem < -5000 || (rem == -5000 && (q & 1))) --q;
      return q;
    }
    case varString:
    case varOleStr:
      if (ParseText(rep_->type, v, TextToInt64, r)) return r;
      break;
    default: break;
  }
  // The failed cases break out of the switch to this one error, which names the variant's own type
  // as the source.
  CastError(rep_->type, varInt64);
}

int Variant::AsInteger() const {
  if (rep_ && rep_->type == varInteger) return std::get<std::int32_t>(rep_->value);
  std::int64_t r;
  // The conversion is shared with AsInt64, but its error would name Int64 as the target; it is
  // raised anew with Integer.
  try {
    r = AsInt64();
  } catch (const EVariantTypeCastError&) {
    CastError(VarType(), varInteger);
  }
  // A value that fits Int64 but not 32 bits is an error rather than being cut off.
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
    CastError(VarType(), varInteger);
  return static_cast<int>(r);
}

double Variant::AsDouble() const {
  if (!rep_) return 0;
  const auto& v = rep_->value;
  double d = 0;
  switch (rep_->type) {
    case varBoolean: return std::get<bool>(v) ? -1.0 : 0.0;
    case varInteger: return std::get<std::int32_t>(v);
    case varInt64: return static_cast<double>(std::get<std::int64_t>(v));
    case varDouble: return std::get<double>(v);
    case varCurrency: return std::get<Currency>(v).ToDouble();
    case varDate: return std::get<TDateTime>(v).Value;
    case varString:
    case varOleStr:
      if (ParseText(rep_->type, v, TextToDouble, d)) return d;
      break;
    default: break;
  }
  CastError(rep_->type, varDouble);
}

Currency Variant::AsCurrency() const {
  if (rep_ && rep_->type == varCurrency) return std::get<Currency>(rep_->value);
  // Scaled directly as an integer; the product of any 32-bit value and 10000 fits into 64 bits.
  if (rep_ && rep_->type == varInteger) return Currency{std::get<std::int32_t>(rep_->value) * 10000LL};
  double d;
  try {
    d = AsDouble();
    return Currency::FromDouble(d);
  } catch (const EConvertError&) {
    CastError(VarType(), varCurrency);
  }
}

TDateTime Variant::AsDate() const {
  if (!rep_) return TDateTime(0);
  const auto& v = rep_->value;
  switch (rep_->type) {
    case varDate: return std::get<TDateTime>(v);
    case varString:
    case varOleStr: {
      std::string s = rep_->type == varString ? std::get<std::string>(v) : WideToAnsi(std::get<std::u16string>(v));
      TDateTime dt;
      // The date syntax has precedence; a text that fails it may still be a plain number, which is
      // then taken as the TDateTime value itself. "True" and "False" are not accepted as dates.
      if (TryStrToDateTime(s, dt)) return dt;
      double d;
      if (TryStrToFloat(s, d)) return TDateTime(d);
      break;
    }
    case varBoolean:
    case varInteger:
    case varInt64:
    case varDouble:
    case varCurrency: return TDateTime(AsDouble());
    default: break;
  }
  CastError(rep_->type, varDate);
}

bool Variant::AsBoolean() const {
  if (!rep_) return false;
  const auto& v = rep_->value;
  switch (rep_->type) {
    case varBoolean: return std::get<bool>(v);
    case varInteger: return std::get<std::int32_t>(v) != 0;
    case varInt64: return std::get<std::int64_t>(v) != 0;
    case varDouble: return std::get<double>(v) != 0;
    case varCurrency: return std::get<Currency>(v).Scaled != 0;
    case varDate: return std::get<TDateTime>(v).Value != 0;
    case varString:
    case varOleStr: {
      std::string s = rep_->type == varString ? std::get<std::string>(v) : WideToAnsi(std::get<std::u16string>(v));
      bool b;
      // The words are tried before numbers. After that any number will do, with zero as False and
      // the rest as True; other text is a cast error.
      if (TextToBool(s, b)) return b;
      double d;
      if (TextToDouble(s, d)) return d != 0;
      break;
    }
    default: break;
  }
  CastError(rep_->type, varBoolean);
}

DispatchPtr Variant::AsDispatch() const {
  if (!rep_) return nullptr;
  if (rep_->type == varDispatch) return std::get<DispatchPtr>(rep_->value);
  CastError(rep_->type, varDispatch);
}

namespace {

// (A template, since Variant::Rep is private.)
template <class R>
const Array& ArrayOf(const std::shared_ptr<R>& rep, TVarType type, std::size_t dims, TVarType target) {
  if (!rep || !std::holds_alternative<Array>(rep->value)) CastError(type, target);
  const Array& a = std::get<Array>(rep->value);
  if (dims != 0 && a.bounds.size() != dims) CastError(type, target);
  return a;
}

std::size_t Offset(const Array& a, int i) {
  const TVarArrayBound& b = a.bounds[0];
  // Subtracted in 64 bits, since an index far from the low bound could overflow an int and seem
  // valid.
  long long k = static_cast<long long>(i) - b.LowBound;
  if (k < 0 || k >= b.ElementCount) BoundsError();
  return static_cast<std::size_t>(k);
}

std::size_t Offset(const Array& a, int i, int j) {
  const TVarArrayBound& b1 = a.bounds[0];
  const TVarArrayBound& b2 = a.bounds[1];
  long long k1 = static_cast<long long>(i) - b1.LowBound;
  long long k2 = static_cast<long long>(j) - b2.LowBound;
  if (k1 < 0 || k1 >= b1.ElementCount || k2 < 0 || k2 >= b2.ElementCount) BoundsError();
  // Rows of b2.ElementCount elements follow one another. With bounds 0..2 and 1..4, the element
  // (2, 3) has k1 = 2 and k2 = 2 and lies at 2 * 4 + 2 = 10.
  return static_cast<std::size_t>(k1 * b2.ElementCount + k2);
}

constexpr TVarType kArrayType = static_cast<TVarType>(varArray | varVariant);

}  // namespace

int Variant::DimCount() const {
  // The one array query that accepts other variants; the bounds and element methods raise a cast
  // error for them.
  if (!IsArray()) return 0;
  return static_cast<int>(std::get<Array>(rep_->value).bounds.size());
}

int Variant::LowBound(int dim) const {
  const Array& a = ArrayOf(rep_, VarType(), 0, kArrayType);
  // Dimensions count from 1, while the vector of bounds counts from 0.
  if (dim < 1 || dim > static_cast<int>(a.bounds.size())) CastError(VarType(), kArrayType);
  return a.bounds[static_cast<std::size_t>(dim - 1)].LowBound;
}

int Variant::HighBound(int dim) const {
  const Array& a = ArrayOf(rep_, VarType(), 0, kArrayType);
  if (dim < 1 || dim > static_cast<int>(a.bounds.size())) CastError(VarType(), kArrayType);
  const TVarArrayBound& b = a.bounds[static_cast<std::size_t>(dim - 1)];
  // For an empty dimension this is one below the low bound, so a loop from LowBound to HighBound
  // does not run.
  return static_cast<int>(std::int64_t{b.LowBound} + b.ElementCount - 1);  // no overflow at INT_MAX
}

const Variant& Variant::operator[](int index) const {
  const Array& a = ArrayOf(rep_, VarType(), 1, kArrayType);
  return a.items[Offset(a, index)];
}

Variant& Variant::operator[](int index) {
  // A wrong index or a variant that is no array fails here, before a shared array is cloned for
  // nothing. An offset is kept rather than a reference, because Mutable may replace the storage.
  std::size_t k = Offset(ArrayOf(rep_, VarType(), 1, kArrayType), index);  // check before copying
  return std::get<Array>(Mutable().value).items[k];
}

const Variant& Variant::At(int i, int j) const {
  const Array& a = ArrayOf(rep_, VarType(), 2, kArrayType);
  return a.items[Offset(a, i, j)];
}

// Asking for the non-const element already separates a shared array, even if the caller then just
// reads it.
Variant& Variant::At(int i, int j) {
  std::size_t k = Offset(ArrayOf(rep_, VarType(), 2, kArrayType), i, j);
  return std::get<Array>(Mutable().value).items[k];
}

// Resizes a one-dimensional array and keeps its low bound. Elements that still fit are kept, those
// beyond the new end are dropped and added ones are Empty. References to elements may dangle
// afterwards, as the storage can move.
void Variant::Redim(int highBound) {
  const Array& current = ArrayOf(rep_, VarType(), 1, kArrayType);
  long long count = static_cast<long long>(highBound) - current.bounds[0].LowBound + 1;
  // Checked before Mutable, so a refused size leaves the array as it was.
  if (count < 0 || count > static_cast<long long>(kMaxArrayElements)) BoundsError();
  // `current` may refer to the old shared Rep from here on, so it is not used any more.
  Array& a = std::get<Array>(Mutable().value);
  a.bounds[0].ElementCount = static_cast<int>(count);
  a.items.resize(static_cast<std::size_t>(count));
}

bool operator==(const Variant& a, const Variant& b) {
  // Also covers two Empty variants, whose pointers are both null, and saves comparing the contents
  // of copies that still share a Rep.
  if (a.rep_ == b.rep_) return true;
  if (!a.rep_ || !b.rep_) return false;
  // No conversion takes place: an Integer 1 and a Double 1 are unequal, as are a narrow and a wide
  // text with the same characters.
  if (a.rep_->type != b.rep_->type) return false;
  const auto& x = a.rep_->value;
  const auto& y = b.rep_->value;
  return x == y;
}

std::string VarToStr(const Variant& v) {
  // Null would raise a cast error in AsString; here it reads as an empty text, like Empty.
  if (v.IsEmpty() || v.IsNull()) return {};
  return v.AsString();
}

std::u16string VarToWideStr(const Variant& v) {
  if (v.IsEmpty() || v.IsNull()) return {};
  return v.AsWide();
}

std::string VarTypeName(TVarType type) {
  std::string prefix;
  if (type & varArray) prefix = "Array of ";
  std::string name;
  // The flag bits are masked off, so an array is named after its element type with the prefix in
  // front.
  switch (type & varTypeMask) {
    case 0x0000: name = "Empty"; break;
    case 0x0001: name = "Null"; break;
    case 0x0002: name = "Smallint"; break;
    case 0x0003: name = "Integer"; break;
    case 0x0004: name = "Single"; break;
    case 0x0005: name = "Double"; break;
    case 0x0006: name = "Currency"; break;
    case 0x0007: name = "Date"; break;
    case 0x0008: name = "OleStr"; break;
    case 0x0009: name = "Dispatch"; break;
    case 0x000A: name = "Error"; break;
    case 0x000B: name = "Boolean"; break;
    case 0x000C: name = "Variant"; break;
    case 0x000D: name = "Unknown"; break;
    case 0x000E: name = "Decimal"; break;
    case 0x0010: name = "ShortInt"; break;
    case 0x0011: name = "Byte"; break;
    case 0x0012: name = "Word"; break;
    case 0x0013: name = "LongWord"; break;
    case 0x0014: name = "Int64"; break;
    case 0x0100: name = "String"; break;
    // A code without a name is shown in hex with at least four digits, for example "$0048", so
    // that a cast error can still report it.
    default: name = "$" + IntToHex(type & varTypeMask, 4); break;
  }
  return prefix + name;
}
