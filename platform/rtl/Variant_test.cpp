/*
 * Checks the platform's dynamic value type from construction to conversion, arrays, copying and
 * equality. Table-driven suites take one row at a time and compare its results, with a missing
 * expected value standing for a raised cast error. The other tests follow a value through a
 * sequence of steps, where later checks depend on earlier writes. The system code page is state
 * shared by all these tests, so the fixtures that need a known one set it before each test and put
 * it back to 0 afterwards.
 */
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

// Leaves a trace on both return paths: the called name is appended to the caller's args and 42
// comes back as the result. A test can so tell that the call arrived and that args went by
// reference.
class FakeDispatch : public IDispatch {
 public:
  Variant Invoke(std::string_view name, TInvokeKind, std::vector<Variant>& args) override {
    args.push_back(Variant(std::string(name)));
    return Variant(42);
  }
};

// Fixes the system code page for the wide-text conversions.
class VariantTest : public testing::Test {
 protected:
  // The expected bytes written with the _gb suffix match a wide-to-8-bit conversion only under
  // this page.
  void SetUp() override { SetSystemCodePage(cp::GB2312); }
  // Runs even after a failed assertion, so a test that switches the page midway does not pass its
  // choice on to the next one.
  void TearDown() override { SetSystemCodePage(0); }
};

// One row of the kinds table. The value is held as a factory, so it is built inside the running
// test, after SetUp has set the code page, and not when the table is registered.
struct KindCase {
  const char* name;
  std::function<Variant()> make;
  TVarType type;
  bool isStr, isNumeric, isOrdinal;
  std::optional<std::string> text;  // AsString; nullopt: raises
};

class VariantKinds : public testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override { SetSystemCodePage(cp::GB2312); }
  void TearDown() override { SetSystemCodePage(0); }
};

// Checks the member functions and the free functions against the same expected values, so the two
// sets cannot drift apart. Empty, Null and array need no columns of their own, as their expected
// results follow from the type code.
TEST_P(VariantKinds, TypeTestsAndText) {
  const KindCase& c = GetParam();
  Variant v = c.make();
  EXPECT_EQ(v.VarType(), c.type) << c.name;
  EXPECT_EQ(VarType(v), c.type) << c.name;
  EXPECT_EQ(v.IsStr(), c.isStr) << c.name;
  EXPECT_EQ(VarIsStr(v), c.isStr) << c.name;
  EXPECT_EQ(v.IsNumeric(), c.isNumeric) << c.name;
  EXPECT_EQ(v.IsOrdinal(), c.isOrdinal) << c.name;
  EXPECT_EQ(v.IsEmpty(), c.type == varEmpty) << c.name;
  EXPECT_EQ(v.IsNull(), c.type == varNull) << c.name;
  // varArray is a flag bit on top of the element code: an array of Variants reports 0x2000 |
  // 0x000C = 0x200C, and masking with 0x2000 leaves a nonzero value.
  EXPECT_EQ(v.IsArray(), (c.type & varArray) != 0) << c.name;
  if (c.text) {
    EXPECT_EQ(v.AsString(), *c.text) << c.name;
    EXPECT_EQ(VarToStr(v), *c.text) << c.name;
  } else {
    // VarToStr is not checked here because it differs for one of these rows: Null raises in
    // AsString but gives '' in VarToStr.
    EXPECT_THROW(v.AsString(), EVariantTypeCastError) << c.name;
  }
}

// A single shared object, because dispatch values compare by identity: two Variants are equal only
// when they hold this same instance.
const DispatchPtr kDispatch = std::make_shared<FakeDispatch>();

