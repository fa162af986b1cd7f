// Fonts, the message dialog and whole-form conversion of the code converter.
#include <gtest/gtest.h>

#include "foundation/CodeConverterFixture_testsupport.h"
#include "foundation/FormConvertHooks.h"
#include "platform/text/Gb.h"
#include "platform/ui/ComCtrls.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Tabs.h"

namespace {

// The GB2312 texts the tests put into controls. They differ from each other, so a mixed-up
// caption, hint or list entry shows.
const std::string& Report() { return "叫修报价单"_gb; }
const std::string& Preview() { return "打印预览"_gb; }
// The expected Big5 texts start from the traditional wording spelled out here, not from the
// converter's output, so the tests compare against an independent value.
std::string ReportBig5() { return Big5("叫修報價單"); }
std::string PreviewBig5() { return Big5("打印預覽"); }

// A copy of a font's name and charset, which stays comparable after the font itself has changed.
// Equality looks at these two alone; a change of size or style goes unnoticed.
struct FontState {
  std::string Name;
  TFontCharset Charset;
  friend bool operator==(const FontState&, const FontState&) = default;
};
FontState StateOf(const TFont* font) { return {font->Name(), font->Charset()}; }

// Conversion also changes the screen's shared fonts, which outlive a form, so this fixture saves
// them before each test and puts them back afterwards. The form owns the converter and the
// controls; the raw pointers handed out hold until the next NewForm.
class CodeConverterFormTest : public CodeConverterFixture {
 protected:
  void SetUp() override {
    CodeConverterFixture::SetUp();
    for (TFont* font : ScreenFonts()) saved_.push_back(StateOf(font));
  }
  void TearDown() override {
    // Entry i of the saved states belongs to font i of ScreenFonts, so that list must keep its
    // order and length between SetUp and here.
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      ScreenFonts()[i]->SetName(saved_[i].Name);
      ScreenFonts()[i]->SetCharset(saved_[i].Charset);
    }
    CodeConverterFixture::TearDown();
  }
  static std::vector<TFont*> ScreenFonts() { return {Screen->IconFont(), Screen->HintFont(), Screen->MenuFont()}; }

  // A form that owns its converter, as forms do.
  TForm* NewForm(int systemCodePage, const std::string& ui, const std::string& db = "936") {
    // The code pages must be installed before the converter is created, since creation already
    // loads the translator that the settings call for.
    InstallCodePages(systemCodePage, ui, db);
    // Replacing the form destroys the previous one with everything it owns, so a test can call
    // this in a loop. Until the next line converter_ still points to the old converter.
    form_ = std::make_unique<TForm>(nullptr);
    converter_ = new TCodeConverter(form_.get());
    form_->SetCaption(Report());
    return form_.get();
  }
  // Creates a component that the form owns. Menus, menu items and other components that are no
  // controls have no parent, so SetParent is compiled in only for descendants of TControl.
  template <class T>
  T* Add(const std::string& name) {
    auto* control = new T(form_.get());
    control->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>) control->SetParent(form_.get());
    return control;
  }
  void Convert() { converter_->ConvertForm(form_.get()); }

  std::unique_ptr<TForm> form_;
  TCodeConverter* converter_ = nullptr;
  std::vector<FontState> saved_;
};

