// Property paths of language packages.
#include "foundation/LangCommon.h"

#include <climits>

#include "platform/classes/Errors.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/xml/DOMDocument.h"

namespace {

[[noreturn]] void RaiseNoObject(std::string_view name) {
  throw EPropertyError("No object in property " + std::string(name));
}

// Ordinals pass through without a name lookup, so 2 selects the third enumerator; only texts are
// trimmed and looked up.
std::int64_t EnumOrSetValue(const TPropInfo& prop, const Variant& value) {
  if (value.IsOrdinal()) return value.AsInt64();
  std::string text = Trim(value.AsString());
  if (prop.Kind == tkSet) return StringToSet(*prop.EnumType, text);
  int ordinal = GetEnumValue(*prop.EnumType, text);
  if (ordinal < 0) throw EPropertyConvertError("Invalid value " + text + " for property " + prop.Name);
  return ordinal;
}

std::int64_t IntegerValue(const TPropInfo& prop, const Variant& value) {
  int identValue = 0;
  // A string that is no identifier of the type falls through to the numeric conversion, so
  // "scGreen" comes from the table but "255" and "$FF00" are parsed as numbers.
  if (VarIsStr(value) && IdentToInt(prop.TypeName(), value.AsString(), identValue)) return identValue;
  return value.AsInt64();
}

// The generic setter: the value converted to the property's kind.
void SetPropValue(TObject* obj, const TPropInfo& prop, const Variant& value) {
  switch (prop.Kind) {
    case tkString: return SetStrProp(obj, prop, value.AsString());
    case tkFloat: return SetFloatProp(obj, prop, value.AsDouble());
    case tkInteger:
    case tkChar:
    case tkInt64: return SetOrdProp(obj, prop, IntegerValue(prop, value));
    case tkEnumeration:
    case tkSet: return SetOrdProp(obj, prop, EnumOrSetValue(prop, value));
    // Class-type properties end here too: a path may pass through an object but cannot replace it.
    default: throw EPropertyConvertError("Property " + prop.Name + " cannot take a value");
  }
}

}  // namespace

std::string SegmentName(std::string_view segment) {
  // Without a "_" the search gives npos, and substr then takes the whole segment.
  return std::string(segment.substr(0, DbcsFind(segment, "_")));
}

int IndexSuffix(std::string_view segment) {
  std::size_t bar = DbcsFind(segment, "_");
  if (bar == std::string_view::npos || bar + 1 == segment.size()) return -1;
  long long n = 0;
  for (char c : segment.substr(bar + 1)) {
    // A second "_" also counts as a non-digit, so "A_1_2" gives -1 rather than 1.
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
    // Clamping after each digit keeps n * 10 + 9 within long long however many digits follow.
    if (n > INT_MAX) n = INT_MAX;
  }
  return static_cast<int>(n);
}

// Takes one segment per call and recurses on the rest. For "Inner.Color" the first call fetches
// the object in Inner and the second sets Color on it.
void SetPropPath(TObject* obj, std::string_view path, const Variant& value) {
  std::size_t dot = DbcsFind(path, ".");
  if (dot != std::string_view::npos) {
    std::string head = Trim(path.substr(0, dot));
    const TPropInfo* prop = GetPropInfo(obj, head);
    TObject* inner = prop && prop->Kind == tkClass ? GetObjectProp(obj, *prop) : nullptr;
    if (inner == nullptr) RaiseNoObject(head);
    return SetPropPath(inner, path.substr(dot + 1), value);
  }
  // Only the outermost call can get here with null, as the recursion passes on objects it has
  // checked.
  if (obj == nullptr) RaiseNoObject(path);
  if (const TPropInfo* prop = GetPropInfo(obj, Trim(path))) SetPropValue(obj, *prop, value);
}

bool TrySetPropPath(TObject* obj, std::string_view path, const Variant& value) {
  // Conversion errors and missing objects both end as false, so a caller can go on with its next
  // value.
  try {
    SetPropPath(obj, path, value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TObject* GetClassProp(TObject* obj, std::string_view name) {
  const TPropInfo* prop = GetPropInfo(obj, name);
  return prop && prop->Kind == tkClass ? GetObjectProp(obj, *prop) : nullptr;
}

std::string NodeText(const TDOMNode& node) {
  if (!node || node.nodeType() != NODE_ATTRIBUTE) return {};
  return EncodeCP(node.text(), LangTextCodePage);
}

void SetStringsLine(TStrings& list, int n, const std::string& text) {
  if (n < 0) return;
  while (list.Count() <= n) list.Add("");
  list.SetStrings(n, text);
}
