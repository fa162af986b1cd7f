#include "report/options/BaseGeneU.h"

#include <gtest/gtest.h>

#include "platform/classes/Strings.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

TEST(BaseGeneU, ProgramIdFromFileName) {
  struct Case {
    const char* path;
    bool inLibrary;
    const char* id;
  } cases[] = {
      {"C:\\Halvorant\\Client\\C_PKG\\QXTR17C.dll", true, "QXTR17"},
      {"/opt/qx/QXTR17C.DLL", true, "QXTR17"},
      {"QXTR17CX.exe", false, "QXTR17"},  // two characters less outside a library
      {"QXTR17CX.exe", true, "QXTR17C"},
      {"qxtr17.exe", false, "qxtr17"},  // a shorter cut is widened to six
      {"AB.dll", true, "AB.dll"},
      {"AB", true, "AB"},
      {"C:\\x\\QXTR17CX", true, "QXTR17C"},  // no extension
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramIdFromFileName(c.path, c.inLibrary), c.id) << c.path;
}

TEST(BaseGeneU, DllFileNameIgnoresCaseOfTheExtension) {
  EXPECT_TRUE(IsDllFileName("C:\\a\\QXTR17C.DLL"));
  EXPECT_TRUE(IsDllFileName("/a/QXTR17C.dll"));
  EXPECT_FALSE(IsDllFileName("/a.dll/QXTR17C.so"));
  EXPECT_FALSE(IsDllFileName("QXTR17C"));
}