// The form's own caption follows the system's code page, while its hint and the label follow the
// interface. With system 936 and interface 950 the caption therefore stays GB2312 beside a Big5
// hint; with 950 and 936 it is the other way round.
TEST_F(CodeConverterFormTest, CaptionsAndFontsByCodePages) {
  struct Case {
    int system;
    const char* ui;
    const char* db;
    bool formBig5;
    bool textsBig5;
    FontState font;
  };
  // The font the label starts with. A case that expects it back says that conversion leaves fonts
  // alone.
  const FontState designed{"MS Sans Serif", DEFAULT_CHARSET};
  const Case cases[] = {
      {936, "950", "936", false, true, {"SimSun", CHINESEBIG5_CHARSET}},
      {950, "950", "950", true, true, {"SimSun", CHINESEBIG5_CHARSET}},
      {950, "936", "936", true, false, {"SimSun", GB2312_CHARSET}},  // fonts only
      {936, "936", "936", false, false, designed},
      {936, "936", "950", false, false, designed},  // a translator for the database only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.system) + c.ui + c.db);
    TForm* form = NewForm(c.system, c.ui, c.db);
    form->SetHint(Preview());
    auto* label = Add<TLabel>("lblTitle");
    label->SetCaption(Report());
    label->SetHint(Preview());
    label->Font()->SetName(designed.Name);
    label->Font()->SetCharset(designed.Charset);
    Convert();
    EXPECT_EQ(form->Caption(), c.formBig5 ? ReportBig5() : Report());
    EXPECT_EQ(form->Hint(), c.textsBig5 ? PreviewBig5() : Preview());
    EXPECT_EQ(label->Caption(), c.textsBig5 ? ReportBig5() : Report());
    EXPECT_EQ(label->Hint(), c.textsBig5 ? PreviewBig5() : Preview());
    EXPECT_EQ(StateOf(label->Font()), c.font);
    // Cases that keep the designed font make no claim about the screen's fonts: these may still
    // carry the font of an earlier case, as they are restored only in TearDown.
    if (c.font != designed) {
      for (TFont* font : ScreenFonts()) EXPECT_EQ(StateOf(font), c.font);
      if (Application->ShowHint()) {
        EXPECT_EQ(StateOf(Application->HintWindowFont()), c.font);
      }
    }
  }
}

// Takes the captions as the converted form shows them and leads them back through UIToSource, so
// form conversion and single-text conversion must agree on the same bytes.
TEST_F(CodeConverterFormTest, RealCaptionsGoToBig5AndBack) {
  NewForm(936, "950");
  auto* button = Add<TButton>("btnPreview");
  button->SetCaption(Preview());
  auto* label = Add<TLabel>("lblTitle");
  label->SetCaption(Report());
  Convert();
  EXPECT_EQ(button->Caption(), PreviewBig5());
  EXPECT_EQ(label->Caption(), ReportBig5());
  EXPECT_EQ(converter_->UIToSource(button->Caption()), Preview());
  EXPECT_EQ(converter_->UIToSource(label->Caption()), Report());
}

// Puts one of each text-holding component on a single form. Entries are converted one by one and
// keep their order; the edit is the exception, as its text is the user's data.
TEST_F(CodeConverterFormTest, ListsAndTextsUnderBig5Interface) {
  NewForm(936, "950");
  auto* edit = Add<TEdit>("edtNo");
  edit->SetText(Report());
  auto* memo = Add<TMemo>("mmoNote");
  memo->Lines()->SetText(Report() + "\n" + Preview() + "\n");
  auto* list = Add<TListBox>("lstKinds");
  list->Items()->SetText(Report() + "\n" + Preview() + "\n");
  auto* bar = Add<TStatusBar>("sbStatus");
  bar->Panels()->Add()->SetText(Report());
  bar->Panels()->Add()->SetText(Preview());
  auto* tabs = Add<TTabSet>("tsPages");
  tabs->Tabs()->SetText(Report() + "\n" + Preview() + "\n");
  // The second tab is selected, not the first, so that a selection lost while the tab texts are
  // replaced would show.
  tabs->SetTabIndex(1);
  auto* navigator = Add<TDBNavigator>("navRows");
  navigator->Hints()->SetText(Report() + "\n" + Preview() + "\n");
  auto* menu = Add<TPopupMenu>("pmMain");
  // The form owns the item although it is also added to the menu, so conversion can reach it among
  // the form's components.
  auto* item = Add<TMenuItem>("miPreview");
  item->SetCaption(Preview());
  menu->Items()->Add(item);
  Convert();

  EXPECT_EQ(edit->GetText(), Report()) << "edit texts are never converted";
  const std::vector<std::string> both{ReportBig5(), PreviewBig5()};
  EXPECT_EQ(Lines(*memo->Lines()), both);
  EXPECT_EQ(Lines(*list->Items()), both);
  EXPECT_EQ(list->Style(), lbOwnerDrawFixed);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), ReportBig5());
  EXPECT_EQ(bar->Panels()->Items(1)->Text(), PreviewBig5());
  EXPECT_EQ(Lines(*tabs->Tabs()), both);
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(Lines(*navigator->Hints()), both);
  EXPECT_TRUE(menu->OwnerDraw());
  EXPECT_EQ(item->Caption(), PreviewBig5()) << "menu items are owned by the form";
}

