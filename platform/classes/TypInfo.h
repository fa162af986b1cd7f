#pragma once
// Access to published properties through their TPropInfo, enumeration identifiers, and
// the identifier tables of integer types (TColor's clBtnFace, a charset's GB2312_CHARSET).
// A property used as a kind it is not raises EPropertyConvertError; a read-only property
// is not written (EPropertyConvertError).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/classes/Object.h"

const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name);  // null when none
const TPropInfo* GetPropInfo(TClass cls, std::string_view name);
bool IsPublishedProp(const TObject* instance, std::string_view name);
bool PropIsType(const TObject* instance, std::string_view name, TTypeKind kind);

bool IsOrdinalKind(TTypeKind kind);  // integer, char, enumeration, set
std::int64_t GetOrdProp(TObject* instance, const TPropInfo& prop);  // ordinals and Int64
void SetOrdProp(TObject* instance, const TPropInfo& prop, std::int64_t value);
std::string GetStrProp(TObject* instance, const TPropInfo& prop);
void SetStrProp(TObject* instance, const TPropInfo& prop, const std::string& value);
double GetFloatProp(TObject* instance, const TPropInfo& prop);  // floats, also ordinals
void SetFloatProp(TObject* instance, const TPropInfo& prop, double value);
TObject* GetObjectProp(TObject* instance, const TPropInfo& prop);
void SetObjectProp(TObject* instance, const TPropInfo& prop, TObject* value);  // EInvalidCast for a wrong class
TMethod GetMethodProp(TObject* instance, const TPropInfo& prop);
void SetMethodProp(TObject* instance, const TPropInfo& prop, const TMethod& value);  // EInvalidCast for a wrong signature

// Enumeration identifiers; comparisons ignore case.
std::string GetEnumName(const TEnumType& type, std::int64_t value);  // '' outside the range
int GetEnumValue(const TEnumType& type, std::string_view ident);     // -1 when unknown
// "[fsBold,fsItalic]" and back; StringToSet raises EPropertyConvertError for an unknown member.
std::string SetToString(const TEnumType& elements, std::uint32_t bits, bool brackets = true);
std::uint32_t StringToSet(const TEnumType& elements, std::string_view text);

// Identifier tables of integer types, by type name (ignoring case).
struct TIdentMapEntry {
  int Value;
  const char* Name;
};
void RegisterIntegerConsts(std::string_view typeName, std::span<const TIdentMapEntry> map);
bool IdentToInt(std::string_view typeName, std::string_view ident, int& value);
bool IntToIdent(std::string_view typeName, int value, std::string& ident);
