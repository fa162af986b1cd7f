#pragma once
// Unit LangCommon: property paths as language packages name them ("Font.Color",
// "Items_2", "Columns_0.Caption") and the texts of package nodes.
#include <string>
#include <string_view>

#include "foundation/LibStrsText.h"  // GetToken, the token routine of this unit
#include "platform/rtl/Variant.h"

class TObject;
class TDOMNode;
class TStrings;

// Packages are 8-bit text of this code page, whatever their file's encoding: forms
// hold their built-in texts in it, so a form's one-time conversion for a Big5
// interface turns package texts into Big5 along with the rest.
inline constexpr int LangTextCodePage = 936;

// The largest list index a package may name; a path with a larger one is ignored, so
// that no package can make a list grow without bound.
inline constexpr int MaxLangIndex = 9999;

// The part of a path segment before its first "_" (all of it without one).
std::string SegmentName(std::string_view segment);
// The decimal number after the segment's first "_"; -1 when there is no "_" or no
// number after it. Numbers beyond the int range give INT_MAX.
int IndexSuffix(std::string_view segment);

// Sets the published property that `path` names on `obj` (segments separated by ".",
// each one a published class-type property but the last). A path through a missing
// or nil object raises EPropertyError; a last name `obj` does not publish does
// nothing. Integer types with identifier tables take identifiers (clRed), enumerations
// and sets take identifiers and set texts ([fsBold]) trimmed; a value the property
// cannot take raises.
void SetPropPath(TObject* obj, std::string_view path, const Variant& value);
// SetPropPath; false when it raised.
bool TrySetPropPath(TObject* obj, std::string_view path, const Variant& value);
// The object held by the published class-type property `name`; null when there is no
// such property or it is not of class type.
TObject* GetClassProp(TObject* obj, std::string_view name);
// The value of an attribute node in LangTextCodePage; '' for any other node.
std::string NodeText(const TDOMNode& node);
// Line `n` of `list` := text, appending empty lines until it exists; nothing for n < 0.
void SetStringsLine(TStrings& list, int n, const std::string& text);
