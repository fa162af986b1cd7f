// The keyboard model of option forms: page keys, Enter, Esc, F1, Ctrl+Alt+V, the
// focus on a page and the host window's repaint.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/text/Gb.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "report/options/BaseGene_testsupport.h"

namespace {

// A window of the host that counts its repaints.
class TPaintCounter : public TForm {
  QX_CLASS(TPaintCounter, TForm)
  using TForm::TForm;
  int Paints = 0;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_PAINT) ++Paints;
    TForm::WndProc(message);
  }
};

class KeysTest : public OptionFormTest {};

TEST_F(KeysTest, F1AsksTheHostForTheProgramsTopic) {
  TfrmQxtFixture* form = ShownForm();
  form->edtCode->SetFocus();
  PressKey(VK_F1);
  ASSERT_EQ(host_->HelpRequests().size(), 1u);
  EXPECT_EQ(host_->HelpRequests()[0], Variant::Of({"QXT", "12170000"}));
  form->ProgramId = "QXTX17";  // no topic
  EXPECT_FALSE(form->ShowHelp());
  EXPECT_EQ(host_->HelpRequests().size(), 1u);
}

TEST_F(KeysTest, PageKeysWrapAndGoThroughTheChangingTest) {
  TfrmQxtFixture* form = ShownForm();
  ASSERT_EQ(form->pgOption->PageCount(), 3);
  form->edtCode->SetFocus();
  struct Step {
    Word key;
    TShiftState shift;
    int page;
  } steps[] = {
      {VK_TAB, {ssCtrl, ssShift}, 2},  // the first page's previous is the last
      {VK_TAB, {ssCtrl}, 0},           // one page at a time, also past the last
      {VK_NEXT, {ssCtrl}, 1},
      {VK_PRIOR, {ssCtrl}, 0},
  };
  for (const Step& step : steps) {
    PressKey(step.key, step.shift);
    EXPECT_EQ(form->pgOption->ActivePageIndex(), step.page) << step.key;
  }
  // A date the check refuses keeps the page.
  form->medDate->SetFocus();
  form->medDate->SetText("2024/13/45");
  PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(form->pgOption->ActivePageIndex(), 0);
  EXPECT_TRUE(form->FieldCheckFailed);
  EXPECT_EQ(dialogs_.Last().Text, "日期格式错误，请重新输入!"_gb);
  EXPECT_EQ(form->ActiveControl(), form->medDate);
}

TEST_F(KeysTest, EscClosesTheFormOnce) {
  TfrmQxtFixture* form = ShownForm();
  form->btnCancel->OnClick = MakeMethod<&TfrmQxtFixture::ButtonClick>(form);
  form->edtCode->SetFocus();
  PressKey(VK_ESCAPE);
  // The Cancel button does not close it a second time.
  EXPECT_EQ(std::count(form->Log.begin(), form->Log.end(), "click btnCancel"), 0);
  Application->ProcessMessages();
  for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_NE(Screen->Forms(i), form);
}

TEST_F(KeysTest, EnterWalksGridsMemosAndListedControls) {
  TfrmQxtFixture* form = ShownForm();
  // A grid: along the row, then to the first non-fixed column of the next, adding it.
  form->pgOption->SetActivePage(form->tsOption3);
  form->grdLines->SetFocus();
  form->grdLines->SetCol(2);
  form->grdLines->SetRow(1);
  PressKey(VK_RETURN);
  EXPECT_EQ(form->grdLines->RowCount(), 3);
  EXPECT_EQ(form->grdLines->Row(), 2);
  EXPECT_EQ(form->grdLines->Col(), 1);
  PressKey(VK_RETURN);
  EXPECT_EQ(form->grdLines->Col(), 2);
  EXPECT_EQ(form->ActiveControl(), form->grdLines);

  // A memo keeps Enter on its first two lines; on the third it moves on.
  form->memNote->SetFocus();
  form->memNote->SetText("one");
  form->memNote->SetCaretPos(Point(1, 0));
  PressKey(VK_RETURN);
  EXPECT_EQ(form->memNote->GetText(), "o\r\nne");
  form->memNote->SetText("1\r\n2\r\n3");
  PressKey(VK_RETURN);
  EXPECT_EQ(form->memNote->Lines()->Count(), 3);
  EXPECT_EQ(form->ActiveControl(), form->grdLines);  // the next control, wrapping on the page

  // A listed memo on its third line selects the next page; on the last page nothing.
  form->EnterNavList.push_back(form->memNote);
  form->pgOption->SetActivePage(form->tsOption1);
  form->splChoice->FinalEdit()->SetFocus();
  PressKey(VK_RETURN);  // a listed panel's end edit
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsOption2);
  form->pgOption->SetActivePage(form->tsOption1);
  form->splChoice->BeginEdit()->SetFocus();
  PressKey(VK_RETURN);  // its begin edit: the next control
  EXPECT_EQ(form->ActiveControl(), form->splChoice->FinalEdit());
  form->pgOption->SetActivePage(form->tsOption3);
  form->memNote->SetFocus();
  PressKey(VK_RETURN);
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsOption3);
  EXPECT_EQ(form->memNote->Lines()->Count(), 3);
}

