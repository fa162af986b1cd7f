/*
 * Turns a mask text into a list of positions, each a literal or a slot, and passes values through
 * that list. The constructor splits the text and Parse fills the list; the other methods only read
 * it. EditText lays a value over the positions to get what is shown, TextOf walks the same
 * positions to read the value back, and Apply chains the two. Type changes one slot of a shown
 * text, finding it through Offsets. Indexes into texts are byte offsets, while steps are whole
 * characters.
 */
#include "platform/ui/EditMask.h"

#include <algorithm>

#include "platform/text/Dbcs.h"

namespace {

// The fields of "mask;saveLiterals;blank"; "\;" stays inside the mask.
std::vector<std::string_view> MaskFields(std::string_view editMask) {
  // The fields are views into editMask and are valid only as long as its text is.
  std::vector<std::string_view> fields;
  std::size_t start = 0, i = 0;
  while (i < editMask.size()) {
    if (editMask[i] == '\\') {
      i += 1 + DbcsCharLen(editMask, i + 1);
      continue;
    }
    // Only the first two semicolons separate, so a further one belongs to the blank field: "0;1;;"
    // gives "0", "1" and ";".
    if (editMask[i] == ';' && fields.size() < 2) {
      fields.push_back(editMask.substr(start, i - start));
      start = i + 1;
    }
    i += DbcsCharLen(editMask, i);
  }
  fields.push_back(editMask.substr(std::min(start, editMask.size())));
  return fields;
}

std::string_view CharAt(std::string_view text, std::size_t pos) { return text.substr(pos, DbcsCharLen(text, pos)); }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TEditMask::TEditMask(std::string_view editMask) : source_(editMask) {
  std::vector<std::string_view> fields = MaskFields(editMask);
  Parse(fields[0]);
  // Only an exact "0" turns literals off; an empty field, as in "000;;", leaves them on.
  if (fields.size() > 1) saveLiterals_ = fields[1] != "0";
  if (fields.size() > 2 && !fields[2].empty()) blank_ = fields[2][0];
}

void TEditMask::Parse(std::string_view mask) {
  Case letterCase = Case::Keep;
  std::size_t i = 0;
  // The flag counts only as the very first character; a later '!' falls through to the default
  // case and becomes a literal.
  if (!mask.empty() && mask[0] == '!') {
    leadingBlanks_ = true;
    i = 1;
  }
  auto literal = [this](std::string_view text) { positions_.push_back({Kind::Literal, std::string(text), Case::Keep}); };
  // letterCase is captured by reference, so each slot takes the case in force when it is reached:
  // ">LL<ll" gives two upper-case slots, then two lower-case ones.
  auto slot = [this, &letterCase](Kind kind) { positions_.push_back({kind, {}, letterCase}); };
  while (i < mask.size()) {
    std::string_view c = CharAt(mask, i);
    i += c.size();
    // Handled before the switch so that no byte of a double-byte character is taken for a mask
    // code.
    if (c.size() > 1) {
      literal(c);
      continue;
    }
    switch (c[0]) {
      case '\\':
        // A backslash at the very end has nothing to escape and adds no position.
        if (i < mask.size()) {
          literal(CharAt(mask, i));
          i += DbcsCharLen(mask, i);
        }
        break;
      case '>': letterCase = Case::Upper; break;
      case '<':
        if (i < mask.size() && mask[i] == '>') {
          letterCase = Case::Keep;
          ++i;
        } else {
          letterCase = Case::Lower;
        }
        break;
      case 'L': case 'l': slot(Kind::Letter); break;
      case 'A': case 'a': slot(Kind::AlphaNum); break;
      case 'C': case 'c': slot(Kind::AnyChar); break;
      // Both codes give the same kind; whether a slot is required is not kept in the position.
      case '0': case '9': slot(Kind::Digit); break;
      case '#': slot(Kind::DigitOrSign); break;
      case '_': literal(" "); break;
      default: literal(c); break;
    }
  }
}

// Reads the first byte, so character must not be empty. A double-byte character fits only an
// AnyChar slot.
bool TEditMask::Fits(const Position& slot, std::string_view character) {
  char c = character[0];
  bool single = character.size() == 1;
  switch (slot.kind) {
    case Kind::Letter: return single && IsAsciiLetter(c);
    case Kind::AlphaNum: return single && (IsAsciiLetter(c) || IsAsciiDigit(c));
    case Kind::AnyChar: return true;
    case Kind::Digit: return single && IsAsciiDigit(c);
    case Kind::DigitOrSign: return single && (IsAsciiDigit(c) || c == '+' || c == '-');
    case Kind::Literal: return false;
  }
  return false;
}

std::string TEditMask::Fold(const Position& slot, std::string_view character) {
  if (slot.letterCase == Case::Upper) return DbcsUpper(character);
  if (slot.letterCase == Case::Lower) return DbcsLower(character);
  return std::string(character);
}

std::string TEditMask::EditText(std::string_view value) const {
  std::string shown;
  std::size_t i = 0;
  for (const Position& p : positions_) {
    if (p.kind == Kind::Literal) {
      // The literal is skipped only if the value has it at this point, so "20210305" and
      // "2021/03/05" show the same under "9999/99/99;1;_".
      if (saveLiterals_ && value.substr(i).starts_with(p.literal)) i += p.literal.size();
      shown += p.literal;
      continue;
    }
    if (i >= value.size()) {
      shown += blank_;
      continue;
    }
    std::string_view c = CharAt(value, i);
    i += c.size();
    // A character that does not fit is still used up, so those after it keep their slots: "1x3"
    // under "000" shows "1_3".
    shown += Fits(p, c) ? Fold(p, c) : std::string(1, blank_);
  }
  return shown;
}

std::string TEditMask::TextOf(std::string_view editText) const {
  std::string text;
  std::size_t i = 0, firstFilled = std::string::npos, endFilled = 0;
  for (const Position& p : positions_) {
    if (p.kind == Kind::Literal) {
      // Literals are skipped by length without being compared, so editText must have the layout
      // that EditText produces.
      i += p.literal.size();
      if (saveLiterals_) text += p.literal;
      continue;
    }
    std::string_view c = i < editText.size() ? CharAt(editText, i) : std::string_view();
    i += c.size();
    if (c.empty() || (c.size() == 1 && c[0] == blank_)) {
      // The space holds the place of an empty slot between filled ones: "1_3" reads as "1 3".
      text += ' ';
      continue;
    }
    if (firstFilled == std::string::npos) firstFilled = text.size();
    text += c;
    endFilled = text.size();
  }
  if (saveLiterals_) return text;
  if (firstFilled == std::string::npos) return {};
  // Under "!9999;0;_" the shown "__12" collects as two spaces and "12" with firstFilled 2, giving
  // "12". Without '!' the cut is at endFilled instead, so "12__" gives "12".
  return leadingBlanks_ ? text.substr(firstFilled) : text.substr(0, endFilled);
}

std::string TEditMask::Apply(std::string_view value) const {
  // Without positions EditText would return an empty string, so an unmasked value has to bypass
  // it.
  return IsMasked() ? TextOf(EditText(value)) : std::string(value);
}

std::vector<std::size_t> TEditMask::Offsets(std::string_view editText) const {
  std::vector<std::size_t> offsets;
  std::size_t i = 0;
  for (const Position& p : positions_) {
    offsets.push_back(i);
    // A slot advances by at least one byte even past the end, so a short text still yields one
    // offset per position; Type checks them against the size.
    i += p.kind == Kind::Literal ? p.literal.size() : std::max<std::size_t>(1, DbcsCharLen(editText, i));
  }
  return offsets;
}

std::string TEditMask::Type(std::string_view editText, char key) const {
  std::string shown(editText);
  std::vector<std::size_t> at = Offsets(shown);
  auto empty = [&](std::size_t k) { return at[k] >= shown.size() || shown[at[k]] == blank_; };
  auto slotLen = [&](std::size_t k) { return at[k] < shown.size() ? DbcsCharLen(shown, at[k]) : 0; };
  if (key == '\b') {
    for (std::size_t k = positions_.size(); k-- > 0;)
      if (positions_[k].kind != Kind::Literal && !empty(k)) return shown.replace(at[k], slotLen(k), 1, blank_);
    return shown;
  }
  const std::string_view typed(&key, 1);
  for (std::size_t k = 0; k < positions_.size(); ++k) {
    if (positions_[k].kind == Kind::Literal || !empty(k)) continue;
    // Only the first empty slot is tried; a key that does not fit there is dropped, not offered to
    // later slots.
    if (!Fits(positions_[k], typed) || at[k] >= shown.size()) return shown;
    return shown.replace(at[k], 1, Fold(positions_[k], typed));
  }
  return shown;
}
