/*
 * Checks how a face name and character set are turned into a font family, a code page and a run of
 * glyphs, and how text is measured. Names and texts are passed as code page bytes, so literals are
 * converted to GB or Big5 first, while the results are compared as UTF-8. The system code page is
 * state shared by the whole process, so the tests that set it put it back to 0. Exact widths are
 * checked against the em, which follows from a negative font height.
 */
#include "platform/graphics/Fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

std::string Big5(std::string_view utf8) { return Utf8ToCP(utf8, cp::Big5); }

// A known face name decides the family even against the character set: SimSun stays with CN under
// Big5, and pmingliu stays with TW under GB2312. Other names follow the character set, so Tahoma
// gives TW for Big5 and CN for GB2312.
TEST(Fonts, FacesMapToTheFamilyOfTheirSide) {
  struct {
    std::string Name;
    TFontCharset Charset;
    const char* Family;
  } cases[] = {
      {"宋体"_gb, GB2312_CHARSET, "AR PL UMing CN"},
      {"宋体"_gb, DEFAULT_CHARSET, "AR PL UMing CN"},
      {"SimSun", CHINESEBIG5_CHARSET, "AR PL UMing CN"},
      {Big5("新細明體"), CHINESEBIG5_CHARSET, "AR PL UMing TW"},
      {Big5("新細明體"), DEFAULT_CHARSET, "AR PL UMing TW"},
      {"pmingliu", GB2312_CHARSET, "AR PL UMing TW"},
      {"Tahoma", CHINESEBIG5_CHARSET, "AR PL UMing TW"},
      {"Tahoma", GB2312_CHARSET, "AR PL UMing CN"},
      {"MS Sans Serif", DEFAULT_CHARSET, "AR PL UMing CN"},
      {"Arial", ANSI_CHARSET, "AR PL UMing CN"},
      {"Courier New", CHINESEBIG5_CHARSET, "AR PL UMing TW"},
      {"No Such Face", DEFAULT_CHARSET, "AR PL UMing CN"},
  };
  for (const auto& c : cases) EXPECT_EQ(MappedFontFamily(c.Name, c.Charset), c.Family) << c.Name;
}

TEST(Fonts, CharacterSetsChooseTheCodePage) {
  EXPECT_EQ(FontCodePage(GB2312_CHARSET), 936);
  EXPECT_EQ(FontCodePage(CHINESEBIG5_CHARSET), 950);
  // The default and ANSI sets have no code page of their own and follow the system's, so both
  // answer 950 here.
  SetSystemCodePage(950);
  EXPECT_EQ(FontCodePage(DEFAULT_CHARSET), 950);
  EXPECT_EQ(FontCodePage(ANSI_CHARSET), 950);
  SetSystemCodePage(0);
}

