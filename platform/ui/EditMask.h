#pragma once
// Edit masks "mask;saveLiterals;blank" of the mask edit:
//   mask          slots and literals: L/l letter, A/a letter or digit, C/c any character,
//                 0/9 digit, # digit or sign (upper case: required); > upper-cases and
//                 < lower-cases the slots that follow, <> stops that; \ makes the next
//                 character a literal; _ is a blank literal; a leading ! keeps optional
//                 slots as leading blanks; anything else is a literal.
//   saveLiterals  "0": the edit's Text holds the slot characters only; else with literals.
//   blank         the character an empty slot shows ('_' when not given).
// Slots take whole characters, so a double-byte character fills one slot.
#include <string>
#include <string_view>
#include <vector>

class TEditMask {
 public:
  explicit TEditMask(std::string_view editMask = {});

  const std::string& Source() const { return source_; }
  bool IsMasked() const { return !positions_.empty(); }
  bool SaveLiterals() const { return saveLiterals_; }
  char Blank() const { return blank_; }
  bool LeadingBlanks() const { return leadingBlanks_; }

  // What the edit shows for `value` (a Text as SaveLiterals says): literals in place,
  // every empty slot as Blank. A character that does not fit its slot leaves it empty.
  std::string EditText(std::string_view value) const;
  // The Text the edit reports for what it shows: blanks read as spaces; without
  // SaveLiterals only the slots, trailing (with ! leading) empty slots left out.
  std::string TextOf(std::string_view editText) const;
  // The Text of an empty edit.
  std::string EmptyText() const { return TextOf(EditText({})); }
  // `value` as the edit keeps it: EditText then TextOf. Unmasked: unchanged.
  std::string Apply(std::string_view value) const;
  // Typing into what the edit shows: a character fills the first empty slot when it
  // fits there (else nothing changes); backspace ('\b') empties the last filled slot.
  std::string Type(std::string_view editText, char key) const;

 private:
  enum class Kind { Literal, Letter, AlphaNum, AnyChar, Digit, DigitOrSign };
  enum class Case { Keep, Upper, Lower };
  struct Position {
    Kind kind = Kind::Literal;
    std::string literal;  // Kind::Literal only
    Case letterCase = Case::Keep;
  };
  void Parse(std::string_view mask);
  static bool Fits(const Position& slot, std::string_view character);
  static std::string Fold(const Position& slot, std::string_view character);
  // Where each position starts in an edit text (slots take whole characters).
  std::vector<std::size_t> Offsets(std::string_view editText) const;

  std::string source_;
  std::vector<Position> positions_;
  bool saveLiterals_ = true;
  char blank_ = '_';
  bool leadingBlanks_ = false;
};
