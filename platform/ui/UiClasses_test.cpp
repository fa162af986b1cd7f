/*
 * Checks the widget classes from two sides: through form text and through property access by name.
 * The form tests read one large text, compare the resulting tree with CheckStockForm, then write
 * it out and read it back to show that the trip loses nothing. The property tests look up
 * published properties by class and name, compare their type names, and write values through them
 * to see the controls change. FormTextTest keeps the forms it reads and frees them after each
 * test, including those whose text fails to read.
 */
#include "platform/ui/UiClasses.h"

#include <gtest/gtest.h>

#include "platform/classes/FindComponent_testsupport.h"
#include "platform/text/Gb.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Tabs.h"

namespace {

class TTextForm : public TForm {
  QX_CLASS(TTextForm, TForm)
  using TForm::TForm;
  int ExitClicks = 0;
  void ExitClick(TObject*) { ++ExitClicks; }
};

// Makes ExitClick known by name, so that the menu item's OnClick in the form text can be bound to
// it.
QX_PUBLISHED(TTextForm) { p.Method<&TTextForm::ExitClick>("ExitClick"); }

// A form text with the stock controls, as the plug-in's forms hold them (936 bytes).
std::string StockFormText() {
  // The order of the lines matters to the tests. lblName names edtName and pgOption names
  // tsOption2 before either is declared, two ItemIndex values come before their Items, and pnlTop
  // with TabOrder 1 comes before cboKind with 0. Sorting the text into a tidier order would drop
  // those cases. Counts and values here are repeated in CheckStockForm, so change both together.
  return "object frmText: TTextForm\n"
         "  Left = 10\n"
         "  Top = 20\n"
         "  Width = 400\n"
         "  Height = 191\n"
         "  Caption = 'QWForm'\n"
         "  Font.Charset = DEFAULT_CHARSET\n"
         "  Font.Color = clWindowText\n"
         "  Font.Height = -13\n"
         "  Font.Name = '" + "宋体"_gb + "'\n"
         "  Font.Style = []\n"
         "  KeyPreview = True\n"
         "  Position = poScreenCenter\n"
         "  Scaled = False\n"
         "  ShowHint = True\n"
         "  object pnlTop: TPanel\n"
         "    Width = 392\n"
         "    Height = 41\n"
         "    Align = alTop\n"
         "    Caption = ' '\n"
         "    TabOrder = 1\n"
         "    object lblName: TLabel\n"
         "      Caption = '" + "名称"_gb + "'\n"
         "      FocusControl = edtName\n"
         "    end\n"
         "    object edtName: TEdit\n"
         "      ImeName = 'pinyin'\n"
         "      TabOrder = 0\n"
         "      Text = 'abc'\n"
         "    end\n"
         "  end\n"
         "  object cboKind: TComboBox\n"
         "    Style = csDropDownList\n"
         "    ItemIndex = 2\n"
         "    Items.Strings = (\n"
         "      'A'\n"
         "      'B'\n"
         "      'C')\n"
         "    TabOrder = 0\n"
         "  end\n"
         "  object lvDocs: TListView\n"
         "    Columns = <\n"
         "      item\n"
         "        Caption = 'No'\n"
         "        Width = 80\n"
         "      end\n"
         "      item\n"
         "        Caption = 'Name'\n"
         "      end>\n"
         "    ViewStyle = vsReport\n"
         "    TabOrder = 2\n"
         "  end\n"
         "  object sbMain: TStatusBar\n"
         "    Panels = <\n"
         "      item\n"
         "        Text = 'ready'\n"
         "        Width = 100\n"
         "      end>\n"
         "  end\n"
         "  object pgOption: TPageControl\n"
         "    ActivePage = tsOption2\n"
         "    TabOrder = 3\n"
         "    object tsOption1: TTabSheet\n"
         "      Caption = '" + "基本选项"_gb + "'\n"
         "    end\n"
         "    object tsOption2: TTabSheet\n"
         "      Caption = '" + "系统选项"_gb + "'\n"
         "      object btnPrintDate: TSpeedButton\n"
         "        Hint = 'date'\n"
         "        Flat = True\n"
         "      end\n"
         "    end\n"
         "  end\n"
         "  object grdCells: TStringGrid\n"
         "    ColCount = 3\n"
         "    RowCount = 2\n"
         "    FixedCols = 0\n"
         "  end\n"
         "  object tabKinds: TTabSet\n"
         "    Tabs.Strings = (\n"
         "      'x'\n"
         "      'y')\n"
         "    TabIndex = 1\n"
         "  end\n"
         "  object rgpLayout: TRadioGroup\n"
         "    Columns = 2\n"
         "    ItemIndex = 1\n"
         "    Items.Strings = (\n"
         "      '" + "按品号"_gb + "'\n"
         "      '" + "按类别"_gb + "')\n"
         "  end\n"
         "  object memNote: TMemo\n"
         "    Lines.Strings = (\n"
         "      'one'\n"
         "      'two')\n"
         "    ParentFont = False\n"
         "    Font.Height = -16\n"
         "  end\n"
         "  object btnOk: TBitBtn\n"
         "    Caption = '" + "确定"_gb + "'\n"
         "    Default = True\n"
         "    ModalResult = 1\n"
         "    TabOrder = 4\n"
         "  end\n"
         "  object mnuMain: TMainMenu\n"
         "    object mnuFile: TMenuItem\n"
         "      Caption = '" + "文件"_gb + "'\n"
         "      object mnuExit: TMenuItem\n"
         "        Caption = 'Exit'\n"
         "        OnClick = ExitClick\n"
         "      end\n"
         "    end\n"
         "  end\n"
         "end\n";
}

class FormTextTest : public ::testing::Test {
 protected:
  TTextForm* Read(const std::string& text) {
    auto* form = CreateForm<TTextForm>(nullptr);
    // Stored before reading because some tests pass text that throws; TearDown then still frees
    // the half-read form.
    forms_.push_back(form);
    ReadComponentText(form, text);
    return form;
  }
  void TearDown() override {
    for (TCustomForm* f : forms_) f->Free();
  }

