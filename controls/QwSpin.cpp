/*
 * Checks the text of a spin edit at each change, shortening it when a sign stands past the start
 * and passing the change on only when something other than blanks remains.
 */
#include "controls/QwSpin.h"

#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

namespace {

bool SignAfterFirst(const std::string& text, const char* sign) {
  std::size_t at = DbcsFind(text, sign);
  return at != std::string::npos && at > 0;
}

std::string WithoutLastChar(const std::string& text) {
  std::size_t last = 0;
  // Steps by whole characters, so a double-byte character is never cut in half; empty text stays
  // empty.
  for (std::size_t i = 0; i < text.size(); i += DbcsCharLen(text, i)) last = i;
  return text.substr(0, last);
}

}  // namespace

QX_PUBLISHED(TQwSpinEdit) {}

void TQwSpinEdit::Change() {
  if (SignAfterFirst(GetText(), "+")) SetText(WithoutLastChar(GetText()));
  if (SignAfterFirst(GetText(), "-")) SetText(WithoutLastChar(GetText()));
  if (!Trim(GetText()).empty()) TSpinEdit::Change();
}