TEST_F(KeysTest, ARadioGroupIsListedForItsButtons) {
  TfrmQxtFixture* form = ShownForm();
  ASSERT_GT(form->rgpLayout->ButtonCount(), 0);
  EXPECT_TRUE(form->IsEnterNavControl(form->rgpLayout->Buttons(0)));
  EXPECT_TRUE(form->IsEnterNavControl(form->splChoice->ListView()));
  EXPECT_FALSE(form->IsEnterNavControl(form->splChoice->BeginEdit()));
  EXPECT_FALSE(form->IsEnterNavControl(form->edtCode));
  EXPECT_FALSE(form->IsEnterNavControl(nullptr));
}

TEST_F(KeysTest, APageFocusesItsFirstControlThatCanTakeTheFocus) {
  TfrmQxtFixture* form = ShownForm();
  EXPECT_EQ(form->ActiveControl(), form->splDate->BeginEdit());  // a range panel: its begin edit
  form->splDate->SetEnabled(false);
  form->splList->SetVisible(false);
  form->pgOptionChange(form->pgOption);
  EXPECT_EQ(form->ActiveControl(), form->splChoice->BeginEdit());
  form->splChoice->SetUserChoice(false);
  form->pgOptionChange(form->pgOption);
  EXPECT_EQ(form->ActiveControl(), form->splChoice->ListView());  // in list style its list
  form->pgOption->SetActivePage(form->tsOption3);
  form->memNote->SetEnabled(false);
  form->grdLines->SetEnabled(false);
  TWinControl* before = form->ActiveControl();
  form->pgOptionChange(form->pgOption);
  EXPECT_EQ(form->ActiveControl(), before);  // nothing there takes it
}

TEST_F(KeysTest, CtrlAltVShowsTheModulesFileProperties) {
  TfrmQxtFixture* form = ShownForm();
  form->ModulePath = work_ + "/QXTR17C.dll";
  std::ofstream(form->ModulePath) << "12345";
  form->edtCode->SetFocus();
  PressKey('V', {ssCtrl, ssAlt});
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Type, mtInformation);
  EXPECT_EQ(dialogs_.Last().Text.rfind(form->ModulePath + "\r" + "大小: "_gb + "5\r" + "修改时间: "_gb, 0), 0u)
      << dialogs_.Last().Text;
  form->ShowFileProperties(work_ + "/missing.dll");
  EXPECT_EQ(dialogs_.Last().Type, mtError);
  EXPECT_EQ(dialogs_.Last().Text, "找不到文件: "_gb + work_ + "/missing.dll");
  PressKey('V', {ssCtrl, ssAlt, ssShift});  // not exactly Ctrl and Alt
  EXPECT_EQ(dialogs_.Count(), 2);
}

TEST_F(KeysTest, MovingOrSizingRepaintsTheHostWindow) {
  TfrmQxtFixture* form = ShownForm();
  auto* hostWindow = CreateForm<TPaintCounter>(nullptr);
  form->HostWindow = hostWindow->Handle();
  form->SetLeft(form->Left() + 10);
  EXPECT_EQ(hostWindow->Paints, 1);
  form->SetWidth(form->Width() + 10);
  EXPECT_EQ(hostWindow->Paints, 2);
  form->HostWindow = 0;
  form->SetWidth(form->Width() + 10);
  EXPECT_EQ(hostWindow->Paints, 2);
  UpdateWindow(987654321);  // no window of this process
  hostWindow->Free();
}

TEST_F(KeysTest, TheSystemPageIsLaidOutOnce) {
  TfrmQxtFixture* form = ShownForm();
  form->SetBounds(0, 0, 200, 90);
  form->pgOption->SetActivePage(form->tsOption2);
  EXPECT_TRUE(form->SystemPageReady);
  EXPECT_EQ(form->edPrintDate->Left(), 60);
  EXPECT_EQ(form->Width(), 315);
  EXPECT_EQ(form->Height(), 110);
  EXPECT_EQ(form->tsOption2->Font()->Size(), 9);
  form->edPrintDate->SetLeft(5);
  form->pgOption->SetActivePage(form->tsOption1);
  form->pgOption->SetActivePage(form->tsOption2);
  EXPECT_EQ(form->edPrintDate->Left(), 5);
}

}  // namespace

QX_PUBLISHED(TPaintCounter) {}
