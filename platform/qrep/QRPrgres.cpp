/*
 * Shows a printer's progress as text and as a bar, and passes a click on Cancel on to the printer.
 * SetPrinter hooks the printer's progress callback, each call of which ends in ShowPercent; the
 * click only asks the printer to cancel and leaves the form open.
 */
#include "platform/qrep/QRPrgres.h"

QX_PUBLISHED(TQRProgressForm) {}

TQRProgressForm::TQRProgressForm(TComponent* owner) : TForm(owner) {
  SetCaption("Generating report");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 260, 130);
  lblInfo = new TLabel(this);
  lblInfo->SetName("lblInfo");
  lblInfo->SetParent(this);
  lblInfo->SetBounds(16, 12, 220, 17);
  ProgressBar = new TProgressBar(this);
  ProgressBar->SetName("ProgressBar");
  ProgressBar->SetParent(this);
  ProgressBar->SetBounds(16, 34, 220, 16);
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(92, 60, 75, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->OnClick = MakeMethod<&TQRProgressForm::CancelClick>(this);
  // Must follow the creation of the label and the bar, since it writes to both.
  ShowPercent(0);
}

TQRProgressForm::~TQRProgressForm() { SetPrinter(nullptr); }

void TQRProgressForm::SetPrinter(TQRPrinter* printer) {
  // The callback captures this form, so it is removed before the printer is exchanged or the form
  // is destroyed.
  if (printer_ != nullptr) {
    printer_->OnProgress = nullptr;
    printer_->RemoveFreeNotification(this);
  }
  printer_ = printer;
  if (printer_ == nullptr) return;
  printer_->FreeNotification(this);
  printer_->OnProgress = [this](int percent) { ShowPercent(percent); };
  // Shows how far the printer already is, instead of the old value until the next callback.
  ShowPercent(printer_->Progress());
}

void TQRProgressForm::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  // The printer is going away, so its members are no longer touched.
  if (operation == opRemove && component == printer_) printer_ = nullptr;
}

void TQRProgressForm::CancelClick(TObject*) {
  if (printer_ != nullptr) printer_->Cancel();
}

void TQRProgressForm::ShowPercent(int percent) {
  percent_ = percent;
  lblInfo->SetCaption(IntToStr(percent) + "%");
  ProgressBar->SetPosition(percent);
}
