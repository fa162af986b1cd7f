// The base form: creation from its resource chain, preparation of the components,
// language packages on show, conversion, dialogs, message lookup, disabled glyphs.
#include "controls/QWForm.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "controls/QwlEdit.h"
#include "controls/SelectPnl.h"
#include "foundation/CodeConverterFixture_testsupport.h"
#include "foundation/CodePageCases_testsupport.h"
#include "platform/graphics/Glyphs.h"
#include "platform/text/Gb.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

// t transparent, B bright (sum 765), E just bright (sum 384), F just dark (383), D dark.
const TPixelColor kPalette[] = {{'t', clOlive}, {'B', clWhite}, {'E', RGB(128, 128, 128)},
                                {'F', RGB(128, 128, 127)}, {'D', clNavy}};
// Of the 3 by 3 body only the pixel at (2, 2) is bright without a transparent neighbour, so it is
// the one that drops out of the ink.
const std::string_view kBlock[] = {"ttttt", "tBBBt", "tBBBt", "tBDBt", "ttttt"};
// Ten wide and five high: two images already, so the preparation must leave it as it is.
const std::string_view kPair[] = {"ttttttBBBB", "tBBBttBBBB", "tBBBttBBBB", "tBDBttBBBB", "tttttttttt"};

// Repeats the base form's handler names with its own versions, each of which calls the base's
// handler first or last as its work requires.
class TfrmQWTest : public TQWForm {
  QX_CLASS(TfrmQWTest, TQWForm)
  explicit TfrmQWTest(TComponent* owner) : TQWForm(owner) {}
  // A form's own create handler: glyphs first, then the base's preparation.
  void FormCreate(TObject* Sender) {
    // The preparation reads the glyphs as they are when it runs; painting them afterwards would
    // overwrite the added disabled images.
    PaintPixelArt(*btnOne->Glyph(), kBlock, kPalette);
    PaintPixelArt(*btnTwo->Glyph(), kPair, kPalette);
    PaintPixelArt(*btnOk->Glyph(), kBlock, kPalette);
    TQWForm::FormCreate(Sender);
  }
  // As the option form does: the packages, then the one conversion.
  void FormShow(TObject* Sender) {
    TQWForm::FormShow(Sender);
    // The packages are applied by now, so only the conversion is left to do here.
    ConvertLanguage();
  }

  // Filled from the form resource through the names published below, so each published name must
  // match a component's name there.
  TLabel* lblTitle = nullptr;
  TEdit* edtNo = nullptr;
  TComboBox* cboKind = nullptr;
  TListView* lvDocs = nullptr;
  TSpeedButton* btnOne = nullptr;
  TSpeedButton* btnTwo = nullptr;
  TBitBtn* btnOk = nullptr;
  TQwBtnDBEdit* edtStaff = nullptr;
  TSelectPanel* spDocs = nullptr;
  TPopupMenu* pmMain = nullptr;
  TMenuItem* miPreview = nullptr;
};
QX_PUBLISHED(TfrmQWTest) {
  p.Method<&TfrmQWTest::FormCreate>("FormCreate");
  p.Method<&TfrmQWTest::FormShow>("FormShow");
  p.Field("lblTitle", &TfrmQWTest::lblTitle);
  p.Field("edtNo", &TfrmQWTest::edtNo);
  p.Field("cboKind", &TfrmQWTest::cboKind);
  p.Field("lvDocs", &TfrmQWTest::lvDocs);
  p.Field("btnOne", &TfrmQWTest::btnOne);
  p.Field("btnTwo", &TfrmQWTest::btnTwo);
  p.Field("btnOk", &TfrmQWTest::btnOk);
  p.Field("edtStaff", &TfrmQWTest::edtStaff);
  p.Field("spDocs", &TfrmQWTest::spDocs);
  p.Field("pmMain", &TfrmQWTest::pmMain);
  p.Field("miPreview", &TfrmQWTest::miPreview);
}

