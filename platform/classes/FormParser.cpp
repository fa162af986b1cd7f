// The form-text parser: text to a tree of objects, property lines and values.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/Errors.h"
#include "platform/classes/FormText.h"
#include "platform/text/Dbcs.h"

using namespace formtext;

// Line is not set by these factories; a caller that knows the source line fills it in, as Set does
// for its items.
TFormValue TFormValue::String(std::string text) {
  TFormValue v;
  v.Type = TValueType::vaString;
  v.Text = std::move(text);
  return v;
}

TFormValue TFormValue::Ident(std::string ident) {
  TFormValue v;
  v.Type = TValueType::vaIdent;
  v.Text = std::move(ident);
  return v;
}

// Bytes share the Text field with strings and identifiers, so Type must be checked before Text is
// read.
TFormValue TFormValue::Binary(std::string bytes) {
  TFormValue v;
  v.Type = TValueType::vaBinary;
  v.Text = std::move(bytes);
  return v;
}

TFormValue TFormValue::List(std::vector<TFormValue> items) {
  TFormValue v;
  v.Type = TValueType::vaList;
  v.Items = std::move(items);
  return v;
}

namespace {

// Objects, lists, sets and collections nest at most this deep.
constexpr int kMaxDepth = 100;

// Char stands for a single punctuation character; keywords have no kind of their own and arrive as
// Symbol.
enum class TTok { End, Symbol, Int, Float, String, Binary, Char };

// Only the field that belongs to Kind carries a value, the others keep their defaults. A default
// token means the end of the text.
struct Token {
  TTok Kind = TTok::End;
  std::string Text;  // symbol, string bytes, binary bytes
  std::int64_t Int = 0;
  double Float = 0;
  char Char = 0;
  int Line = 1;
};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for anything but a hexadecimal digit, which callers use to end a run of digits or to
// reject the character.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Holds one token of lookahead. The constructor reads the first, so Tok() is meaningful from the
// start, and each Next replaces it.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) { Next(); }
  const Token& Tok() const { return tok_; }
  // Reports the line on which the current token starts, so a fault deep inside a binary value of
  // several lines names its first line.
  [[noreturn]] void Error(const std::string& message) const {
    throw EParserError(message + " on line " + std::to_string(tok_.Line), tok_.Line);
  }

