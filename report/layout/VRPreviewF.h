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
  void SetZoom(int zoom);
  // The page clamped into the pages there are; the page box shows "0" without pages.
  void GotoPage(int page);
  void UpdatePageInfo();
  void ShowPaperInfo();
  void ClosePreview();
  // The page or pages on view as picture files (0 BMP, 1 JPEG, 2 GIF, 3 PDF).
  void ExportPages(int kind);
  void FaxMenuItemClick(TObject* sender);

  // ---- published handlers
  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormDestroy(TObject* sender);
  void btnFirstPageClick(TObject* sender);
  void btnPreviousPageClick(TObject* sender);
  void btnNextPageClick(TObject* sender);
  void btnLastPageClick(TObject* sender);
  void QRPreviewPageAvailable(TObject* sender, int pageNum);
  void btnZoomToPageClick(TObject* sender);
  void btnZoomToWidthClick(TObject* sender);
  void cboZoomClick(TObject* sender);
  void cboZoomExit(TObject* sender);
  void cboZoomKeyPress(TObject* sender, char& key);
  void cboZoomKeyDown(TObject* sender, Word& key, TShiftState shift);
  void edtPageNoKeyPress(TObject* sender, char& key);
  void edtPageNoExit(TObject* sender);
  void btnPrintClick(TObject* sender);
  void btnEmailClick(TObject* sender);
  void btnFaxClick(TObject* sender);
  void btnExitClick(TObject* sender);
  void pmBMPClick(TObject* sender);
  void pmJPGClick(TObject* sender);
  void pmGIFClick(TObject* sender);
  void pmPDFClick(TObject* sender);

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
  void SelectZoomItem(int zoom);
  void EnterToNextControl(char& key);
  std::string ExportFolder() const;
  void ReportFailedWrite(const std::string& fileName, const std::string& reason);
};
