/*
 * Drives the preview window of a print format: paging, zooming, printing, sending and exporting
 * what the preview control shows. The format form that owns the window is looked up through
 * Format() and does the printing, sending and picture writing, while the window supplies the mode,
 * the page and the target name. Page changes go through GotoPage, which limits the number and then
 * lets UpdatePageInfo bring the page box, status panel and buttons into line. The printer behind
 * the preview is shared state: its showing-preview flag is cleared on closing and again before the
 * printer is detached on destruction.
 */
#include "report/layout/VRPreviewF.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "foundation/HalvorantINI.h"
#include "foundation/LanguageController.h"
#include "foundation/LibStrs.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Shell.h"
#include "platform/text/Gb.h"
#include "report/layout/VRBaseFmtF.h"

// The handlers use these controls without a null test, so the fields have to be filled before
// FormCreate runs.
QX_PUBLISHED(TfrmVRPreview) {
  p.Method<&TfrmVRPreview::FormCreate>("FormCreate");
  p.Method<&TfrmVRPreview::FormClose>("FormClose");
  p.Method<&TfrmVRPreview::FormDestroy>("FormDestroy");
  p.Method<&TfrmVRPreview::btnFirstPageClick>("btnFirstPageClick");
  p.Method<&TfrmVRPreview::btnPreviousPageClick>("btnPreviousPageClick");
  p.Method<&TfrmVRPreview::btnNextPageClick>("btnNextPageClick");
  p.Method<&TfrmVRPreview::btnLastPageClick>("btnLastPageClick");
  p.Method<&TfrmVRPreview::QRPreviewPageAvailable>("QRPreviewPageAvailable");
  p.Method<&TfrmVRPreview::btnZoomToPageClick>("btnZoomToPageClick");
  p.Method<&TfrmVRPreview::btnZoomToWidthClick>("btnZoomToWidthClick");
  p.Method<&TfrmVRPreview::cboZoomClick>("cboZoomClick");
  p.Method<&TfrmVRPreview::cboZoomExit>("cboZoomExit");
  p.Method<&TfrmVRPreview::cboZoomKeyPress>("cboZoomKeyPress");
  p.Method<&TfrmVRPreview::cboZoomKeyDown>("cboZoomKeyDown");
  p.Method<&TfrmVRPreview::edtPageNoKeyPress>("edtPageNoKeyPress");
  p.Method<&TfrmVRPreview::edtPageNoExit>("edtPageNoExit");
  p.Method<&TfrmVRPreview::btnPrintClick>("btnPrintClick");
  p.Method<&TfrmVRPreview::btnEmailClick>("btnEmailClick");
  p.Method<&TfrmVRPreview::btnFaxClick>("btnFaxClick");
  p.Method<&TfrmVRPreview::btnExitClick>("btnExitClick");
  p.Method<&TfrmVRPreview::pmBMPClick>("pmBMPClick");
  p.Method<&TfrmVRPreview::pmJPGClick>("pmJPGClick");
  p.Method<&TfrmVRPreview::pmGIFClick>("pmGIFClick");
  p.Method<&TfrmVRPreview::pmPDFClick>("pmPDFClick");
  p.Method<&TfrmVRPreview::FaxMenuItemClick>("FaxMenuItemClick");
  p.Field("QRPreview", &TfrmVRPreview::QRPreview);
  p.Field("moPaperSize", &TfrmVRPreview::moPaperSize);
  p.Field("moUnits", &TfrmVRPreview::moUnits);
  p.Field("ToolBar1", &TfrmVRPreview::ToolBar1);
  p.Field("btnZoomToPage", &TfrmVRPreview::btnZoomToPage);
  p.Field("btnZoomToWidth", &TfrmVRPreview::btnZoomToWidth);
  p.Field("lblScale", &TfrmVRPreview::lblScale);
  p.Field("cboZoom", &TfrmVRPreview::cboZoom);
  p.Field("btnPrint", &TfrmVRPreview::btnPrint);
  p.Field("btnFirstPage", &TfrmVRPreview::btnFirstPage);
  p.Field("btnPreviousPage", &TfrmVRPreview::btnPreviousPage);
  p.Field("lblPageNo", &TfrmVRPreview::lblPageNo);
  p.Field("edtPageNo", &TfrmVRPreview::edtPageNo);
  p.Field("btnNextPage", &TfrmVRPreview::btnNextPage);
  p.Field("btnLastPage", &TfrmVRPreview::btnLastPage);
  p.Field("btnSaveBMP", &TfrmVRPreview::btnSaveBMP);
  p.Field("btnExit", &TfrmVRPreview::btnExit);
  p.Field("btnEmail", &TfrmVRPreview::btnEmail);
  p.Field("btnFax", &TfrmVRPreview::btnFax);
  p.Field("pmuSaveBMP", &TfrmVRPreview::pmuSaveBMP);
  p.Field("pmBMP", &TfrmVRPreview::pmBMP);
  p.Field("pmGIF", &TfrmVRPreview::pmGIF);
  p.Field("pmJPG", &TfrmVRPreview::pmJPG);
  p.Field("pmPDF", &TfrmVRPreview::pmPDF);
  p.Field("PopupMenuSendFax", &TfrmVRPreview::PopupMenuSendFax);
  p.Field("StatusBar", &TfrmVRPreview::StatusBar);
}