  void Next() {
    SkipBlanks();
    // A fresh token is required because String and Binary append to Text instead of assigning it.
    tok_ = Token{};
    tok_.Line = line_;
    // The token stays End, and further calls at the end of the text yield End again.
    if (pos_ >= text_.size()) return;
    char c = text_[pos_];
    if (IsIdentStart(c)) return Symbol();
    // A minus belongs to a number only when a digit follows directly; "- 5" fails as an invalid
    // character.
    if (IsDigit(c) || (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) return Number();
    if (c == '$') return HexNumber();
    if (c == '\'' || c == '#') return String();
    if (c == '{') return Binary();
    if (std::string_view("=:[](),<>+.").find(c) != std::string_view::npos) {
      tok_.Kind = TTok::Char;
      tok_.Char = c;
      ++pos_;
      return;
    }
    Error("Invalid character $" + Hex2(static_cast<unsigned char>(c)));
  }

 private:
  static std::string Hex2(unsigned v) {
    const char* digits = "0123456789ABCDEF";
    return {digits[v >> 4], digits[v & 15]};
  }

  void SkipBlanks() {
    // Without the cast, bytes from 128 up could be negative where char is signed, and would be
    // skipped as blanks.
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  void Symbol() {
    std::size_t start = pos_;
    while (pos_ < text_.size() && (IsIdentStart(text_[pos_]) || IsDigit(text_[pos_]))) ++pos_;
    tok_.Kind = TTok::Symbol;
    tok_.Text = std::string(text_.substr(start, pos_ - start));
  }

  std::size_t Digits(std::size_t from) const {
    while (from < text_.size() && IsDigit(text_[from])) ++from;
    return from;
  }

  void Number() {
    std::size_t start = pos_;
    std::size_t end = Digits(text_[pos_] == '-' ? pos_ + 1 : pos_);
    bool isFloat = false;
    // The point counts only with a digit after it. For "1." the number ends before the point, and
    // the check at the end of this method rejects it.
    if (end < text_.size() && text_[end] == '.' && end + 1 < text_.size() && IsDigit(text_[end + 1])) {
      end = Digits(end + 1);
      isFloat = true;
    }
    // An exponent alone makes a float: "1e3" has no point but gives the Float 1000.
    if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
      std::size_t exp = end + 1;
      if (exp < text_.size() && (text_[exp] == '+' || text_[exp] == '-')) ++exp;
      if (exp >= text_.size() || !IsDigit(text_[exp])) Error("Invalid number");
      end = Digits(exp);
      isFloat = true;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + end;
    std::from_chars_result r{};
    if (isFloat) {
      tok_.Kind = TTok::Float;
      r = std::from_chars(first, last, tok_.Float);
    } else {
      tok_.Kind = TTok::Int;
      r = std::from_chars(first, last, tok_.Int);
    }
    // from_chars reports values that do not fit, such as 9223372036854775808 for an integer. The
    // sign is parsed with the digits, so the lowest 64-bit value is still accepted.
    if (r.ec != std::errc() || r.ptr != last) Error("Number out of range");
    pos_ = end;
    // Rejects "12ab" and "1.2.3" as a whole instead of splitting them into two tokens.
    if (pos_ < text_.size() && (IsIdentStart(text_[pos_]) || text_[pos_] == '.')) Error("Invalid number");
  }

  void HexNumber() {
    std::size_t p = pos_ + 1;
    std::uint64_t value = 0;
    int digits = 0;
    // Each digit shifts the value by four bits: $1F gives 1, then 16 + 15 = 31. Beyond 16 digits
    // the upper bits would be lost, which the count below rejects.
    for (int d; p < text_.size() && (d = HexValue(text_[p])) >= 0; ++p, ++digits) value = value << 4 | unsigned(d);
    if (digits == 0 || digits > 16) Error("Invalid hexadecimal number");
    tok_.Kind = TTok::Int;
    // All 64 bits may be used, so $FFFFFFFFFFFFFFFF becomes -1.
    tok_.Int = static_cast<std::int64_t>(value);
    pos_ = p;
  }

  // 'quoted'#13#10'parts' with no blanks between them.
  void String() {
    tok_.Kind = TTok::String;
    // The pieces add to one Text until neither a quote nor # follows directly: 'a'#13'b' gives
    // three bytes, the middle one with code 13.
    while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
      if (text_[pos_] == '#')
        CharCode();
      else
        Quoted();
    }
  }

  void Quoted() {
    ++pos_;
    while (true) {
      std::string_view rest = text_.substr(pos_);
      std::size_t stop = DbcsFindAny(rest, "'\r\n");
      // Stopping at line breaks too keeps a forgotten closing quote from swallowing the following
      // lines.
      if (stop == std::string_view::npos || rest[stop] != '\'') Error("Invalid string constant");
      tok_.Text.append(rest.substr(0, stop));
      pos_ += stop + 1;
      // For 'it''s' the first round appends "it", the doubled quote adds one quote character, and
      // the next round appends "s".
      if (pos_ < text_.size() && text_[pos_] == '\'') {  // '' inside the quotes
        tok_.Text.push_back('\'');
        ++pos_;
        continue;
      }
      return;
    }
  }

  void CharCode() {
    std::size_t p = pos_ + 1;
    unsigned value = 0;
    int digits = 0;
    if (p < text_.size() && text_[p] == '$') {
      // Eight digits are the most that fit 32 bits in hexadecimal, so value cannot wrap round to a
      // small number and pass the range check.
      for (int d; ++p < text_.size() && (d = HexValue(text_[p])) >= 0 && digits < 8; ++digits) value = value * 16 + unsigned(d);
    } else {
      for (; p < text_.size() && IsDigit(text_[p]) && digits < 8; ++p, ++digits) value = value * 10 + unsigned(text_[p] - '0');
    }
    // A code stands for one byte: #65 and #$41 both give the letter A, while #256 is refused.
    if (digits == 0 || value > 255) Error("Invalid character code");
    tok_.Text.push_back(static_cast<char>(value));
    pos_ = p;
  }

  void Binary() {
    tok_.Kind = TTok::Binary;
    std::size_t p = pos_ + 1;
    // Holds the first digit of a pair until the second arrives; -1 means that no digit is waiting.
    int high = -1;
    for (; p < text_.size() && text_[p] != '}'; ++p) {
      char c = text_[p];
      // SkipBlanks does not see the inside of the braces, so line breaks must be counted here to
      // keep later tokens' lines right.
      if (c == '\n') ++line_;
      if (static_cast<unsigned char>(c) <= ' ') continue;
      int d = HexValue(c);
      if (d < 0) Error("Invalid binary value");
      if (high < 0) {
        high = d;
      } else {
        // The digits 0 and A make the byte 10. Blanks may stand anywhere, even between the two
        // digits of a byte.
        tok_.Text.push_back(static_cast<char>(high << 4 | d));
        high = -1;
      }
    }
    // Fails when the closing brace is missing or an odd number of digits leaves half a byte.
    if (p >= text_.size() || high >= 0) Error("Invalid binary value");
    pos_ = p + 1;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  Token tok_;
};

// Recursive descent over the lexer: a parsing method starts with the first token of its construct
// as the current one and leaves the token after it current for its caller.
class Parser {
 public:
  explicit Parser(std::string_view text) : lex_(text) {}

  TFormObject ParseRoot() {
    TFormObject root = Object(0);
    // A text holds exactly one root object; anything but blanks after its end is an error.
    if (lex_.Tok().Kind != TTok::End) lex_.Error("End of text expected");
    return root;
  }

 private:
  bool AtSymbol(std::string_view word) const {
    // Keywords are plain symbols compared ignoring case, so it is the place in the text that makes
    // "end" or "object" special.
    return lex_.Tok().Kind == TTok::Symbol && DbcsSameText(lex_.Tok().Text, word);
  }
  bool AtChar(char c) const { return lex_.Tok().Kind == TTok::Char && lex_.Tok().Char == c; }
  void ExpectChar(char c) {
    if (!AtChar(c)) lex_.Error(std::string("'") + c + "' expected");
    lex_.Next();
  }
  std::string Identifier() {
    if (lex_.Tok().Kind != TTok::Symbol) lex_.Error("Identifier expected");
    // Copied before Next, which overwrites the token.
    std::string ident = lex_.Tok().Text;
    lex_.Next();
    return ident;
  }
  std::string DottedIdentifier() {
    std::string ident = Identifier();
    // The parts are separate tokens, so blanks round the point are dropped: "Font . Name" becomes
    // "Font.Name".
    while (AtChar('.')) {
      lex_.Next();
      ident += '.';
      ident += Identifier();
    }
    return ident;
  }
  void CheckDepth(int depth) const {
    // Objects and values recurse, so this limit also bounds the use of the call stack.
    if (depth > kMaxDepth) lex_.Error("Nesting too deep");
  }
  bool AtObjectStart() const { return AtSymbol("object") || AtSymbol("inherited") || AtSymbol("inline"); }

  TFormObject Object(int depth) {
    CheckDepth(depth);
    if (!AtObjectStart()) lex_.Error("OBJECT expected");
    // Counts over the whole tree, root included, because siblings do not add to the depth and
    // would otherwise be unlimited.
    if (++objects_ > kMaxFormComponents)
      lex_.Error("More than " + std::to_string(kMaxFormComponents) + " components in one form text");
    TFormObject object;
    object.Line = lex_.Tok().Line;
    object.Kind = AtSymbol("object") ? TFormObject::okObject
                  : AtSymbol("inherited") ? TFormObject::okInherited
                                          : TFormObject::okInline;
    lex_.Next();
    object.ClassName = Identifier();
    // Only the colon shows that the first identifier was a name. "object Edit1: TEdit" moves Edit1
    // to Name and reads TEdit as the class; "object TEdit" gives a class alone.
    if (AtChar(':')) {
      lex_.Next();
      object.Name = std::move(object.ClassName);
      object.ClassName = Identifier();
    }
    // If the text ends early the loop does not run on: Property finds no symbol and raises "END
    // expected".
    while (!AtSymbol("end")) {
      if (AtObjectStart())
        object.Children.push_back(Object(depth + 1));
      else
        object.Properties.push_back(Property(depth));
    }
    lex_.Next();
    return object;
  }

  TFormProperty Property(int depth) {
    if (lex_.Tok().Kind != TTok::Symbol) lex_.Error("END expected");
    TFormProperty property;
    property.Line = lex_.Tok().Line;
    property.Name = DottedIdentifier();
    ExpectChar('=');
    property.Value = Value(depth + 1);
    return property;
  }

  TFormValue Value(int depth) {
    CheckDepth(depth);
    // A reference to the lexer's current token, so whatever is needed from it must be taken before
    // Next.
    const Token& tok = lex_.Tok();
    TFormValue value;
    value.Line = tok.Line;
    switch (tok.Kind) {
      case TTok::Int:
        value.Type = TValueType::vaInt;
        value.Int = tok.Int;
        lex_.Next();
        return value;
      case TTok::Float:
        value.Type = TValueType::vaFloat;
        value.Float = tok.Float;
        lex_.Next();
        return value;
      case TTok::String:
        return Concatenation(std::move(value));
      case TTok::Symbol:
        value.Type = TValueType::vaIdent;
        value.Text = DottedIdentifier();
        return value;
      case TTok::Binary:
        value.Type = TValueType::vaBinary;
        value.Text = tok.Text;
        lex_.Next();
        return value;
      case TTok::Char:
        if (tok.Char == '[') return Set(std::move(value));
        if (tok.Char == '(') return List(std::move(value), depth);
        if (tok.Char == '<') return Collection(std::move(value), depth);
        // Other punctuation, such as a stray comma, ends in the error below.
        break;
      case TTok::End:
        break;
    }
    lex_.Error("Property value expected");
  }

  TFormValue Concatenation(TFormValue value) {
    value.Type = TValueType::vaString;
    value.Text = lex_.Tok().Text;
    lex_.Next();
    // A plus joins strings that stand on separate lines; the value keeps the line of the first
    // one.
    while (AtChar('+')) {
      lex_.Next();
      if (lex_.Tok().Kind != TTok::String) lex_.Error("String expected");
      value.Text += lex_.Tok().Text;
      lex_.Next();
    }
    return value;
  }

  TFormValue Set(TFormValue value) {
    value.Type = TValueType::vaSet;
    lex_.Next();
    // An empty set is allowed, but a comma must be followed by an identifier, so "[a,]" fails.
    if (!AtChar(']')) {
      while (true) {
        int line = lex_.Tok().Line;
        value.Items.push_back(TFormValue::Ident(Identifier()));
        value.Items.back().Line = line;
        if (!AtChar(',')) break;
        lex_.Next();
      }
    }
    ExpectChar(']');
    return value;
  }

  TFormValue List(TFormValue value, int depth) {
    value.Type = TValueType::vaList;
    // Items follow each other without commas, as in (1 2 3). When the closing parenthesis is
    // missing, Value meets the end of the text and raises the error.
    lex_.Next();
    while (!AtChar(')')) value.Items.push_back(Value(depth + 1));
    lex_.Next();
    return value;
  }

  TFormValue Collection(TFormValue value, int depth) {
    value.Type = TValueType::vaCollection;
    lex_.Next();
    while (!AtChar('>')) {
      // Also ends the loop with an error when the text stops before '>'.
      if (!AtSymbol("item")) lex_.Error("ITEM expected");
      TFormItem item;
      item.Line = lex_.Tok().Line;
      // An item's properties are read one level deeper, and their values one deeper again, so a
      // collection nested in an item uses up two levels.
      lex_.Next();
      while (!AtSymbol("end")) item.Properties.push_back(Property(depth + 1));
      lex_.Next();
      value.Collection.push_back(std::move(item));
    }
    lex_.Next();
    return value;
  }

  Lexer lex_;
  std::size_t objects_ = 0;
};

}  // namespace

// Raises EParserError at the first fault, so there is no partial result. Tokens copy their bytes,
// and the lexer views the text only during this call.
TFormObject ParseFormText(std::string_view text) { return Parser(text).ParseRoot(); }
