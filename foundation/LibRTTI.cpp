// Property access by name over the published property tables.
#include "foundation/LibRTTI.h"

#include "platform/classes/TypInfo.h"

namespace {

// Every typed getter and setter goes through this lookup. Null and empty names are turned away
// before GetPropInfo is called, and a property whose kind fails `fits` comes back as nullptr just
// like a missing one, so callers need a single test.
const TPropInfo* FindProp(TObject* instance, std::string_view name, bool (*fits)(TTypeKind)) {
  if (instance == nullptr || name.empty()) return nullptr;
  const TPropInfo* prop = GetPropInfo(instance, name);
  return prop != nullptr && fits(prop->Kind) ? prop : nullptr;
}

bool IsString(TTypeKind kind) { return kind == tkString; }
bool IsMethod(TTypeKind kind) { return kind == tkMethod; }

}  // namespace

TMethod GetMethodPropByName(TObject* instance, std::string_view name) {
  const TPropInfo* prop = FindProp(instance, name, IsMethod);
  return prop ? GetMethodProp(instance, *prop) : TMethod{};
}

std::string GetStrPropByName(TObject* instance, std::string_view name) {
  const TPropInfo* prop = FindProp(instance, name, IsString);
  return prop ? GetStrProp(instance, *prop) : std::string();
}

int GetOrdPropByName(TObject* instance, std::string_view name) {
  const TPropInfo* prop = FindProp(instance, name, IsOrdinalKind);
  // The ordinal is narrowed to int here. A result of 0 may be a real value or a failed lookup;
  // HasPropByName can tell whether the name exists.
  return prop ? static_cast<int>(GetOrdProp(instance, *prop)) : 0;
}

void SetStrPropByName(TObject* instance, std::string_view name, const std::string& value) {
  // The pointer is tested before Writable() is called on it. A read-only property is skipped
  // silently, so a caller that must know has to read the value back.
  if (const TPropInfo* prop = FindProp(instance, name, IsString); prop && prop->Writable())
    SetStrProp(instance, *prop, value);
}

void SetOrdPropByName(TObject* instance, std::string_view name, int value) {
  if (const TPropInfo* prop = FindProp(instance, name, IsOrdinalKind); prop && prop->Writable())
    SetOrdProp(instance, *prop, value);
}

void SetMethodPropByName(TObject* instance, std::string_view name, const TMethod& method) {
  if (const TPropInfo* prop = FindProp(instance, name, IsMethod); prop && prop->Writable())
    SetMethodProp(instance, *prop, method);
}

bool HasPropByName(TObject* instance, std::string_view name) {
  // The kind is not looked at, so this can be true for a floating-point property for which the
  // getters still give their empty values.
  return instance != nullptr && !name.empty() && GetPropInfo(instance, name) != nullptr;
}