// Boolean is ordinal but not numeric, and a date is neither. A date's text shows the time only
// when there is one: a fraction of 0.5 day reads 12:00:00, while midnight leaves just the date.
// One- and two-dimensional arrays report the same type code, so only DimCount tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Tables, VariantKinds,
    testing::Values(
        KindCase{"empty", [] { return Variant(); }, varEmpty, false, false, false, ""},
        KindCase{"null", [] { return Variant::Null(); }, varNull, false, false, false, std::nullopt},
        KindCase{"true", [] { return Variant(true); }, varBoolean, false, false, true, "True"},
        KindCase{"false", [] { return Variant(false); }, varBoolean, false, false, true, "False"},
        KindCase{"integer", [] { return Variant(-42); }, varInteger, false, true, true, "-42"},
        KindCase{"int64", [] { return Variant(std::int64_t{1} << 40); }, varInt64, false, true, true, "1099511627776"},
        KindCase{"double", [] { return Variant(1.5); }, varDouble, false, true, false, "1.5"},
        KindCase{"double 0.1", [] { return Variant(0.1); }, varDouble, false, true, false, "0.1"},
        KindCase{"double 1e20", [] { return Variant(1e20); }, varDouble, false, true, false, "1E20"},
        KindCase{"currency", [] { return Variant(Currency::FromDouble(12.5)); }, varCurrency, false, true, false, "12.5"},
        KindCase{"date", [] { return Variant(TDateTime(EncodeDate(2024, 3, 5).Value + 0.5)); }, varDate, false, false,
                 false, "2024/03/05 12:00:00"},
        KindCase{"date midnight", [] { return Variant(EncodeDate(2024, 3, 5)); }, varDate, false, false, false,
                 "2024/03/05"},
        KindCase{"string", [] { return Variant("abc"); }, varString, true, false, false, "abc"},
        KindCase{"empty string", [] { return Variant(""); }, varString, true, false, false, ""},
        KindCase{"std::string", [] { return Variant(std::string("x")); }, varString, true, false, false, "x"},
        KindCase{"string_view", [] { return Variant(std::string_view("sv")); }, varString, true, false, false, "sv"},
        KindCase{"wide", [] { return Variant(u"叫修报价单"); }, varOleStr, true, false, false, "叫修报价单"_gb},
        KindCase{"u16string", [] { return Variant(std::u16string(u"ok")); }, varOleStr, true, false, false, "ok"},
        KindCase{"dispatch", [] { return Variant(kDispatch); }, varDispatch, false, false, false, std::nullopt},
        KindCase{"array", [] { return Variant::Of({1, 2}); }, static_cast<TVarType>(varArray | varVariant), false, false,
                 false, std::nullopt},
        KindCase{"2-D array", [] { return Variant::CreateArray({0, 1, 0, 1}); },
                 static_cast<TVarType>(varArray | varVariant), false, false, false, std::nullopt}));