TEST(BaseGeneU, FormNameFitsProgramId) {
  struct Case {
    const char* form;
    const char* id;
    bool fits;
  } cases[] = {
      {"frmQxtr17", "QXTR17", true},  {"FRMQXTR17", "qxtr17", true}, {"frmQxa17", "QXTR17", false},
      {"frmBaseGene", "QXTR17", false}, {"frm", "QXTR17", false},   {"frmQx", "QXTR17", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FormNameFitsProgramId(c.form, c.id), c.fits) << c.form;
}

TEST(BaseGeneU, ParseMessageRef) {
  struct Case {
    const char* ref;
    const char* type;
    const char* number;
    bool show;
    std::vector<const char*> args;  // the set elements, from 0
  } cases[] = {
      {"E;000036", "E", "000036", true, {""}},
      {"E;000030;", "E", "000030", true, {""}},
      {"W;000002;sOption;10;9", "W", "000002", true, {"sOption", "10", "9"}},
      {"E;-00036", "E", "00036", false, {""}},  // only the minus sign goes
      {"E;000000", "E", "000000", false, {""}},
      {"E;abc;x", "E", "abc", false, {"x"}},  // not a number: kept whole
      {"E;1;1;2;3;4;5;6;7;8;9;10;11;12", "E", "1", true, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) {
    TMessageRef m = ParseMessageRef(c.ref);
    EXPECT_EQ(m.Type, c.type) << c.ref;
    EXPECT_EQ(m.Number, c.number) << c.ref;
    EXPECT_EQ(m.Show, c.show) << c.ref;
    ASSERT_EQ(m.Args.LowBound(), 0);
    ASSERT_EQ(m.Args.HighBound(), MessageArgCount - 1);
    for (int i = 0; i < MessageArgCount; ++i) {
      if (i < static_cast<int>(c.args.size()))
        EXPECT_EQ(m.Args[i].AsString(), c.args[static_cast<std::size_t>(i)]) << c.ref << " " << i;
      else
        EXPECT_TRUE(m.Args[i].IsEmpty()) << c.ref << " " << i;
    }
  }
}

TEST(BaseGeneU, MessageTextAndItsFallback) {
  Variant args = ParseMessageRef("E;000025;srv;211").Args;
  EXPECT_EQ(FormatMessageArgs("from %s:%s failed", args), "from srv:211 failed");
  EXPECT_THROW(FormatMessageArgs("count %d", args), EConvertError);
  EXPECT_EQ(MessageFallbackText("count %d", args), "count %d\rsrv;211;" + std::string(8, ';'));
}

TEST(BaseGeneU, DialogOfTheTypeLetter) {
  struct Case {
    const char* type;
    TMsgDlgType kind;
    TMsgDlgButtons buttons;
  } cases[] = {
      {"C", mtWarning, mbOKCancel},     {"D", mtWarning, mbYesNoCancel}, {"E", mtError, {mbOK}},
      {"I", mtInformation, {mbOK}},     {"Q", mtConfirmation, mbOKCancel}, {"W", mtWarning, mbOKCancel},
      {"R", mtCustom, {mbOK}},          {"", mtCustom, {mbOK}},         {"e", mtCustom, {mbOK}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageDialogKind(c.type), c.kind) << c.type;
    EXPECT_EQ(MessageDialogButtons(c.type), c.buttons) << c.type;
  }
}

TEST(BaseGeneU, ErrorTextsAreKeptOnce) {
  std::string ids, texts;
  for (const char* text : {"first", "second", "first", "irs"}) {
    AppendErrorItem(ids, "E;-1");
    AppendNewErrorText(texts, text);
  }
  EXPECT_EQ(ids, "E;-1; E;-1; E;-1; E;-1; ");
  EXPECT_EQ(texts, "first; second; ");  // a part of a text already there counts as there
}

TEST(BaseGeneU, ItemCategoryCaption) {
  EXPECT_EQ(ItemCategoryCaption("SYS008", cp::GB2312), "商品分类方式二"_gb);
  EXPECT_EQ(ItemCategoryCaption("SYS010", cp::Big5), "商品分类方式四"_gb);
  EXPECT_EQ(ItemCategoryCaption("SYS008", cp::English), "Inv.Cate.2");
  EXPECT_NE(ItemCategoryCaption("SYS010", cp::English), ItemCategoryCaption("SYS009", cp::English));
  EXPECT_EQ(ItemCategoryCaption("SYS011", cp::GB2312), "");
}

TEST(BaseGeneU, SysInfoOverwritesNames) {
  TStringList cache;
  cache.SetValues("Sys001", "3");
  Variant rows = Variant::CreateArray({0, 1, 0, 1});
  rows.At(0, 0) = "Sys001";
  rows.At(1, 0) = "1";
  rows.At(0, 1) = "QWL002";
  rows.At(1, 1) = "公司"_gb;
  StoreSysInfo(cache, rows);
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.Values("Sys001"), "1");
  EXPECT_EQ(cache.Values("QWL002"), "公司"_gb);
}

TEST(BaseGeneU, FirstServerOfTheList) {
  Variant two = Variant::CreateArray({0, 1, 0, 1});
  two.At(0, 0) = "10.0.0.1";
  two.At(1, 0) = 2110;
  two.At(0, 1) = "10.0.0.2";
  two.At(1, 1) = 211;
  std::string address;
  int port = 0;
  ASSERT_TRUE(FirstServer(two, address, port));
  EXPECT_EQ(address, "10.0.0.1");
  EXPECT_EQ(port, 2110);
  EXPECT_FALSE(FirstServer(Variant(), address, port));
  EXPECT_FALSE(FirstServer(Variant::Null(), address, port));
  EXPECT_FALSE(FirstServer(Variant::Of({"10.0.0.1", 211}), address, port));
}

TEST(BaseGeneU, RightsString) {
  EXPECT_EQ(RightsStringOf("a,b,c,YYNNYYNN,e"), "YYNNYYNN");
  EXPECT_EQ(RightsStringOf("a,b,c"), "");
  struct Case {
    const char* rights;
    bool seventh, eighth;
  } cases[] = {{"YYYYYY", true, true}, {"YYYYYYNN", false, false}, {"YYYYYYYN", true, false}, {"", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(RightNotDenied(c.rights, 7), c.seventh) << c.rights;
    EXPECT_EQ(RightNotDenied(c.rights, 8), c.eighth) << c.rights;
  }
}

}  // namespace