// System 950 with a GB2312 interface gives ckFontsOnly: controls still switch to owner drawing,
// but each text must come out as it went in.
TEST_F(CodeConverterFormTest, FontsOnlyInterfaceChangesStylesButNoTexts) {
  NewForm(950, "936");
  auto* dropDown = Add<TComboBox>("cboDropDown");
  dropDown->Items()->SetText(Report() + "\n");
  dropDown->SetItemIndex(0);
  auto* fixedList = Add<TComboBox>("cboList");
  fixedList->SetStyle(csDropDownList);
  auto* list = Add<TListBox>("lstKinds");
  list->Items()->SetText(Report() + "\n");
  auto* menu = Add<TMainMenu>("mmMain");
  auto* view = Add<TListView>("lvDocs");
  view->Columns()->Add()->SetCaption(Report());
  auto* tree = Add<TTreeView>("tvKinds");
  tree->Items()->Add(nullptr, Report());
  Convert();

  // A csDropDown combo box ends as csOwnerDrawVariable here, whereas under a Big5 interface it
  // ends as csOwnerDrawFixed. The selection has to survive the change of style.
  EXPECT_EQ(dropDown->Style(), csOwnerDrawVariable);
  EXPECT_EQ(dropDown->ItemIndex(), 0);
  EXPECT_EQ(dropDown->Items()->Strings(0), Report());
  EXPECT_EQ(fixedList->Style(), csOwnerDrawFixed);
  // This combo box has no items, so there is nothing to select and the index stays -1.
  EXPECT_EQ(fixedList->ItemIndex(), -1);
  EXPECT_EQ(list->Style(), lbOwnerDrawFixed);
  EXPECT_EQ(list->Items()->Strings(0), Report());
  EXPECT_TRUE(menu->OwnerDraw());
  EXPECT_EQ(view->Columns()->Items(0)->Caption(), Report());
  EXPECT_EQ(tree->Items()->Item(0)->Text(), Report());
}

// Each style but csSimple ends as csOwnerDrawFixed. A selection is kept; with none, the first item
// becomes selected if there is one, so index -1 turns into 0 with three items and stays -1 with no
// items.
TEST_F(CodeConverterFormTest, ComboBoxStylesAndSelectionUnderBig5Interface) {
  struct Case {
    TComboBoxStyle style;
    int items;
    int itemIndex;
    TComboBoxStyle endStyle;
    int endIndex;
  };
  const Case cases[] = {
      {csDropDown, 3, 2, csOwnerDrawFixed, 2},
      {csDropDownList, 3, 1, csOwnerDrawFixed, 1},
      {csOwnerDrawVariable, 3, 2, csOwnerDrawFixed, 2},
      {csSimple, 3, 1, csSimple, 1},
      {csDropDown, 3, -1, csOwnerDrawFixed, 0},
      {csDropDown, 0, -1, csOwnerDrawFixed, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.itemIndex));
    NewForm(936, "950");
    auto* combo = Add<TComboBox>("cboKind");
    // Items 0 and 1 carry the same text and only item 2 differs. The case with index 1 would thus
    // fail if the selection were restored by looking up its text, which finds item 0 first.
    for (int i = 0; i < c.items; ++i) combo->Items()->Add(i == 2 ? Preview() : Report());
    combo->SetStyle(c.style);
    combo->SetItemIndex(c.itemIndex);
    Convert();
    EXPECT_EQ(combo->Style(), c.endStyle);
    EXPECT_EQ(combo->ItemIndex(), c.endIndex);
    if (c.items == 3) {
      EXPECT_EQ(combo->Items()->Strings(2), PreviewBig5());
    }
  }
}

