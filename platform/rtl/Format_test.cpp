/*
 * Runs Format over two tables, one with the expected text and one with inputs that must raise
 * EConvertError. Separate tests pin the exact wording of both messages and check that the two
 * overloads agree. The fixture of the first table switches the system code page around each case,
 * because its wide and double-byte rows depend on it.
 */
#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/text/CodePage.h"

namespace {

// Each row owns its arguments in a vector, so the span made from it stays valid while the case
// runs. The name appears only in the failure message.
struct FormatCase {
  const char* name;
  const char* format;
  std::vector<Variant> args;
  const char* expected;
};

class FormatTable : public testing::TestWithParam<FormatCase> {
 protected:
  // The code page is shared by the whole process, so it is set before each case and reset with 0
  // afterwards; otherwise the results would depend on the machine or on the test order.
  void SetUp() override { SetSystemCodePage(cp::GB2312); }
  void TearDown() override { SetSystemCodePage(0); }
};

TEST_P(FormatTable, Formats) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(Format(c.format, std::span<const Variant>(c.args)), c.expected) << c.name;
}

// The value needs more than 32 bits, so it exercises the 64-bit integer path.
const std::int64_t kBig = 1234567890123LL;

// Rows with -1 come in two widths, as the argument's own type decides between 4294967295 and
// 18446744073709551615. In "%1:s %s %0:s %s" the index jumps to b, c follows, the index goes back
// to a, and b follows again. "[%-*.*s]" takes width 5 and precision 2 first, then cuts "abcdef" to
// "ab" and adds three blanks on the right. Ties round away from zero, as 2.5 to 3 and 0.125 to
// 0.13 show, but -1.0005 is stored slightly nearer to zero and so is no tie.
INSTANTIATE_TEST_SUITE_P(
    Tables, FormatTable,
    testing::Values(
        FormatCase{"plain text", "no placeholders", {}, "no placeholders"},
        FormatCase{"percent", "100%%", {}, "100%"},
        FormatCase{"d", "%d", {42}, "42"},
        FormatCase{"d negative", "%d", {-42}, "-42"},
        FormatCase{"d int64", "%d", {kBig}, "1234567890123"},
        FormatCase{"D upper", "%D", {7}, "7"},
        FormatCase{"d width", "[%5d]", {42}, "[   42]"},
        FormatCase{"d left", "[%-5d]", {42}, "[42   ]"},
        FormatCase{"d width 0-prefixed is blanks", "[%05d]", {42}, "[   42]"},
        FormatCase{".2d", "%.2d", {5}, "05"},
        FormatCase{".4d year", "%.4d/%.2d/%.2d", {2024, 3, 5}, "2024/03/05"},
        FormatCase{".3d Minguo", "%.3d", {94}, "094"},
        FormatCase{".2d longer", "%.2d", {12345}, "12345"},
        FormatCase{".3d negative", "%.3d", {-5}, "-005"},
        FormatCase{"width and precision", "[%6.3d]", {7}, "[   007]"},
        FormatCase{"u", "%u", {7}, "7"},
        FormatCase{"u negative 32-bit", "%u", {-1}, "4294967295"},
        FormatCase{"u negative 64-bit", "%u", {std::int64_t{-1}}, "18446744073709551615"},
        FormatCase{"x", "%x", {255}, "FF"},
        FormatCase{"x negative", "%x", {-1}, "FFFFFFFF"},
        FormatCase{".4x", "%.4x", {255}, "00FF"},
        FormatCase{"x int64", "%x", {std::int64_t{0x123456789A}}, "123456789A"},
        FormatCase{"s", "%s", {"abc"}, "abc"},
        FormatCase{"s wide", "%s", {u"叫"}, "\xBD\xD0"},
        FormatCase{"s width", "[%5s]", {"ab"}, "[   ab]"},
        FormatCase{"s left", "[%-5s]", {"ab"}, "[ab   ]"},
        FormatCase{".3s truncates", "%.3s", {"abcdef"}, "abc"},
        FormatCase{".10s short", "%.10s", {"abc"}, "abc"},
        FormatCase{"s empty", "[%s]", {""}, "[]"},
        FormatCase{"s percent kept literally", "msg: %s", {"100% sure %d %s"}, "msg: 100% sure %d %s"},
        FormatCase{"f", "%f", {3.14159}, "3.14"},
        FormatCase{".0f", "%.0f", {2.5}, "3"},
        FormatCase{".3f", "%.3f", {-1.0005}, "-1.000"},  // 1.0005 is 1.000499999… in binary
        FormatCase{".2f half up", "%.2f", {0.125}, "0.13"},
        FormatCase{"f width", "[%8.2f]", {3.14159}, "[    3.14]"},
        FormatCase{"f currency", "%.2f", {Currency::FromDouble(12.345)}, "12.35"},
        FormatCase{"f date", "%.1f", {TDateTime(45366.25)}, "45366.3"},
        FormatCase{"e", "%e", {1000.0}, "1.00000000000000E+003"},
        FormatCase{".3e", "%.3e", {-0.000123456}, "-1.23E-004"},
        FormatCase{"g", "%g", {1.5}, "1.5"},
        FormatCase{"g big", "%g", {1e20}, "1E020"},
        FormatCase{".3g", "%.3g", {3.14159}, "3.14"},
        FormatCase{"n", "%n", {1234567.891}, "1,234,567.89"},
        FormatCase{".0n", "%.0n", {999.5}, "1,000"},
        FormatCase{"m", "%m", {12.5}, "$12.50"},
        FormatCase{"m negative", "%m", {Currency::FromDouble(-3)}, "($3.00)"},
        FormatCase{"p", "%p", {255}, "00000000000000FF"},
        FormatCase{"index", "%1:s %0:s", {"a", "b"}, "b a"},
        FormatCase{"index continues", "%1:s %s %0:s %s", {"a", "b", "c"}, "b c a b"},
        FormatCase{"index repeated", "%0:s-%0:s", {"x"}, "x-x"},
        FormatCase{"star width", "[%*d]", {4, 7}, "[   7]"},
        FormatCase{"star precision", "%.*d", {3, 7}, "007"},
        FormatCase{"star both left", "[%-*.*s]", {5, 2, "abcdef"}, "[ab   ]"},
        FormatCase{"index with width", "[%0:-4d]", {7}, "[7   ]"},
        FormatCase{"many", "%s=%d (%.1f%%)", {"n", 3, 37.5}, "n=3 (37.5%)"},
        FormatCase{"extra arguments are ignored", "%d", {1, 2}, "1"},
        FormatCase{"trail byte is no percent", "\xB3\x5C%s", {"x"}, "\xB3\x5Cx"}));

