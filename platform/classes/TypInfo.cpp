// Property access through property records, enumeration identifiers, integer identifiers.
#include "platform/classes/TypInfo.h"

#include <map>
#include <vector>

#include "platform/classes/Errors.h"
#include "platform/text/Dbcs.h"

namespace {

// Reads and writes properties through the accessors held in their property records, and converts
// enumeration values, sets and registered integers to and from identifiers. A getter's presence
// decides whether a property can be used as a kind, and the setters test it first, so a wrong kind
// is reported before a read-only property. The identifier tables sit in one map shared by the
// whole process: RegisterIntegerConsts fills it, and until then IdentToInt and IntToIdent return
// false for that type. The map has no lock, so registering must not overlap with lookups on
// another thread.
[[noreturn]] void RaiseKind(const TPropInfo& prop, const char* wanted) {
  throw EPropertyConvertError("Property " + prop.Name + " of type " + prop.TypeName() + " is not a " + wanted +
                              " property");
}

[[noreturn]] void RaiseReadOnly(const TPropInfo& prop) {
  throw EPropertyConvertError("Property " + prop.Name + " is read-only");
}

// Returns the record's own setter by reference, so callers can invoke it in the same expression;
// an empty one means the property is read-only.
template <class F>
const F& Setter(const TPropInfo& prop, const F& setter) {
  if (!setter) RaiseReadOnly(prop);
  return setter;
}

}  // namespace

const TPropInfo* GetPropInfo(TClass cls, std::string_view name) {
  return cls ? cls->FindProperty(name) : nullptr;
}

// A null instance gives null, which makes IsPublishedProp and PropIsType answer false for it.
const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name) {
  return instance ? instance->ClassType()->FindProperty(name) : nullptr;
}

bool IsPublishedProp(const TObject* instance, std::string_view name) { return GetPropInfo(instance, name) != nullptr; }

bool PropIsType(const TObject* instance, std::string_view name, TTypeKind kind) {
  const TPropInfo* prop = GetPropInfo(instance, name);
  return prop != nullptr && prop->Kind == kind;
}

// This goes by the kind alone, while GetOrdProp accepts whatever has a GetOrd accessor.
bool IsOrdinalKind(TTypeKind kind) {
  return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet;
}

std::int64_t GetOrdProp(TObject* instance, const TPropInfo& prop) {
  if (!prop.GetOrd) RaiseKind(prop, "ordinal");
  return prop.GetOrd(instance);
}

void SetOrdProp(TObject* instance, const TPropInfo& prop, std::int64_t value) {
  if (!prop.GetOrd) RaiseKind(prop, "ordinal");
  Setter(prop, prop.SetOrd)(instance, value);
}

std::string GetStrProp(TObject* instance, const TPropInfo& prop) {
  if (!prop.GetStr) RaiseKind(prop, "string");
  return prop.GetStr(instance);
}

void SetStrProp(TObject* instance, const TPropInfo& prop, const std::string& value) {
  if (!prop.GetStr) RaiseKind(prop, "string");
  Setter(prop, prop.SetStr)(instance, value);
}

double GetFloatProp(TObject* instance, const TPropInfo& prop) {
  if (prop.GetFloat) return prop.GetFloat(instance);
  // Ordinals are widened to double, which is exact up to 2 to the power 53.
  if (prop.GetOrd) return static_cast<double>(prop.GetOrd(instance));
  RaiseKind(prop, "float");
}

void SetFloatProp(TObject* instance, const TPropInfo& prop, double value) {
  // There is no ordinal fallback here: an integer property can be read as a float but not written
  // as one.
  if (!prop.GetFloat) RaiseKind(prop, "float");
  Setter(prop, prop.SetFloat)(instance, value);
}

TObject* GetObjectProp(TObject* instance, const TPropInfo& prop) {
  if (!prop.GetObject) RaiseKind(prop, "class");
  return prop.GetObject(instance);
}

void SetObjectProp(TObject* instance, const TPropInfo& prop, TObject* value) {
  if (!prop.GetObject) RaiseKind(prop, "class");
  // The class of the value is not checked here; that is left to the record's setter.
  Setter(prop, prop.SetObject)(instance, value);
}

