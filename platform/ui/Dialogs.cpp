/*
 * Builds message and input dialogs as ordinary forms and lets a process-wide responder answer
 * them. When a dialog is shown modally, it describes its own components as a request, passes that
 * to the responder or falls back to the default button, and clicks the button chosen. Component
 * names tie the steps together: the builders assign them, and the description and the click look
 * them up again. The functions that show a dialog also free it, on exceptions too.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/StdCtrls.h"

namespace {

// Name becomes the component name by which a dialog finds its buttons again, so it must be unique
// within the table; Caption is only the initial text and may be changed on the form.
struct TButtonInfo {
  const char* Name;
  const char* Caption;
  TModalResult Result;
};

// In TMsgDlgBtn order.
const TButtonInfo kButtons[] = {
    {"Yes", "&Yes", mrYes},          {"No", "&No", mrNo},
    {"OK", "OK", mrOk},              {"Cancel", "Cancel", mrCancel},
    {"Abort", "&Abort", mrAbort},    {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore}, {"All", "&All", mrAll},
    {"NoToAll", "N&o to All", mrNoToAll}, {"YesToAll", "Yes to &All", mrYesToAll},
    {"Help", "&Help", mrNone},
};

// Indexed by TMsgDlgType from mtWarning to mtConfirmation. mtCustom has no entry, so it must be
// sorted out before indexing.
const char* const kCaptions[] = {"Warning", "Error", "Information", "Confirm"};

// Being local to the function, the responder is created on first use, so it can be installed even
// while other static objects are being initialised.
TDialogResponder& DialogResponder() {
  static TDialogResponder responder;
  return responder;
}

// Leaves `button` unset when no name matches, so callers may read it only after true.
bool ButtonOfName(std::string_view name, TMsgDlgBtn& button) {
  for (int i = mbYes; i <= mbHelp; ++i)
    if (name == kButtons[i].Name) {
      button = static_cast<TMsgDlgBtn>(i);
      return true;
    }
  return false;
}

TButton* AddButton(TMessageForm* form, TMsgDlgBtn button, int left) {
  auto* b = new TButton(form);
  b->SetName(kButtons[button].Name);
  b->SetParent(form);
  b->SetCaption(kButtons[button].Caption);
  b->SetModalResult(kButtons[button].Result);
  b->SetBounds(left, 60, 75, 25);
  return b;
}

void AddLabel(TMessageForm* form, const char* name, const std::string& text) {
  auto* label = new TLabel(form);
  label->SetName(name);
  label->SetParent(form);
  label->SetCaption(text);
  label->SetBounds(8, 8, 300, 40);
}

// Frees the dialog on both paths, for instance when the responder names a button the dialog lacks
// and ShowModal throws.
TModalResult ShowAndFree(TForm* dialog) {
  TModalResult result = mrNone;
  try {
    result = dialog->ShowModal();
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
  return result;
}

}  // namespace

const char* DialogButtonName(TMsgDlgBtn button) { return kButtons[button].Name; }
TModalResult DialogButtonResult(TMsgDlgBtn button) { return kButtons[button].Result; }

TMsgDlgBtn DefaultDialogButton(const TDialogRequest& request) {
  for (const TDialogButton& b : request.Buttons)
    if (b.Default) return b.Button;
  return request.Buttons.empty() ? mbCancel : request.Buttons.front().Button;
}

TDialogResponder SetDialogResponder(TDialogResponder responder) {
  TDialogResponder previous = std::move(DialogResponder());
  DialogResponder() = std::move(responder);
  return previous;
}

bool AskDialogResponder(TDialogRequest& request) {
  // Calling the stored function directly would destroy it in mid-call if it replaced itself.
  TDialogResponder responder = DialogResponder();  // it may install another one
  if (!responder) return false;
  request.Answer = responder(request);
  return true;
}

QX_PUBLISHED(TMessageForm) {}

TMessageForm::TMessageForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
}

// Reads the live components, so captions, font or text changed after creation are what the
// responder sees. Buttons whose names are not in the table are left out. The rest keep component
// order, which matters when none is marked Default, as the first one then answers.
TDialogRequest TMessageForm::Describe() const {
  TDialogRequest request;
  request.Kind = kind_;
  request.Type = type_;
  request.Caption = Caption();
  TComponent* label = FindComponent(kind_ == TDialogKind::Input ? "Prompt" : "Message");
  if (auto* text = dynamic_cast<TControl*>(label)) request.Text = text->Caption();
  if (auto* edit = dynamic_cast<TCustomEdit*>(FindComponent("Value"))) request.Value = edit->GetText();
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* b = dynamic_cast<TButton*>(Components(i));
    TMsgDlgBtn button;
    if (b != nullptr && ButtonOfName(b->Name(), button))
      request.Buttons.push_back(TDialogButton{button, b->Caption(), b->Default(), b->Cancel()});
  }
  const TFont* font = Font();
  request.Font = TDialogFont{font->Name(), font->Charset(), font->Height(), font->Size(), font->Color(), font->Style()};
  return request;
}

void TMessageForm::RunModalResponder() {
  TDialogRequest request = Describe();
  if (request.Buttons.empty()) return;  // closes as cancelled
  if (!AskDialogResponder(request)) request.Answer = DefaultDialogButton(request);
  // The responder's text goes back into the edit before the click, so that it is in place for
  // whatever the click sets off and for InputQuery, which reads the edit after ShowModal.
  if (auto* edit = dynamic_cast<TCustomEdit*>(FindComponent("Value"))) edit->SetText(request.Value);
  auto* button = dynamic_cast<TButton*>(FindComponent(DialogButtonName(request.Answer)));
  if (button == nullptr)
    throw EInvalidOperation(std::string("The dialog has no ") + DialogButtonName(request.Answer) + " button");
  button->Click();
}

TForm* CreateMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  auto* form = new TMessageForm(Application);
  form->type_ = type;
  form->SetCaption(type == mtCustom ? Application->Title() : kCaptions[type]);
  AddLabel(form, "Message", text);
  // The last choice may be a button the dialog does not have, and then none is marked. With Abort,
  // Retry and Ignore, Retry is the default and no button is Cancel; with No and Cancel alone none
  // is Default, and the first button, No, answers.
  TMsgDlgBtn defaultButton = buttons.Contains(mbOK) ? mbOK : buttons.Contains(mbYes) ? mbYes : mbRetry;
  TMsgDlgBtn cancelButton = buttons.Contains(mbCancel) ? mbCancel : buttons.Contains(mbNo) ? mbNo : mbOK;
  int left = 8;
  for (int i = mbYes; i <= mbHelp; ++i) {
    auto button = static_cast<TMsgDlgBtn>(i);
    if (!buttons.Contains(button)) continue;
    TButton* b = AddButton(form, button, left);
    b->SetDefault(button == defaultButton);
    b->SetCancel(button == cancelButton);
    // Button width 75 plus a gap of 8. Three buttons end with left at 257, so the minimum of 316
    // holds, which fits the label of 300 with 8 on each side; four reach 340 and widen the form.
    left += 83;
  }
  form->SetClientWidth(std::max(316, left));
  form->SetClientHeight(93);
  return form;
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  return ShowAndFree(CreateMessageDialog(text, type, buttons));
}

void ShowMessage(const std::string& text) { MessageDlg(text, mtCustom, {mbOK}); }

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  auto* form = new TMessageForm(Application);
  // Makes Describe take its text from "Prompt" instead of "Message".
  form->kind_ = TDialogKind::Input;
  form->SetCaption(caption);
  AddLabel(form, "Prompt", prompt);
  auto* edit = new TEdit(form);
  edit->SetName("Value");
  edit->SetParent(form);
  edit->SetText(value);
  edit->SetBounds(8, 30, 300, 21);
  AddButton(form, mbOK, 150)->SetDefault(true);
  AddButton(form, mbCancel, 233)->SetCancel(true);
  form->SetActiveControl(edit);
  TModalResult result = mrNone;
  std::string entered;
  try {
    result = form->ShowModal();
    // Copied out now because the edit is gone once the form is freed; `value` itself changes only
    // after OK is confirmed.
    entered = edit->GetText();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  if (result != mrOk) return false;
  value = entered;
  return true;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string value = defaultValue;
  // The result can be ignored: without OK, `value` still holds the default.
  InputQuery(caption, prompt, value);
  return value;
}
