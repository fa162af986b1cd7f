// Exceptions helpers, number texts and trimming.
#include "platform/rtl/SysUtils.h"

#include "platform/text/Dbcs.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <limits>

#include "platform/rtl/DateTime.h"

void Abort() { throw EAbort(); }

// Reads errno before anything else, since the later library calls may change it. The error text
// and the code both travel in the EOSError.
void RaiseLastOSError() {
  int code = errno;
  char buffer[256];
  // The GNU variant may return a pointer to its own static text and leave `buffer` untouched, so
  // the returned pointer is the one to use, not `buffer`.
  const char* text = strerror_r(code, buffer, sizeof buffer);  // GNU variant
  throw EOSError("System Error.  Code: " + std::to_string(code) + ".\n" + text, code);
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

// Collects digits from the lowest nibble up, pads with zeros, then reverses. `digits` is a minimum
// width: 255 with 4 gives "00FF", while -1 with 2 still gives sixteen F's.
std::string IntToHex(std::int64_t value, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  // Unsigned, so that the right shift brings in zeros and the loop ends for negative values too.
  auto u = static_cast<std::uint64_t>(value);
  std::string out;
  // A do loop, so that zero still yields one digit.
  do {
    out.push_back(hex[u & 0xF]);
    u >>= 4;
  } while (u != 0);
  if (digits > 32) digits = 32;
  while (static_cast<int>(out.size()) < digits) out.push_back('0');
  return std::string(out.rbegin(), out.rend());
}

namespace {

// Delphi's Val syntax for integers: blanks, sign, decimal digits or "$" hex digits,
// nothing after. `bits` 32 or 64; hex may use the full unsigned range (wraps).
bool ParseInt(std::string_view s, int bits, std::int64_t& value) {
  std::size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i >= n) return false;
  if (s[i] == '$') {
    ++i;
    if (i >= n) return false;
    std::uint64_t u = 0;
    // The highest value the hex form may reach. Hex is held to the unsigned range, unlike the
    // decimal form below, so "$FFFFFFFF" is accepted for 32 bits and reads as -1.
    std::uint64_t limit = bits == 32 ? 0xFFFFFFFFull : ~0ull;
    for (; i < n; ++i) {
      char c = s[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      // Checked before the shift, so no bits are lost: for 32 bits "$100000000" has u = 0x10000000
      // at its ninth digit, above 0x0FFFFFFF, and fails.
      if (u > (limit >> 4)) return false;
      u = (u << 4) | static_cast<std::uint64_t>(d);
    }
    std::uint64_t r = neg ? 0ull - u : u;
    // For 32 bits the cast goes through uint32_t to int32_t, so that bit 31 becomes the sign
    // before the value is widened to 64 bits.
    value = bits == 32 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(r)) : static_cast<std::int64_t>(r);
    return true;
  }
  std::uint64_t u = 0;
  // The negative side reaches one further than the positive one, so the sign must be known before
  // the digits are read.
  std::uint64_t limit = bits == 32 ? (neg ? 0x80000000ull : 0x7FFFFFFFull)
                                   : (neg ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull);
  std::size_t start = i;
  for (; i < n; ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return false;
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests u * 10 + d > limit without computing it, as the product could wrap. For "2147483648"
    // the last step has u = 214748364 and d = 8: the positive limit gives 214748363 and fails, the
    // negative one gives 214748364 and passes.
    if (u > (limit - d) / 10) return false;
    u = u * 10 + d;
  }
  if (i == start) return false;
  // Negates while unsigned, because the lowest Int64 has no positive counterpart to negate.
  value = neg ? static_cast<std::int64_t>(0ull - u) : static_cast<std::int64_t>(u);
  return true;
}

[[noreturn]] void InvalidInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

// `value` is written only on success, so a caller's preset survives a bad text.
bool TryStrToInt64(std::string_view text, std::int64_t& value) {
  std::int64_t v;
  if (!ParseInt(text, 64, v)) return false;
  value = v;
  return true;
}

std::int64_t StrToInt64(std::string_view text) {
  std::int64_t v;
  if (!ParseInt(text, 64, v)) InvalidInteger(text);
  return v;
}

int StrToInt(std::string_view text) {
  std::int64_t v;
  if (!ParseInt(text, 32, v)) InvalidInteger(text);
  return static_cast<int>(v);
}

int StrToIntDef(std::string_view text, int def) {
  std::int64_t v;
  return ParseInt(text, 32, v) ? static_cast<int>(v) : def;
}

// Checks the whole syntax by hand first and leaves just the conversion to from_chars, which by
// itself would also accept "inf" and "nan" and would stop quietly before trailing text. `value`
// stays untouched when the result is false.
bool TryStrToFloat(std::string_view text, double& value) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  std::size_t start = i;
  // Counts digits on both sides of the point together, so "1." and ".5" pass while "." fails.
  std::size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    // An "e" needs at least one digit after it; "1e" and "1e+" are refused.
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  // The sign is taken off above (from_chars reads no '+'); a leading '.' gets a '0'.
  std::string_view body = text.substr(start);
  // Declared out here because `body` may become a view into it and is still read further down.
  std::string copy;
  if (!body.empty() && body[0] == '.') {
    copy = "0";
    copy.append(body);
    body = copy;
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero (as Delphi); overflow is an error. The decimal exponent of
    // the first significant digit tells them apart.
    long long effective = 0;
    std::size_t k = 0;
    // `seen` marks the first nonzero digit before the point; leading zeros do not count towards
    // the magnitude.
    bool seen = false;
    long long intDigits = 0, leadingFractionZeros = 0;
    for (; k < body.size() && body[k] != '.' && body[k] != 'e' && body[k] != 'E'; ++k) {
      if (body[k] != '0') seen = true;
      if (seen) ++intDigits;
    }
    if (!seen && k < body.size() && body[k] == '.') {
      for (++k; k < body.size() && body[k] == '0'; ++k) ++leadingFractionZeros;
    }
    std::size_t e = body.find_first_of("eE");
    long long expValue = 0;
    if (e != std::string_view::npos) {
      std::size_t j = e + 1;
      bool eneg = false;
      if (j < body.size() && (body[j] == '+' || body[j] == '-')) eneg = body[j++] == '-';
      // The cap keeps a very long exponent from overflowing while leaving it far beyond the range
      // of a double.
      for (; j < body.size(); ++j) expValue = std::min(expValue * 10 + (body[j] - '0'), 100000000LL);
      if (eneg) expValue = -expValue;
    }
    // For "1e-400" this is -400 + 1 = -399, so the value reads as zero. For "0.001e400" it is 400
    // - 2 = 398, an overflow, although the text starts with a zero.
    effective = expValue + (seen ? intDigits : -leadingFractionZeros);
    if (effective > 0) return false;
    v = 0;
  } else if (ec != std::errc() || ptr != body.data() + body.size()) {
    return false;
  }
  value = neg ? -v : v;
  return true;
}

