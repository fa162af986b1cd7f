/*
 * Checks how property paths are split and set, using two small classes that publish one property
 * of each kind the setter converts. TSample holds a TSampleInner for paths that go deeper and a
 * null pointer for paths that break off. The published tables connect the names in the paths with
 * the members, and the colour identifiers are registered along with TSample. Most tests go through
 * TrySetPropPath and then look at the members directly; the rest call the string list and
 * attribute helpers.
 */
#include "foundation/LangCommon.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/classes/Classes.h"
#include "platform/text/CodePage.h"
#include "platform/xml/DOMDocument.h"

QX_ENUM(TSampleAlign, saLeft, saCenter, saRight);
QX_ENUM(TSampleMark, smOne, smTwo, smThree);
QX_SET(TSampleMarks, TSampleMark);

namespace {

// With a fixed underlying type and no enumerators this holds any int value, yet stays a type
// distinct from int.
enum TSampleColor : int {};
const TIdentMapEntry kSampleColors[] = {{0x0000FF, "scRed"}, {0x00FF00, "scGreen"}};

class TSampleInner : public TPersistent {
  QX_CLASS(TSampleInner, TPersistent)
  std::string Caption;
  TSampleColor Color{};
};

class TSample : public TPersistent {
  QX_CLASS(TSample, TPersistent)
  TSample() { Lines.Add("first"); }
  std::string Caption;
  int Count = 0;
  double Ratio = 0;
  bool Flag = false;
  TSampleAlign Align = saLeft;
  TSampleMarks Marks;
  TSampleColor Color{};
  TSampleInner Inner;
  // Stays null, so the published property has class type but no object behind it.
  TSampleInner* Missing = nullptr;
  TStringList Lines;
  TSampleInner* GetInner() { return &Inner; }
  TSampleInner* GetMissing() { return Missing; }
  TStrings* GetLines() { return &Lines; }
};

}  // namespace

QX_PUBLISHED(TSampleInner) {
  p.Property("Caption", &TSampleInner::Caption);
  // The type name is the key to the identifier table, so it must match the one given to
  // RegisterIntegerConsts.
  p.Property("Color", &TSampleInner::Color).Type("TSampleColor");
}

QX_PUBLISHED(TSample) {
  // TSampleInner registers no table itself; its Color relies on this one.
  RegisterIntegerConsts("TSampleColor", kSampleColors);
  p.Property("Caption", &TSample::Caption);
  p.Property("Count", &TSample::Count);
  p.Property("Ratio", &TSample::Ratio);
  p.Property("Flag", &TSample::Flag);
  p.Property("Align", &TSample::Align);
  p.Property("Marks", &TSample::Marks);
  p.Property("Color", &TSample::Color).Type("TSampleColor");
  p.Property("Inner", &TSample::GetInner);
  p.Property("Missing", &TSample::GetMissing);
  p.Property("Lines", &TSample::GetLines);
}

