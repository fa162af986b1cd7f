// A form text holding every control of the library: read, converted for a Big5
// interface, written back and read again.
#include "controls/ControlsReg.h"

#include <gtest/gtest.h>

#include "controls/BtChkBox.h"
#include "controls/Controls_testsupport.h"
#include "controls/DBLabel.h"
#include "controls/ExtPage.h"
#include "controls/QwRadioGroup.h"
#include "controls/QwSpin.h"
#include "controls/QwlEdit.h"
#include "controls/SelectPnl.h"
#include "foundation/CodeConverterFixture_testsupport.h"
#include "foundation/LibRTTI.h"
#include "platform/classes/FormText.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "platform/ui/Mask.h"

namespace {

// btnNo and lblNo give no place of their own, so the bounds the tests expect for them come from
// edtNo: Left 100, Top 150, Width 70, Height 21. A change to those numbers must be carried into
// the expectations below. The literal passes through Gb before it is read, because the controls
// hold their texts in GB bytes until a conversion.
constexpr const char* kFormText = R"(object Form1: TForm
  Width = 600
  Height = 400
  Caption = '叫修报价单'
  object spDocNo: TSelectPanel
    Left = 8
    Top = 8
    Width = 162
    Height = 105
    Caption = '选择叫修单号'
    BeginWords.Strings = (
      '起始'
      '起始')
    ChildHints.Strings = (
      '用户自定输入方式'
      '[F2]单号信息开窗')
    DateType = dt_YYYYMMDD
    HintWord = '区间选择'
    OtherHeight = 45
    OtherWidth = 353
    Style = sp_UserChoice
    UserChoice = True
    ValueType = vt_Number
  end
  object edtNo: TEdit
    Left = 100
    Top = 150
    Width = 70
    Height = 21
    Text = '单号'
  end
  object btnNo: TF2Button
    F2Control = edtNo
  end
  object btnScheme: TGSpeedButton
    Left = 300
    GlyphIndex = 81
  end
  object chkPrint: TBitCheckBox
    Left = 300
    Top = 40
    AllowGrayed = True
    Caption = '打印'
    State = cbGrayed
  end
  object rgpLayout: TQwRadioGroup
    Left = 300
    Top = 80
    Width = 163
    Height = 47
    Caption = '打印格式'
    Columns = 2
    ItemIndex = 1
    Items.Strings = (
      '按品号'
      '按类别')
  end
  object rbOne: TQwRadioButton
    Left = 300
    Top = 140
    Caption = '一'
    Checked = True
  end
  object edtName: TQwDBEdit
    Left = 100
    Top = 200
    Caption = '名称'
    LabelPosition = lpAbove
  end
  object edtStaff: TQwBtnDBEdit
    Left = 100
    Top = 240
    ButtonHint = '人员'
    GlyphIndex = 39
  end
  object lblNo: TDBLabel
    Caption = '单号'
    FocusControl = edtNo
    Pos = psTop
  end
  object pgOption: TExtPageControl
    Left = 300
    Top = 200
    object tsBase: TTabSheet
      Caption = '基本选项'
    end
  end
  object speCopies: TQwSpinEdit
    Left = 300
    Top = 320
    Value = 2
  end
  object edtDate: TMaskEdit
    Left = 100
    Top = 300
    EditMask = '!9999/99/99;1;_'
    Text = '2021/1/2'
  end
end
)";

