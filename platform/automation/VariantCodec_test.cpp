/*
 * Exercises the codec in both directions: values must come back with the same type and content,
 * and whatever cannot travel, is cut short, is malformed or costs too much must raise
 * EVariantCodecError. The helpers build a two-dimensional array, arrays nested to a chosen depth
 * and raw byte strings. Several cases sit right at a limit, with a value that passes on one side
 * and one that fails on the other.
 */
#include "platform/automation/VariantCodec.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

Variant TwoD() {
  // Rows 1..2 and columns -1..1, so neither dimension starts at 0. Element (1, -1) is 9 and (2, 0)
  // is 20; (2, 1) would be 21 but is replaced by Null.
  Variant a = Variant::CreateArray({1, 2, -1, 1});
  for (int i = 1; i <= 2; ++i)
    for (int j = -1; j <= 1; ++j) a.At(i, j) = Variant(i * 10 + j);
  a.At(2, 1) = Variant::Null();
  return a;
}

Variant Nested(int depth) {
  Variant v = Variant("leaf");
  // Each round wraps the value in one more array, so depth is the number of arrays around the
  // leaf; 0 gives the bare text.
  for (int i = 0; i < depth; ++i) v = VarArrayOf({v});
  return v;
}

// Takes int because a literal such as 0xFF in braces would be a narrowing error where char is
// signed.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(VariantCodec, EveryKindRoundTrips) {
  Variant offset = Variant::CreateArray({-3, -2});
  // Element -2 is left unset, so an untouched slot makes the trip too.
  offset[-3] = Variant(1.5);
  const Variant values[] = {
      Variant(), Variant::Null(), Variant(true), Variant(false), Variant(INT_MIN), Variant(INT_MAX),
      Variant(std::int64_t{-1} << 40), Variant(-0.25), Variant(1e300), Variant(Currency{-123456789}),
      Variant(TDateTime(45000.75)), Variant(""), Variant(std::string("\xB1\xA8\xBC\xDB\x00z", 6)), Variant(u""),
      Variant(u"\u53EB\u4FEE\U0001F600"), Variant::CreateArray({0, -1}), offset, TwoD(),
      Variant::CreateArray({0, 1 << 30, 0, -1}),  // many rows of no columns
      VarArrayOf({Variant("a"), VarArrayOf({Variant(u"b"), TwoD()}), Variant::Null()}),
      Nested(kMaxVariantNesting)};
  for (const Variant& v : values) {
    Variant back = DecodeVariant(EncodeVariant(v));
    // Compared separately, so the test does not depend on == to tell the kinds apart.
    EXPECT_EQ(back.VarType(), v.VarType());
    EXPECT_TRUE(back == v) << VarTypeName(v.VarType());
  }
}

TEST(VariantCodec, KeepsLookalikeValuesApart) {
  // A double of zero and a date of zero have the same eight payload bytes; just the type code
  // separates them.
  const std::pair<Variant, Variant> pairs[] = {
      {Variant(), Variant::Null()}, {Variant("abc"), Variant(u"abc")}, {Variant(1), Variant(std::int64_t{1})},
      {Variant(0.0), Variant(TDateTime(0.0))}, {Variant(""), Variant()}};
  for (const auto& [a, b] : pairs) {
    EXPECT_NE(EncodeVariant(a), EncodeVariant(b));
    EXPECT_EQ(DecodeVariant(EncodeVariant(a)).VarType(), a.VarType());
    EXPECT_EQ(DecodeVariant(EncodeVariant(b)).VarType(), b.VarType());
  }
}

TEST(VariantCodec, RefusesValuesThatCannotTravel) {
  // The least that counts as an automation object. It is tested inside an array, so the refusal
  // has to come up through the recursion.
  class TNothing : public IDispatch {
    Variant Invoke(std::string_view, TInvokeKind, std::vector<Variant>&) override { return {}; }
  };
  EXPECT_THROW(EncodeVariant(VarArrayOf({Variant(DispatchPtr(std::make_shared<TNothing>()))})), EVariantCodecError);
  // One array more than the deepest nesting that round-trips above.
  EXPECT_THROW(EncodeVariant(Nested(kMaxVariantNesting + 1)), EVariantCodecError);
}

