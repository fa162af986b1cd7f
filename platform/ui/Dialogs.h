#pragma once
// Message dialogs and input boxes. They are forms (TMessageForm) whose buttons and
// font may be changed before they are shown; showing one modally asks the dialog
// responder, a process-wide hook that tests and the host program install. It sees kind,
// caption, text, buttons with their captions and the font, and answers with a button.
// With no responder a dialog answers with its default button.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

QX_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom);
QX_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp);
QX_SET(TMsgDlgButtons, TMsgDlgBtn);
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The component name of a dialog button ("Yes", "NoToAll", ...) and its modal result.
const char* DialogButtonName(TMsgDlgBtn button);
TModalResult DialogButtonResult(TMsgDlgBtn button);

// PrinterSetup: the report package's printer set-up dialog, which also asks the dialog
// responder when no modal responder is installed.
// DesignAlign, DesignSize, DesignScale: the run-time designer's dialogs; Value holds the
// choices as comma-separated numbers ("h,v"; "widthMode,width,heightMode,height";
// "percent"), which the responder may change before it answers mbOK.
enum class TDialogKind { Message, Input, PrinterSetup, DesignAlign, DesignSize, DesignScale };

struct TDialogButton {
  TMsgDlgBtn Button;
  std::string Caption;
  bool Default = false;
  bool Cancel = false;
};

struct TDialogFont {
  std::string Name;
  TFontCharset Charset = DEFAULT_CHARSET;
  int Height = 0;
  int Size = 0;
  TColor Color = clWindowText;
  TFontStyles Style;
};

// What a responder sees of a dialog (and what TDialogRecorder keeps).
struct TDialogRequest {
  TDialogKind Kind = TDialogKind::Message;
  TMsgDlgType Type = mtCustom;  // mtCustom for input dialogs
  std::string Caption;
  std::string Text;  // the message, or the prompt of an input dialog
  std::vector<TDialogButton> Buttons;
  TDialogFont Font;
  std::string Value;   // input dialogs: the edit's text; the responder may change it
  // Printer set-up: the printers and the chosen one, which the responder may change.
  std::vector<std::string> Items;
  int ItemIndex = -1;
  TMsgDlgBtn Answer = mbCancel;  // filled in once answered
};

// The button a dialog answers with when nobody else does: its Default button, else
// its first button.
TMsgDlgBtn DefaultDialogButton(const TDialogRequest& request);

using TDialogResponder = std::function<TMsgDlgBtn(TDialogRequest& request)>;
// Installs `responder` (empty: none); returns the previous one.
TDialogResponder SetDialogResponder(TDialogResponder responder);
// The installed responder's answer to `request` (kept in its Answer); False, and nothing
// asked, when none is installed.
bool AskDialogResponder(TDialogRequest& request);

// A dialog form: a label "Message" (or "Prompt"), for input an edit "Value", and
// buttons named after DialogButtonName.
class TMessageForm : public TForm {
  QX_CLASS(TMessageForm, TForm)
  explicit TMessageForm(TComponent* owner);
  TDialogKind Kind() const { return kind_; }
  TMsgDlgType DlgType() const { return type_; }
  // The request as the form stands now.
  TDialogRequest Describe() const;

 protected:
  // Asks the dialog responder and clicks the button it answers with (EInvalidOperation
  // when the dialog has no such button).
  void RunModalResponder() override;

 private:
  friend TForm* CreateMessageDialog(const std::string&, TMsgDlgType, TMsgDlgButtons);
  friend bool InputQuery(const std::string&, const std::string&, std::string&);
  TDialogKind kind_ = TDialogKind::Message;
  TMsgDlgType type_ = mtCustom;
};

// A message dialog owned by Application, not yet shown (the caller frees it). Its
// caption is "Warning", "Error", "Information", "Confirm" or, for mtCustom, the
// application's title; the Default button is OK, else Yes, else Retry; the Cancel
// button is Cancel, else No, else OK.
TForm* CreateMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
// Shows such a dialog modally, frees it and returns its modal result.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const std::string& text);
// An input dialog with OK and Cancel; True (and `value` changed) for OK.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The entered text for OK, else `defaultValue`.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