// Sub-item s belongs to column s + 1, as column 0 shows the item's caption. Only texts that have a
// column are converted, so without columns even the item captions stay GB2312.
TEST_F(CodeConverterFormTest, ListViewPassConvertsColumnsItemsAndSubItemsWithColumns) {
  struct Case {
    int columns;
    int items;
    int subItems;
  };
  // In the last case two columns meet three sub-items: sub-item 0 has column 1 and is converted,
  // while 1 and 2 have no column and keep their text.
  const Case cases[] = {{3, 2, 2}, {3, 0, 0}, {0, 2, 1}, {2, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.items) + "x" + std::to_string(c.subItems));
    NewForm(936, "950");
    auto* view = Add<TListView>("lvDocs");
    for (int i = 0; i < c.columns; ++i) view->Columns()->Add()->SetCaption(Report());
    for (int i = 0; i < c.items; ++i) {
      TListItem* item = view->Items()->Add();
      item->SetCaption(Report());
      for (int s = 0; s < c.subItems; ++s) item->SubItems()->Add(Preview());
    }
    Convert();
    for (int i = 0; i < c.columns; ++i) EXPECT_EQ(view->Columns()->Items(i)->Caption(), ReportBig5());
    for (int i = 0; i < c.items; ++i) {
      TListItem* item = view->Items()->Item(i);
      EXPECT_EQ(item->Caption(), c.columns > 0 ? ReportBig5() : Report());
      for (int s = 0; s < c.subItems; ++s)
        EXPECT_EQ(item->SubItems()->Strings(s), s + 1 < c.columns ? PreviewBig5() : Preview()) << s;
    }
  }
}

// Nodes on three levels show that conversion goes below the top of the tree, and the grid is
// checked cell by cell, row 0 and column 0 included.
TEST_F(CodeConverterFormTest, TreeNodesAndGridCellsAreConvertedEverywhere) {
  NewForm(936, "950");
  auto* tree = Add<TTreeView>("tvKinds");
  TTreeNode* top = tree->Items()->Add(nullptr, Report());
  TTreeNode* child = tree->Items()->AddChild(top, Preview());
  TTreeNode* grandchild = tree->Items()->AddChild(child, Report());
  auto* grid = Add<TStringGrid>("sgLines");
  grid->SetColCount(2);
  grid->SetRowCount(3);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 3; ++r) grid->SetCells(c, r, Preview());
  Convert();
  EXPECT_EQ(top->Text(), ReportBig5());
  EXPECT_EQ(child->Text(), PreviewBig5());
  EXPECT_EQ(grandchild->Text(), ReportBig5());
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(grid->Cells(c, r), PreviewBig5()) << c << "," << r;
}

// A component class of a library above the foundation, with its own conversion step.
class THookedPanel : public TComponent {
  QX_CLASS(THookedPanel, TComponent)
  explicit THookedPanel(TComponent* owner) : TComponent(owner), View(new TListView(this)) {}
  std::string Word = "打印预览"_gb;
  // Owned by the panel, not by the form; the registered step passes it to the list-view pass.
  TListView* View;
};
QX_PUBLISHED(THookedPanel) {}

// Runs the same form twice: under the Big5 interface the step must convert both the word and the
// list view's column, and under fonts only both must stay unchanged.
TEST_F(CodeConverterFormTest, RegisteredStepsRunForTheirClassUnderBig5Interface) {
  RegisterFormConvertStep(THookedPanel::StaticClass(), [](TComponent* component, const TFormConvertContext& context) {
    // The cast holds because a step is found only by climbing the component's class chain, so the
    // component is a THookedPanel or derives from it.
    auto* panel = static_cast<THookedPanel*>(component);
    panel->Word = context.Converter.GBToBig5(panel->Word);
    context.ConvertListView(panel->View);
  });
  for (const char* ui : {"950", "936"}) {
    SCOPED_TRACE(ui);
    // The system gets the opposite code page of the interface: 936 with 950 converts texts, 950
    // with 936 changes fonts only.
    NewForm(ui == std::string("950") ? 936 : 950, ui);
    auto* panel = Add<THookedPanel>("spDocs");
    panel->View->Columns()->Add()->SetCaption(Report());
    Convert();
    bool big5 = ui == std::string("950");
    EXPECT_EQ(panel->Word, big5 ? PreviewBig5() : Preview());
    EXPECT_EQ(panel->View->Columns()->Items(0)->Caption(), big5 ? ReportBig5() : Report());
  }
  // Registrations live in a map shared by the whole program, so the step must be removed before
  // other tests convert forms.
  UnregisterFormConvertStep(THookedPanel::StaticClass());
}

