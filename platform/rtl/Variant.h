#pragma once
// The dynamically typed value of the platform. Empty, Null and an empty text are
// three different values. Arrays have bounds per dimension (one or two dimensions),
// hold Variants (so they nest) and are copied by value (copy on write).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

// Type codes as the platform numbers them (they travel in encoded Variants).
enum TVarType : std::uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varInteger = 0x0003,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,    // wide text
  varDispatch = 0x0009,  // automation object
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varInt64 = 0x0014,
  varString = 0x0100,    // 8-bit text
  varArray = 0x2000,
  varTypeMask = 0x0FFF,
};

// Currency: a fixed-point number with four decimals.
struct Currency {
  std::int64_t Scaled = 0;  // value * 10000
  static Currency FromDouble(double v);
  double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
  friend bool operator==(Currency a, Currency b) { return a.Scaled == b.Scaled; }
};

class Variant;
enum class TInvokeKind { Method, PropertyGet, PropertyPut };

// A late-bound automation object. By-reference arguments are passed as the args
// vector, which the callee may change.
class IDispatch {
 public:
  virtual ~IDispatch() = default;
  virtual Variant Invoke(std::string_view name, TInvokeKind kind, std::vector<Variant>& args) = 0;
};
using DispatchPtr = std::shared_ptr<IDispatch>;

struct TVarArrayBound {
  int LowBound;
  int ElementCount;
};

class Variant {
 public:
  Variant();  // Empty
  Variant(bool v);
  Variant(int v);
  Variant(std::int64_t v);
  Variant(double v);
  Variant(Currency v);
  Variant(TDateTime v);
  Variant(const char* v);
  Variant(std::string v);
  Variant(std::string_view v);
  Variant(std::u16string v);
  Variant(const char16_t* v);
  Variant(DispatchPtr v);
  Variant(const Variant&);
  Variant(Variant&&) noexcept;
  Variant& operator=(const Variant&);
  Variant& operator=(Variant&&) noexcept;
  ~Variant();

  // The most elements an array may have, so that bounds from outside cannot exhaust memory.
  static constexpr std::size_t kMaxArrayElements = std::size_t{1} << 28;

  static Variant Null();
  // An array of Variants: bounds {low, high} for each dimension (one or two);
  // EVariantBadIndexError beyond kMaxArrayElements.
  static Variant CreateArray(std::initializer_list<int> bounds);
  static Variant Of(std::initializer_list<Variant> items);  // 1-D, low bound 0
  static Variant Of(std::vector<Variant> items);            // the same, taking the items over

  TVarType VarType() const;  // with varArray set for arrays
  bool IsEmpty() const;
  bool IsNull() const;
  bool IsArray() const;
  bool IsStr() const;        // 8-bit or wide text
  bool IsNumeric() const;    // integer kinds, Double, Currency
  bool IsOrdinal() const;    // integer kinds and Boolean

  // Conversions; EVariantTypeCastError when the value does not convert (Null and
  // arrays never do, text converts when it reads as the number or as True/False).
  std::string AsString() const;      // Empty gives ''
  std::u16string AsWide() const;
  int AsInteger() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDate() const;
  bool AsBoolean() const;
  DispatchPtr AsDispatch() const;

  // Arrays; EVariantBadIndexError outside the bounds, EVariantTypeCastError when the
  // value is not an array of that many dimensions.
  int DimCount() const;  // 0 for a non-array
  int LowBound(int dim = 1) const;
  int HighBound(int dim = 1) const;
  Variant& operator[](int index);
  const Variant& operator[](int index) const;
  Variant& At(int i, int j);
  const Variant& At(int i, int j) const;
  void Redim(int highBound);  // 1-D only: changes the high bound, keeping elements (cap as CreateArray)

  // Exact structural equality (same kind and value; arrays element by element).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  struct Rep;
  std::shared_ptr<Rep> rep_;  // null: Empty
  Rep& Mutable();
  bool ContainsElement(const Variant* element) const;
  static std::shared_ptr<Rep> DeepCopy(const std::shared_ptr<Rep>& rep);
};

// The platform's free functions over Variants.
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsArray(const Variant& v) { return v.IsArray(); }
inline bool VarIsStr(const Variant& v) { return v.IsStr(); }
inline TVarType VarType(const Variant& v) { return v.VarType(); }
inline int VarArrayDimCount(const Variant& v) { return v.DimCount(); }
inline int VarArrayLowBound(const Variant& v, int dim) { return v.LowBound(dim); }
inline int VarArrayHighBound(const Variant& v, int dim) { return v.HighBound(dim); }
inline Variant VarArrayOf(std::initializer_list<Variant> items) { return Variant::Of(items); }
inline Variant VarArrayCreate(std::initializer_list<int> bounds) { return Variant::CreateArray(bounds); }
// Text of a value; '' for Empty and Null; EVariantTypeCastError for an array.
std::string VarToStr(const Variant& v);
std::u16string VarToWideStr(const Variant& v);
// Name of a type code for messages ("String", "Null", "Array of Variant", …).
std::string VarTypeName(TVarType type);
