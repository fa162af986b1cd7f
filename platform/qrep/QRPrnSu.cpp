/*
 * Lets the user choose a printer and a number of copies and writes both back into the report's
 * settings. Execute fills the controls, runs the dialog modally and copies the values out only
 * after OK. RunModalResponder stands in for the user: it turns the controls into a request, puts
 * the answer back into them and clicks a button, so Execute reads its result in the same way as
 * after a real click.
 */
#include "platform/qrep/QRPrnSu.h"

#include "platform/qrep/QRPrinters.h"

QX_PUBLISHED(TQRPrinterSetup) {}

namespace {

// The form is both owner and parent of the new control.
template <class T>
T* Add(TForm* form, const char* name, int left, int top, int width, int height) {
  auto* control = new T(form);
  control->SetName(name);
  control->SetParent(form);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

TQRPrinterSetup::TQRPrinterSetup(TComponent* owner) : TForm(owner) {
  SetCaption("Print setup");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 320, 150);
  cboPrinter = Add<TComboBox>(this, "cboPrinter", 16, 16, 280, 21);
  cboPrinter->SetStyle(csDropDownList);
  edtCopies = Add<TSpinEdit>(this, "edtCopies", 16, 48, 80, 21);
  edtCopies->SetMinValue(1);
  edtCopies->SetMaxValue(999);
  btnOK = Add<TButton>(this, "btnOK", 140, 84, 75, 25);
  btnOK->SetCaption("OK");
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = Add<TButton>(this, "btnCancel", 221, 84, 75, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
}

bool TQRPrinterSetup::Execute(TQRPrinterSettings& settings) {
  const std::vector<std::string> names = QRPrinterNames();
  cboPrinter->Items()->Clear();
  for (const std::string& name : names) cboPrinter->Items()->Add(name);
  // The index counts in the list just loaded. One outside it, such as -1 or 5 with three printers,
  // shows the default printer instead, and OK then stores that printer's own row.
  int index = settings.PrinterIndex();
  if (index < 0 || index >= static_cast<int>(names.size())) {
    const std::string current = QRPrinterName(-1);
    index = cboPrinter->Items()->IndexOf(current);
  }
  cboPrinter->SetItemIndex(index);
  edtCopies->SetValue(settings.Copies());
  // Leaving here keeps the settings exactly as they were.
  if (ShowModal() != mrOk) return false;
  settings.SetPrinterIndex(cboPrinter->ItemIndex());
  settings.SetCopies(edtCopies->Value());
  return true;
}

TDialogRequest TQRPrinterSetup::Describe() const {
  TDialogRequest request;
  request.Kind = TDialogKind::PrinterSetup;
  request.Caption = Caption();
  request.Text = "Printer";
  for (int i = 0; i < cboPrinter->Items()->Count(); ++i) request.Items.push_back(cboPrinter->Items()->Strings(i));
  request.ItemIndex = cboPrinter->ItemIndex();
  request.Value = std::to_string(edtCopies->Value());
  request.Buttons = {TDialogButton{mbOK, btnOK->Caption(), true, false},
                     TDialogButton{mbCancel, btnCancel->Caption(), false, true}};
  return request;
}

void TQRPrinterSetup::RunModalResponder() {
  if (ModalResponderInstalled()) {
    TForm::RunModalResponder();
    return;
  }
  TDialogRequest request = Describe();
  // Without an answer no button is clicked and the controls stay unchanged.
  if (!AskDialogResponder(request)) return;
  if (request.Answer != mbOK) {
    btnCancel->Click();
    return;
  }
  cboPrinter->SetItemIndex(request.ItemIndex);
  // Text that is not a number keeps the copies already shown.
  edtCopies->SetValue(StrToIntDef(request.Value, edtCopies->Value()));
  btnOK->Click();
}
