/*
 * Drives message, custom and input dialogs without a user and checks both what the caller gets
 * back and what the dialog would have shown. A TDialogRecorder stands in for the user: Answer
 * scripts a button, and for input dialogs a text, before the dialog is run, and the finished
 * TDialogRequest is read back through Last or Dialogs. The responder behind it is shared by the
 * whole process, so recorders are scoped to a test or a block and the previous responder comes
 * back afterwards.
 */
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include "platform/text/Gb.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Reduces the buttons to their captions in order, so one comparison checks which buttons there are
// and how they are arranged.
std::vector<std::string> Captions(const TDialogRequest& request) {
  std::vector<std::string> captions;
  for (const TDialogButton& b : request.Buttons) captions.push_back(b.Caption);
  return captions;
}

TEST(DialogsTest, AMessageDialogReachesTheRecorderWithKindCaptionTextAndButtons) {
  TDialogRecorder dialogs;
  // Yes is the default of this button set, so getting mrNo back proves that the scripted answer
  // was used.
  dialogs.Answer(mbNo);
  EXPECT_EQ(MessageDlg("Delete the scheme?", mtConfirmation, mbYesNoCancel), mrNo);
  ASSERT_EQ(dialogs.Count(), 1);
  const TDialogRequest& d = dialogs.Last();
  EXPECT_EQ(d.Kind, TDialogKind::Message);
  EXPECT_EQ(d.Type, mtConfirmation);
  EXPECT_EQ(d.Caption, "Confirm");
  EXPECT_EQ(d.Text, "Delete the scheme?");
  EXPECT_EQ(Captions(d), (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
  EXPECT_TRUE(d.Buttons[0].Default);
  EXPECT_TRUE(d.Buttons[2].Cancel);
  EXPECT_EQ(d.Answer, mbNo);
}

TEST(DialogsTest, UnansweredDialogsGetTheirDefaultButton) {
  struct Case {
    TMsgDlgButtons Buttons;
    TModalResult Result;
  };
  const Case cases[] = {
      {{mbOK, mbCancel}, mrOk},
      {mbYesNoCancel, mrYes},
      {mbAbortRetryIgnore, mrRetry},
      {{mbAbort, mbIgnore}, mrAbort},  // no default among them: the first
  };
  for (const Case& c : cases) {
    // The recorder below dies at the end of each pass, so this call runs without one in every
    // round.
    EXPECT_EQ(MessageDlg("no responder", mtWarning, c.Buttons), c.Result);
    TDialogRecorder dialogs;  // answers nothing: default as well, and recorded
    EXPECT_EQ(MessageDlg("recorded", mtWarning, c.Buttons), c.Result);
    EXPECT_EQ(dialogs.Count(), 1);
  }
}

TEST(DialogsTest, CaptionsAndFontChangedBeforeShowingAreWhatTheResponderSees) {
  TDialogRecorder dialogs;
  TForm* dialog = CreateMessageDialog("x", mtError, {mbOK, mbCancel});
  dialog->SetCaption("叫修报价单"_gb);
  // Buttons are told apart by Name, which stays "OK" while the caption changes. The else branch
  // may assume Cancel because only two buttons were asked for.
  for (int i = 0; i < dialog->ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TButton*>(dialog->Components(i)))
      button->SetCaption(button->Name() == "OK" ? "确定"_gb : "取消"_gb);
  dialog->Font()->SetName("SimSun");
  dialog->Font()->SetCharset(GB2312_CHARSET);
  dialogs.Answer(mbCancel);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  // The checks that follow read the recorder's request, so they do not need the dialog any more.
  dialog->Free();
  const TDialogRequest& d = dialogs.Last();
  EXPECT_EQ(d.Caption, "叫修报价单"_gb);
  EXPECT_EQ(Captions(d), (std::vector<std::string>{"确定"_gb, "取消"_gb}));
  EXPECT_EQ(d.Font.Name, "SimSun");
  EXPECT_EQ(d.Font.Charset, GB2312_CHARSET);
}

TEST(DialogsTest, CustomDialogsTakeTheApplicationTitle) {
  TDialogRecorder dialogs;
  ShowMessage("done");
  EXPECT_EQ(dialogs.Last().Type, mtCustom);
  EXPECT_EQ(dialogs.Last().Caption, Application->Title());
  EXPECT_EQ(Captions(dialogs.Last()), std::vector<std::string>{"OK"});
}

TEST(DialogsTest, AnAnswerTheDialogDoesNotOfferIsAnError) {
  TDialogRecorder dialogs;
  dialogs.Answer(mbYes);
  EXPECT_THROW(MessageDlg("ok only", mtInformation, {mbOK}), EInvalidOperation);
}

TEST(DialogsTest, InputQueryTakesTheScriptedValueOnOkAndKeepsItOnCancel) {
  TDialogRecorder dialogs;
  dialogs.Answer(mbOK, "QXTR17");
  std::string value = "old";
  EXPECT_TRUE(InputQuery("Scheme", "Name:", value));
  EXPECT_EQ(value, "QXTR17");
  const TDialogRequest& d = dialogs.Last();
  EXPECT_EQ(d.Kind, TDialogKind::Input);
  EXPECT_EQ(d.Caption, "Scheme");
  EXPECT_EQ(d.Text, "Name:");
  EXPECT_EQ(d.Value, "QXTR17");

  // value still holds QXTR17 from the first call, so a cancelled dialog that wrote its text back
  // would show up here.
  dialogs.Answer(mbCancel, "ignored");
  EXPECT_FALSE(InputQuery("Scheme", "Name:", value));
  EXPECT_EQ(value, "QXTR17");
  // The request records the text that was entered even though the cancelled call does not hand it
  // to the caller.
  EXPECT_EQ(dialogs.Dialogs()[1].Value, "ignored");

  EXPECT_EQ(InputBox("Scheme", "Name:", "kept"), "kept");  // default: OK with the text unchanged
  dialogs.Answer(mbCancel, "typed");
  EXPECT_EQ(InputBox("Scheme", "Name:", "default"), "default");
}

TEST(DialogsTest, ARecorderPutsThePreviousResponderBack) {
  std::vector<std::string> outer;
  TDialogResponder previous = SetDialogResponder([&](TDialogRequest& r) {
    outer.push_back(r.Text);
    return mbOK;
  });
  {
    TDialogRecorder inner;
    ShowMessage("inner");
    EXPECT_EQ(inner.Count(), 1);
  }
  ShowMessage("outer");
  EXPECT_EQ(outer, std::vector<std::string>{"outer"});
  // The lambda refers to the local vector, so it must be uninstalled before the test returns.
  SetDialogResponder(std::move(previous));
}

}  // namespace