  // What a read form must hold, whether read from the stock text or from its rewrite.
  void CheckStockForm(TTextForm* form) {
    EXPECT_EQ(form->Name(), "frmText");
    EXPECT_EQ(form->Caption(), "QWForm");
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_EQ(form->Position(), poScreenCenter);
    auto* panel = FindOwned<TPanel>(form, "pnlTop");
    auto* edit = FindOwned<TEdit>(form, "edtName");
    auto* label = FindOwned<TLabel>(form, "lblName");
    // An ASSERT leaves only this helper, not the test that called it, but it does keep the lines
    // below from using a null pointer.
    ASSERT_TRUE(panel && edit && label);
    EXPECT_EQ(edit->Parent(), panel);
    // The parent is the panel that encloses the edit, whereas the owner is the root form. That is
    // why each lookup here starts from the form, however deep the control is nested.
    EXPECT_EQ(edit->Owner(), form);
    EXPECT_EQ(label->Parent(), panel);
    // The label was read before the edit existed, so the reference had to be resolved later.
    EXPECT_EQ(label->FocusControl(), edit);
    // The text asks for 392, but alTop stretches the panel to the client width, so the check
    // compares with the form rather than with that number.
    EXPECT_EQ(panel->Width(), form->ClientWidth());  // aligned to the top
    EXPECT_EQ(edit->ImeName(), "pinyin");
    EXPECT_EQ(edit->GetText(), "abc");
    EXPECT_EQ(label->Caption(), "名称"_gb);
    // The children follow the form's font; the memo has its own.
    EXPECT_EQ(edit->Font()->Name(), "宋体"_gb);
    // The text gives the edit no font; the value comes from the form.
    EXPECT_EQ(edit->Font()->Height(), -13);
    EXPECT_TRUE(edit->ParentFont());
    auto* memo = FindOwned<TMemo>(form, "memNote");
    EXPECT_FALSE(memo->ParentFont());
    EXPECT_EQ(memo->Font()->Height(), -16);
    // Lines are joined by CR LF, with no line break after the last one.
    EXPECT_EQ(memo->GetText(), "one\r\ntwo");
    EXPECT_TRUE(edit->ShowHint());

    auto* combo = FindOwned<TComboBox>(form, "cboKind");
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_EQ(combo->Items()->Count(), 3);
    EXPECT_EQ(combo->ItemIndex(), 2);  // read before its items, applied once loaded
    EXPECT_EQ(combo->GetText(), "C");

    auto* list = FindOwned<TListView>(form, "lvDocs");
    ASSERT_EQ(list->Columns()->Count(), 2);
    EXPECT_EQ(list->Columns()->Items(0)->Caption(), "No");
    EXPECT_EQ(list->Columns()->Items(0)->Width(), 80);
    // The second column has no Width in the text, so 50 is the default of a column.
    EXPECT_EQ(list->Columns()->Items(1)->Width(), 50);
    EXPECT_EQ(list->ViewStyle(), vsReport);
    auto* status = FindOwned<TStatusBar>(form, "sbMain");
    ASSERT_EQ(status->Panels()->Count(), 1);
    EXPECT_EQ(status->Panels()->Items(0)->Text(), "ready");

    auto* pages = FindOwned<TPageControl>(form, "pgOption");
    auto* sheet2 = FindOwned<TTabSheet>(form, "tsOption2");
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), sheet2);
    // Only the active sheet is visible; naming tsOption2 as ActivePage must hide the first one.
    EXPECT_FALSE(FindOwned<TTabSheet>(form, "tsOption1")->Visible());
    EXPECT_EQ(FindOwned<TSpeedButton>(form, "btnPrintDate")->Parent(), sheet2);

