/*
 * Parses report expressions into a tree of nodes and evaluates that tree as often as needed.
 * Prepare runs the parser, which pulls tokens one at a time and builds the nodes; Value and Text
 * then walk the tree, reading fields and named values afresh. Totals keep their running state in
 * their own nodes, which aggregates_ also lists by plain pointer, so that list must be emptied
 * whenever the tree goes. UpdateAggregates adds the current row to them and ResetAggregates starts
 * them again without parsing. Errors are thrown as EQRExprError with the text and a 1-based
 * position.
 */
#include "platform/qrep/QRExpr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/classes/Strings.h"
#include "platform/db/DB.h"
#include "platform/text/Dbcs.h"

namespace {

// Nesting deeper than this is refused, so that evaluation never runs out of stack.
constexpr int kMaxDepth = 200;

// Shared by tokens and nodes. Neg occurs only in nodes, since a minus sign is read as Sub and
// Factor decides that it is a sign. A unary node with None is a plus sign.
enum class TOp { None, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Neg };
enum class TTok { End, Number, Text, Ident, Op, LParen, RParen, Comma };

struct TToken {
  TTok Kind = TTok::End;
  TOp Op = TOp::None;
  std::string Text;  // identifiers: as written; texts: the unquoted value
  Variant Number;
  int Position = 0;  // 1-based
};

bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// The dot is part of a name, so "ClientDataSet1.TA031" is one token that Field splits later.
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '.'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsText(const Variant& v) { return v.IsStr(); }
bool IsBool(const Variant& v) { return v.VarType() == varBoolean; }
bool IsInt(const Variant& v) { return v.VarType() == varInteger || v.VarType() == varInt64; }
// Dates count as numbers, so they can be compared with numbers and used in arithmetic, as doubles.
bool IsNumber(const Variant& v) { return v.IsNumeric() || v.VarType() == varDate; }

const char* TypeWord(const Variant& v) {
  if (IsText(v)) return "text";
  if (IsBool(v)) return "Boolean";
  if (IsNumber(v)) return "number";
  return "empty value";
}

}  // namespace

// The one conversion to text, used for printing, for joining with +, for the text functions and
// for comparisons that aren't between two numbers or two Booleans. Empty and null values give an
// empty text.
std::string QRValueText(const Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return {};
  if (IsBool(value)) return value.AsBoolean() ? "True" : "False";
  if (IsInt(value)) return IntToStr(value.AsInt64());
  if (IsNumber(value)) return FloatToStr(value.AsDouble());
  return VarToStr(value);
}

enum class TNodeKind { Literal, Field, Named, Unary, Binary, Call };

struct TQREvaluator::Node {
  TNodeKind Kind = TNodeKind::Literal;
  int Position = 0;
  // Height of the subtree: 1 for a leaf, otherwise one more than the deepest argument.
  int Depth = 1;
  Variant Literal;
  std::string Name;  // function (upper case), named value, or field
  TDataSet* DataSet = nullptr;
  TOp Op = TOp::None;
  std::vector<std::unique_ptr<Node>> Args;
  // Points at the function stored in the evaluator's values_. The function is called on each
  // evaluation, so its current result is used.
  const std::function<Variant()>* Value = nullptr;  // named values
  // Aggregate state.
  Variant Total;
  // Rows added so far. While it is 0, Total holds nothing and must not be read.
  std::int64_t Count = 0;
};

// Recursive descent: or-expr := and-expr {OR and-expr}; and-expr := not-expr {AND
// not-expr}; not-expr := NOT not-expr | comparison; comparison := sum [relop sum];
// sum := term {(+|-) term}; term := factor {(*|/) factor}; factor := -factor | number |
// text | TRUE | FALSE | name | name ( args ) | ( or-expr ).
class TQREvaluator::Parser {
 public:
  // Reads the first token, so that each parsing method starts with token_ as the next unread
  // token. The text is only viewed, not copied, and must outlive the parser.
  Parser(TQREvaluator& owner, std::string_view text, int functionDepth)
      : owner_(owner), text_(text), functionDepth_(functionDepth) {
    Advance();
  }