TMethod GetMethodProp(TObject* instance, const TPropInfo& prop) {
  if (!prop.GetMethod) RaiseKind(prop, "method");
  return prop.GetMethod(instance);
}

void SetMethodProp(TObject* instance, const TPropInfo& prop, const TMethod& value) {
  if (!prop.GetMethod) RaiseKind(prop, "method");
  Setter(prop, prop.SetMethod)(instance, value);
}

std::string GetEnumName(const TEnumType& type, std::int64_t value) {
  // The range is tested in 64 bits before the cast, so a large value cannot wrap round to a valid
  // index.
  if (value < 0 || value >= static_cast<std::int64_t>(type.Idents.size())) return {};
  return type.Idents[static_cast<std::size_t>(value)];
}

int GetEnumValue(const TEnumType& type, std::string_view ident) {
  for (std::size_t i = 0; i < type.Idents.size(); ++i)
    if (DbcsSameText(type.Idents[i], ident)) return static_cast<int>(i);
  return -1;
}

std::string SetToString(const TEnumType& elements, std::uint32_t bits, bool brackets) {
  std::string text;
  // The limit of 32 keeps the shift within the width of the bits. With identifiers a, b, c and
  // bits 5, the result is "[a,c]"; bits without an identifier are left out.
  for (std::size_t i = 0; i < elements.Idents.size() && i < 32; ++i) {
    if ((bits & (1u << i)) == 0) continue;
    if (!text.empty()) text += ',';
    text += elements.Idents[i];
  }
  return brackets ? "[" + text + "]" : text;
}

std::uint32_t StringToSet(const TEnumType& elements, std::string_view text) {
  std::string_view rest = text;
  // Each bracket is optional and removed on its own, so text written without brackets reads back
  // too.
  if (!rest.empty() && rest.front() == '[') rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == ']') rest.remove_suffix(1);
  std::uint32_t bits = 0;
  while (!rest.empty()) {
    std::size_t comma = DbcsFind(rest, ",");
    std::string ident = Trim(rest.substr(0, comma));
    // Without a comma, substr above has already taken all that remained, and an empty rest ends
    // the loop.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Empty items are skipped, so "[ ]" gives 0.
    if (ident.empty()) continue;
    int value = GetEnumValue(elements, ident);
    // Checked before the shift, which is undefined for a negative count or one of 32 and more.
    if (value < 0 || value >= 32) throw EPropertyConvertError("Invalid set element " + ident + " of " + elements.Name);
    bits |= 1u << value;
  }
  return bits;
}

namespace {

struct IdentTable {
  std::vector<std::pair<int, std::string>> Entries;
};

// Created on first use, so registrations made while other files' statics are being initialised
// find a ready map.
std::map<std::string, IdentTable>& IdentTables() {
  static std::map<std::string, IdentTable> tables;
  return tables;
}

const IdentTable* FindIdentTable(std::string_view typeName) {
  auto& tables = IdentTables();
  auto it = tables.find(DbcsUpper(typeName));
  // The pointer stays good when other types are registered, since std::map does not move its
  // elements.
  return it == tables.end() ? nullptr : &it->second;
}

}  // namespace

void RegisterIntegerConsts(std::string_view typeName, std::span<const TIdentMapEntry> map) {
  IdentTable& table = IdentTables()[DbcsUpper(typeName)];
  // Registering a type again replaces its table. The names are copied into strings, so the
  // caller's array need not outlive the call.
  table.Entries.clear();
  for (const TIdentMapEntry& entry : map) table.Entries.emplace_back(entry.Value, entry.Name);
}

bool IdentToInt(std::string_view typeName, std::string_view ident, int& value) {
  const IdentTable* table = FindIdentTable(typeName);
  if (table == nullptr) return false;
  for (const auto& [number, name] : table->Entries)
    if (DbcsSameText(name, ident)) {
      value = number;
      return true;
    }
  // `value` is left untouched when nothing matches.
  return false;
}

bool IntToIdent(std::string_view typeName, int value, std::string& ident) {
  const IdentTable* table = FindIdentTable(typeName);
  if (table == nullptr) return false;
  // When several names share a number, the first one registered wins, so the order of the table
  // matters.
  for (const auto& [number, name] : table->Entries)
    if (number == value) {
      ident = name;
      return true;
    }
  return false;
}