namespace {

constexpr Word kF11 = 0x7A;
constexpr const char* kSinglePackage = "TdmSingle";

// Numbers of the zoom list's first and last items (200 and 20 as designed).
bool ZoomBounds(const TStrings& items, std::int64_t& low, std::int64_t& high) {
  // The list runs downwards, so its first item gives the upper bound and its last the lower. With
  // 200 first and 20 last, high is 200 and low is 20. An empty list or a bound that is no number
  // gives false, and high may already have been written by then.
  return items.Count() > 0 && TryStrToInt64(items.Strings(0), high) &&
         TryStrToInt64(items.Strings(items.Count() - 1), low);
}

// One folder name: nothing that climbs out of c_data or names a path.
bool IsFolderName(const std::string& name) {
  // An empty name would make the folder c_data itself, shared by all users.
  if (name.empty() || name == "." || name == "..") return false;
  // Bytes are read unsigned, since the lead bytes of Chinese text would be negative as signed char
  // and fall under the 0x20 test. The check is per byte, so a double-byte character whose second
  // byte is 0x5C is refused as well.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
  // Two dots are refused anywhere in the name, so "a..b" fails too.
  return name.find("..") == std::string::npos;
}

}  // namespace

TfrmVRPreview::TfrmVRPreview(TComponent* owner) : TQWForm(owner) {}

// Gives null when the owner is missing or is no format form, so callers test the result before
// using it.
TfrmVRBaseFmt* TfrmVRPreview::Format() const { return dynamic_cast<TfrmVRBaseFmt*>(Owner()); }

// ---- life cycle -------------------------------------------------------------------

void TfrmVRPreview::FormCreate(TObject* sender) {
  TQWForm::FormCreate(sender);
  SetZoom(100);
  // Page 0 is raised to 1 when pages exist; without pages the box shows 0 until the preview
  // reports one.
  GotoPage(0);
  SetWindowState(wsMaximized);
  ShowPaperInfo();
  btnSaveBMP->SetVisible(true);
}

void TfrmVRPreview::FormClose(TObject*, TCloseAction& action) {
  // The form frees itself after closing, and FormDestroy then detaches the printer.
  action = caFree;
  if (ShownReport != nullptr) ShownReport->QRPrinter()->SetShowingPreview(false);
}

void TfrmVRPreview::FormDestroy(TObject*) { ClosePreview(); }