  std::unique_ptr<Node> ParseAll() {
    // A blank expression is allowed and yields an empty text.
    if (token_.Kind == TTok::End) return Literal(Variant(std::string()), 1);
    auto node = OrExpr();
    // Catches whatever the grammar could not take in: in "1 2" the second number fails at position
    // 3.
    if (token_.Kind != TTok::End) Fail("unexpected '" + TokenText() + "'", token_.Position);
    return node;
  }

 private:
  using NodePtr = std::unique_ptr<Node>;

  // Inside a report function, text_ is that function's body, so the message quotes the body and
  // the position counts within it.
  [[noreturn]] void Fail(const std::string& message, int position) const {
    throw EQRExprError("Error in expression '" + std::string(text_) + "' at position " + IntToStr(position) + ": " +
                           message,
                       std::string(text_), position);
  }

  // Cuts the token out of the source between its start and pos_, so it holds only until the next
  // Advance.
  std::string TokenText() const {
    if (token_.Kind == TTok::End) return "end";
    int from = token_.Position - 1;
    return std::string(text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(pos_ - from)));
  }

  void SkipBlanks() {
    while (pos_ < static_cast<int>(text_.size()) && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
  }

  void Advance() {
    SkipBlanks();
    token_ = TToken{};
    token_.Position = pos_ + 1;
    if (pos_ >= static_cast<int>(text_.size())) return;
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    // A dot starts a number only when a digit follows, as in ".5".
    if (IsDigit(c) || (c == '.' && pos_ + 1 < static_cast<int>(text_.size()) && IsDigit(text_[pos_ + 1])))
      return ReadNumber();
    if (c == '\'' || c == '"') return ReadText(static_cast<char>(c));
    if (IsIdentStart(c)) return ReadIdent();
    ReadSymbol(c);
  }

  void ReadNumber() {
    int start = pos_;
    bool fraction = false;
    while (pos_ < static_cast<int>(text_.size()) && IsDigit(text_[pos_])) ++pos_;
    if (pos_ < static_cast<int>(text_.size()) && text_[pos_] == '.') {
      fraction = true;
      ++pos_;
      while (pos_ < static_cast<int>(text_.size()) && IsDigit(text_[pos_])) ++pos_;
    }
    std::string digits(text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(pos_ - start)));
    token_.Kind = TTok::Number;
    std::int64_t whole = 0;
    // Whole numbers stay 64-bit integers, which keeps sums exact. Numbers with a dot, or too large
    // for 64 bits, become doubles.
    if (!fraction && TryStrToInt64(digits, whole))
      token_.Number = Variant(whole);
    else
      token_.Number = Variant(StrToFloat(digits));
  }

  void ReadText(char quote) {
    ++pos_;
    std::string value;
    for (;;) {
      if (pos_ >= static_cast<int>(text_.size())) Fail("unterminated text", token_.Position);
      if (text_[pos_] == quote) {
        // A doubled quote stands for one quote character: 'it''s' gives it's.
        if (pos_ + 1 < static_cast<int>(text_.size()) && text_[pos_ + 1] == quote) {
          value += quote;
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      // A double-byte character is copied as a unit, so its second byte is never looked at as a
      // character of its own.
      const std::size_t len = DbcsCharLen(text_, static_cast<std::size_t>(pos_));
      value.append(text_.substr(static_cast<std::size_t>(pos_), len));
      pos_ += static_cast<int>(len);
    }
    token_.Kind = TTok::Text;
    token_.Text = std::move(value);
  }

  void ReadIdent() {
    int start = pos_;
    while (pos_ < static_cast<int>(text_.size()) && IsIdentChar(text_[pos_])) ++pos_;
    token_.Text = std::string(text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(pos_ - start)));
    // The three word operators are recognised in any case and can't serve as names. TRUE and FALSE
    // remain identifiers here and are resolved in Name.
    const std::string upper = DbcsUpper(token_.Text);
    token_.Kind = TTok::Op;
    if (upper == "AND") token_.Op = TOp::And;
    else if (upper == "OR") token_.Op = TOp::Or;
    else if (upper == "NOT") token_.Op = TOp::Not;
    else token_.Kind = TTok::Ident;
  }

  void ReadSymbol(unsigned char c) {
    const char next = pos_ + 1 < static_cast<int>(text_.size()) ? text_[pos_ + 1] : '\0';
    ++pos_;
    token_.Kind = TTok::Op;
    switch (c) {
      case '+': token_.Op = TOp::Add; return;
      case '-': token_.Op = TOp::Sub; return;
      case '*': token_.Op = TOp::Mul; return;
      case '/': token_.Op = TOp::Div; return;
      case '=': token_.Op = TOp::Eq; return;
      case '(': token_.Kind = TTok::LParen; return;
      case ')': token_.Kind = TTok::RParen; return;
      case ',': token_.Kind = TTok::Comma; return;
      case '<':
        if (next == '>') { token_.Op = TOp::Ne; ++pos_; }
        else if (next == '=') { token_.Op = TOp::Le; ++pos_; }
        else token_.Op = TOp::Lt;
        return;
      case '>':
        if (next == '=') { token_.Op = TOp::Ge; ++pos_; }
        else token_.Op = TOp::Gt;
        return;
      default:
        // Steps over the rest of a double-byte character, so that the message shows it whole and
        // not just its first byte.
        pos_ += static_cast<int>(DbcsCharLen(text_, static_cast<std::size_t>(pos_ - 1))) - 1;
        Fail("unexpected character '" + TokenText() + "'", token_.Position);
    }
  }

  bool AtOp(TOp op) const { return token_.Kind == TTok::Op && token_.Op == op; }

  NodePtr Make(TNodeKind kind, int position) {
    auto node = std::make_unique<Node>();
    node->Kind = kind;
    node->Position = position;
    return node;
  }
  NodePtr Literal(Variant value, int position) {
    auto node = Make(TNodeKind::Literal, position);
    node->Literal = std::move(value);
    return node;
  }
  // Limits the height of the finished tree, which Eval descends recursively. A long chain is
  // parsed in a loop but still deepens the tree: 199 additions reach depth 200 and pass, one more
  // is refused.
  NodePtr WithArgs(NodePtr node, std::vector<NodePtr> args) {
    for (auto& arg : args) node->Depth = std::max(node->Depth, arg->Depth + 1);
    if (node->Depth > kMaxDepth) Fail("expression nested too deeply", node->Position);
    node->Args = std::move(args);
    return node;
  }
  NodePtr Operation(TNodeKind kind, TOp op, int position, std::vector<NodePtr> args) {
    auto node = Make(kind, position);
    node->Op = op;
    return WithArgs(std::move(node), std::move(args));
  }
  // Takes operands from the next tighter level and folds each pair into the left side, so "8-3-2"
  // is (8-3)-2 = 3 and not 7.
  template <class Next>
  NodePtr LeftAssociative(std::initializer_list<TOp> ops, TNodeKind kind, Next next) {
    NodePtr left = (this->*next)();
    for (;;) {
      TOp found = TOp::None;
      for (TOp op : ops)
        if (AtOp(op)) found = op;
      if (found == TOp::None) return left;
      const int position = token_.Position;
      Advance();
      std::vector<NodePtr> args;
      args.push_back(std::move(left));
      args.push_back((this->*next)());
      left = Operation(kind, found, position, std::move(args));
    }
  }

  NodePtr OrExpr() { return LeftAssociative({TOp::Or}, TNodeKind::Binary, &Parser::AndExpr); }
  NodePtr AndExpr() { return LeftAssociative({TOp::And}, TNodeKind::Binary, &Parser::NotExpr); }
  NodePtr NotExpr() {
    if (!AtOp(TOp::Not)) return Comparison();
    const int position = token_.Position;
    Advance();
    Enter(position);
    std::vector<NodePtr> args;
    args.push_back(NotExpr());
    --depth_;
    return Operation(TNodeKind::Unary, TOp::Not, position, std::move(args));
  }
  // Takes at most one comparison operator. In "1<2<3" the second "<" is left over and ends in an
  // error.
  NodePtr Comparison() {
    NodePtr left = Sum();
    for (TOp op : {TOp::Eq, TOp::Ne, TOp::Lt, TOp::Gt, TOp::Le, TOp::Ge}) {
      if (!AtOp(op)) continue;
      const int position = token_.Position;
      Advance();
      std::vector<NodePtr> args;
      args.push_back(std::move(left));
      args.push_back(Sum());
      return Operation(TNodeKind::Binary, op, position, std::move(args));
    }
    return left;
  }
  NodePtr Sum() { return LeftAssociative({TOp::Add, TOp::Sub}, TNodeKind::Binary, &Parser::Term); }
  NodePtr Term() { return LeftAssociative({TOp::Mul, TOp::Div}, TNodeKind::Binary, &Parser::Factor); }

  // Counts the parser's own open recursion through parentheses, signs, NOT and calls, which could
  // exhaust the stack before WithArgs sees a finished node. Callers lower depth_ again once the
  // inner part is parsed.
  void Enter(int position) {
    if (++depth_ > kMaxDepth) Fail("expression nested too deeply", position);
  }

  NodePtr Factor() {
    // A copy, because Advance overwrites token_ while the kind and position are still needed.
    const TToken token = token_;
    switch (token.Kind) {
      case TTok::Number:
        Advance();
        return Literal(token.Number, token.Position);
      case TTok::Text:
        Advance();
        return Literal(Variant(token.Text), token.Position);
      case TTok::Ident:
        Advance();
        return Name(token);
      case TTok::LParen: {
        Advance();
        Enter(token.Position);
        NodePtr inner = OrExpr();
        --depth_;
        Expect(TTok::RParen, "')'");
        return inner;
      }
      case TTok::Op:
        if (token.Op == TOp::Sub || token.Op == TOp::Add) {
          Advance();
          Enter(token.Position);
          std::vector<NodePtr> args;
          // A sign applies to the next factor only, so "-2*3" is (-2)*3.
          args.push_back(Factor());
          --depth_;
          // The plus sign keeps a node of its own, without an operator, so that Eval still insists
          // on a number.
          if (token.Op == TOp::Add) return WithArgs(Make(TNodeKind::Unary, token.Position), std::move(args));
          return Operation(TNodeKind::Unary, TOp::Neg, token.Position, std::move(args));
        }
        [[fallthrough]];
      default:
        Fail(token.Kind == TTok::End ? "unexpected end" : "unexpected '" + TokenText() + "'", token.Position);
    }
  }

  void Expect(TTok kind, const char* what) {
    if (token_.Kind != kind) Fail(std::string("expected ") + what, token_.Position);
    Advance();
  }

  // The order decides which meaning wins: a call, TRUE or FALSE, COUNT without parentheses, a
  // report function, a named value, and last a field. A named value therefore hides a field of the
  // same name in the first data set, which can still be reached with its data set's name and a
  // dot.
  NodePtr Name(const TToken& token) {
    if (token_.Kind == TTok::LParen) return Call(token);
    const std::string upper = DbcsUpper(token.Text);
    if (upper == "TRUE" || upper == "FALSE") return Literal(Variant(upper == "TRUE"), token.Position);
    if (upper == "COUNT") return Aggregate(upper, token.Position, {});
    if (NodePtr function = ReportFunction(token)) return function;
    for (auto& [name, value] : owner_.values_)
      if (DbcsSameText(name, token.Text)) {
        auto node = Make(TNodeKind::Named, token.Position);
        node->Name = name;
        node->Value = &value;
        return node;
      }
    return Field(token);
  }

  // Replaces the name by the parsed body of its "name=expression" line. The body is parsed anew at
  // each use, so totals inside it are separate for each use. Null means that the name is no report
  // function.
  NodePtr ReportFunction(const TToken& token) {
    if (owner_.functions_ == nullptr || token.Text.find('.') != std::string::npos) return nullptr;
    const int line = owner_.functions_->IndexOfName(token.Text);
    if (line < 0) return nullptr;
    // Expansion stops at 16 levels, which ends a function that names itself directly or through
    // others.
    if (functionDepth_ >= 16) Fail("report function '" + token.Text + "' refers to itself", token.Position);
    const std::string text = owner_.functions_->ValueFromIndex(line);
    Parser inner(owner_, text, functionDepth_ + 1);
    // The inner parser continues from the current depth, so splitting an expression into functions
    // doesn't get round the nesting limit. The check after ParseAll does the same for the tree's
    // height.
    inner.depth_ = depth_;
    NodePtr node = inner.ParseAll();
    if (node->Depth + depth_ > kMaxDepth) Fail("expression nested too deeply", token.Position);
    return node;
  }

  // A plain name belongs to the first data set added; "set.field" picks the data set by its name,
  // ignoring case.
  NodePtr Field(const TToken& token) {
    const std::size_t dot = token.Text.find('.');
    TDataSet* dataSet = nullptr;
    std::string field = token.Text;
    if (dot == std::string::npos) {
      if (!owner_.dataSets_.empty()) dataSet = owner_.dataSets_.front();
    } else {
      const std::string setName = token.Text.substr(0, dot);
      field = token.Text.substr(dot + 1);
      for (TDataSet* candidate : owner_.dataSets_)
        if (DbcsSameText(candidate->Name(), setName)) dataSet = candidate;
      if (dataSet == nullptr) Fail("unknown data set '" + setName + "'", token.Position);
    }
    if (dataSet == nullptr || field.empty() || field.find('.') != std::string::npos ||
        (dataSet->Active() && dataSet->FindField(field) == nullptr))
      Fail("unknown name '" + token.Text + "'", token.Position);
    auto node = Make(TNodeKind::Field, token.Position);
    node->DataSet = dataSet;
    node->Name = field;
    return node;
  }

  std::vector<NodePtr> Arguments() {
    std::vector<NodePtr> args;
    Advance();  // '('
    if (token_.Kind == TTok::RParen) {
      Advance();
      return args;
    }
    for (;;) {
      // After a comma another argument is required, so "MAX(1,)" fails at the closing parenthesis.
      args.push_back(OrExpr());
      if (token_.Kind == TTok::Comma) {
        Advance();
        continue;
      }
      Expect(TTok::RParen, "',' or ')'");
      return args;
    }
  }

  NodePtr Aggregate(const std::string& name, int position, std::vector<NodePtr> args) {
    auto node = Make(TNodeKind::Call, position);
    node->Name = name;
    node = WithArgs(std::move(node), std::move(args));
    // The arguments are already parsed, so totals inside them were listed earlier;
    // UpdateAggregates depends on this order. The node lives on the heap, so the pointer stays
    // good when its unique_ptr is moved into the tree.
    owner_.aggregates_.push_back(node.get());
    return node;
  }

  NodePtr Call(const TToken& token) {
    const std::string name = DbcsUpper(token.Text);
    struct Arity {
      const char* Name;
      int Min, Max;
      bool Aggregate;
    };
    static const Arity kFunctions[] = {
        {"IF", 3, 3, false},  {"STR", 1, 1, false},     {"UPPER", 1, 1, false}, {"LOWER", 1, 1, false},
        {"COPY", 3, 3, false}, {"INT", 1, 1, false},     {"SUM", 1, 1, true},    {"COUNT", 0, 0, true},
        {"MIN", 1, 1, true},  {"MAX", 1, 1, true},      {"AVERAGE", 1, 1, true},
    };
    const Arity* found = nullptr;
    for (const Arity& f : kFunctions)
      if (name == f.Name) found = &f;
    if (found == nullptr) Fail("unknown function '" + token.Text + "'", token.Position);
    // Arguments are parsed recursively, so a call counts as one level of nesting.
    Enter(token.Position);
    std::vector<NodePtr> args = Arguments();
    --depth_;
    const int count = static_cast<int>(args.size());
    if (count < found->Min || count > found->Max)
      Fail("wrong number of arguments for " + name, token.Position);
    if (found->Aggregate) return Aggregate(name, token.Position, std::move(args));
    auto node = Make(TNodeKind::Call, token.Position);
    node->Name = name;
    return WithArgs(std::move(node), std::move(args));
  }

  TQREvaluator& owner_;
  std::string_view text_;
  int functionDepth_;
  int pos_ = 0;
  int depth_ = 0;
  TToken token_;
};