// Each test reads its own form from the text, so changes made by one, such as the Big5 conversion,
// do not reach the other.
class ControlsFormTextTest : public CodeConverterFixture {
 protected:
  void SetUp() override {
    CodeConverterFixture::SetUp();
    // The registry must be filled before Read, since the reader creates the controls by the class
    // names in the text. Repeating the call for each test changes nothing.
    RegisterControlClasses();
  }
  // The root form is made here and the text fills it. Pointers taken from it with Find are good
  // only as long as the returned form lives.
  static std::unique_ptr<TLookupForm> Read(const std::string& text) {
    auto form = std::make_unique<TLookupForm>(nullptr);
    ReadComponentText(form.get(), text);
    return form;
  }
  template <class T>
  static T* Find(TComponent* form, const char* name) {
    // The cast checks the class as well as the name: a missing component and one of another class
    // both give null and fail the test with the name looked for.
    auto* found = dynamic_cast<T*>(form->FindComponent(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
};

TEST_F(ControlsFormTextTest, EveryControlReadsFromFormText) {
  auto form = Read(Gb(kFormText));
  auto* panel = Find<TSelectPanel>(form.get(), "spDocNo");
  EXPECT_EQ(panel->Style(), sp_UserChoice);
  EXPECT_TRUE(panel->CheckBox()->Checked());
  EXPECT_TRUE(panel->IsRangeMode());
  EXPECT_EQ(panel->Width(), 162);  // no size exchange while loading
  EXPECT_EQ(panel->OtherWidth(), 353);
  EXPECT_EQ(panel->ValueType, vt_Number);
  EXPECT_EQ(panel->DateType, dt_YYYYMMDD);
  // The first child hint goes to the check box and the second to the begin edit, so the order of
  // ChildHints in the text matters.
  EXPECT_EQ(panel->CheckBox()->Hint(), "用户自定输入方式"_gb);
  EXPECT_EQ(panel->BeginEdit()->Hint(), "[F2]单号信息开窗"_gb);
  EXPECT_EQ(panel->BeginLabel()->Caption(), "起始"_gb);
  auto* edit = Find<TEdit>(form.get(), "edtNo");
  auto* button = Find<TF2Button>(form.get(), "btnNo");
  EXPECT_EQ(button->F2Control(), edit);
  // Left is 100 + 70 + the default Gap of 2 = 172; the button takes the edit's Top of 150 and its
  // Height of 21 for both sides.
  EXPECT_EQ(button->BoundsRect(), Bounds(172, 150, 21, 21));
  auto* scheme = Find<TGSpeedButton>(form.get(), "btnScheme");
  // A glyph number that the set holds leaves the caption empty; one it lacks would show here as
  // the text "81".
  EXPECT_EQ(scheme->Caption(), "");
  EXPECT_EQ(scheme->Glyph()->Width(), 16);
  EXPECT_EQ(Find<TBitCheckBox>(form.get(), "chkPrint")->State(), cbGrayed);
  auto* group = Find<TQwRadioGroup>(form.get(), "rgpLayout");
  EXPECT_EQ(group->ItemIndex(), 1);
  ASSERT_EQ(group->ButtonCount(), 2);
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_EQ(group->Buttons(1)->Caption(), "按类别"_gb);
  // With two columns and two items the second button stands at the head of the right column, 84
  // pixels into a group 163 wide.
  EXPECT_EQ(group->Buttons(1)->Left(), 84);
  EXPECT_TRUE(Find<TQwRadioButton>(form.get(), "rbOne")->Checked());
  auto* name = Find<TQwDBEdit>(form.get(), "edtName");
  EXPECT_EQ(GetEditLabelCaption(name), "名称"_gb);
  // The label lies above the edit: its height of 13 and a distance of 4 come off the edit's Top of
  // 200.
  EXPECT_EQ(name->EditLabel()->Top(), 200 - 13 - 4);
  EXPECT_EQ(Find<TQwBtnDBEdit>(form.get(), "edtStaff")->Button()->GlyphIndex(), 39);
  auto* label = Find<TDBLabel>(form.get(), "lblNo");
  EXPECT_EQ(label->FocusControl(), edit);
  // Both SetFocusControl and SetPos end in an alignment, so the label reaches its place above the
  // edit whichever is applied first. The 4 is the default Gap.
  EXPECT_EQ(label->Top(), 150 - label->Height() - 4);
  EXPECT_EQ(Find<TExtPageControl>(form.get(), "pgOption")->Pages(0)->Caption(), "基本选项"_gb);
  EXPECT_EQ(Find<TQwSpinEdit>(form.get(), "speCopies")->Value(), 2);
  // The mask keeps two places for each of the last groups, so the single digits 1 and 2 are each
  // followed by a blank, and the slashes stay in the text.
  EXPECT_EQ(Find<TMaskEdit>(form.get(), "edtDate")->GetText(), "2021/1 /2 ");
}

TEST_F(ControlsFormTextTest, ConvertsToBig5AndWritesBack) {
  auto converter = Big5Interface();
  auto form = Read(Gb(kFormText));
  auto* panel = Find<TSelectPanel>(form.get(), "spDocNo");
  // The form text holds no list rows, so one is added in code to show that the conversion reaches
  // both an item's caption and its sub-items.
  panel->ListView()->AddRow({"单号"_gb, "名称"_gb});
  converter->ConvertForm(form.get());

  EXPECT_EQ(panel->Caption(), Big5("選擇叫修單號"));
  EXPECT_EQ(panel->HintWord(), Big5("區間選擇"));
  // The check box shows HintWord, so converting the property has to reach the child control too.
  // The begin label and the check box's hint are checked against their string lists for the same
  // reason.
  EXPECT_EQ(panel->CheckBox()->Caption(), Big5("區間選擇"));
  EXPECT_EQ(panel->BeginWords()->Strings(1), converter->GBToBig5("起始"_gb));
  EXPECT_EQ(panel->BeginLabel()->Caption(), converter->GBToBig5("起始"_gb));
  EXPECT_EQ(panel->ChildHints()->Strings(1), Big5("[F2]單號信息開窗"));
  EXPECT_EQ(panel->CheckBox()->Hint(), converter->GBToBig5("用户自定输入方式"_gb));
  EXPECT_EQ(panel->Items()->Item(0)->Caption(), Big5("單號"));
  EXPECT_EQ(panel->Items()->Item(0)->SubItems()->Strings(0), converter->GBToBig5("名称"_gb));
  EXPECT_EQ(Find<TEdit>(form.get(), "edtNo")->GetText(), "单号"_gb);  // edit texts stay
  EXPECT_EQ(Find<TQwRadioGroup>(form.get(), "rgpLayout")->Buttons(0)->Caption(), converter->GBToBig5("按品号"_gb));
  EXPECT_EQ(Find<TBitCheckBox>(form.get(), "chkPrint")->Caption(), converter->GBToBig5("打印"_gb));
  EXPECT_EQ(GetEditLabelCaption(Find<TQwDBEdit>(form.get(), "edtName")), converter->GBToBig5("名称"_gb));
  EXPECT_EQ(Find<TQwBtnDBEdit>(form.get(), "edtStaff")->ButtonHint(), converter->GBToBig5("人员"_gb));
  EXPECT_EQ(Find<TTabSheet>(form.get(), "tsBase")->Caption(), converter->GBToBig5("基本选项"_gb));

  // Written after the conversion, so the text holds Big5 captions beside ASCII property names. A
  // Big5 trail byte can equal an ASCII letter, which is why the searches below use DbcsFind and
  // not a plain byte search.
  std::string written = WriteComponentText(form.get());
  for (const char* line : {"Style = sp_UserChoice", "ValueType = vt_Number", "GlyphIndex = 81", "F2Control = edtNo",
                           "FocusControl = edtNo", "State = cbGrayed", "ItemIndex = 1", "LabelPosition = lpAbove"})
    EXPECT_NE(DbcsFind(written, line), std::string::npos) << line;
  // Glyph pictures are recreated from GlyphIndex, and the inner label and button by the controls
  // that hold them. Written out, they would be stored a second time.
  for (const char* absent : {"Glyph.Data", "CheckedGlyph", "object EditLabel", "object F2Button"})
    EXPECT_EQ(DbcsFind(written, absent), std::string::npos) << absent;

  // The written text is already in the converted encoding, so it goes to Read without Gb.
  auto again = Read(written);
  auto* panel2 = Find<TSelectPanel>(again.get(), "spDocNo");
  EXPECT_EQ(panel2->Style(), sp_UserChoice);
  EXPECT_TRUE(panel2->IsRangeMode());
  EXPECT_EQ(panel2->HintWord(), Big5("區間選擇"));
  EXPECT_EQ(panel2->Width(), 162);
  EXPECT_EQ(Find<TQwRadioGroup>(again.get(), "rgpLayout")->ItemIndex(), 1);
  // The reference has to resolve to the new form's own edtNo, not to the control of the first
  // form, which is still alive.
  EXPECT_EQ(Find<TF2Button>(again.get(), "btnNo")->F2Control(), again->FindComponent("edtNo"));
  EXPECT_EQ(GetStrPropByName(again->FindComponent("edtDate"), "EditMask"), "!9999/99/99;1;_");
  // Writing the second form must give the same bytes, so a property lost or altered by reading
  // shows up here even when no line above names it.
  EXPECT_EQ(WriteComponentText(again.get()), written);
}

}  // namespace