void TfrmVRPreview::ClosePreview() {
  TQRPrinter* printer = QRPreview->QRPrinter();
  // Once the printer has been detached below, a further call ends here.
  if (printer == nullptr) return;
  printer->SetShowingPreview(false);
  QRPreview->SetQRPrinter(nullptr);
}

// ---- zoom and pages -----------------------------------------------------------------

void TfrmVRPreview::SelectZoomItem(int zoom) { cboZoom->SetItemIndex(cboZoom->Items()->IndexOf(IntToStr(zoom))); }

void TfrmVRPreview::SetZoom(int zoom) {
  SelectZoomItem(zoom);
  // The list item is chosen before this test so that the box is corrected even when the zoom stays
  // the same: 500 typed at zoom 200 is limited to 200 and has to read 200 again.
  if (zoom == QRPreview->Zoom()) return;
  QRPreview->SetHorzPosition(0);
  QRPreview->SetVertPosition(0);
  QRPreview->SetZoom(zoom);
}

void TfrmVRPreview::GotoPage(int page) {
  const int count = QRPreview->PageCount();
  // Must come before std::clamp, whose result is undefined when the upper bound is below the
  // lower.
  if (count <= 0) {
    edtPageNo->SetText("0");
    return;
  }
  // Callers may pass numbers out of range: with 5 pages, 0 becomes 1 and 9 becomes 5.
  QRPreview->SetPageNumber(std::clamp(page, 1, count));
  UpdatePageInfo();
}

// Runs after a page change and also whenever the preview reports a new page, so the buttons follow
// a growing count: on page 1 of 1 Next is disabled, and once a second page arrives it is enabled.
// Each run also scrolls back to the top left.
void TfrmVRPreview::UpdatePageInfo() {
  QRPreview->SetHorzPosition(0);
  QRPreview->SetVertPosition(0);
  const int count = QRPreview->PageCount();
  TStatusPanel* pagePanel = StatusBar->Panels()->Items(0);
  if (count <= 0) {
    for (TToolButton* button : {btnFirstPage, btnPreviousPage, btnNextPage, btnLastPage}) button->SetEnabled(false);
    pagePanel->SetText("");
    return;
  }
  const int page = QRPreview->PageNumber();
  pagePanel->SetText(IntToStr(page) + " / " + IntToStr(count));
  edtPageNo->SetText(IntToStr(page));
  SelectZoomItem(QRPreview->Zoom());
  btnFirstPage->SetEnabled(page > 1);
  btnPreviousPage->SetEnabled(page > 1);
  btnNextPage->SetEnabled(page < count);
  btnLastPage->SetEnabled(page < count);
}

void TfrmVRPreview::ShowPaperInfo() {
  TfrmVRBaseFmt* format = Format();
  if (format == nullptr) return;
  const TQRPage& page = *format->QuickRep1->Page();
  // The enum value serves as line index, so the memo lines must stand in the order of the enum. An
  // index outside the memo gives an empty text.
  auto line = [](const TMemo* memo, int index) {
    TStrings* lines = memo->Lines();
    return index >= 0 && index < lines->Count() ? lines->Strings(index) : std::string();
  };
  TStatusPanel* panel = StatusBar->Panels()->Items(1);
  // Appends to the text the panel already has, so a second call would show the paper twice.
  panel->SetText(panel->Text() + line(moPaperSize, static_cast<int>(page.PaperSize())) + " ( " +
                 FloatToStr(page.Values(pvLength)) + " x " + FloatToStr(page.Values(pvWidth)) + " / " +
                 line(moUnits, static_cast<int>(page.Units())) + " ) ");
}

void TfrmVRPreview::btnFirstPageClick(TObject*) { GotoPage(1); }
// No check for the first page is needed here, as GotoPage turns 0 into 1.
void TfrmVRPreview::btnPreviousPageClick(TObject*) { GotoPage(QRPreview->PageNumber() - 1); }
void TfrmVRPreview::btnNextPageClick(TObject*) { GotoPage(QRPreview->PageNumber() + 1); }
void TfrmVRPreview::btnLastPageClick(TObject*) { GotoPage(QRPreview->PageCount()); }

