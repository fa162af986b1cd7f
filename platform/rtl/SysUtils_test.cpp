/*
 * Checks the number conversions, trimming, quoting and exception classes of the runtime library
 * against expected texts and values. The larger sets are parameterised tests: a case struct, an
 * empty fixture that carries it, one test body and a table, so a new input is one more table row.
 * Rows without a value stand for refused input and are checked for both the exception and the
 * non-throwing variant. One further test compares float digits with those printed by the C library
 * for many random bit patterns.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

namespace {

struct IntCase {
  const char* text;
  std::optional<std::int64_t> value;  // nullopt: not a 32-bit number
};

// Empty on purpose: the fixture just gives TEST_P its parameter type, and the rows come from the
// instantiation below.
class StrToIntTable : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTable, Reads) {
  const IntCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(StrToInt(c.text), *c.value) << c.text;
    // -99 appears in no row of the table, so getting it back can only mean that the default was
    // used.
    EXPECT_EQ(StrToIntDef(c.text, -99), *c.value) << c.text;
  } else {
    EXPECT_THROW(StrToInt(c.text), EConvertError) << c.text;
    EXPECT_EQ(StrToIntDef(c.text, -99), -99) << c.text;
  }
}

// The numeric limits come with their first refused neighbour, such as 2147483647 and 2147483648.
// Hex may fill all 32 bits, so "$FFFFFFFF" is -1 and "$100000000" fails. Blanks are accepted in
// front but not behind, nor between sign and digits.
INSTANTIATE_TEST_SUITE_P(Tables, StrToIntTable,
                         testing::Values(IntCase{"12", 12}, IntCase{"  12", 12}, IntCase{"-12", -12},
                                         IntCase{"+12", 12}, IntCase{"007", 7}, IntCase{"$FF", 255},
                                         IntCase{"$ff", 255}, IntCase{"-$10", -16}, IntCase{"$FFFFFFFF", -1},
                                         IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483648LL},
                                         IntCase{"2147483648", std::nullopt}, IntCase{"$100000000", std::nullopt},
                                         IntCase{"12 ", std::nullopt}, IntCase{"", std::nullopt},
                                         IntCase{" ", std::nullopt}, IntCase{"-", std::nullopt},
                                         IntCase{"$", std::nullopt}, IntCase{"1.0", std::nullopt},
                                         IntCase{"abc", std::nullopt}, IntCase{"0x10", std::nullopt},
                                         IntCase{"1e3", std::nullopt}, IntCase{"- 1", std::nullopt}));

TEST(SysUtils, StrToInt64) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  // One above the unsigned 32-bit maximum, so a conversion that went through 32 bits would show up
  // here.
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  // Preset to see that a failed attempt leaves the caller's variable alone.
  std::int64_t v = 5;
  EXPECT_FALSE(TryStrToInt64("x", v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(TryStrToInt64(" -3", v));
  EXPECT_EQ(v, -3);
}

TEST(SysUtils, ConvertErrorMessages) {
  try {
    StrToInt("abc");
    // Reached only when nothing was thrown; without it a missing exception would let the test
    // pass.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    EXPECT_STREQ(e.ClassName(), "EConvertError");
  }
  try {
    // The reader takes '.' as the decimal point and never consults FormatSettings, so a comma is
    // an error.
    StrToFloat("1,5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
  }
}

struct FloatCase {
  const char* text;
  std::optional<double> value;
};

class StrToFloatTable : public testing::TestWithParam<FloatCase> {};

TEST_P(StrToFloatTable, Reads) {
  const FloatCase& c = GetParam();
  // A marker that no row expects. It must still be there after a refused text.
  double v = -12345;
  if (c.value) {
    // ASSERT rather than EXPECT, since the comparisons below make no sense when nothing was read.
    ASSERT_TRUE(TryStrToFloat(c.text, v)) << c.text;
    EXPECT_DOUBLE_EQ(v, *c.value) << c.text;
    EXPECT_DOUBLE_EQ(StrToFloat(c.text), *c.value) << c.text;
  } else {
    EXPECT_FALSE(TryStrToFloat(c.text, v)) << c.text;
    EXPECT_EQ(v, -12345) << c.text;
    EXPECT_THROW(StrToFloat(c.text), EConvertError) << c.text;
  }
}

// The range rows go both ways: "1e-400" is too small and reads as 0, while "1e400" and "0.001e400"
// are too large and fail. "inf" and "nan" are there because from_chars alone would take them.
INSTANTIATE_TEST_SUITE_P(
    Tables, StrToFloatTable,
    testing::Values(FloatCase{"1.5", 1.5}, FloatCase{"  1.5", 1.5}, FloatCase{"-1.5e3", -1500},
                    FloatCase{"+2E-2", 0.02}, FloatCase{".5", 0.5}, FloatCase{"1.", 1.0}, FloatCase{"42", 42},
                    FloatCase{"1e+2", 100}, FloatCase{"1e-400", 0.0}, FloatCase{"1,5", std::nullopt},
                    FloatCase{"1.5 ", std::nullopt}, FloatCase{"", std::nullopt}, FloatCase{".", std::nullopt},
                    FloatCase{"e5", std::nullopt}, FloatCase{"1e", std::nullopt}, FloatCase{"1e+", std::nullopt},
                    FloatCase{"1e400", std::nullopt}, FloatCase{"0.001e400", std::nullopt},
                    FloatCase{"inf", std::nullopt}, FloatCase{"nan", std::nullopt}, FloatCase{"0x10", std::nullopt},
                    FloatCase{"$10", std::nullopt}, FloatCase{"1.2.3", std::nullopt}));

struct FloatTextCase {
  double value;
  const char* text;
};

class FloatToStrTable : public testing::TestWithParam<FloatTextCase> {};

TEST_P(FloatToStrTable, Writes) { EXPECT_EQ(FloatToStr(GetParam().value), GetParam().text); }

// The rows sit around the switches of the general layout at 15 digits. 0.1 + 0.2 loses its binary
// tail and prints "0.3"; 999999999999999.9 rounds up through all its nines and so crosses into
// "1E15". Negative zero prints without a sign.
INSTANTIATE_TEST_SUITE_P(
    Tables, FloatToStrTable,
    testing::Values(FloatTextCase{1.5, "1.5"}, FloatTextCase{0.1, "0.1"}, FloatTextCase{1e20, "1E20"},
                    FloatTextCase{0.1 + 0.2, "0.3"}, FloatTextCase{1.0 / 3, "0.333333333333333"},
                    FloatTextCase{2.0 / 3, "0.666666666666667"}, FloatTextCase{100, "100"}, FloatTextCase{0, "0"},
                    FloatTextCase{-0.0, "0"}, FloatTextCase{-2.5, "-2.5"}, FloatTextCase{1e14, "100000000000000"},
                    FloatTextCase{1e15, "1E15"}, FloatTextCase{123456789012345.0, "123456789012345"},
                    FloatTextCase{1234567890123456.0, "1.23456789012346E15"}, FloatTextCase{0.0001, "0.0001"},
                    FloatTextCase{0.00001, "1E-5"}, FloatTextCase{1.5e-7, "1.5E-7"}, FloatTextCase{-1e100, "-1E100"},
                    FloatTextCase{999999999999999.9, "1E15"}, FloatTextCase{12.345, "12.345"},
                    FloatTextCase{std::numeric_limits<double>::infinity(), "INF"},
                    FloatTextCase{-std::numeric_limits<double>::infinity(), "-INF"},
                    FloatTextCase{std::nan(""), "NAN"}));

// All 18 digits of a value are those of its exact binary value correctly rounded, as
// the C library prints them, over the whole range (subnormals included).
TEST(SysUtils, FloatDigitsAreThoseOfTheExactValue) {
  // A fixed seed, so a failing run can be repeated with the same values.
  std::mt19937_64 random(17);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double value;
    // Random bits rather than random numbers, so that the exponents spread over the whole range of
    // a double.
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value) || value == 0) continue;
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.17e", value);
    // Takes the text up to but not including 'e', that is, the sign and the 18 digits.
    std::string expected(printed, std::strchr(printed, 'e'));
    const int exponent = std::atoi(std::strchr(printed, 'e') + 1);
    char tail[16];
    // Rebuilt because printf pads the exponent to two digits and writes a small 'e', while the
    // call below asks for three digits and a capital.
    std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    ASSERT_EQ(FloatToStrF(value, ffExponent, 18, 3), expected + tail) << bits;
  }
}

TEST(SysUtils, FloatToStrF) {
  EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 18, 2), "1234.50");
  EXPECT_EQ(FloatToStrF(0.125, ffFixed, 18, 2), "0.13");  // half up, as Delphi
  // The value rounds away completely, and the minus sign has to go with it.
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 18, 2), "0.00");
  EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 18, 2), "1,234,567.89");
  EXPECT_EQ(FloatToStrF(123.0, ffNumber, 18, 0), "123");
  EXPECT_EQ(FloatToStrF(-1234.0, ffNumber, 18, 1), "-1,234.0");
  EXPECT_EQ(FloatToStrF(1000.0, ffExponent, 15, 3), "1.00000000000000E+003");
  EXPECT_EQ(FloatToStrF(-0.00123, ffExponent, 3, 2), "-1.23E-03");
  // Zero has no significant digits of its own, so the layout must supply the padding and an
  // exponent of 0.
  EXPECT_EQ(FloatToStrF(0.0, ffExponent, 4, 3), "0.000E+000");
  EXPECT_EQ(FloatToStrF(12.5, ffCurrency, 18, 2), "$12.50");
  EXPECT_EQ(FloatToStrF(-12.5, ffCurrency, 18, 2), "($12.50)");
  // `digits` pads the exponent in the general layout, which writes no plus sign.
  EXPECT_EQ(FloatToStrF(1e20, ffGeneral, 15, 3), "1E020");
  EXPECT_EQ(FloatToStrF(1.25, ffGeneral, 2, 0), "1.3");
}

TEST(SysUtils, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  // The lowest Int64 cannot be negated, so a conversion that first took the absolute value would
  // fail here.
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(255, 1), "FF");
  EXPECT_EQ(IntToHex(0, 0), "0");
  // The width is a minimum: all sixteen digits appear although two were asked for.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

struct TrimCase {
  std::string text, both, left, right;
};

class TrimTable : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTable, Trims) {
  const TrimCase& c = GetParam();
  EXPECT_EQ(Trim(c.text), c.both);
  EXPECT_EQ(TrimLeft(c.text), c.left);
  EXPECT_EQ(TrimRight(c.text), c.right);
}

// The second row has control characters at both ends, which are trimmed like blanks. In the third
// nothing but blanks is left to trim, so both scans run to the end of the text.
INSTANTIATE_TEST_SUITE_P(Tables, TrimTable,
                         testing::Values(TrimCase{"  a b  ", "a b", "a b  ", "  a b"},
                                         TrimCase{"\t\r\n\x01x\x1F", "x", "x\x1F", "\t\r\n\x01x"},
                                         TrimCase{"   ", "", "", ""}, TrimCase{"", "", "", ""},
                                         // Bytes above 0x7F (double-byte text) are no blanks.
                                         TrimCase{" \xB3\x5C ", "\xB3\x5C", "\xB3\x5C ", " \xB3\x5C"}));

TEST(SysUtils, QuotedStrAndStartsText) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_TRUE(StartsText("sel", "SELECT"));
  EXPECT_TRUE(StartsText("", "x"));
  EXPECT_FALSE(StartsText("selects", "SELECT"));
  EXPECT_FALSE(StartsText("x", ""));
}

TEST(SysUtils, ExceptionsAndClassNames) {
  EXPECT_THROW(Abort(), EAbort);
  try {
    Abort();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.ClassName(), "EAbort");
    EXPECT_EQ(e.Message(), "Operation aborted");
  }
  EVariantTypeCastError cast("x");
  EXPECT_STREQ(cast.ClassName(), "EVariantTypeCastError");
  // Handlers written for EConvertError must also catch a failed variant cast; the currency
  // conversion of variants relies on this.
  EXPECT_NE(dynamic_cast<EConvertError*>(&cast), nullptr);
  EFOpenError open("f");
  EXPECT_NE(dynamic_cast<EStreamError*>(&open), nullptr);
  Exception e("a");
  e.SetMessage("b");
  EXPECT_STREQ(e.what(), "b");
  // Set by hand right before the call, because RaiseLastOSError takes its code from errno.
  errno = ENOENT;
  try {
    RaiseLastOSError();
    FAIL();
  } catch (const EOSError& os) {
    EXPECT_EQ(os.ErrorCode, ENOENT);
    // Compares just the start of the message, as the text after the code comes from the C library.
    // Searching backwards from position 0 can match nowhere but at the start.
    EXPECT_EQ(os.Message().rfind("System Error.  Code: 2.", 0), 0u);
  }
}

}  // namespace