double StrToFloat(std::string_view text) {
  double v;
  if (!TryStrToFloat(text, v)) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

namespace {

// A decimal form of a value: 0.d1d2d3… × 10^exp; digits without trailing zeros,
// empty for zero.
struct FloatRec {
  bool negative = false;
  int exponent = 0;
  std::string digits;
};

// Delphi's FloatToDecimal: 18 significant digits of the value, then rounded half up to
// `precision` significant digits and to `decimals` places after the point.
FloatRec ToDecimal(double value, int precision, int decimals) {
  FloatRec rec;
  if (value == 0) return rec;
  rec.negative = value < 0;
  // What "%.17e" prints (the exact value correctly rounded), without printf's cost: a
  // report converts every amount it prints.
  char buffer[64];
  *std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value), std::chars_format::scientific, 17).ptr = '\0';
  // buffer: d.ddddddddddddddddde±XX
  std::string digits;
  digits.push_back(buffer[0]);
  const char* p = buffer + 2;
  while (*p >= '0' && *p <= '9') digits.push_back(*p++);
  int exp10 = std::atoi(p + 1);  // after 'e'
  // The printed form has one digit before the point and FloatRec has none, hence the extra one.
  rec.exponent = exp10 + 1;
  int keep = precision;
  // The stricter of the two limits wins. 0.125 with 2 decimals has exponent 0, so 2 digits are
  // kept; the next one is 5 and the result is 0.13.
  if (decimals < 9999 && rec.exponent + decimals < keep) keep = rec.exponent + decimals;
  // The value lies more than one place below the last decimal wanted, so it cannot round up to it.
  // A fresh record also drops the sign, which avoids a "-0.00".
  if (keep < 0) return FloatRec{};
  if (keep < static_cast<int>(digits.size())) {
    bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      int k = keep - 1;
      while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') digits[static_cast<std::size_t>(k--)] = '0';
      if (k >= 0) {
        ++digits[static_cast<std::size_t>(k)];
      } else {
        // Every kept digit was a 9 and is now 0: "99" becomes "10" with the exponent one higher.
        // With no digits kept, as for 0.75 at 0 decimals, the carry alone is the result, "1".
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        if (digits.empty()) digits = "1";
        ++rec.exponent;
      }
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Rounded away to nothing, so return an unsigned zero.
  if (digits.empty()) return FloatRec{};
  rec.digits = std::move(digits);
  return rec;
}

// `plus` writes the sign of a nonnegative exponent too, and `minDigits` pads with zeros: 20 with 3
// digits gives "E020" or "E+020".
std::string ExponentText(int e, bool plus, int minDigits) {
  std::string out = "E";
  if (e < 0) out.push_back('-'), e = -e;
  else if (plus) out.push_back('+');
  std::string num = std::to_string(e);
  if (static_cast<int>(num.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - num.size(), '0');
  return out + num;
}

std::string ExponentFormat(double value, int precision, int digits) {
  FloatRec rec = ToDecimal(value, precision, 9999);
  std::string d = rec.digits;
  // One digit stands before the point here, so the exponent is one less than in FloatRec. Zero has
  // no digits and takes exponent 0.
  int e = d.empty() ? 0 : rec.exponent - 1;
  // ToDecimal strips trailing zeros; this puts them back up to `precision`, which must be at least
  // 1 for d[0] to exist.
  d.resize(static_cast<std::size_t>(precision), '0');
  std::string out;
  if (rec.negative) out.push_back('-');
  out.push_back(d[0]);
  if (precision > 1) {
    out.push_back(FormatSettings().DecimalSeparator);
    out.append(d, 1, std::string::npos);
  }
  return out + ExponentText(e, true, digits);
}

// Fixed layout with `decimals` places; thousands separators when `grouped`. Unsigned:
// the caller adds the sign.
std::string FixedBody(const FloatRec& rec, int decimals, bool grouped) {
  std::string intPart;
  if (rec.exponent <= 0 || rec.digits.empty()) {
    intPart = "0";
  } else {
    // Positions past the stored digits are zeros: 1000 is kept as "1" with exponent 4.
    for (int k = 0; k < rec.exponent; ++k)
      intPart.push_back(k < static_cast<int>(rec.digits.size()) ? rec.digits[static_cast<std::size_t>(k)] : '0');
  }
  if (grouped && intPart.size() > 3) {
    std::string g;
    std::size_t lead = intPart.size() % 3;
    for (std::size_t k = 0; k < intPart.size(); ++k) {
      // `lead` is the size of the short first group. For "1234567" it is 1, so separators fall
      // before k = 1 and k = 4. Adding 3 keeps the unsigned subtraction from wrapping while k <
      // lead.
      if (k != 0 && (k + 3 - lead) % 3 == 0) g.push_back(FormatSettings().ThousandSeparator);
      g.push_back(intPart[k]);
    }
    intPart = std::move(g);
  }
  std::string out = intPart;
  if (decimals > 0) {
    out.push_back(FormatSettings().DecimalSeparator);
    for (int k = 0; k < decimals; ++k) {
      // Negative for zeros right after the point: 0.05 has exponent -1, so the first decimal has
      // index -1 and prints '0', the second has index 0 and prints '5'.
      int index = rec.exponent + k;  // digit position
      char c = '0';
      if (!rec.digits.empty() && index >= 0 && index < static_cast<int>(rec.digits.size()))
        c = rec.digits[static_cast<std::size_t>(index)];
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  if (digits < 0) digits = 0;
  switch (format) {
    case ffGeneral: {
      if (digits > 4) digits = 4;
      FloatRec rec = ToDecimal(value, precision, 9999);
      if (rec.digits.empty()) return "0";
      std::string out;
      if (rec.negative) out.push_back('-');
      const std::string& d = rec.digits;
      char point = FormatSettings().DecimalSeparator;
      // Scientific form starts above `precision` integer digits or below 0.0001. At 15 digits 1e14
      // has exponent 15 and prints in full, 1e15 has 16 and prints "1E15"; 0.0001 has -3 and stays
      // plain, 0.00001 becomes "1E-5".
      if (rec.exponent > precision || rec.exponent < -3) {
        out.push_back(d[0]);
        if (d.size() > 1) {
          out.push_back(point);
          out.append(d, 1, std::string::npos);
        }
        return out + ExponentText(rec.exponent - 1, false, digits);
      }
      if (rec.exponent <= 0) {
        out += "0";
        out.push_back(point);
        out.append(static_cast<std::size_t>(-rec.exponent), '0');
        out += d;
        return out;
      }
      for (int k = 0; k < rec.exponent; ++k)
        out.push_back(k < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(k)] : '0');
      if (static_cast<int>(d.size()) > rec.exponent) {
        out.push_back(point);
        out.append(d, static_cast<std::size_t>(rec.exponent), std::string::npos);
      }
      return out;
    }
    case ffExponent:
      if (digits > 4) digits = 4;
      return ExponentFormat(value, precision, digits);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      if (digits > 18) digits = 18;
      // Uses 18 significant digits whatever `precision` the caller passed; `digits` sets the
      // decimals.
      FloatRec rec = ToDecimal(value, 18, digits);
      if (rec.exponent > 18) return ExponentFormat(value, 15, 3);  // too many digits left of the point
      std::string body = FixedBody(rec, digits, format != ffFixed);
      bool negative = rec.negative && !rec.digits.empty();
      if (format == ffCurrency) {
        const std::string& cs = FormatSettings().CurrencyString;
        return negative ? "(" + cs + body + ")" : cs + body;  // formats 0 and 0: $1 and ($1)
      }
      return negative ? "-" + body : body;
    }
  }
  return {};
}

std::string FloatToStr(double value) { return FloatToStrF(value, ffGeneral, 15, 0); }

namespace {
// The cast matters where char is signed: bytes from 0x80 up would be negative there and count as
// blanks, which would cut into double-byte text.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string Trim(std::string_view text) {
  // `b` stops at `e` and `e` at `b`, so a text of blanks alone ends as an empty range.
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && IsBlank(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

std::string QuotedStr(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return out;
}

bool StartsText(std::string_view prefix, std::string_view text) {
  // The length test comes first, so that a text shorter than the prefix is refused without a
  // comparison. An empty prefix passes this test for any text.
  return prefix.size() <= text.size() && DbcsSameText(prefix, text.substr(0, prefix.size()));
}