TEST(VariantCodec, EveryTruncationIsAnError) {
  // The mixed content makes the cuts fall inside type codes, counts, bounds, both kinds of text
  // and a double.
  const std::string full = EncodeVariant(VarArrayOf({Variant("text"), Variant(u"wide"), TwoD(), Variant(2.5)}));
  for (std::size_t n = 0; n < full.size(); ++n)
    EXPECT_THROW(DecodeVariant(std::string_view(full).substr(0, n)), EVariantCodecError) << n;
  // One byte too many is as wrong as one too few.
  EXPECT_THROW(DecodeVariant(full + '\0'), EVariantCodecError);
}

TEST(VariantCodec, MalformedInputIsAnErrorWithoutHugeAllocation) {
  // In the array cases the counts promise far more than follows: 65535 by 65535 is 4294836225
  // elements with no bytes left, which Decoder::Array rejects before creating anything.
  const std::string cases[] = {
      Bytes({0x34, 0x12}),                                            // unknown type code
      Bytes({0x0B, 0x00, 0x02}),                                      // Boolean other than 0 or 1
      Bytes({0x00, 0x01, 0xFF, 0xFF, 0xFF, 0x7F}),                    // 8-bit text longer than the input
      Bytes({0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0x00}),        // wide text longer than the input
      Bytes({0x0C, 0x20, 0x00}),                                      // array of no dimensions
      Bytes({0x0C, 0x20, 0x03}),                                      // array of three dimensions
      Bytes({0x0C, 0x20, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}),  // 2^31 elements announced
      Bytes({0x0C, 0x20, 0x02, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}),  // 65535 x 65535 announced
      Bytes({0x0C, 0x20, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 2, 0, 0, 0, 0, 0, 0, 0}),             // high bound past INT_MAX
      // 2^32-1 rows from INT_MIN beside an empty dimension: the count itself is past INT_MAX
      Bytes({0x0C, 0x20, 0x02, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}),
  };
  for (const std::string& bytes : cases) EXPECT_THROW(DecodeVariant(bytes), EVariantCodecError);
}

TEST(VariantCodec, BoundsAtTheEndsOfTheIntegerRangeRoundTrip) {
  // The loops over these bounds must step past INT_MAX to end, which an int counter could not do.
  Variant last = Variant::CreateArray({INT_MAX, INT_MAX});
  last[INT_MAX] = Variant("end");
  Variant corner = Variant::CreateArray({INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX});
  corner.At(INT_MAX, INT_MAX) = Variant(1);
  Variant first = Variant::CreateArray({INT_MIN, INT_MIN + 1});
  for (const Variant& v : {last, corner, first, VarArrayOf({last, corner})})
    EXPECT_TRUE(DecodeVariant(EncodeVariant(v)) == v);
}

TEST(VariantCodec, DecodingPastItsBudgetIsAnError) {
  Variant nulls = Variant::CreateArray({0, 99999});
  for (int i = 0; i < 100000; ++i) nulls[i] = Variant::Null();
  const std::string bytes = EncodeVariant(nulls);  // 2 bytes a value, some fifty times that decoded
  EXPECT_TRUE(DecodeVariant(bytes) == nulls);
  try {
    // 100000 values at 96 bytes each already cost 9600000, far above 1048576, even without the
    // array slots.
    DecodeVariant(bytes, 1 << 20);
    ADD_FAILURE() << "decoded past the budget";
  } catch (const EVariantCodecError& e) {
    EXPECT_EQ(e.Message(), "Decoded values pass the limit of 1048576 bytes");
  }
  // After the 96 bytes for the value, 904 of the 1000 remain, too few for the text. The next line
  // allows exactly 1096, which is just enough.
  EXPECT_THROW(DecodeVariant(EncodeVariant(Variant(std::string(1000, 't'))), 1000), EVariantCodecError);
  EXPECT_NO_THROW(DecodeVariant(EncodeVariant(Variant(std::string(1000, 't'))), 1000 + kDecodedValueCost));
}

TEST(VariantCodec, NestingBeyondTheLimitIsAnError) {
  std::string deep;
  // Runs 65 times for a limit of 64. Each round adds the header of an array with one element, and
  // the last one is reached at depth 64.
  for (int i = 0; i <= kMaxVariantNesting; ++i) deep += Bytes({0x0C, 0x20, 0x01, 0, 0, 0, 0, 1, 0, 0, 0});
  // The innermost value completes the encoding, so the nesting is all that is wrong with it.
  deep += Bytes({0, 0});
  EXPECT_THROW(DecodeVariant(deep), EVariantCodecError);
}

}  // namespace
