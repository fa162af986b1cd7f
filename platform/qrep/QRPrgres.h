#pragma once
// The progress window of a report generation: the percent of the rows done and a
// Cancel button that stops the generation after the page in hand (the generation lets
// window messages run after every page).
#include "platform/qrep/QRPrntr.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TQRProgressForm : public TForm {
  QX_CLASS(TQRProgressForm, TForm)
  explicit TQRProgressForm(TComponent* owner);
  ~TQRProgressForm() override;

  // Follows `printer`'s progress; Cancel cancels it. Null unlinks.
  TQRPrinter* Printer() const { return printer_; }
  void SetPrinter(TQRPrinter* printer);
  int Percent() const { return percent_; }

  TLabel* lblInfo;
  TProgressBar* ProgressBar;
  TButton* btnCancel;

  void Notification(TComponent* component, TOperation operation) override;

 private:
  void CancelClick(TObject* sender);
  void ShowPercent(int percent);
  TQRPrinter* printer_ = nullptr;
  int percent_ = 0;
};