    auto* grid = FindOwned<TStringGrid>(form, "grdCells");
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->FixedCols(), 0);
    // SetTabIndex only stores the 1 while loading; Loaded then limits it to the last tab, min(1, 2
    // - 1) = 1.
    EXPECT_EQ(FindOwned<TTabSet>(form, "tabKinds")->TabIndex(), 1);
    auto* group = FindOwned<TRadioGroup>(form, "rgpLayout");
    EXPECT_EQ(group->Columns(), 2);
    // This index also precedes its items in the text and must survive until they are there.
    EXPECT_EQ(group->ItemIndex(), 1);

    // Tab order as read: the combo first, then the panel (with the edit), ...
    std::vector<TWinControl*> order = form->TabOrderList();
    // At least three, since the list goes on with the form's other controls. The edit follows its
    // panel although its own TabOrder is 0, because that number counts only among the children of
    // one parent.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], combo);
    EXPECT_EQ(order[1], panel);
    EXPECT_EQ(order[2], edit);
    EXPECT_EQ(FindOwned<TBitBtn>(form, "btnOk")->TabOrder(), 4);

    auto* menu = FindOwned<TMainMenu>(form, "mnuMain");
    ASSERT_EQ(menu->Items()->Count(), 1);
    TMenuItem* file = menu->Items()->Items(0);
    EXPECT_EQ(file->Caption(), "文件"_gb);
    ASSERT_EQ(file->Count(), 1);
    // Clicking adds to ExitClicks, so this check holds once for a freshly read form; a second call
    // on the same form would see 2.
    file->Items(0)->Click();
    EXPECT_EQ(form->ExitClicks, 1);
    // Menu items too are owned by the form and not by the menu or the item above them.
    EXPECT_EQ(file->Items(0)->Owner(), form);
  }

 private:
  std::vector<TCustomForm*> forms_;
};

TEST_F(FormTextTest, AFormTextBuildsTheControlTreeUnderItsParents) { CheckStockForm(Read(StockFormText())); }

TEST_F(FormTextTest, AWrittenFormReadsBackTheSame) {
  TTextForm* first = Read(StockFormText());
  auto* button = FindOwned<TSpeedButton>(first, "btnPrintDate");
  // A glyph of 32 by 16 holds two square images side by side, which is where the NumGlyphs of 2
  // comes from.
  button->Glyph()->SetSize(32, 16);
  // One coloured pixel off the diagonal gives the comparison below content to check, so that
  // swapped coordinates would show up.
  button->Glyph()->SetPixel(3, 4, clRed);
  ASSERT_EQ(button->NumGlyphs(), 2);
  std::string text = WriteComponentText(first);
  TTextForm* second = Read(text);
  // Runs the same checks on the rewritten form, so a property that the writer drops shows up by
  // its own line rather than just as a text difference.
  CheckStockForm(second);
  auto* copy = FindOwned<TSpeedButton>(second, "btnPrintDate");
  EXPECT_TRUE(copy->Glyph()->SameAs(*button->Glyph()));
  EXPECT_EQ(copy->NumGlyphs(), 2);
  // Writing must be stable: a second round gives the same text, the glyph included. The menu click
  // made by the check does not matter, as its counter isn't published.
  EXPECT_EQ(WriteComponentText(second), text);
}

TEST_F(FormTextTest, UnknownClassesAndPropertiesAreClearErrors) {
  // The unknown class is nested, so the error has to come out of the reading of a child, past the
  // form already created.
  EXPECT_THROW(Read("object f: TTextForm\n  object x: TNoSuchControl\n  end\nend\n"), EClassNotFound);
  // The class is known here but doesn't publish Caption, which is a different error from an
  // unknown class.
  EXPECT_THROW(Read("object f: TTextForm\n  object e: TEdit\n    Caption = 'edits have none'\n  end\nend\n"),
               EReadError);
}