TEST(Fonts, AMissingFamilyIsAClearError) {
  std::filesystem::path empty = std::filesystem::temp_directory_path() / "qx_fonts_empty";
  std::filesystem::create_directories(empty);
  // A library of its own over an empty folder makes the lookup fail without touching the shared
  // one behind Fonts().
  TFontLibrary fonts({empty.string()});
  try {
    fonts.Face("AR PL UMing CN");
    FAIL() << "no error";
  } catch (const EFontError& e) {
    // The message has to name both the family that was asked for and the package that supplies it.
    EXPECT_NE(e.Message().find("AR PL UMing CN"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("fonts-arphic-uming"), std::string::npos) << e.Message();
  }
  std::filesystem::remove(empty);
}

TEST(Fonts, TheConfiguredFolderHoldsBothFamilies) {
  const TFontFace& cn = Fonts().Face("AR PL UMing CN");
  const TFontFace& tw = Fonts().Face("AR PL UMing TW");
  // One font file carries both families, and only the face index tells them apart.
  EXPECT_EQ(cn.File, tw.File);
  EXPECT_NE(cn.Index, tw.Index);
  EXPECT_EQ(&Fonts().Face("AR PL UMing CN"), &cn);  // loaded once
  EXPECT_GT(cn.Ascent + cn.Descent, 0);
}

TMetafileFont FontOfHeight(int height, TFontCharset charset = GB2312_CHARSET) {
  TMetafileFont font;
  font.Name = "宋体"_gb;
  font.Charset = charset;
  font.Height = height;
  return font;
}

TEST(Fonts, TextIsLaidOutByItsCharacterSet) {
  TGlyphRun gb = LayoutText(FontOfHeight(-20), "维修中"_gb);
  ASSERT_EQ(gb.Glyphs.size(), 3u);
  EXPECT_EQ(gb.Utf8, "维修中");
  // Counts are in bytes of the UTF-8 text, three for each of these ideographs, not in the two GB
  // bytes each was given as.
  EXPECT_EQ(gb.ClusterBytes, (std::vector<int>{3, 3, 3}));
  EXPECT_DOUBLE_EQ(gb.EmSize, 20);
  EXPECT_NEAR(gb.Width, 60, 0.5);  // ideographs are one em wide
  // Glyph 0 is the font's missing-character glyph, so a nonzero number shows that the family
  // really has the ideograph.
  for (unsigned long glyph : gb.Glyphs) EXPECT_NE(glyph, 0u);
  TMetafileFont ming = FontOfHeight(-20, CHINESEBIG5_CHARSET);
  ming.Name = Big5("新細明體");
  TGlyphRun big5 = LayoutText(ming, Big5("維修中"));
  EXPECT_EQ(big5.Utf8, "維修中");
  EXPECT_EQ(big5.Face->Family, "AR PL UMing TW");
  // Control characters take no room; a positive height is the whole cell.
  EXPECT_EQ(LayoutText(FontOfHeight(-20), "a\tb").Glyphs.size(), 2u);
  TGlyphRun cell = LayoutText(FontOfHeight(30), "x");
  EXPECT_NEAR(cell.Height(), 30, 0.01);
}

// The same bytes laid out again follow what they depend on: a text of the default
// character set reads in the system's code page at that moment, and the height counts.
TEST(Fonts, TheSameTextAgainFollowsCodePageAndHeight) {
  TMetafileFont system = FontOfHeight(-20, DEFAULT_CHARSET);
  const std::string bytes = Big5("維修");
  SetSystemCodePage(950);
  // The run is kept as a copy, so it can still be compared after the code page has changed.
  const TGlyphRun asBig5 = LayoutText(system, bytes);
  EXPECT_EQ(LayoutText(system, bytes).Glyphs, asBig5.Glyphs);
  SetSystemCodePage(936);
  const TGlyphRun asGb = LayoutText(system, bytes);
  SetSystemCodePage(0);
  EXPECT_EQ(asBig5.Utf8, "維修");
  EXPECT_NE(asGb.Utf8, asBig5.Utf8);
  // Twice the height must give twice the width for the same bytes, which fails if an earlier
  // layout is reused without regard to height.
  system.Height = -40;
  EXPECT_NEAR(LayoutText(system, "ab").Width, 2 * LayoutText(FontOfHeight(-20, DEFAULT_CHARSET), "ab").Width, 0.01);
}

TEST(Fonts, MetricsMeasureWhatIsDrawn) {
  TFontTextMetrics metrics;
  TFont font;
  font.SetName("宋体"_gb);
  font.SetCharset(GB2312_CHARSET);
  font.SetHeight(-16);
  TTextExtent wide = metrics.TextExtent(font, "报价"_gb);
  // Two ideographs of one em each: 2 * 16 = 32.
  EXPECT_EQ(wide.Width, 32);
  EXPECT_GT(wide.Height, 16);
  EXPECT_EQ(metrics.TextExtent(font, "Wi").Width, 16);  // the family's Latin letters are half an em
  EXPECT_EQ(metrics.TextExtent(font, "").Width, 0);
  // An empty text still has the full line height, so the height comes from the font and not from
  // the characters.
  EXPECT_EQ(metrics.TextExtent(font, "").Height, wide.Height);
}

}  // namespace
