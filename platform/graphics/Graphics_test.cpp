/*
 * Checks the font's size conversion, its change notices and the registered identifiers, using a
 * counter attached to OnChange.
 */
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

namespace {

class TChangeCounter : public TObject {
 public:
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
};

TEST(FontTest, SizeAndHeightConvertAtNinetySixDotsPerInch) {
  struct Case {
    int Height;
    int Size;
  };
  // Covers rounding both ways: -13 is 9.75 points and gives 10, -19 is 14.25 and gives 14.
  const Case cases[] = {{-13, 10}, {-12, 9}, {-11, 8}, {-16, 12}, {-19, 14}};
  TFont font;
  for (const Case& c : cases) {
    font.SetHeight(c.Height);
    EXPECT_EQ(font.Size(), c.Size) << c.Height;
  }
  font.SetSize(9);
  EXPECT_EQ(font.Height(), -12);
}

TEST(FontTest, OnChangeFiresOnlyForRealChanges) {
  TChangeCounter counter;
  TFont font;
  font.OnChange = MakeMethod<&TChangeCounter::Changed>(&counter);
  font.SetName(font.Name());
  font.SetCharset(GB2312_CHARSET);
  font.SetCharset(GB2312_CHARSET);
  font.SetStyle({fsBold});
  font.SetName("");  // an empty name is refused
  // Only the first SetCharset and the SetStyle count; the repeated values and the empty name add
  // nothing.
  EXPECT_EQ(counter.Changes, 2);
  TFont other;
  other.Assign(&font);
  EXPECT_TRUE(other.SameAs(font));
  // other was just made equal at the same resolution, so assigning it back must not notify.
  font.Assign(&other);  // the same already
  EXPECT_EQ(counter.Changes, 2);
}

TEST(FontTest, CharsetIdentifiersAreRegistered) {
  RegisterGraphicsIdents();
  std::string ident;
  EXPECT_TRUE(IntToIdent("TFontCharset", GB2312_CHARSET, ident));
  EXPECT_EQ(ident, "GB2312_CHARSET");
  int value = 0;
  EXPECT_TRUE(IdentToInt("TColor", "clBtnFace", value));
  EXPECT_EQ(value, clBtnFace);
}

}  // namespace