// There is no expected text: a row passes when the call raises the right exception type, whichever
// of the two messages it carries.
struct ErrorCase {
  const char* name;
  const char* format;
  std::vector<Variant> args;
};

// No code page is set here, since no row gets as far as converting wide text.
class FormatErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(FormatErrors, Raise) {
  const ErrorCase& c = GetParam();
  EXPECT_THROW(Format(c.format, std::span<const Variant>(c.args)), EConvertError) << c.name;
}

// Mismatched kinds raise even where a conversion would be easy, such as "%d" with "1" or "%f" with
// 1. In "%2:s" with two arguments the index is one past the end, which shows up only when the
// argument is fetched. "%*d" with a single 3 spends it on the width and has no value left. The
// huge width is refused at its seventh digit, when 9999999 passes the limit of 1048576.
INSTANTIATE_TEST_SUITE_P(
    Tables, FormatErrors,
    testing::Values(ErrorCase{"d with double", "%d", {1.5}}, ErrorCase{"d with text", "%d", {"1"}},
                    ErrorCase{"d with boolean", "%d", {true}}, ErrorCase{"d with currency", "%d", {Currency{10000}}},
                    ErrorCase{"u with double", "%u", {1.0}}, ErrorCase{"x with boolean", "%x", {true}},
                    ErrorCase{"s with integer", "%s", {1}}, ErrorCase{"s with double", "%s", {1.5}},
                    ErrorCase{"s with empty", "%s", {Variant()}}, ErrorCase{"s with null", "%s", {Variant::Null()}},
                    ErrorCase{"s with array", "%s", {VarArrayOf({"a"})}},
                    ErrorCase{"f with integer", "%f", {1}}, ErrorCase{"f with int64", "%.2f", {std::int64_t{1}}},
                    ErrorCase{"f with text", "%f", {"1.0"}}, ErrorCase{"e with integer", "%e", {1}},
                    ErrorCase{"g with integer", "%g", {1}}, ErrorCase{"n with integer", "%n", {1}},
                    ErrorCase{"m with integer", "%m", {1}}, ErrorCase{"p with text", "%p", {"x"}},
                    ErrorCase{"missing", "%d", {}}, ErrorCase{"second missing", "%d %d", {1}},
                    ErrorCase{"index missing", "%2:s", {"a", "b"}}, ErrorCase{"star missing", "%*d", {3}},
                    ErrorCase{"star not integer", "%*d", {"3", 1}}, ErrorCase{"percent at end", "abc%", {}},
                    ErrorCase{"unknown type", "%k", {1}}, ErrorCase{"no type", "%5", {1}},
                    ErrorCase{"huge width", "%99999999999d", {1}}));

// Both messages quote the whole format as it was written, with the placeholders unexpanded, so the
// text can be compared exactly.
TEST(Format, MessagesAsDelphi) {
  try {
    Format("Value %d", {Variant(1.5)});
    // Reached only if nothing was raised. FAIL records the failure and leaves the test, so the
    // second half does not run then.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format 'Value %d' invalid or incompatible with argument");
  }
  try {
    // The first placeholder succeeds and the second finds no argument. The exception discards the
    // text built so far, so the caller gets no partial result.
    Format("%s and %s", {Variant("a")});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "No argument for format '%s and %s'");
  }
}

// The list overload wraps its elements in a span and runs the same formatter; equal output for
// mixed text and integer arguments confirms that order and count survive the wrapping.
TEST(Format, SpanAndInitializerListAgree) {
  std::vector<Variant> args{Variant("x"), Variant(2)};
  EXPECT_EQ(Format("%s%d", std::span<const Variant>(args)), Format("%s%d", {Variant("x"), Variant(2)}));
}

}  // namespace