void TfrmVRPreview::QRPreviewPageAvailable(TObject*, int) { UpdatePageInfo(); }

void TfrmVRPreview::btnZoomToPageClick(TObject*) {
  Application->ProcessMessages();
  QRPreview->ZoomToFit();
  // A fitted zoom need not be in the list; IndexOf then gives -1 and no item is selected.
  SelectZoomItem(QRPreview->Zoom());
}

void TfrmVRPreview::btnZoomToWidthClick(TObject*) {
  Application->ProcessMessages();
  QRPreview->ZoomToWidth();
  SelectZoomItem(QRPreview->Zoom());
}

void TfrmVRPreview::cboZoomClick(TObject*) { SetZoom(StrToIntDef(cboZoom->GetText(), 100)); }

void TfrmVRPreview::cboZoomExit(TObject*) {
  std::int64_t low = 0, high = 0, zoom = 0;
  // Without usable bounds or a number in the box, the zoom falls back to 100. The value is limited
  // as 64-bit before it is narrowed to int, so 99999999999 ends at the upper bound instead of
  // overflowing.
  if (!ZoomBounds(*cboZoom->Items(), low, high) || !TryStrToInt64(cboZoom->GetText(), zoom))
    zoom = 100;
  else
    zoom = std::clamp(zoom, low, std::max(low, high));
  SetZoom(static_cast<int>(zoom));
}

// Enter is swallowed by zeroing the key, and the focus moves on. Leaving the box fires its exit
// handler, which is what applies the typed zoom or page.
void TfrmVRPreview::EnterToNextControl(char& key) {
  if (key != '\r') return;
  key = 0;
  if (TWinControl* focused = FocusedControl()) SelectNext(focused, true, true);
}

void TfrmVRPreview::cboZoomKeyPress(TObject*, char& key) { EnterToNextControl(key); }
void TfrmVRPreview::edtPageNoKeyPress(TObject*, char& key) { EnterToNextControl(key); }

void TfrmVRPreview::cboZoomKeyDown(TObject*, Word& key, TShiftState shift) {
  // Ctrl+F11 in the zoom box hides or shows the save button.
  if (key == kF11 && shift.Contains(ssCtrl)) btnSaveBMP->SetVisible(!btnSaveBMP->Visible());
}

void TfrmVRPreview::edtPageNoExit(TObject*) {
  // Text that is no number keeps the current page, and GotoPage writes that number back into the
  // box.
  GotoPage(StrToIntDef(edtPageNo->GetText(), QRPreview->PageNumber()));
}

// ---- print, send, exit ----------------------------------------------------------------

// The pages are generated again in print mode, so what prints runs its print handlers.
void TfrmVRPreview::btnPrintClick(TObject*) {
  TfrmVRBaseFmt* format = Format();
  if (ShownReport == nullptr || format == nullptr) return;
  format->SetRunMode(1);
  BringToFront();
  ShownReport->PrinterSetup();
  // The printer setup leaves its outcome in Tag; any value but 0 ends here without printing.
  if (ShownReport->Tag() == 0) format->PrintReport();
}

void TfrmVRPreview::btnEmailClick(TObject*) {
  if (TfrmVRBaseFmt* format = Format()) format->SendOut(1, 2, "");
}

// The button itself stands for the first entry of the fax menu, and an empty menu sends nothing.
void TfrmVRPreview::btnFaxClick(TObject*) {
  TMenuItem* items = PopupMenuSendFax->Items();
  TfrmVRBaseFmt* format = Format();
  if (format == nullptr || items->Count() == 0) return;
  format->SendOut(2, 1, items->Items(0)->Caption());
}

void TfrmVRPreview::FaxMenuItemClick(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  TfrmVRBaseFmt* format = Format();
  // The caption is handed on as the fax choice, so changing a menu text changes what SendOut
  // receives.
  if (item != nullptr && format != nullptr) format->SendOut(2, 1, item->Caption());
}

