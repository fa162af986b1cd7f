#pragma once
// The print set-up dialog: the printer (the print system's destinations, then "PDF")
// and the number of copies. It is modal, so the modal responder answers it.
#include "platform/qrep/QuickRpt.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"

class TQRPrinterSetup : public TForm {
  QX_CLASS(TQRPrinterSetup, TForm)
  explicit TQRPrinterSetup(TComponent* owner);

  // Shows the settings, asks; on OK the choice goes into `settings`. True when confirmed.
  bool Execute(TQRPrinterSettings& settings);
  // The request the dialog responder sees: the printers, the chosen one, the copies as
  // Value, OK and Cancel.
  TDialogRequest Describe() const;

  TComboBox* cboPrinter;
  TSpinEdit* edtCopies;
  TButton* btnOK;
  TButton* btnCancel;

 protected:
  // The modal responder when one is installed, else the dialog responder; with neither
  // the dialog closes as cancelled.
  void RunModalResponder() override;
};