TQREvaluator::TQREvaluator() = default;
TQREvaluator::~TQREvaluator() = default;

// Null and repeated data sets are ignored. The order matters, because the first one serves names
// without a dot.
void TQREvaluator::AddDataSet(TDataSet* dataSet) {
  if (dataSet != nullptr && std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
    dataSets_.push_back(dataSet);
}

void TQREvaluator::ClearDataSets() { dataSets_.clear(); }

void TQREvaluator::DefineValue(const std::string& name, std::function<Variant()> value) {
  for (auto& entry : values_)
    if (DbcsSameText(entry.first, name)) {
      // Assigning in place keeps the function's address, so a prepared tree that uses the name
      // calls the new function.
      entry.second = std::move(value);
      return;
    }
  values_.emplace_back(name, std::move(value));
}

void TQREvaluator::Prepare(std::string_view expression) {
  Unprepare();
  expression_ = std::string(expression);
  try {
    // The parser views expression_, the evaluator's own copy, so the caller's text need not last.
    Parser parser(*this, expression_, 0);
    root_ = parser.ParseAll();
  } catch (...) {
    // The nodes were destroyed with the failed parse, so the pointers to them must go too. root_
    // is still empty, and Value gives an empty text until the next successful Prepare.
    aggregates_.clear();
    throw;
  }
}

void TQREvaluator::Unprepare() {
  // Cleared together with the tree, because the list points into it.
  aggregates_.clear();
  root_.reset();
  expression_.clear();
}

Variant TQREvaluator::Value() {
  if (!root_) return Variant(std::string());
  return Eval(*root_);
}

std::string TQREvaluator::Text() { return QRValueText(Value()); }

// Replaces whatever was prepared before. No rows are added in between, so a SUM here gives 0.
Variant TQREvaluator::Calculate(std::string_view expression) {
  Prepare(expression);
  Variant result = Value();
  Unprepare();
  return result;
}

void TQREvaluator::Fail(const std::string& message, int position) const {
  throw EQRExprError(
      "Error in expression '" + expression_ + "' at position " + IntToStr(position) + ": " + message, expression_,
      position);
}

namespace {

// A null number or date counts as 0 and a null Boolean as False. A null row thus adds nothing to a
// SUM but still counts in an AVERAGE.
Variant FieldAsValue(const TField& field) {
  switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
      return field.IsNull() ? Variant(std::int64_t(0)) : Variant(field.Value().AsInt64());
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftDateTime:
      return Variant(field.IsNull() ? 0.0 : field.AsFloat());
    case ftBoolean:
      return Variant(!field.IsNull() && field.Value().AsBoolean());
    default:
      return Variant(field.AsString());
  }
}

int Compare(const Variant& a, const Variant& b) {
  if (IsNumber(a) && IsNumber(b)) {
    // Integers are compared as such, because doubles can't tell all values beyond 2^53 apart.
    if (IsInt(a) && IsInt(b)) return a.AsInt64() < b.AsInt64() ? -1 : a.AsInt64() > b.AsInt64() ? 1 : 0;
    const double x = a.AsDouble(), y = b.AsDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (IsBool(a) && IsBool(b)) return int(a.AsBoolean()) - int(b.AsBoolean());
  // Mixed or text values are compared byte by byte as text, with case: the number 10 comes before
  // the text "9".
  const int c = QRValueText(a).compare(QRValueText(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool Comparable(const Variant& a, const Variant& b) {
  if (IsBool(a) || IsBool(b)) return IsBool(a) && IsBool(b);
  return true;
}

// Computes in 64-bit integers and falls back to the double result when that overflows.
Variant IntOrDouble(std::int64_t a, std::int64_t b, TOp op) {
  std::int64_t r = 0;
  bool overflow = false;
  double d = 0;
  switch (op) {
    case TOp::Add: overflow = __builtin_add_overflow(a, b, &r); d = double(a) + double(b); break;
    case TOp::Sub: overflow = __builtin_sub_overflow(a, b, &r); d = double(a) - double(b); break;
    default: overflow = __builtin_mul_overflow(a, b, &r); d = double(a) * double(b); break;
  }
  return overflow ? Variant(d) : Variant(r);
}

}  // namespace

Variant TQREvaluator::FieldValue(const Node& node) {
  if (!node.DataSet->Active()) Fail("data set '" + node.DataSet->Name() + "' is not open", node.Position);
  // Looked up by name on each evaluation, so the tree stays usable after the data set opens with
  // other fields.
  TField* field = node.DataSet->FindField(node.Name);
  if (field == nullptr) Fail("unknown field '" + node.Name + "'", node.Position);
  return FieldAsValue(*field);
}

Variant TQREvaluator::Eval(const Node& node) {
  switch (node.Kind) {
    case TNodeKind::Literal: return node.Literal;
    case TNodeKind::Field: return FieldValue(node);
    case TNodeKind::Named: return (*node.Value)();
    case TNodeKind::Call: return CallFunction(node);
    case TNodeKind::Unary: {
      Variant v = Eval(*node.Args[0]);
      if (node.Op == TOp::Not) {
        if (!IsBool(v)) Fail("NOT needs a Boolean, not a " + std::string(TypeWord(v)), node.Position);
        return Variant(!v.AsBoolean());
      }
      if (!IsNumber(v)) Fail("a sign needs a number, not a " + std::string(TypeWord(v)), node.Position);
      if (node.Op == TOp::None) return v;
      // The smallest 64-bit integer has no positive counterpart, so it is negated as a double.
      if (IsInt(v) && v.AsInt64() != std::numeric_limits<std::int64_t>::min()) return Variant(-v.AsInt64());
      return Variant(-v.AsDouble());
    }
    case TNodeKind::Binary: break;
  }
  if (node.Op == TOp::And || node.Op == TOp::Or) {
    Variant a = Eval(*node.Args[0]);
    if (!IsBool(a)) Fail("AND and OR need Booleans", node.Position);
    // The left side settles the result when it is True for OR or False for AND. The right side is
    // then not evaluated, so "FALSE AND 1/0=1" gives False without a division error.
    if (a.AsBoolean() == (node.Op == TOp::Or)) return a;
    Variant b = Eval(*node.Args[1]);
    if (!IsBool(b)) Fail("AND and OR need Booleans", node.Position);
    return b;
  }
  Variant a = Eval(*node.Args[0]);
  Variant b = Eval(*node.Args[1]);
  switch (node.Op) {
    case TOp::Eq: case TOp::Ne: case TOp::Lt: case TOp::Gt: case TOp::Le: case TOp::Ge: {
      if (!Comparable(a, b))
        Fail(std::string("cannot compare a ") + TypeWord(a) + " with a " + TypeWord(b), node.Position);
      const int c = Compare(a, b);
      const bool r = node.Op == TOp::Eq ? c == 0 : node.Op == TOp::Ne ? c != 0 : node.Op == TOp::Lt ? c < 0
                   : node.Op == TOp::Gt ? c > 0 : node.Op == TOp::Le ? c <= 0 : c >= 0;
      return Variant(r);
    }
    case TOp::Add:
      // One text operand is enough to make + join. Since sums group from the left, 1+2+'a' gives
      // "3a".
      if (IsText(a) || IsText(b)) {
        if (IsBool(a) || IsBool(b)) Fail("cannot add a Boolean", node.Position);
        return Variant(QRValueText(a) + QRValueText(b));
      }
      [[fallthrough]];
    default:
      break;
  }
  if (!IsNumber(a) || !IsNumber(b))
    Fail(std::string("arithmetic needs numbers, not a ") + TypeWord(IsNumber(a) ? b : a), node.Position);
  if (node.Op == TOp::Div) {
    if (b.AsDouble() == 0) Fail("division by zero", node.Position);
    // Division gives a double even for two integers, so 7/2 is 3.5.
    return Variant(a.AsDouble() / b.AsDouble());
  }
  if (IsInt(a) && IsInt(b)) return IntOrDouble(a.AsInt64(), b.AsInt64(), node.Op);
  const double x = a.AsDouble(), y = b.AsDouble();
  return Variant(node.Op == TOp::Add ? x + y : node.Op == TOp::Sub ? x - y : x * y);
}

Variant TQREvaluator::CallFunction(const Node& node) {
  const std::string& name = node.Name;
  if (name == "SUM" || name == "COUNT" || name == "MIN" || name == "MAX" || name == "AVERAGE") return Aggregate(node);
  if (name == "IF") {
    Variant c = Eval(*node.Args[0]);
    if (!IsBool(c)) Fail("IF needs a Boolean condition", node.Position);
    // Only the chosen branch is evaluated, so a condition can guard a division by zero. Totals in
    // the other branch still count their rows, because UpdateAggregates works from the list.
    return Eval(*node.Args[c.AsBoolean() ? 1 : 2]);
  }
  Variant v = Eval(*node.Args[0]);
  if (name == "STR") return Variant(QRValueText(v));
  if (name == "UPPER") return Variant(DbcsUpper(QRValueText(v)));
  if (name == "LOWER") return Variant(DbcsLower(QRValueText(v)));
  if (name == "INT") {
    if (!IsNumber(v)) Fail("INT needs a number", node.Position);
    if (IsInt(v)) return v;
    const double t = std::trunc(v.AsDouble());
    // The bound lies just below 2^63, beyond which the cast is undefined. Written as a negation,
    // it refuses NaN too.
    if (!(std::fabs(t) < 9.2e18)) Fail("number out of range", node.Position);
    return Variant(static_cast<std::int64_t>(t));
  }
  // COPY(text, start, count), 1-based byte positions.
  Variant start = Eval(*node.Args[1]), count = Eval(*node.Args[2]);
  if (!IsNumber(start) || !IsNumber(count)) Fail("COPY needs numbers for start and count", node.Position);
  const std::string text = QRValueText(v);
  // A start below 1 is taken as 1 without shortening the count, and fractions are rounded down:
  // COPY('abcdef', 2.9, 3) gives "bcd".
  const double from = std::max(1.0, std::floor(start.AsDouble()));
  const double len = std::floor(count.AsDouble());
  if (!(from <= static_cast<double>(text.size())) || !(len > 0)) return Variant(std::string());
  const auto first = static_cast<std::size_t>(from) - 1;
  // The count is capped before the cast, because a huge double doesn't fit size_t. substr cuts off
  // whatever still runs past the end.
  const std::size_t n = len >= static_cast<double>(text.size()) ? text.size() : static_cast<std::size_t>(len);
  return Variant(text.substr(first, n));
}

Variant TQREvaluator::Aggregate(const Node& node) {
  if (node.Name == "COUNT") return Variant(node.Count);
  if (node.Name == "AVERAGE") return Variant(node.Count == 0 ? 0.0 : node.Total.AsDouble() / double(node.Count));
  // Before the first row MIN and MAX have no value to show and give an empty text, while SUM gives
  // 0.
  if (node.Count == 0) return node.Name == "SUM" ? Variant(std::int64_t(0)) : Variant(std::string());
  return node.Total;
}

// Meant to run once per row while the data sets stand on it, since the arguments read the current
// field values.
void TQREvaluator::UpdateAggregates() {
  // Arguments first, so that an aggregate over another sees its updated value; nodes
  // are listed as parsed, inner ones before the outer.
  for (Node* node : aggregates_) {
    if (node->Name == "COUNT") {
      ++node->Count;
      continue;
    }
    Variant v = Eval(*node->Args[0]);
    const bool sums = node->Name == "SUM" || node->Name == "AVERAGE";
    if (sums && !IsNumber(v)) Fail(node->Name + " needs a number, not a " + TypeWord(v), node->Position);
    if (node->Count == 0) {
      // The first value becomes the total, so MIN and MAX need no starting bound. AVERAGE starts
      // as a double and so adds in doubles throughout.
      node->Total = sums && IsInt(v) && node->Name == "AVERAGE" ? Variant(v.AsDouble()) : v;
    } else if (sums) {
      // An integer sum stays exact until it overflows; from then on the total is a double.
      node->Total = IsInt(node->Total) && IsInt(v) ? IntOrDouble(node->Total.AsInt64(), v.AsInt64(), TOp::Add)
                                                   : Variant(node->Total.AsDouble() + v.AsDouble());
    } else {
      if (!Comparable(v, node->Total)) Fail("cannot compare a " + std::string(TypeWord(v)), node->Position);
      const int c = Compare(v, node->Total);
      if (node->Name == "MIN" ? c < 0 : c > 0) node->Total = v;
    }
    ++node->Count;
  }
}

// Clears only the running state. The tree stays prepared, so the next row starts new totals.
void TQREvaluator::ResetAggregates() {
  for (Node* node : aggregates_) {
    node->Count = 0;
    node->Total = Variant();
  }
}
