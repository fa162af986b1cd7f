#pragma once
// Published properties read and written by name (ignoring case). A nil instance, an
// empty name or a property that does not exist gives the empty value and sets nothing;
// each routine serves properties of its own kind only (string, ordinal, method).
#include <string>
#include <string_view>

#include "platform/classes/Method.h"

class TObject;

TMethod GetMethodPropByName(TObject* instance, std::string_view name);
std::string GetStrPropByName(TObject* instance, std::string_view name);
// Integer, char, enumeration, set (its bit mask) and Boolean properties.
int GetOrdPropByName(TObject* instance, std::string_view name);
void SetStrPropByName(TObject* instance, std::string_view name, const std::string& value);
void SetOrdPropByName(TObject* instance, std::string_view name, int value);
// EInvalidCast when the method's signature does not fit the event.
void SetMethodPropByName(TObject* instance, std::string_view name, const TMethod& method);
bool HasPropByName(TObject* instance, std::string_view name);