// Property access by name reaches the registered controls with the familiar type names.
TEST(PublishedControlsTest, PropertiesHaveTheirTypeNames) {
  RegisterUiClasses();
  struct Case {
    const char* Class;
    const char* Property;
    const char* Type;  // null: the class does not publish it
  };
  // The null entries matter as much as the others: TEdit publishes its content as Text and must
  // not offer Caption as well, and likewise TMemo offers Lines but no Caption.
  const Case cases[] = {
      {"TLabel", "Caption", "TCaption"},          {"TEdit", "Caption", nullptr},
      {"TEdit", "Text", "TCaption"},              {"TEdit", "ImeName", "TImeName"},
      {"TMemo", "ImeName", "TImeName"},           {"TComboBox", "ImeName", "TImeName"},
      {"TListBox", "ImeName", "TImeName"},        {"TButton", "ImeName", nullptr},
      {"TMemo", "Lines", "TStrings"},             {"TMemo", "Caption", nullptr},
      {"TComboBox", "Items", "TStrings"},         {"TComboBox", "Style", "TComboBoxStyle"},
      {"TListBox", "Style", "TListBoxStyle"},     {"TStatusBar", "Panels", "TStatusPanels"},
      {"TListView", "Columns", "TListColumns"},   {"TListView", "Caption", nullptr},
      {"TTabSet", "Tabs", "TStrings"},
      {"TSpeedButton", "Glyph", "TBitmap"},       {"TBitBtn", "NumGlyphs", "TNumGlyphs"},
      {"TPanel", "Font", "TFont"},                {"TGroupBox", "Color", "TColor"},
      {"TCheckBox", "OnClick", "TNotifyEvent"},   {"TForm", "OnClose", "TCloseEvent"},
      {"TMenuItem", "Caption", "TCaption"},       {"TMainMenu", "OwnerDraw", "Boolean"},
      {"TPopupMenu", "OwnerDraw", "Boolean"},     {"TTabSheet", "Caption", "TCaption"},
      {"TRadioGroup", "Items", "TStrings"},       {"TStringGrid", "ColCount", "Integer"},
  };
  for (const Case& c : cases) {
    TClass cls = FindClass(c.Class);
    const TPropInfo* prop = GetPropInfo(cls, c.Property);
    if (c.Type == nullptr) {
      EXPECT_EQ(prop, nullptr) << c.Class << "." << c.Property;
      // An unpublished property has no type name to compare, and going on would use a null
      // pointer.
      continue;
    }
    // Ends the whole test at the first property not found, so later cases go unchecked until it is
    // there; a wrong type name only records a failure and the loop continues.
    ASSERT_NE(prop, nullptr) << c.Class << "." << c.Property;
    EXPECT_EQ(prop->TypeName(), c.Type) << c.Class << "." << c.Property;
  }
}

TEST(PublishedControlsTest, WritingThroughPropertiesChangesTheControls) {
  TForm* form = CreateForm<TForm>(nullptr);
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  // The final line break ends the third item and does not start a fourth.
  combo->Items()->SetText("a\r\nb\r\nc\r\n");
  combo->SetItemIndex(1);
  // Writes the enum by its ordinal through the published setter. The selection has to outlast the
  // change of style, hence the check of ItemIndex after it.
  SetOrdProp(combo, *GetPropInfo(combo, "Style"), csOwnerDrawFixed);
  EXPECT_EQ(combo->Style(), csOwnerDrawFixed);
  EXPECT_EQ(combo->ItemIndex(), 1);

  auto* edit = new TEdit(form);
  edit->SetParent(form);
  SetStrProp(edit, *GetPropInfo(edit, "ImeName"), "");
  auto* font = dynamic_cast<TFont*>(GetObjectProp(edit, *GetPropInfo(edit, "Font")));
  // The property must hand out the edit's own font object; with a copy, the writes below would
  // never reach the edit.
  ASSERT_EQ(font, edit->Font());
  SetOrdProp(font, *GetPropInfo(font, "Charset"), GB2312_CHARSET);
  SetStrProp(font, *GetPropInfo(font, "Name"), "Tahoma");
  EXPECT_EQ(edit->Font()->Name(), "Tahoma");
  // The edit followed its parent's font until now; writing to its font must end that, or a later
  // change of the parent's font could overwrite Tahoma.
  EXPECT_FALSE(edit->ParentFont());  // a font of its own now

  int red = 0;
  // The result tells whether the name is known and the number comes back through the last
  // argument. It is asserted because the next line uses the number.
  ASSERT_TRUE(IdentToInt("TColor", "clRed", red));
  SetOrdProp(edit, *GetPropInfo(edit, "Color"), red);
  EXPECT_EQ(edit->Color(), clRed);
  int charset = 0;
  EXPECT_TRUE(IdentToInt("TFontCharset", "CHINESEBIG5_CHARSET", charset));
  EXPECT_EQ(charset, 136);
  int cursor = 0;
  EXPECT_TRUE(IdentToInt("TCursor", "crHandPoint", cursor));
  EXPECT_EQ(cursor, crHandPoint);
  // The form owns the combo and the edit, so freeing it releases them too.
  form->Free();
}

}  // namespace
