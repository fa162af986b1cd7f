#pragma once
// Unit VRPreviewF: TfrmVRPreview, the window in which a generated report is looked at
// before it is printed, sent or exported. Its owner, a print-format form, binds the
// report's printer to it, shows it modally and frees it; the preview calls back into
// the owner to print, send and write page pictures.
#include <string>

#include "controls/QWForm.h"
#include "platform/qrep/QRPreview.h"
#include "platform/qrep/QuickRpt.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBar.h"

class TfrmVRBaseFmt;

class TfrmVRPreview : public TQWForm {
  QX_CLASS(TfrmVRPreview, TQWForm)
  explicit TfrmVRPreview(TComponent* owner);

  // The report whose pages are shown; set by the owner before showing.
  TQuickRep* ShownReport = nullptr;

  // Selects the zoom's combo item (none when not listed); a new zoom scrolls to the top.
  void SetZoom(int Zoom);
  // The page clamped into the pages there are; the page box shows "0" without pages.
  void GotoPage(int Page);
  void UpdatePageInfo();
  void ShowPaperInfo();
  void ClosePreview();
  // The page or pages on view as picture files (0 BMP, 1 JPEG, 2 GIF, 3 PDF).
  void ExportPages(int Kind);
  void FaxMenuItemClick(TObject* Sender);

  // ---- published handlers
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void btnFirstPageClick(TObject* Sender);
  void btnPreviousPageClick(TObject* Sender);
  void btnNextPageClick(TObject* Sender);
  void btnLastPageClick(TObject* Sender);
  void QRPreviewPageAvailable(TObject* Sender, int PageNum);
  void btnZoomToPageClick(TObject* Sender);
  void btnZoomToWidthClick(TObject* Sender);
  void cboZoomClick(TObject* Sender);
  void cboZoomExit(TObject* Sender);
  void cboZoomKeyPress(TObject* Sender, char& Key);
  void cboZoomKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edtPageNoKeyPress(TObject* Sender, char& Key);
  void edtPageNoExit(TObject* Sender);
  void btnPrintClick(TObject* Sender);
  void btnEmailClick(TObject* Sender);
  void btnFaxClick(TObject* Sender);
  void btnExitClick(TObject* Sender);
  void pmBMPClick(TObject* Sender);
  void pmJPGClick(TObject* Sender);
  void pmGIFClick(TObject* Sender);
  void pmPDFClick(TObject* Sender);

  // ---- components of the form resource
  TQRPreview* QRPreview = nullptr;
  TMemo* moPaperSize = nullptr;
  TMemo* moUnits = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* btnZoomToPage = nullptr;
  TToolButton* btnZoomToWidth = nullptr;
  TLabel* lblScale = nullptr;
  TComboBox* cboZoom = nullptr;
  TToolButton* btnPrint = nullptr;
  TToolButton* btnFirstPage = nullptr;
  TToolButton* btnPreviousPage = nullptr;
  TLabel* lblPageNo = nullptr;
  TEdit* edtPageNo = nullptr;
  TToolButton* btnNextPage = nullptr;
  TToolButton* btnLastPage = nullptr;
  TToolButton* btnSaveBMP = nullptr;
  TToolButton* btnExit = nullptr;
  TToolButton* btnEmail = nullptr;
  TToolButton* btnFax = nullptr;
  TPopupMenu* pmuSaveBMP = nullptr;
  TMenuItem* pmBMP = nullptr;
  TMenuItem* pmGIF = nullptr;
  TMenuItem* pmJPG = nullptr;
  TMenuItem* pmPDF = nullptr;
  TPopupMenu* PopupMenuSendFax = nullptr;
  TStatusBar* StatusBar = nullptr;

 private:
  TfrmVRBaseFmt* Format() const;
  void SelectZoomItem(int Zoom);
  void EnterToNextControl(char& Key);
  std::string ExportFolder() const;
  void ReportFailedWrite(const std::string& FileName);
};
