// Delphi's Format over Variants. The format is parsed here; no text is ever handed to
// a C formatting function as its format.
#include "platform/rtl/Format.h"

#include <cstdint>
#include <string>

#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"

namespace {

// The bound, 1048576, keeps the results within int and stops a format from asking for enormous
// padding.
constexpr int kMaxNumber = 1 << 20;  // widths and precisions beyond this are invalid

// Being noreturn, it lets callers end a branch here without a value, as the P case does with its
// unset u.
[[noreturn]] void InvalidFormat(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

[[noreturn]] void MissingArgument(std::string_view format) {
  throw EConvertError("No argument for format '" + std::string(format) + "'");
}

bool IsIntegerKind(const Variant& v) { return v.VarType() == varInteger || v.VarType() == varInt64; }

// Integers do not count as floats, so "%f" with the integer 1 raises instead of converting.
bool IsFloatKind(const Variant& v) {
  TVarType t = v.VarType();
  return t == varDouble || t == varCurrency || t == varDate;
}

// Digits come out lowest first and are reversed at the end: 26 in base 16 gives A, then 1, and
// returns "1A". The loop runs at least once, so zero becomes "0".
std::string Digits(std::uint64_t u, unsigned base) {
  static const char hex[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.push_back(hex[u % base]);
    u /= base;
  } while (u != 0);
  return std::string(s.rbegin(), s.rend());
}

// A precision of -1, meaning none given, never exceeds the length and leaves the digits as they
// are.
std::string ZeroPad(std::string digits, int precision) {
  if (precision > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
  return digits;
}

// One object serves one Run, as next_ is not reset. It keeps views of the format and the
// arguments, so both must outlive the call.
class Formatter {
 public:
  Formatter(std::string_view format, std::span<const Variant> args) : f_(format), args_(args) {}

  std::string Run() {
    std::string out;
    std::size_t i = 0, n = f_.size();
    while (i < n) {
      std::size_t pct = DbcsFind(f_, "%", i);
      if (pct == std::string_view::npos) {
        out.append(f_.substr(i));
        break;
      }
      out.append(f_.substr(i, pct - i));
      i = pct + 1;
      // A lone "%" at the end has no type to follow and raises.
      if (i >= n) InvalidFormat(f_);
      if (f_[i] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      i = Placeholder(i, out);
    }
    return out;
  }

 private:
  // A number or "*" at `i`; -1 when there is neither.
  int Count(std::size_t& i) {
    // A star uses up an argument ahead of the value itself, so "%*d" needs two.
    if (i < f_.size() && f_[i] == '*') {
      ++i;
      const Variant& v = Next();
      if (!IsIntegerKind(v)) InvalidFormat(f_);
      std::int64_t c = v.AsInt64();
      if (c > kMaxNumber) InvalidFormat(f_);
      // A negative width or precision from an argument counts as 0; it does not switch to left
      // alignment.
      return c < 0 ? 0 : static_cast<int>(c);
    }
    if (i >= f_.size() || f_[i] < '0' || f_[i] > '9') return -1;
    long long c = 0;
    while (i < f_.size() && f_[i] >= '0' && f_[i] <= '9') {
      c = c * 10 + (f_[i++] - '0');
      // Checking after each digit keeps c small, so a long run of digits cannot overflow it.
      if (c > kMaxNumber) InvalidFormat(f_);
    }
    return static_cast<int>(c);
  }

  // Arguments are taken in order from next_. An index only moves next_, so later placeholders
  // carry on from there: "%1:s %s" uses arguments 1 and 2.
  const Variant& Next() {
    if (next_ >= args_.size()) MissingArgument(f_);
    return args_[next_++];
  }

  std::size_t Placeholder(std::size_t i, std::string& out) {
    // [index:]
    bool left = false;
    int width = -1, precision = -1;
    // A leading number may be an index or a width, known only after looking for ":". In "%5d"
    // there is none, so the position goes back and 5 is read again as the width.
    std::size_t save = i;
    bool isStar = i < f_.size() && f_[i] == '*';
    // A star is not passed to Count here, since that would consume an argument before it is known
    // whether ":" follows.
    if (!isStar) {
      int c = Count(i);
      if (c >= 0 && i < f_.size() && f_[i] == ':') {
        // The index is not compared with the argument count here; Next raises if it is too large.
        next_ = static_cast<std::size_t>(c);
        ++i;
      } else {
        i = save;
      }
    } else if (i + 1 < f_.size() && f_[i + 1] == ':') {
      // "*:" takes the index from the arguments.
      ++i;
      const Variant& v = Next();
      if (!IsIntegerKind(v)) InvalidFormat(f_);
      std::int64_t c = v.AsInt64();
      if (c < 0 || c > kMaxNumber) InvalidFormat(f_);
      next_ = static_cast<std::size_t>(c);
      ++i;
    }
    if (i < f_.size() && f_[i] == '-') {
      left = true;
      ++i;
    }
    // A leading zero is just a digit, so "%05d" means width 5, filled with blanks.
    width = Count(i);
    if (i < f_.size() && f_[i] == '.') {
      ++i;
      precision = Count(i);
      // A point without a number means precision 0, unlike no point at all, which leaves -1 and
      // selects the defaults below.
      if (precision < 0) precision = 0;
    }
    if (i >= f_.size()) InvalidFormat(f_);
    char type = f_[i++];
    if (type >= 'a' && type <= 'z') type = static_cast<char>(type - 32);
    std::string text;
    // The type is checked before an argument is taken, so an unknown letter is reported as an
    // invalid format even when no arguments are left.
    switch (type) {
      case 'D': case 'U': case 'X': case 'E': case 'F': case 'G': case 'N': case 'M': case 'S': case 'P':
        break;
      default: InvalidFormat(f_);
    }
    const Variant& v = Next();
    switch (type) {
      case 'D': {
        if (!IsIntegerKind(v)) InvalidFormat(f_);
        std::int64_t x = v.AsInt64();
        // Negating as unsigned also works for the smallest 64-bit value, whose magnitude, 2^63,
        // does not fit the signed type.
        std::uint64_t mag = x < 0 ? 0ull - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
        // Zeros go in before the sign, so -5 with precision 3 becomes "-005".
        text = ZeroPad(Digits(mag, 10), precision);
        if (x < 0) text.insert(0, 1, '-');
        break;
      }
      case 'U':
      case 'X': {
        if (!IsIntegerKind(v)) InvalidFormat(f_);
        // A 32-bit value is narrowed to 32 unsigned bits first, so -1 prints as FFFFFFFF and not
        // as sixteen F digits.
        std::uint64_t u = v.VarType() == varInteger ? static_cast<std::uint32_t>(v.AsInteger())
                                                     : static_cast<std::uint64_t>(v.AsInt64());
        text = ZeroPad(Digits(u, type == 'U' ? 10 : 16), precision);
        break;
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        if (!IsFloatKind(v)) InvalidFormat(f_);
        double d = v.AsDouble();
        switch (type) {
          // For E and G the precision is passed as the number of significant digits, for F, N and
          // M as the number of decimals.
          case 'E': text = FloatToStrF(d, ffExponent, precision < 0 ? 15 : precision, 3); break;
          case 'F': text = FloatToStrF(d, ffFixed, 18, precision < 0 ? 2 : precision); break;
          case 'G': text = FloatToStrF(d, ffGeneral, precision < 0 ? 15 : precision, 3); break;
          case 'N': text = FloatToStrF(d, ffNumber, 18, precision < 0 ? 2 : precision); break;
          default:
            text = FloatToStrF(d, ffCurrency, 18, precision < 0 ? FormatSettings().CurrencyDecimals : precision);
            break;
        }
        break;
      }
      case 'S': {
        if (v.VarType() == varString) text = v.AsString();
        else if (v.VarType() == varOleStr) text = WideToAnsi(v.AsWide());
        else InvalidFormat(f_);
        // The cut applies to the converted bytes, not to the wide characters; text shorter than
        // the precision is not padded.
        if (precision >= 0 && static_cast<std::size_t>(precision) < text.size()) text.resize(static_cast<std::size_t>(precision));
        break;
      }
      case 'P': {
        std::uint64_t u;
        if (v.VarType() == varDispatch) u = reinterpret_cast<std::uintptr_t>(v.AsDispatch().get());
        else if (IsIntegerKind(v)) u = static_cast<std::uint64_t>(v.AsInt64());
        else InvalidFormat(f_);
        // The width is fixed at two hex digits per pointer byte, 16 on a 64-bit build, and any
        // given precision is ignored.
        text = ZeroPad(Digits(u, 16), 2 * static_cast<int>(sizeof(void*)));
        break;
      }
      default: InvalidFormat(f_);
    }
    // The size is cast to int to keep the comparison signed. Otherwise a width of -1 would turn
    // into a huge number and pad the text.
    if (width > static_cast<int>(text.size())) {
      std::size_t pad = static_cast<std::size_t>(width) - text.size();
      if (left) text.append(pad, ' ');
      else text.insert(0, pad, ' ');
    }
    out += text;
    return i;
  }

  std::string_view f_;
  std::span<const Variant> args_;
  std::size_t next_ = 0;
};

}  // namespace

std::string Format(std::string_view format, std::span<const Variant> args) { return Formatter(format, args).Run(); }

std::string Format(std::string_view format, std::initializer_list<Variant> args) {
  // The span points into the list's own array, which lives until the call returns.
  return Formatter(format, std::span<const Variant>(args.begin(), args.size())).Run();
}