// A third level in the class chain, so a test can tell the packages of the base, the middle and
// the last class apart.
class TfrmQWDerivedTest : public TfrmQWTest {
  QX_CLASS(TfrmQWDerivedTest, TfrmQWTest)
  explicit TfrmQWDerivedTest(TComponent* owner) : TfrmQWTest(owner) {}
  TLabel* lblNote = nullptr;
};
QX_PUBLISHED(TfrmQWDerivedTest) { p.Field("lblNote", &TfrmQWDerivedTest::lblNote); }

// Lets a unique_ptr release a form through Free instead of delete.
struct FreeForm {
  void operator()(TCustomForm* form) const { form->Free(); }
};
using FormPtr = std::unique_ptr<TfrmQWDerivedTest, FreeForm>;

// Each test sets up its code pages and package files first and then creates the form that reads
// them.
class QWFormTest : public CodeConverterFixture {
 protected:
  FormPtr NewForm(int systemCodePage, const std::string& ui, const std::string& db = "936") {
    // The code pages must be in place before the form exists, because its FormCreate already asks
    // the converter for the interface's page.
    InstallCodePages(systemCodePage, ui, db);
    return FormPtr(CreateForm<TfrmQWDerivedTest>(nullptr));
  }
  // A GB2312 system with a Big5 interface: the case where displayed text really changes its bytes.
  FormPtr Big5Form() { return NewForm(936, "950"); }
  void WritePackage(const std::string& folder, const std::string& name, const std::string& body) {
    // The XML declaration is added here, so a test passes the root element only. The file name is
    // the class name whose package it is.
    WriteFile("Halvorant/Client/MultiLanguage/" + folder + "/" + name + ".Lng",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
  }
  std::string AlertLogs(const std::string& part) const {
    std::string text;
    // Searches the whole test folder and joins all files whose name contains the part; without a
    // match the result is empty.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      if (entry.path().filename().string().find(part) != std::string::npos) text += ReadFile(entry.path().string());
    return text;
  }
};

TEST_F(QWFormTest, ResourceChainGivesConverterControllerAndBaseLook) {
  FormPtr form = NewForm(936, "936");
  EXPECT_EQ(form->Name(), "frmQWDerivedTest");
  ASSERT_NE(form->QwConverter, nullptr);
  EXPECT_EQ(form->QwConverter->DesignType(), dtClient);
  ASSERT_NE(form->LangController, nullptr);
  // No package has been applied before the first show, so the controller is still closed.
  EXPECT_FALSE(form->LangController->GetActive());
  EXPECT_EQ(form->Caption(), "叫修报价单"_gb);
  EXPECT_EQ(form->Width(), 400);
  EXPECT_EQ(form->Height(), 191);
  EXPECT_EQ(form->Font()->Name(), "宋体"_gb);
  EXPECT_EQ(form->Font()->Height(), -13);
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_TRUE(form->ShowHint());
  EXPECT_FALSE(form->Scaled());
  EXPECT_EQ(form->Position(), poScreenCenter);
  EXPECT_EQ(form->lblTitle->Left(), 16);
  EXPECT_EQ(form->lblNote->Caption(), "备注"_gb);
  EXPECT_FALSE(form->Converted);
  // The member starts as false, so true here shows that FormCreate ran, as do the cleared
  // input-method names below.
  EXPECT_TRUE(form->AutoLanguage);
  EXPECT_EQ(form->edtNo->ImeName(), "");
  EXPECT_EQ(form->cboKind->ImeName(), "");
}

TEST_F(QWFormTest, CodePagesKindsAndTranslatorComeFromTheConverter) {
  for (const TCodePageCase& c : kCodePageCases) {
    SCOPED_TRACE(std::to_string(c.system) + " " + CodePageSection(c));
    FormPtr form = NewForm(c.system, c.uiKey, c.dbKey);
    const TCodeConverter& converter = *form->QwConverter;
    // The expected values are read from the form's own converter: this checks that the form passes
    // them on, not which values are right for a case.
    EXPECT_EQ(form->SysCodePage(), converter.SysCodePage());
    EXPECT_EQ(form->UICodePage(), converter.UICodePage());
    std::string sys, ui;
    form->GetSysCodePage(sys);
    form->GetUICodePage(ui);
    EXPECT_EQ(sys, std::to_string(converter.SysCodePage()));
    EXPECT_EQ(ui, std::to_string(converter.UICodePage()));
    EXPECT_EQ(form->GetUIConvertKind(), converter.UIKind());
    EXPECT_EQ(form->GetDBConvertKind(), converter.DBKind());
    EXPECT_EQ(form->GetTranslator(), converter.Translator());
  }
}

TEST_F(QWFormTest, EnglishInterfaceGivesTahomaToEveryComponentWithAFont) {
  for (const char* ui : {"437", "950", "936"}) {
    SCOPED_TRACE(ui);
    FormPtr form = NewForm(936, ui);
    bool english = ui == std::string("437");
    int fonts = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TControl*>(form->Components(i));
      // Menus, the converter and the controller are components but not controls, and are left out
      // of the count.
      if (control == nullptr) continue;
      ++fonts;
      EXPECT_EQ(control->Font()->Name(), english ? "Tahoma" : "宋体"_gb) << control->Name();
      EXPECT_EQ(control->Font()->Charset(), english ? GB2312_CHARSET : DEFAULT_CHARSET) << control->Name();
    }
    // The ten are the seven controls from lblTitle to btnOk, then edtStaff, spDocs and lblNote.
    // The count keeps the loop from passing because it found nothing.
    EXPECT_EQ(fonts, 10);
    EXPECT_EQ(form->Font()->Name(), "宋体"_gb) << "the form's own font is not a component's";
  }
}

