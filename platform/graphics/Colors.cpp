/*
 * Resolves colour values to RGB and converts them to and from text. Two constant tables carry the
 * work: one gives the RGB value for a system colour index, the other pairs values with identifiers
 * and is scanned in both directions. Writing tries an identifier first and falls back to
 * hexadecimal; reading tries an identifier first and then a number. Both tables are fixed, so the
 * functions share no changing state.
 */
#include "platform/graphics/Colors.h"

#include <array>
#include <cstdint>

#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

namespace {

// The classic Windows scheme, indexed by system colour number.
constexpr std::array<TColor, 25> kSystemColors = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // gray text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3D dark shadow
    RGB(223, 223, 223),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
};

// clLtGray and clDkGray have no entry of their own; their values are written as clSilver and
// clGray.
const TIdentMapEntry kColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

TColor ColorToRGB(TColor color) {
  // System colours have the top bit set and so are negative. Anything else is masked, which turns
  // clNone into white and clDefault into black.
  if (color >= 0) return color & 0xFFFFFF;
  auto index = static_cast<std::uint32_t>(color) & 0xFF;
  // Bits 8 to 30 must be zero, or 0x80000100 would pass for index 0. clBtnFace, 0x8000000F, gives
  // index 15 and so RGB(192, 192, 192).
  bool known = (static_cast<std::uint32_t>(color) & 0x7FFFFF00u) == 0 && index < kSystemColors.size();
  return known ? kSystemColors[index] : clBlack;
}

std::span<const TIdentMapEntry> ColorIdents() { return kColorIdents; }

std::optional<std::string> ColorToIdent(TColor color) {
  // Values are compared unresolved: RGB(192, 192, 192) is found as clSilver, while clBtnFace keeps
  // its own name although it looks the same.
  for (const auto& entry : kColorIdents)
    if (entry.Value == color) return std::string(entry.Name);
  return std::nullopt;
}

std::optional<TColor> IdentToColor(std::string_view ident) {
  for (const auto& entry : kColorIdents)
    if (DbcsSameText(ident, entry.Name)) return entry.Value;
  return std::nullopt;
}

std::string ColorToString(TColor color) {
  if (auto ident = ColorToIdent(color)) return *ident;
  // The cast drops the sign, so SysColor(200) is written as "$800000C8".
  return "$" + IntToHex(static_cast<std::uint32_t>(color), 8);
}

TColor StringToColor(std::string_view text) {
  if (auto color = IdentToColor(Trim(text))) return *color;
  std::int64_t value = 0;
  // The range admits both the signed and the unsigned spelling of 32 bits: -2147483633 and
  // $8000000F both give clBtnFace.
  if (!TryStrToInt64(Trim(text), value) || value < INT32_MIN || value > UINT32_MAX)
    throw EConvertError("'" + std::string(text) + "' is not a valid colour");
  return static_cast<TColor>(static_cast<std::uint32_t>(value));
}