// SetChineseFont is static and judges the kind alone: ckGBToBig5 gives the Big5 charset, the other
// named kinds GB2312. Even ckNone sets a font here, although converting a whole form with that
// kind leaves the designed fonts.
TEST_F(CodeConverterFormTest, ChineseFontByKind) {
  struct Case {
    TConvertKind kind;
    FontState font;
  };
  // Values that are no kind leave the font.
  const Case cases[] = {{ckNone, {"SimSun", GB2312_CHARSET}},
                        {ckBig5ToGB, {"SimSun", GB2312_CHARSET}},
                        {ckGBToBig5, {"SimSun", CHINESEBIG5_CHARSET}},
                        {static_cast<TConvertKind>(3), {"Tahoma", ANSI_CHARSET}},
                        {ckFontsOnly, {"SimSun", GB2312_CHARSET}},
                        {static_cast<TConvertKind>(5), {"Tahoma", ANSI_CHARSET}}};
  for (const Case& c : cases) {
    TFont font;
    // The starting font equals none of the Chinese results, so an untouched font can be told from
    // a changed one.
    font.SetName("Tahoma");
    font.SetCharset(ANSI_CHARSET);
    TCodeConverter::SetChineseFont(c.kind, &font);
    EXPECT_EQ(StateOf(&font), c.font) << int(c.kind);
  }
}

// The dialog takes the caption of the form that owns the converter and passes the text on
// unconverted. Six blanks follow it except where system and interface are both 950. The minimized
// form must be back to normal afterwards.
TEST_F(CodeConverterFormTest, MessageDialogTakesOwnerCaptionBlanksAndFont) {
  struct Case {
    int system;
    const char* ui;
    const char* suffix;
    FontState font;
  };
  const Case cases[] = {{936, "936", "      ", {"SimSun", GB2312_CHARSET}},
                        {950, "950", "", {"SimSun", CHINESEBIG5_CHARSET}},
                        {936, "950", "      ", {"SimSun", CHINESEBIG5_CHARSET}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.system) + c.ui);
    TForm* form = NewForm(c.system, c.ui);
    form->SetWindowState(wsMinimized);
    TDialogRecorder dialogs;
    dialogs.Answer(mbNo);
    EXPECT_EQ(converter_->MessageDialog(Preview(), mtConfirmation, {mbYes, mbNo}), mrNo);
    // A fatal check, since the lines below read the last recorded dialog.
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().Text, Preview() + c.suffix);
    EXPECT_EQ(dialogs.Last().Caption, Report());
    EXPECT_EQ(dialogs.Last().Type, mtConfirmation);
    EXPECT_EQ((FontState{dialogs.Last().Font.Name, dialogs.Last().Font.Charset}), c.font);
    EXPECT_EQ(form->WindowState(), wsNormal);
  }
}

// An empty text shows no dialog and returns 0, so a caller can tell it from a pressed button.
TEST_F(CodeConverterFormTest, MessageDialogWithoutTextOrOwnerForm) {
  auto converter = Converter(936, "936", "936");
  TDialogRecorder dialogs;
  EXPECT_EQ(converter->MessageDialog("", mtError, {mbOK}), 0);
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_EQ(converter->MessageDialog(Report(), mtError, {mbOK}), mrOk);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().Caption, "Error") << "no owner form: the dialog keeps its own caption";
}

}  // namespace