void TfrmVRPreview::btnExitClick(TObject*) { Close(); }

// These numbers reach SavePageAsPicture unchanged and have to agree with its picture kinds.
void TfrmVRPreview::pmBMPClick(TObject*) { ExportPages(0); }
void TfrmVRPreview::pmJPGClick(TObject*) { ExportPages(1); }
void TfrmVRPreview::pmGIFClick(TObject*) { ExportPages(2); }
void TfrmVRPreview::pmPDFClick(TObject*) { ExportPages(3); }

// ---- page pictures ----------------------------------------------------------------------

// The user's folder under the client folder, created when missing (one level only);
// '' after telling the user it cannot be had.
std::string TfrmVRPreview::ExportFolder() const {
  TfrmVRBaseFmt* format = Format();
  THalvorantIniC ini;
  const std::string userId = format != nullptr ? format->UserId : std::string();
  const std::string folder = IncludeTrailingPathDelimiter(ini.InstallPath) + "c_data\\" + userId;
  // The name is tested before the disk is touched. Without a format the user id is empty, which
  // fails here and leads to the error message.
  bool ready = IsFolderName(userId) && DirectoryExists(folder);
  if (!ready && IsFolderName(userId)) {
    std::error_code failed;
    // The error_code form does not throw. It creates only the last level, so a missing c_data
    // folder counts as a failure.
    ready = std::filesystem::create_directory(ToLocalPath(folder), failed) && !failed;
  }
  if (ready) return folder;
  std::string text;
  ::GetLangMsg(LangController->DesignType(), kSinglePackage, "sCreateDirError", text, "创建目录失败："_gb);
  const_cast<TfrmVRPreview*>(this)->MessageDlg(QwConverter->SourceToUI(text + folder), mtError, {mbOK});
  return "";
}

void TfrmVRPreview::ReportFailedWrite(const std::string& fileName, const std::string& reason) {
  std::string text = "文件写入失败："_gb + fileName;
  if (!reason.empty()) text += "\r\r" + reason;
  MessageDlg(QwConverter->SourceToUI(text), mtError, {mbOK});
}

void TfrmVRPreview::ExportPages(int kind) {
  TfrmVRBaseFmt* format = Format();
  if (format == nullptr) return;
  const std::string folder = ExportFolder();
  if (folder.empty()) return;
  // The time is taken once, so all pages of one export share the same beginning of the name.
  const std::string base = folder + "\\" + format->ProgramId + "_" + FormatDateTime("yyyymmddhhnnss", Now());
  const int page = QRPreview->PageNumber();
  const bool half = format->QuickRep1->PageStyle() == qrPageStyleHalf;
  // In half style one preview page holds two report pages: preview page 3 covers 5 and 6. The
  // limit to PageCount leaves only 5 when the report ends there.
  const int first = half ? 2 * page - 1 : page;
  const int last = std::min(half ? 2 * page : page, format->PageCount);
  std::vector<std::string> written;
  for (int n = first; n <= last; ++n) {
    // The page number is appended with three digits, so page 5 ends in 005.
    std::string name = base + IntToZeroStr(3, n);
    if (format->SavePageAsPicture(name, kind, n))
      written.push_back(name);
    else
      ReportFailedWrite(name, format->LastPictureError);
  }
  // Each failure has been reported by now, so there is nothing left to offer for opening.
  if (written.empty()) return;
  std::string text;
  // The message names the shared beginning only, not the page number of each file.
  FormatLangMsg(LangController->DesignType(), kSinglePackage, "sOpenDoc", text, {Variant(base)}, "转出文件为：%s"_gb);
  text += "\r\r" + "是否打开文件？"_gb;
  if (MessageDlg(QwConverter->SourceToUI(text), mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  for (const std::string& file : written) ShellOpen(file);
}