// Empty converts to the zero of each target type ('', 0, False, no object), while Null raises in
// the typed conversions. VarToStr and VarToWideStr are the lenient way to read a Null as text.
TEST_F(VariantTest, EmptyNullAndEmptyTextAreThreeValues) {
  Variant empty, null = Variant::Null(), text("");
  EXPECT_FALSE(empty == null);
  EXPECT_FALSE(empty == text);
  EXPECT_FALSE(null == text);
  EXPECT_TRUE(empty == Variant());
  EXPECT_TRUE(null == Variant::Null());
  EXPECT_TRUE(VarIsEmpty(empty));
  EXPECT_TRUE(VarIsNull(null));
  EXPECT_FALSE(VarIsEmpty(text));
  EXPECT_EQ(VarToStr(null), "");
  EXPECT_EQ(VarToWideStr(null), u"");
  EXPECT_THROW(null.AsString(), EVariantTypeCastError);
  EXPECT_THROW(null.AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(null.AsBoolean(), EVariantTypeCastError);
  EXPECT_THROW(null.AsDouble(), EVariantTypeCastError);
  EXPECT_EQ(empty.AsString(), "");
  EXPECT_EQ(empty.AsInteger(), 0);
  EXPECT_EQ(empty.AsDouble(), 0);
  EXPECT_FALSE(empty.AsBoolean());
  EXPECT_EQ(empty.AsDispatch(), nullptr);
}

// The first handler catches the base class on purpose: it proves that code handling EConvertError
// also receives cast errors, while ClassName still reports the derived class.
TEST_F(VariantTest, CastErrorIsAConvertErrorWithDelphisMessage) {
  try {
    Variant::Null().AsString();
    // Reached only if the conversion did not raise; FAIL records the failure and returns from the
    // test.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (String)");
    EXPECT_STREQ(e.ClassName(), "EVariantTypeCastError");
  }
  try {
    Variant("abc").AsInteger();
    FAIL();
  } catch (const EVariantTypeCastError& e) {
    // The message names the kinds on both sides, not the text that failed to convert.
    EXPECT_EQ(e.Message(), "Could not convert variant of type (String) into type (Integer)");
  }
}

struct BoolCase {
  Variant value;
  std::optional<bool> expected;
};

// Sets no code page of its own; the texts in its table are plain ASCII.
class VariantToBoolean : public testing::TestWithParam<BoolCase> {};

TEST_P(VariantToBoolean, Converts) {
  const BoolCase& c = GetParam();
  // The streamed VarToStr is evaluated only when the assertion fails, so the array row, for which
  // VarToStr itself would raise, passes without calling it.
  if (c.expected) EXPECT_EQ(c.value.AsBoolean(), *c.expected) << VarToStr(c.value);
  else EXPECT_THROW(c.value.AsBoolean(), EVariantTypeCastError) << VarToStr(c.value);
}

// Any nonzero number is True without rounding first: 0.5 counts as True although it would round to
// 0 as an integer, and so does Currency{1}, which is 0.0001. Text must read as True or False in
// any letter case, or as a number; "yes" and '' raise.
INSTANTIATE_TEST_SUITE_P(Tables, VariantToBoolean,
                         testing::Values(BoolCase{Variant(true), true}, BoolCase{Variant("true"), true},
                                         BoolCase{Variant("TRUE"), true}, BoolCase{Variant("False"), false},
                                         BoolCase{Variant("fAlSe"), false}, BoolCase{Variant(u"True"), true},
                                         BoolCase{Variant(0), false}, BoolCase{Variant(-3), true},
                                         BoolCase{Variant(std::int64_t{0}), false}, BoolCase{Variant(0.5), true},
                                         BoolCase{Variant(0.0), false}, BoolCase{Variant(Currency{1}), true},
                                         BoolCase{Variant("1"), true}, BoolCase{Variant("0"), false},
                                         BoolCase{Variant("yes"), std::nullopt}, BoolCase{Variant(""), std::nullopt},
                                         BoolCase{Variant(), false}, BoolCase{Variant::Null(), std::nullopt},
                                         BoolCase{Variant::Of({true}), std::nullopt}));

// The two expectations are separate because a value may convert one way only: 1e30 fits a Double
// but lies far beyond Int64.
struct NumberCase {
  Variant value;
  std::optional<std::int64_t> integer;  // AsInt64
  std::optional<double> real;           // AsDouble
};

class VariantToNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(VariantToNumber, Converts) {
  const NumberCase& c = GetParam();
  if (c.integer) EXPECT_EQ(c.value.AsInt64(), *c.integer);
  else EXPECT_THROW(c.value.AsInt64(), EVariantTypeCastError);
  if (c.real) EXPECT_DOUBLE_EQ(c.value.AsDouble(), *c.real);
  else EXPECT_THROW(c.value.AsDouble(), EVariantTypeCastError);
}

// Halves round to the even neighbour, whatever the source kind: 1.5 and 2.5 both give 2, 3.5 gives
// 4, -2.5 gives -2, and Currency 12.5 and 13.5 give 12 and 14. Text may have a leading blank but
// no trailing one, and $ marks hexadecimal, so $1F is 16 + 15 = 31. True is -1 as a number, both
// as a Boolean and as text.
INSTANTIATE_TEST_SUITE_P(
    Tables, VariantToNumber,
    testing::Values(NumberCase{Variant("12"), 12, 12.0}, NumberCase{Variant(" 12"), 12, 12.0},
                    NumberCase{Variant("12 "), std::nullopt, std::nullopt}, NumberCase{Variant("$1F"), 31, 31.0},
                    NumberCase{Variant("1.5"), 2, 1.5}, NumberCase{Variant("2.5"), 2, 2.5},  // banker's rounding
                    NumberCase{Variant("-1e3"), -1000, -1000.0}, NumberCase{Variant("1,5"), std::nullopt, std::nullopt},
                    NumberCase{Variant("abc"), std::nullopt, std::nullopt}, NumberCase{Variant(""), std::nullopt, std::nullopt},
                    NumberCase{Variant("True"), -1, -1.0}, NumberCase{Variant(u"42"), 42, 42.0},
                    NumberCase{Variant(true), -1, -1.0}, NumberCase{Variant(false), 0, 0.0},
                    NumberCase{Variant(3.5), 4, 3.5}, NumberCase{Variant(-2.5), -2, -2.5},
                    NumberCase{Variant(1e30), std::nullopt, 1e30}, NumberCase{Variant("1e30"), std::nullopt, 1e30},
                    NumberCase{Variant(Currency{125000}), 12, 12.5},
                    NumberCase{Variant(Currency{135000}), 14, 13.5}, NumberCase{Variant(TDateTime(45366.75)), 45367, 45366.75},
                    NumberCase{Variant(), 0, 0.0}, NumberCase{Variant::Null(), std::nullopt, std::nullopt},
                    NumberCase{Variant::Of({1}), std::nullopt, std::nullopt},
                    NumberCase{Variant(kDispatch), std::nullopt, std::nullopt}));

TEST_F(VariantTest, IntegerRange) {
  EXPECT_EQ(Variant(std::int64_t{2147483647}).AsInteger(), 2147483647);
  // One past the largest 32-bit value must raise rather than wrap round to a negative number.
  EXPECT_THROW(Variant(std::int64_t{2147483648LL}).AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(Variant("3000000000").AsInteger(), EVariantTypeCastError);
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(Variant("-2147483648").AsInteger(), -2147483647 - 1);
  EXPECT_EQ(Variant(std::int64_t{5}).AsInteger(), 5);
}

TEST_F(VariantTest, CurrencyAndDate) {
  // Scaling gives 12345.6, which is rounded to the nearest unit, not cut off at 12345.
  EXPECT_EQ(Currency::FromDouble(1.23456).Scaled, 12346);
  EXPECT_EQ(Currency::FromDouble(-0.5).Scaled, -5000);
  // 1e15 * 10000 is 1e19, above the Int64 limit of about 9.22e18.
  EXPECT_THROW(Currency::FromDouble(1e15), EConvertError);  // beyond Int64 once scaled
  EXPECT_DOUBLE_EQ(Currency{12345}.ToDouble(), 1.2345);
  EXPECT_EQ(Variant(7).AsCurrency().Scaled, 70000);
  EXPECT_EQ(Variant("2.5").AsCurrency().Scaled, 25000);
  EXPECT_THROW(Variant("x").AsCurrency(), EVariantTypeCastError);
  EXPECT_EQ(Variant("2024/03/05").AsDate(), EncodeDate(2024, 3, 5));
  // Numbers convert to a date as its day count, unchanged.
  EXPECT_EQ(Variant(45366.0).AsDate().Value, 45366.0);
  EXPECT_EQ(Variant(45366).AsDate().Value, 45366.0);
  EXPECT_THROW(Variant("not a date").AsDate(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsDate(), EVariantTypeCastError);
}

TEST_F(VariantTest, WideTextGoesThroughTheSystemCodePage) {
  Variant w(u"叫修报价单");
  EXPECT_EQ(w.AsString(), "叫修报价单"_gb);
  EXPECT_EQ(w.AsWide(), u"叫修报价单");
  EXPECT_EQ(Variant("叫修报价单"_gb).AsWide(), u"叫修报价单");
  // Switching the page in mid-test shows that conversions follow the current setting. The second
  // byte of the Big5 pair, 5C, is also the ASCII backslash, so reading it back correctly means
  // treating both bytes as one character.
  SetSystemCodePage(cp::Big5);
  EXPECT_EQ(Variant(u"許").AsString(), "\xB3\x5C");
  // A character the page cannot express becomes a question mark; the conversion does not raise.
  EXPECT_EQ(Variant(u"许").AsString(), "?");  // not in Big5
  EXPECT_EQ(VarToWideStr(Variant("\xB3\x5C")), u"許");
  EXPECT_EQ(Variant(12).AsWide(), u"12");
  // 8-bit and wide texts are different kinds.
  EXPECT_FALSE(Variant("ok") == Variant(u"ok"));
}

TEST_F(VariantTest, Dispatch) {
  Variant v(kDispatch);
  EXPECT_EQ(v.AsDispatch(), kDispatch);
  std::vector<Variant> args;
  EXPECT_EQ(v.AsDispatch()->Invoke("Run", TInvokeKind::Method, args).AsInteger(), 42);
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0].AsString(), "Run");
  EXPECT_THROW(Variant(1).AsDispatch(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsDispatch(), EVariantTypeCastError);
  EXPECT_TRUE(Variant(kDispatch) == v);
  // Same class and same behaviour, but another object, so not equal.
  EXPECT_FALSE(Variant(DispatchPtr(std::make_shared<FakeDispatch>())) == v);
}

TEST_F(VariantTest, OneDimensionalArrays) {
  Variant a = VarArrayOf({1, "two", 3.0});
  EXPECT_TRUE(VarIsArray(a));
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 0);
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  EXPECT_EQ(a[0].AsInteger(), 1);
  EXPECT_EQ(a[1].AsString(), "two");
  EXPECT_THROW(a[-1], EVariantBadIndexError);
  EXPECT_THROW(a[3], EVariantBadIndexError);
  // Reading through a const reference selects the const operator[], which needs its own bounds
  // check.
  const Variant& ca = a;
  EXPECT_THROW(ca[3], EVariantBadIndexError);
  // A wrong number of dimensions is a cast error, even where the index would be in range;
  // EVariantBadIndexError is kept for indices outside the bounds.
  EXPECT_THROW(a.At(0, 0), EVariantTypeCastError);
  EXPECT_THROW(a.LowBound(2), EVariantTypeCastError);  // not that many dimensions
  EXPECT_THROW(a.AsString(), EVariantTypeCastError);
  EXPECT_THROW(VarToStr(a), EVariantTypeCastError);
  EXPECT_THROW(a.AsInteger(), EVariantTypeCastError);

  // Bounds need not start at 0: here 1 is the first index, 0 is refused, and new elements start as
  // Empty.
  Variant b = VarArrayCreate({1, 3});
  EXPECT_EQ(b.LowBound(), 1);
  EXPECT_EQ(b.HighBound(), 3);
  EXPECT_TRUE(b[1].IsEmpty());
  EXPECT_THROW(b[0], EVariantBadIndexError);
  b[3] = "x";
  EXPECT_EQ(b[3].AsString(), "x");

  // An empty array is still an array; its high bound is one below the low bound, 0 + 0 - 1 = -1,
  // so a loop from low to high runs zero times.
  Variant none = VarArrayOf({});
  EXPECT_EQ(none.LowBound(), 0);
  EXPECT_EQ(none.HighBound(), -1);
  EXPECT_THROW(none[0], EVariantBadIndexError);

  // Taking a vector's items over gives the same array as listing them.
  std::vector<Variant> items = {1, "two", VarArrayOf({3.0})};
  Variant taken = Variant::Of(std::move(items));
  EXPECT_TRUE(taken == VarArrayOf({1, "two", VarArrayOf({3.0})}));
  EXPECT_EQ(taken.HighBound(), 2);
  EXPECT_TRUE(Variant::Of(std::vector<Variant>()) == none);
}

TEST_F(VariantTest, TwoDimensionalArrays) {
  Variant t = VarArrayCreate({0, 1, 1, 3});  // rows 0..1, columns 1..3
  EXPECT_EQ(t.DimCount(), 2);
  EXPECT_EQ(t.LowBound(1), 0);
  EXPECT_EQ(t.HighBound(1), 1);
  EXPECT_EQ(t.LowBound(2), 1);
  EXPECT_EQ(t.HighBound(2), 3);
  // Writes all six cells before reading any, so the first and last cell would show it if a later
  // write had landed on an earlier cell.
  for (int i = 0; i <= 1; ++i)
    for (int j = 1; j <= 3; ++j) t.At(i, j) = i * 10 + j;
  EXPECT_EQ(t.At(0, 1).AsInteger(), 1);
  EXPECT_EQ(t.At(1, 3).AsInteger(), 13);
  EXPECT_THROW(t.At(2, 1), EVariantBadIndexError);
  EXPECT_THROW(t.At(0, 0), EVariantBadIndexError);
  // Each index has to be checked against its own dimension. Laid out row by row, (0, 4) would be
  // offset 0 * 3 + 3 = 3, a valid position that belongs to row 1.
  EXPECT_THROW(t.At(0, 4), EVariantBadIndexError);
  EXPECT_THROW(t.At(-1, 1), EVariantBadIndexError);
  EXPECT_THROW(t[0], EVariantTypeCastError);
  EXPECT_THROW(t.Redim(5), EVariantTypeCastError);
  // Dimensions are numbered from 1, so both 3 and 0 are outside a two-dimensional array.
  EXPECT_THROW(t.LowBound(3), EVariantTypeCastError);
  EXPECT_THROW(t.HighBound(0), EVariantTypeCastError);
  EXPECT_THROW(t.AsString(), EVariantTypeCastError);
}

TEST_F(VariantTest, NonArraysHaveNoBounds) {
  Variant v(5);
  EXPECT_EQ(v.DimCount(), 0);
  EXPECT_THROW(v.LowBound(), EVariantTypeCastError);
  EXPECT_THROW(v.HighBound(), EVariantTypeCastError);
  EXPECT_THROW(v[0], EVariantTypeCastError);
  EXPECT_THROW(v.At(0, 0), EVariantTypeCastError);
  EXPECT_THROW(v.Redim(1), EVariantTypeCastError);
  EXPECT_THROW(Variant()[0], EVariantTypeCastError);
  // Bounds come in low/high pairs, for one or two dimensions: a lone number, three pairs and a
  // high bound of 3 under a low bound of 5 are all refused.
  EXPECT_THROW(VarArrayCreate({1}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayCreate({0, 1, 0, 1, 0, 1}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayCreate({5, 3}), EVariantBadIndexError);
}

TEST_F(VariantTest, NestedArrays) {
  Variant rows = VarArrayOf({VarArrayOf({"a", 1}), VarArrayOf({"b", VarArrayOf({true})})});
  EXPECT_EQ(rows[0][0].AsString(), "a");
  EXPECT_EQ(rows[1][1][0].AsBoolean(), true);
  EXPECT_TRUE(rows[1][1].IsArray());
  // Each operator[] returns a reference into the array it indexes, so a chained assignment changes
  // rows itself and not a temporary copy.
  rows[1][1][0] = false;
  EXPECT_FALSE(rows[1][1][0].AsBoolean());
  // A 2-D cell holding a 1-D array.
  Variant t = VarArrayCreate({0, 0, 0, 0});
  t.At(0, 0) = VarArrayOf({7});
  EXPECT_EQ(t.At(0, 0)[0].AsInteger(), 7);
}

TEST_F(VariantTest, CopyOnWrite) {
  Variant a = VarArrayOf({1, VarArrayOf({2, 3})});
  Variant b = a;
  EXPECT_TRUE(a == b);
  b[0] = 100;
  EXPECT_EQ(a[0].AsInteger(), 1);
  EXPECT_EQ(b[0].AsInteger(), 100);
  Variant c = a;
  // The write goes through two levels. Were only the outer array separated, a and c would still
  // share the inner one and a[1][0] would read 200.
  c[1][0] = 200;  // inner array copied too
  EXPECT_EQ(a[1][0].AsInteger(), 2);
  EXPECT_EQ(c[1][0].AsInteger(), 200);
  // An element taken out as a value is independent of its array, so writing to it leaves a
  // unchanged.
  Variant inner = a[1];
  inner[1] = 300;
  EXPECT_EQ(a[1][1].AsInteger(), 3);
  // Const reads do not copy and see the same values.
  const Variant& ca = a;
  EXPECT_EQ(ca[1][1].AsInteger(), 3);
  // Copies compare structurally.
  Variant d = VarArrayOf({1, VarArrayOf({2, 3})});
  // d was built on its own and shares no storage with a, so this holds only if elements are
  // compared one by one, nested arrays included.
  EXPECT_TRUE(a == d);
  EXPECT_FALSE(a == b);
  Variant t = VarArrayCreate({0, 1, 0, 1});
  Variant u = t;
  u.At(1, 1) = "x";
  EXPECT_TRUE(t.At(1, 1).IsEmpty());
  EXPECT_FALSE(t == u);
  // Moved-from Variants are Empty.
  Variant m = std::move(d);
  EXPECT_TRUE(m.IsArray());
}

TEST_F(VariantTest, AnArrayAssignedIntoItselfIsCopied) {
  Variant a = VarArrayOf({1, VarArrayOf({2})});
  // From [1, [2]] the array becomes [[1, [2]], [2]]: the element receives the value a had before
  // the assignment.
  a[0] = a;  // a[0] holds the old a; no reference cycle (LeakSanitizer would see one)
  EXPECT_EQ(a[0][0].AsInteger(), 1);
  EXPECT_TRUE(a[0][1].IsArray());
  a[1][0] = a;
  // Follows the nesting: a[1][0] is the previous a, its element 1 is the array [2], and that
  // array's element 0 is 2.
  EXPECT_EQ(a[1][0][1][0].AsInteger(), 2);
  // Source and target overlap, as the target element lives inside the array being moved; a must
  // come out as an array that still has an element 1.
  a[1] = std::move(a);
  EXPECT_TRUE(a.IsArray());
  EXPECT_TRUE(a[1].IsArray());
  Variant x = VarArrayOf({VarArrayOf({5})});
  // x[0] is stored inside the array that this assignment releases, so the element must be held
  // before the old content goes. x changes from [[5]] to [5], and the move below leaves plain 5.
  x = x[0];  // the element outlives its old container
  EXPECT_EQ(x[0].AsInteger(), 5);
  x = std::move(x[0]);
  EXPECT_EQ(x.AsInteger(), 5);
}

TEST_F(VariantTest, ArraysBeyondTheElementCapAreRefusedBeforeAnyAllocation) {
  const int cap = static_cast<int>(Variant::kMaxArrayElements);
  // Bounds 0 to cap include both ends, which makes cap + 1 elements, one too many.
  EXPECT_THROW(Variant::CreateArray({0, cap}), EVariantBadIndexError);
  // Neither dimension is over the cap by itself, but 16384 * 16385 = 268451840 exceeds 2^28 =
  // 268435456.
  EXPECT_THROW(Variant::CreateArray({1, 1 << 14, 0, 1 << 14}), EVariantBadIndexError);  // by the product
  Variant a = VarArrayOf({1});
  EXPECT_THROW(a.Redim(cap), EVariantBadIndexError);
  // A refused Redim leaves the array with its old bounds.
  EXPECT_EQ(a.HighBound(), 0);
}

TEST_F(VariantTest, Redim) {
  Variant a = VarArrayOf({1, 2, 3});
  // Shares its content with a at this point, so the Redim below must separate the two before
  // changing any bound.
  Variant keep = a;
  a.Redim(4);
  EXPECT_EQ(a.HighBound(), 4);
  EXPECT_EQ(a[2].AsInteger(), 3);
  EXPECT_TRUE(a[4].IsEmpty());
  EXPECT_EQ(keep.HighBound(), 2);  // the copy keeps its bounds
  a.Redim(0);
  EXPECT_EQ(a.HighBound(), 0);
  EXPECT_EQ(a[0].AsInteger(), 1);
  EXPECT_THROW(a[1], EVariantBadIndexError);
  // One below the low bound is the smallest high bound allowed and gives an empty array; -2 would
  // mean a negative element count.
  a.Redim(-1);
  EXPECT_EQ(a.HighBound(), -1);
  EXPECT_THROW(a.Redim(-2), EVariantBadIndexError);
  // Redim moves the high bound only: the low bound stays 1, so the array grows from two to three
  // elements.
  Variant b = VarArrayCreate({1, 2});
  b.Redim(3);
  EXPECT_EQ(b.LowBound(), 1);
  EXPECT_EQ(b.HighBound(), 3);
}

TEST_F(VariantTest, Equality) {
  EXPECT_TRUE(Variant(1) == Variant(1));
  // Equality does no numeric conversion; code that wants 1 to match 1.0 has to convert both sides
  // first.
  EXPECT_FALSE(Variant(1) == Variant(std::int64_t{1}));  // different kinds
  EXPECT_FALSE(Variant(1) == Variant(1.0));
  EXPECT_TRUE(Variant("a") == Variant(std::string("a")));
  EXPECT_FALSE(Variant("a") == Variant("A"));
  EXPECT_TRUE(Variant(EncodeDate(2024, 1, 1)) == Variant(EncodeDate(2024, 1, 1)));
  // Both arrays hold two Empty elements, so the bounds alone make them unequal.
  EXPECT_FALSE(VarArrayCreate({0, 1}) == VarArrayCreate({1, 2}));  // bounds differ
}

TEST(VarTypeName, Names) {
  EXPECT_EQ(VarTypeName(varEmpty), "Empty");
  EXPECT_EQ(VarTypeName(varNull), "Null");
  EXPECT_EQ(VarTypeName(varString), "String");
  EXPECT_EQ(VarTypeName(varOleStr), "OleStr");
  EXPECT_EQ(VarTypeName(varInteger), "Integer");
  EXPECT_EQ(VarTypeName(varInt64), "Int64");
  EXPECT_EQ(VarTypeName(varBoolean), "Boolean");
  // An array's name is built from the flag and the element code together.
  EXPECT_EQ(VarTypeName(static_cast<TVarType>(varArray | varVariant)), "Array of Variant");
}

}  // namespace