// S shadow, H highlight, '.' button face.
void ExpectEmbossed(const TBitmap& image, std::span<const std::string_view> rows, int left = 0) {
  // The system colours are resolved to RGB first, so that they can be compared with pixels read
  // back from a bitmap.
  const TPixelColor colors[] = {{'.', ColorToRGB(clBtnFace)}, {'S', ColorToRGB(clBtnShadow)},
                                {'H', ColorToRGB(clBtnHighlight)}};
  TBitmap expected;
  PaintPixelArt(expected, rows, colors);
  // Only the area of the expected picture is compared; `left` moves it to the second image of a
  // double glyph.
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      EXPECT_EQ(image.Pixel(left + x, y), expected.Pixel(x, y)) << "at " << x << "," << y;
}

TEST(DisabledImageTest, InkIsEmbossedInShadowWithHighlightBelowRight) {
  struct Case {
    const char* what;
    std::vector<std::string_view> glyph;
    std::vector<std::string_view> disabled;
  };
  // In the second glyph only (0, 2) is transparent, so (0, 1) and (1, 2) are ink. The highlight of
  // the first falls on (1, 2), under the shadow, and that of the second falls below the image. In
  // the third glyph the dark pixel (1, 1) is ink as well, and its highlight stays visible at (2,
  // 2).
  const Case cases[] = {
      {"a bright pixel inside the glyph vanishes, dark strokes and the outline stay",
       {"ttttt", "tBBBt", "tBBBt", "tBDBt", "ttttt"},
       {".....", ".SSS.", ".SHSH", ".SSSH", "..HHH"}},
      {"at the borders a pixel stands in for its missing neighbour",
       {"BBB", "BBB", "tBB"},
       {"...", "S..", ".S."}},
      {"a sum of 384 is bright, 383 dark", {"EEE", "EFE", "tEE"}, {"...", "SS.", ".SH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap glyph;
    PaintPixelArt(glyph, c.glyph, kPalette);
    // Starts from another format, so the check for 24 bits below proves that the call changed it.
    glyph.SetPixelFormat(pf8bit);
    std::unique_ptr<TBitmap> disabled = CreateDisabledImage(&glyph);
    EXPECT_EQ(glyph.PixelFormat(), pf24bit);
    ASSERT_EQ(disabled->Width(), glyph.Width());
    ASSERT_EQ(disabled->Height(), glyph.Height());
    ExpectEmbossed(*disabled, c.disabled);
  }
}

TEST_F(QWFormTest, SingleImageGlyphsGetTheirDisabledImage) {
  FormPtr form = NewForm(936, "936");
  TBitmap original;
  PaintPixelArt(original, kBlock, kPalette);
  const std::string_view disabled[] = {".....", ".SSS.", ".SHSH", ".SSSH", "..HHH"};
  for (TBitmap* glyph : {form->btnOne->Glyph(), form->btnOk->Glyph()}) {
    // Painted five wide, doubled by the preparation; the height stays.
    ASSERT_EQ(glyph->Width(), 10);
    ASSERT_EQ(glyph->Height(), 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(glyph->Pixel(x, y), original.Pixel(x, y)) << x << "," << y;
    // The right half starts at x = 5 and must equal the disabled image of the same block in the
    // test above.
    ExpectEmbossed(*glyph, disabled, 5);
  }
  EXPECT_EQ(form->btnOne->NumGlyphs(), 2);
  EXPECT_EQ(form->btnOk->NumGlyphs(), 2);

  TBitmap pair;
  PaintPixelArt(pair, kPair, kPalette);
  EXPECT_EQ(form->btnTwo->NumGlyphs(), 2);
  // Comparing the whole picture also shows that the second image was not replaced by a computed
  // one.
  EXPECT_TRUE(form->btnTwo->Glyph()->SameAs(pair)) << "two images already: left alone";
}

TEST_F(QWFormTest, LookupEditAndSelectPanelButtonsGetDisabledImages) {
  FormPtr form = NewForm(936, "936");
  struct Case {
    const char* what;
    TSpeedButton* button;
    int width;
    int numGlyphs;
  };
  TSelectPanel* panel = form->spDocs;
  // One image is 16 wide, so 32 goes with two images. The range lookup buttons stay at 16 because
  // GlyphButtonsOf does not return them.
  const Case cases[] = {{"lookup edit's F2Button", form->edtStaff->Button(), 32, 2},
                        {"list button", panel->ListButton(), 32, 2},
                        {"delete button", panel->DeleteButton(), 32, 2},
                        {"clear button, made with two images", panel->ClearButton(), 32, 2},
                        {"range lookup button", panel->BeginButton(), 16, 1},
                        {"range lookup button", panel->FinalButton(), 16, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.button, nullptr);
    EXPECT_EQ(c.button->Glyph()->Width(), c.width);
    EXPECT_EQ(c.button->NumGlyphs(), c.numGlyphs);
  }
  // The size alone would not show whether the clear button was processed, so its picture is
  // compared with the glyph as loaded.
  TBitmap clear;
  LoadBmp(&clear, 4);
  EXPECT_TRUE(panel->ClearButton()->Glyph()->SameAs(clear));
}

TEST_F(QWFormTest, ShowAppliesClassChainPackagesBaseFirstThenConvertsOnce) {
  // The base package gives lblTitle a caption and a hint; the next class's package replaces the
  // caption only, so the hint must survive from here.
  WritePackage("CHT", "TQWForm",
               "<TQWForm Caption=\"基础标题\"><lblTitle Caption=\"基础\" Hint=\"基础提示\"/>"
               "<btnOk Caption=\"好\"/></TQWForm>");
  WritePackage("CHT", "TfrmQWTest", "<frm><lblTitle Caption=\"报价单明细\"/></frm>");
  WritePackage("CHT", "TfrmQWDerivedTest", "<frm><lblNote Caption=\"说明\"/></frm>");
  FormPtr form = Big5Form();
  // Runs the published FormShow, which applies the packages and then converts the form.
  form->Show();
  EXPECT_EQ(form->lblTitle->Caption(), Big5("報價單明細")) << "the form's own package comes last";
  EXPECT_EQ(form->lblTitle->Hint(), Big5("基礎提示"));
  EXPECT_EQ(form->btnOk->Caption(), Big5("好"));
  EXPECT_EQ(form->lblNote->Caption(), Big5("說明"));
  EXPECT_EQ(form->Caption(), "基础标题"_gb) << "a GB2312 system keeps the form's caption";
  // The edit's text stays in GB2312 while the labels and captions around it are converted.
  EXPECT_EQ(form->edtNo->GetText(), "叫修"_gb);
  EXPECT_EQ(form->miPreview->Caption(), Big5("打印預覽"));
  EXPECT_TRUE(form->pmMain->OwnerDraw());
  EXPECT_EQ(form->cboKind->Style(), csOwnerDrawFixed);
  EXPECT_EQ(form->cboKind->ItemIndex(), 0);
  EXPECT_EQ(form->lvDocs->Columns()->Items(0)->Caption(), Big5("單號"));
  EXPECT_EQ(form->edtStaff->ButtonHint(), Big5("選擇人員"));
  EXPECT_EQ(form->spDocs->Caption(), Big5("單號"));
  EXPECT_EQ(form->spDocs->HintWord(), Big5("單號")) << "the panel's own conversion step";
  EXPECT_TRUE(form->Converted);
  EXPECT_TRUE(form->LangController->GetActive());
  // The controller is left on the package applied last, that of the most derived class.
  EXPECT_EQ(form->LangController->LangPackageName(), "TfrmQWDerivedTest");

  // The caption holds Big5 bytes by now; Converted is set, so this call must not convert them a
  // second time.
  form->ConvertLanguage();
  EXPECT_EQ(form->lblTitle->Caption(), Big5("報價單明細")) << "converted once";
}

// A form converted before it is shown (a print-format form converts when created)
// takes its packages first, so they show in Big5 too; showing does not apply them again.
TEST_F(QWFormTest, ConversionBeforeShowAppliesThePackagesFirstAndShowLeavesThem) {
  WritePackage("CHT", "TfrmQWTest", "<frm><lblTitle Caption=\"报价单明细\"/></frm>");
  FormPtr form = Big5Form();
  form->ConvertLanguage();
  EXPECT_EQ(form->lblTitle->Caption(), Big5("報價單明細"));
  // A marker: if showing applied the package again, its caption would replace this text.
  form->lblTitle->SetCaption("changed");
  form->Show();
  EXPECT_EQ(form->lblTitle->Caption(), "changed");
}

TEST_F(QWFormTest, MalformedPackageIsSkippedWithAnAlertLogLine) {
  WritePackage("CHT", "TQWForm", "<frm><btnOk Caption=\"好\"/></frm>");
  // Breaks off inside an attribute, so it cannot be parsed; the packages before and after it in
  // the chain are well formed.
  WritePackage("CHT", "TfrmQWTest", "<frm><lblTitle Caption=");
  WritePackage("CHT", "TfrmQWDerivedTest", "<frm><lblNote Caption=\"说明\"/></frm>");
  FormPtr form = Big5Form();
  EXPECT_NO_THROW(form->Show());
  EXPECT_EQ(form->btnOk->Caption(), Big5("好"));
  // Without its package the label keeps the caption from the resource, which is still converted
  // with the rest of the form.
  EXPECT_EQ(form->lblTitle->Caption(), Big5("叫修報價單"));
  EXPECT_EQ(form->lblNote->Caption(), Big5("說明"));
  EXPECT_NE(AlertLogs("LanguageController").find("TfrmQWTest.Lng"), std::string::npos);
}

TEST_F(QWFormTest, WithoutPackagesTheFormShowsUnchangedAndTheControllerStaysClosed) {
  WritePackage("CHT", "TQWForm", "<frm><btnOk Caption=\"好\"/></frm>");  // not this interface's folder
  FormPtr form = NewForm(936, "936");
  form->Show();
  EXPECT_EQ(form->btnOk->Caption(), "确定"_gb);
  EXPECT_EQ(form->lblTitle->Caption(), "叫修报价单"_gb);
  EXPECT_FALSE(form->LangController->GetActive());
  // ConvertLanguage sets the flag whether or not the code pages call for a conversion.
  EXPECT_TRUE(form->Converted) << "the call is made, the pass does nothing";
}

TEST_F(QWFormTest, LoadLanguageBelowBaseAndWithoutAncestors) {
  WritePackage("CHT", "TQWForm", "<frm><btnOk Caption=\"好\"/><lblNote Caption=\"基础\"/></frm>");
  WritePackage("CHT", "TfrmQWTest", "<frm><lblTitle Caption=\"报价单明细\"/></frm>");
  // The form is never shown in this test, so nothing is applied or converted on its own and the
  // package texts appear in GB2312.
  FormPtr form = Big5Form();
  // Only the base's package has a text for btnOk, so its unchanged caption shows that this package
  // was left out.
  form->LoadLanguageBelowBase(form.get());
  EXPECT_EQ(form->btnOk->Caption(), "确定"_gb);
  EXPECT_EQ(form->lblTitle->Caption(), "报价单明细"_gb);

  // Written after the first load, yet found by the next one.
  WritePackage("CHT", "TfrmQWDerivedTest", "<frm><lblNote Caption=\"说明\"/></frm>");
  // Had the ancestors been included, btnOk would now carry the base package's caption.
  form->LoadLanguage(form.get(), false);
  EXPECT_EQ(form->lblNote->Caption(), "说明"_gb);
  EXPECT_EQ(form->btnOk->Caption(), "确定"_gb) << "only the form's own class";
}

TEST_F(QWFormTest, MessageDialogsReachTheResponderInTheInterfaceFont) {
  FormPtr form = Big5Form();
  TDialogRecorder dialogs;
  // The recorder answers in place of a user, so the call returns without waiting.
  dialogs.Answer(mbYes);
  EXPECT_EQ(form->MessageDlg("打印预览"_gb, mtWarning, {mbYes, mbNo}), mrYes);
  // An empty message gives 0 and opens no dialog, which is why the count below is still one.
  EXPECT_EQ(form->MessageDlg("", mtWarning, {mbOK}), 0);
  ASSERT_EQ(dialogs.Count(), 1);
  const TDialogRequest& dialog = dialogs.Last();
  // The text arrives in GB2312 with six spaces added, although the interface is Big5; only the
  // font follows the interface.
  EXPECT_EQ(dialog.Text, "打印预览"_gb + "      ");
  EXPECT_EQ(dialog.Caption, "叫修报价单"_gb);
  EXPECT_EQ(dialog.Type, mtWarning);
  EXPECT_EQ(dialog.Font.Name, "SimSun");
  EXPECT_EQ(dialog.Font.Charset, CHINESEBIG5_CHARSET);
}

TEST_F(QWFormTest, LanguageMessagesComeAsTheyStandAndDefaultsConvertOnRequest) {
  // One message has text and one is empty, so an empty message can be told from a missing one.
  WritePackage("CHT", "TfrmQWTest", "<frm><sOption Msg=\"选项\"/><sEmpty Msg=\"\"/></frm>");
  FormPtr form = Big5Form();
  struct Case {
    const char* key;
    bool convertDefault;
    std::string expected;
  };
  // An empty message counts as found and does not fall back to the default. The first case asks
  // for conversion and still gets GB2312, since that request concerns the default only.
  const Case cases[] = {{"sOption", true, "选项"_gb},
                        {"sEmpty", true, ""},
                        {"sMissing", true, Big5("默認")},
                        {"sMissing", false, "默认"_gb}};
  for (const Case& c : cases) {
    // Filled beforehand, so the case with an empty result proves that the text was assigned.
    std::string text = "stale";
    form->GetLangMsg("TfrmQWTest", c.key, text, c.convertDefault, "默认"_gb);
    EXPECT_EQ(text, c.expected) << c.key << c.convertDefault;
  }
}

}  // namespace
