#pragma once
// The print set-up dialog: the printer (the print system's destinations, then "PDF")
// and the number of copies. It is modal, so the modal responder answers it.
#include "platform/qrep/QuickRpt.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"

class TQRPrinterSetup : public TForm {
  QX_CLASS(TQRPrinterSetup, TForm)
  explicit TQRPrinterSetup(TComponent* owner);

  // Shows the settings, asks; on OK the choice goes into `settings`. True when confirmed.
  bool Execute(TQRPrinterSettings& settings);

  TComboBox* cboPrinter;
  TSpinEdit* edtCopies;
  TButton* btnOK;
  TButton* btnCancel;
};