namespace {

TEST(LangCommonTest, SegmentNameAndIndexSuffix) {
  struct Case {
    const char* segment;
    const char* name;
    int index;
  } cases[] = {
      {"Items_3", "Items", 3},     {"Columns_0", "Columns", 0}, {"Caption", "Caption", -1},
      {"Items_", "Items", -1},     {"Items_x", "Items", -1},    {"Items_2x", "Items", -1},
      {"Items_-1", "Items", -1},   {"A_1_2", "A", -1},          {"Items_99999999999999999999", "Items", INT_MAX},
  };
  // The cases cover a missing number, trailing letters, a sign, a second "_" and a number too
  // large for int.
  for (const Case& c : cases) {
    EXPECT_EQ(SegmentName(c.segment), c.name) << c.segment;
    EXPECT_EQ(IndexSuffix(c.segment), c.index) << c.segment;
  }
}

// Each value is given as a package or a caller might write it: texts with blanks around them,
// property names in another case, identifiers and plain numbers.
TEST(LangCommonTest, SetsEachKindOfProperty) {
  struct Case {
    const char* path;
    Variant value;
    bool (*check)(const TSample&);
  } cases[] = {
      {"Caption", "Hello", [](const TSample& s) { return s.Caption == "Hello"; }},
      {"count", "42", [](const TSample& s) { return s.Count == 42; }},
      {"Count", 7, [](const TSample& s) { return s.Count == 7; }},
      {"Ratio", "1.5", [](const TSample& s) { return s.Ratio == 1.5; }},
      {"Flag", "True", [](const TSample& s) { return s.Flag; }},
      {"Align", " saCenter ", [](const TSample& s) { return s.Align == saCenter; }},
      {"Align", 2, [](const TSample& s) { return s.Align == saRight; }},
      {"Marks", " [smOne,smThree] ", [](const TSample& s) { return s.Marks == TSampleMarks{smOne, smThree}; }},
      {"Color", "scGreen", [](const TSample& s) { return s.Color == 0x00FF00; }},
      {"Color", "255", [](const TSample& s) { return s.Color == 255; }},
      {"Color", "$FF00", [](const TSample& s) { return s.Color == 0xFF00; }},
      {"Inner.Color", "scRed", [](const TSample& s) { return s.Inner.Color == 0x0000FF; }},
      {" Inner . Caption ", "deep", [](const TSample& s) { return s.Inner.Caption == "deep"; }},
  };
  for (const Case& c : cases) {
    // A fresh object per case keeps an earlier value from satisfying a later check.
    TSample sample;
    EXPECT_TRUE(TrySetPropPath(&sample, c.path, c.value)) << c.path;
    EXPECT_TRUE(c.check(sample)) << c.path;
  }
}

TEST(LangCommonTest, FailuresAreReportedAndChangeNothing) {
  // Paths and values pair up by position. The first five fail on the value, the last two on the
  // way: Missing is null and Nothing is not published.
  const char* const paths[] = {"Count", "Align", "Marks", "Color", "Lines", "Missing.Caption", "Nothing.Caption"};
  const Variant values[] = {"many", "saNowhere", "[smOne,smNine]", "scBlue", "text", "x", "x"};
  for (std::size_t i = 0; i < std::size(paths); ++i) {
    TSample sample;
    EXPECT_FALSE(TrySetPropPath(&sample, paths[i], values[i])) << paths[i];
    EXPECT_EQ(sample.Count, 0);
    EXPECT_EQ(sample.Align, saLeft);
    // The text "[smOne,smNine]" starts with a valid name, yet nothing of it may be kept.
    EXPECT_TRUE(sample.Marks.Empty());
    EXPECT_EQ(sample.Color, 0);
  }
  // The plain setter must raise here, where TrySetPropPath would only return false.
  EXPECT_THROW(SetPropPath(nullptr, "Caption", "x"), Exception);
}

// Only the last name may be unknown; an unknown name earlier in the path fails, as
// "Nothing.Caption" does above.
TEST(LangCommonTest, UnknownLastNameDoesNothing) {
  TSample sample;
  EXPECT_TRUE(TrySetPropPath(&sample, "NoSuchProperty", "x"));
  EXPECT_TRUE(TrySetPropPath(&sample, "Inner.NoSuchProperty", "x"));
}

TEST(LangCommonTest, GetClassPropOnlyForClassProperties) {
  TSample sample;
  // The lower-case name shows that the lookup ignores case.
  EXPECT_EQ(GetClassProp(&sample, "inner"), &sample.Inner);
  EXPECT_EQ(GetClassProp(&sample, "Caption"), nullptr);
  EXPECT_EQ(GetClassProp(&sample, "Nothing"), nullptr);
  // Here the property exists and has class type, but its getter returns null.
  EXPECT_EQ(GetClassProp(&sample, "Missing"), nullptr);
  EXPECT_EQ(GetClassProp(nullptr, "Inner"), nullptr);
}

TEST(LangCommonTest, SetStringsLineAppendsUpToTheLine) {
  TStringList list;
  list.Add("a");
  SetStringsLine(list, 2, "c");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0), "a");
  EXPECT_EQ(list.Strings(1), "");
  EXPECT_EQ(list.Strings(2), "c");
  SetStringsLine(list, 0, "A");
  EXPECT_EQ(list.Strings(0), "A");
  SetStringsLine(list, -1, "x");
  EXPECT_EQ(list.Count(), 3);
}

TEST(LangCommonTest, NodeTextOfAttributesInTheSourceCodePage) {
  TDOMDocument document;
  ASSERT_TRUE(document.loadXMLUtf8("<Form Caption=\"叫修報價單\"><Child/>text</Form>"));
  TDOMNode root = document.documentElement();
  ASSERT_EQ(root.attributes().size(), 1u);
  // The expected bytes are code page 936 although the characters are traditional ones.
  EXPECT_EQ(NodeText(root.attributes()[0]), Utf8ToCP("叫修報價單", LangTextCodePage));
  // The root has a text child, so an empty result shows that only attributes give a text.
  EXPECT_EQ(NodeText(root), "");
  EXPECT_EQ(NodeText(TDOMNode()), "");
}

}  // namespace
