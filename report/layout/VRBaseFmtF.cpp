/*
 * Runs a voucher report's print form from creation to output: it connects two client data sets to
 * the option form's server, generates pages behind a progress window, then previews or prints
 * them. The owner must be the option form, because the server object and the send settings are
 * read from it. Report events count pages and reset the send registry for each generation. While a
 * print generates, requests to raise print counts are queued and sent only after the printer has
 * taken the pages. Text passes through one shared converter between the database, source and
 * interface encodings.
 */
#include "report/layout/VRBaseFmtF.h"

#include "foundation/HalvorantINI.h"
#include "foundation/LibStrs.h"
#include "platform/automation/Automation.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sqlbuilder/VRSQLBuilder.h"
#include "report/layout/VRPreviewF.h"
#include "report/options/BaseGene.h"
#include "report/options/VRBaseOptF.h"

// Ties each name string to a member, so forms and stored formats can refer to handlers and
// components by text. Renaming a member in C++ is harmless, but changing a string breaks whatever
// still names it.
QX_PUBLISHED(TfrmVRBaseFmt) {
  p.Method<&TfrmVRBaseFmt::FormCreate>("FormCreate");
  p.Method<&TfrmVRBaseFmt::FormDestroy>("FormDestroy");
  p.Method<&TfrmVRBaseFmt::FormClose>("FormClose");
  p.Method<&TfrmVRBaseFmt::FormKeyDown>("FormKeyDown");
  p.Method<&TfrmVRBaseFmt::QuickRep1BeforePrint>("QuickRep1BeforePrint");
  p.Method<&TfrmVRBaseFmt::QuickRep1StartPage>("QuickRep1StartPage");
  p.Method<&TfrmVRBaseFmt::QuickRep1Preview>("QuickRep1Preview");
  p.Method<&TfrmVRBaseFmt::DreamDesigner1LoadChanges>("DreamDesigner1LoadChanges");
  p.Method<&TfrmVRBaseFmt::DreamDesigner1SaveChanges>("DreamDesigner1SaveChanges");
  p.Method<&TfrmVRBaseFmt::nuSaveClick>("nuSaveClick");
  p.Method<&TfrmVRBaseFmt::nuSaveAsClick>("nuSaveAsClick");
  p.Method<&TfrmVRBaseFmt::nuSaveLocClick>("nuSaveLocClick");
  p.Method<&TfrmVRBaseFmt::nuLoadLocClick>("nuLoadLocClick");
  // Stored formats name these as handlers of their controls; bound through the
  // virtual slot, so a layout's override applies.
  p.Method<&TfrmVRBaseFmt::OnAsteriskPrint>("OnAsteriskPrint");
  p.Method<&TfrmVRBaseFmt::BindOnPrint>("BindOnPrint");
  p.Method<&TfrmVRBaseFmt::OnDatePrint>("OnDatePrint");
  p.Method<&TfrmVRBaseFmt::OnPercentPrint>("OnPercentPrint");
  p.Method<&TfrmVRBaseFmt::OnChinesePrint>("OnChinesePrint");
  p.Method<&TfrmVRBaseFmt::OnDictionaryPrint>("OnDictionaryPrint");
  p.Method<&TfrmVRBaseFmt::OnBarCodeInvalidChar>("OnBarCodeInvalidChar");
  p.Field("QuickRep1", &TfrmVRBaseFmt::QuickRep1);
  p.Field("qrLostFocus", &TfrmVRBaseFmt::qrLostFocus);
  p.Field("ClientDataSet1", &TfrmVRBaseFmt::ClientDataSet1);
  p.Field("ClientDataSet2", &TfrmVRBaseFmt::ClientDataSet2);
  p.Field("dsBarCode", &TfrmVRBaseFmt::dsBarCode);
  p.Field("PopupMenu1", &TfrmVRBaseFmt::PopupMenu1);
  p.Field("memoChCapital", &TfrmVRBaseFmt::memoChCapital);
  p.Field("DreamDesigner1", &TfrmVRBaseFmt::DreamDesigner1);
  p.Field("SQLReBuilder", &TfrmVRBaseFmt::SQLReBuilder);
  p.Field("ShowObjectInsp1", &TfrmVRBaseFmt::ShowObjectInsp1);
  p.Field("mnuDOCtoEMF", &TfrmVRBaseFmt::mnuDOCtoEMF);
  p.Field("N1", &TfrmVRBaseFmt::N1);
  p.Field("nuAlignToGrid", &TfrmVRBaseFmt::nuAlignToGrid);
  p.Field("nuBringToFront", &TfrmVRBaseFmt::nuBringToFront);
  p.Field("nuSendToBack", &TfrmVRBaseFmt::nuSendToBack);
  p.Field("N5", &TfrmVRBaseFmt::N5);
  p.Field("nuAlignSelected", &TfrmVRBaseFmt::nuAlignSelected);
  p.Field("nuSize", &TfrmVRBaseFmt::nuSize);
  p.Field("sss1", &TfrmVRBaseFmt::sss1);
  p.Field("miDel", &TfrmVRBaseFmt::miDel);
  p.Field("N2", &TfrmVRBaseFmt::N2);
  p.Field("nuSave", &TfrmVRBaseFmt::nuSave);
  p.Field("nuSaveAs", &TfrmVRBaseFmt::nuSaveAs);
  p.Field("nuSaveLoc", &TfrmVRBaseFmt::nuSaveLoc);
  p.Field("nuLoadLoc", &TfrmVRBaseFmt::nuLoadLoc);
  p.Method<&TfrmVRBaseFmt::DreamDesigner1ActiveChanged>("DreamDesigner1ActiveChanged");
  p.Method<&TfrmVRBaseFmt::DreamDesigner1DragOver>("DreamDesigner1DragOver");
  p.Method<&TfrmVRBaseFmt::DreamDesigner1DragDrop>("DreamDesigner1DragDrop");
  p.Method<&TfrmVRBaseFmt::DreamDesigner1DeleteComponent>("DreamDesigner1DeleteComponent");
  p.Method<&TfrmVRBaseFmt::DreamDesigner1ShowProperty>("DreamDesigner1ShowProperty");
  p.Method<&TfrmVRBaseFmt::PopupMenu1Popup>("PopupMenu1Popup");
  p.Method<&TfrmVRBaseFmt::miDelClick>("miDelClick");
  p.Method<&TfrmVRBaseFmt::ShowObjectInsp1Click>("ShowObjectInsp1Click");
  p.Method<&TfrmVRBaseFmt::mnuDOCtoEMFClick>("mnuDOCtoEMFClick");
  p.Method<&TfrmVRBaseFmt::nuAlignToGridClick>("nuAlignToGridClick");
  p.Method<&TfrmVRBaseFmt::nuBringToFrontClick>("nuBringToFrontClick");
  p.Method<&TfrmVRBaseFmt::nuSendToBackClick>("nuSendToBackClick");
  p.Method<&TfrmVRBaseFmt::nuAlignSelectedClick>("nuAlignSelectedClick");
  p.Method<&TfrmVRBaseFmt::nuSizeClick>("nuSizeClick");
  p.Method<&TfrmVRBaseFmt::sss1Click>("sss1Click");
}

namespace {

constexpr const char* kAlertLog = "VRBASE";

// Being noreturn, it lets callers use the option form straight after their null check without
// another branch.
[[noreturn]] void NoOwnerFailure() {
  throw EInvalidOperation("The print-format form has no option form");
}

// A null or closed data set, an absent field and an empty value all give "", so callers cannot
// tell these cases apart.
std::string FieldText(TDataSet* data, const std::string& name) {
  if (data == nullptr || !data->Active()) return "";
  TField* field = data->FindField(name);
  return field ? field->AsString() : "";
}

}  // namespace

TfrmVRBaseFmt::TfrmVRBaseFmt(TComponent* owner) : TQWForm(owner) {}

// FormDestroy sets both pointers to null after deleting them, so these deletes do nothing if it
// ran first and release the objects if it did not.
TfrmVRBaseFmt::~TfrmVRBaseFmt() {
  delete SendRegistry;
  delete ExtNames;
}

// ---- life cycle -------------------------------------------------------------------

void TfrmVRBaseFmt::FormCreate(TObject* sender) {
  TQWForm::FormCreate(sender);
  // Sets DBKind, which ConnectData later tests to decide whether printed texts need conversion.
  InitLanguage();
  ClientDataSet1->Close();
  // Deleting before the new keeps a repeated FormCreate from leaking; the pointer starts as null,
  // so the first run deletes nothing. ExtNames below follows the same pattern.
  delete SendRegistry;
  SendRegistry = new TSendRegistry();
  THalvorantIniC ini;
  RootDir = ini.InstallPath;
  SendMode = 0;
  Dpi = 96;
  ConvPicDialog = nullptr;
  SendOutDialog = nullptr;
  KeepPageOffsetX = KeepPageOffsetY = true;
  TStrings* words = memoChCapital->Lines();
  // Exactly 20 slots are filled whatever the memo holds: with 18 lines, slots 18 and 19 become ""
  // instead of reading past the end.
  for (int i = 0; i < 20; ++i) MoneyWords[i] = i < words->Count() ? words->Strings(i) : "";
  MoneyWords[15] = Trim(MoneyWords[15]);
  delete ExtNames;
  ExtNames = new TStringList();
  // Adds insertion to the actions the designer already allows; assigning the new set alone would
  // drop the others.
  DreamDesigner1->SetAllowedActions(DreamDesigner1->AllowedActions() + TAllowedActions{atInsert});
}

void TfrmVRBaseFmt::FormDestroy(TObject*) {
  delete SendRegistry;
  SendRegistry = nullptr;
  delete ExtNames;
  ExtNames = nullptr;
}

void TfrmVRBaseFmt::FormClose(TObject*, TCloseAction& action) {
  // Without SaveOk the action stays as the caller set it, so the form is freed on close only once
  // that flag is true.
  if (SaveOk) action = caFree;
}

void TfrmVRBaseFmt::InitLanguage() {
  // Only an owned form has its captions converted, but the two kinds below are read in either
  // case.
  if (Owner() != nullptr) ConvertLanguage();
  UIKind = QwConverter->UIKind();
  DBKind = QwConverter->DBKind();
}

// Gives null for an owner of another class as well as for no owner, so callers must test the
// result.
TfrmBaseGene* TfrmVRBaseFmt::OptionForm() const { return dynamic_cast<TfrmBaseGene*>(Owner()); }

TfrmVRBaseOpt* TfrmVRBaseFmt::VoucherOptionForm() const { return dynamic_cast<TfrmVRBaseOpt*>(Owner()); }

// ---- the format's name and the hand-over ------------------------------------------

void TfrmVRBaseFmt::SetFormatName(const std::string& name) { FormatName = name; }

void TfrmVRBaseFmt::SetSQLBuilderEnabled(bool enabled) { SQLReBuilder->SetEnabled(enabled); }

// SysValues and CompanyLines are taken as plain pointers and never deleted here, so the lists must
// outlive this form's use of them.
void TfrmVRBaseFmt::HandOver(const TFormatHandOver& values) {
  SendMode = values.SendMode;
  ProgramId = values.ProgramId;
  CompanyId = values.CompanyId;
  Database = values.Database;
  UserId = values.UserId;
  DateType = values.DateType;
  DateSeparator = values.DateSeparator;
  SysValues = values.SysValues;
  CompanyLines = values.CompanyLines;
  Validator = values.Validator;
  Counter = values.Counter;
}

void TfrmVRBaseFmt::SetReportTitle(const std::string& title) {
  QuickRep1->SetReportTitle(title);
  // A new title is unconverted text, so the flag is cleared and the next preview or print converts
  // it once.
  titleConverted_ = false;
}

int TfrmVRBaseFmt::ReportPrinterIndex() const { return QuickRep1->PrinterSettings()->PrinterIndex(); }

void TfrmVRBaseFmt::SetReportPrinterIndex(int index) { QuickRep1->PrinterSettings()->SetPrinterIndex(index); }

void TfrmVRBaseFmt::SetKeepPageOffset(bool keepX, bool keepY) {
  KeepPageOffsetX = keepX;
  KeepPageOffsetY = keepY;
}

// ---- data -------------------------------------------------------------------------

void TfrmVRBaseFmt::ConnectData() {
  TfrmBaseGene* options = OptionForm();
  if (options == nullptr) NoOwnerFailure();
  // ServerObject returns this stored member, so it is refreshed here before counts or SQL go to
  // the server.
  options->AppServer = options->MainMidas->AppServer();
  ClientDataSet1->SetRemoteServer(options->MainMidas);
  ClientDataSet1->SetProviderName("Provider1");
  ClientDataSet2->SetRemoteServer(options->MainMidas);
  ClientDataSet2->SetProviderName("Provider2");
  // With ckNone there is nothing to convert, and the texts keep the handlers they have.
  if (DBKind != ckNone) BindTextConversion();
  dsBarCode->SetDataSet(ClientDataSet1);
}

signed char TfrmVRBaseFmt::OpenData(const Variant&) { return 0; }

void TfrmVRBaseFmt::BindTextConversion() {
  const TMethod convert = MakeMethod<&TfrmVRBaseFmt::OnConvertPrint>(this);
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* text = dynamic_cast<TQRDBText*>(Components(i));
    if (text == nullptr) continue;
    // An ID text is tested first because it also passes as a plain data text. With items it is
    // left alone, even when it has no handler; without items it gets the conversion, replacing any
    // handler it had. Other data texts are bound only when they have none.
    if (auto* id = dynamic_cast<TQRDBIDText*>(text)) {
      if (id->Items()->Count() == 0) id->OnPrint = convert;
    } else if (!text->OnPrint.Assigned()) {
      text->OnPrint = convert;
    }
  }
}

void TfrmVRBaseFmt::OnConvertPrint(TObject*, std::string& value) {
  Variant converted;
  ConvertTextTo(DBKind, Variant(value), converted);
  value = VarToStr(converted);
}

// ---- report events ------------------------------------------------------------------

void TfrmVRBaseFmt::QuickRep1BeforePrint(TQuickRep*, bool&) {
  // Preview and print each generate the pages afresh, so both are reset here; otherwise the second
  // run would register pages twice and number them on from the first.
  SendRegistry->Clear();
  PageCount = 0;
}

// Counting at page start makes PageCount the 1-based number of the page being built: 0 becomes 1
// on the first page. RegisterSendPage stores that number.
void TfrmVRBaseFmt::QuickRep1StartPage(TQuickRep*) { ++PageCount; }

void TfrmVRBaseFmt::QuickRep1Preview(TObject* sender) {
  // The progress window exists only during PrepareReport; outside it the pointer is null and the
  // event is ignored.
  if (ProgressForm != nullptr) ProgressForm->SetPrinter(dynamic_cast<TQRPrinter*>(sender));
}

// ---- generation, preview and print ------------------------------------------------

bool TfrmVRBaseFmt::GeneratePages() {
  TQRPrinter* printer = QuickRep1->QRPrinter();
  // With a preview handler bound, Preview raises the event that connects the progress window.
  // Without one, the handler is called by hand first, so the window still gets its printer before
  // Prepare runs.
  if (QuickRep1->OnPreview.Assigned()) {
    QuickRep1->Preview();
  } else {
    QuickRep1Preview(printer);
    QuickRep1->Prepare();
  }
  return !printer->Cancelled() && printer->Status() == mpFinished;
}

bool TfrmVRBaseFmt::PrepareReport() {
  // Read before the progress window is shown, since showing it changes the active form.
  TCustomForm* active = Screen->ActiveForm();
  const TTaskWindowList disabled = DisableTaskWindows(dynamic_cast<TCustomForm*>(Owner()));
  bool finished = false;
  // Used on both the normal and the exception path. Windows are enabled before focus is set,
  // because a disabled window cannot take it, and ProgressForm is nulled so later report events do
  // not reach a freed window.
  auto restore = [&] {
    EnableTaskWindows(disabled);
    if (ProgressForm != nullptr) ProgressForm->Free();
    ProgressForm = nullptr;
    // The remembered form may have been destroyed during generation, so its pointer is looked up
    // among the live forms before it is used.
    for (int i = 0; active != nullptr && i < Screen->FormCount(); ++i)
      if (Screen->Forms(i) == active && active->CanFocus()) active->SetFocus();
  };
  try {
    // Must exist before GeneratePages, which hands it the report's printer.
    ProgressForm = CreateForm<TQRProgressForm>(this);
    ProgressForm->Show();
    finished = GeneratePages();
    ProgressForm->Hide();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  TQRPrinter* printer = QuickRep1->QRPrinter();
  // The printer is asked again because layouts can override GeneratePages; a true result from an
  // override does not hide a cancelled or unfinished run.
  return finished && !printer->Cancelled() && printer->Status() == mpFinished;
}

void TfrmVRBaseFmt::ConvertTitleOnce() {
  // Preview followed by print reaches this twice; converting text that is already converted could
  // garble it.
  if (titleConverted_) return;
  QuickRep1->SetReportTitle(ConvertText(QuickRep1->ReportTitle()));
  titleConverted_ = true;
}

bool TfrmVRBaseFmt::ShowPreview() {
  if (!PrepareReport()) return false;
  auto* preview = CreateForm<TfrmVRPreview>(this);
  std::vector<TMenuItem*> items;
  // Clears preview_ first so Preview() never returns a freed form. The menu items are owned by
  // this form, not by the preview, so without the deletes they would pile up with each preview.
  auto release = [&] {
    preview_ = nullptr;
    for (TMenuItem* item : items) delete item;
    preview->Free();
  };
  try {
    preview->ShownReport = QuickRep1;
    preview->QRPreview->SetQRPrinter(QuickRep1->QRPrinter());
    preview->SetZoom(100);
    preview->GotoPage(1);
    preview->BringToFront();
    ShowSendButtons(*preview);
    // Depends on ShowSendButtons having set the button; the fax object is not created when fax is
    // not offered.
    if (preview->btnFax->Enabled()) FillFaxServers(*preview, items);
    preview->ConvertLanguage();
    ConvertTitleOnce();
    // Set only once the setup has succeeded; ShowModal then blocks until the user closes the
    // window, and release clears it.
    preview_ = preview;
    QuickRep1->QRPrinter()->SetShowingPreview(true);
    preview->ShowModal();
  } catch (...) {
    release();
    throw;
  }
  release();
  return true;
}

void TfrmVRBaseFmt::ShowSendButtons(TfrmVRPreview& preview) {
  // SendMode is read as bits: 1 offers e-mail, 2 fax, 3 both. The test above zero matters because
  // a negative number such as -1 has both bits set.
  const bool email = SendMode > 0 && (SendMode & 1) != 0;
  const bool fax = SendMode > 0 && (SendMode & 2) != 0;
  preview.btnEmail->SetEnabled(email);
  preview.btnEmail->SetVisible(email);
  preview.btnFax->SetEnabled(fax);
  preview.btnFax->SetVisible(fax);
}

// One menu item per fax server of the fax server object; without the object neither
// send button can be used.
void TfrmVRBaseFmt::FillFaxServers(TfrmVRPreview& preview, std::vector<TMenuItem*>& items) {
  Variant server;
  try {
    // Only a failure to create the object is handled here; errors from the later calls pass to
    // ShowPreview, which releases the preview and items.
    server = Variant(CreateOleObject("RIDIDI.APP"));
  } catch (const EOleError&) {
    preview.btnEmail->SetEnabled(false);
    preview.btnFax->SetEnabled(false);
    return;
  }
  OleCall(server, "RefreshFaxServerInfo");
  const int count = OleGet(server, "FaxServerCount").AsInteger();
  for (int i = 0; i < count; ++i) {
    auto* item = new TMenuItem(this);
    // Recorded at once, so the item is still deleted if a call below throws.
    items.push_back(item);
    // The index goes in, and the two empty strings receive the results. If they come back as
    // "Main" and "srv1", the caption reads "Main(srv1)"; only the first part is converted.
    std::vector<Variant> args = {Variant(i), Variant(std::u16string()), Variant(std::u16string())};
    OleCall(server, "GetFaxServerInfo", args);
    Variant name;
    ConvertTextTo(UIKind, Variant(VarToStr(args[1])), name);
    item->SetCaption(VarToStr(name) + "(" + VarToStr(args[2]) + ")");
    item->OnClick = MakeMethod<&TfrmVRPreview::FaxMenuItemClick>(&preview);
    preview.PopupMenuSendFax->Items()->Add(item);
  }
}

// Generates with the count requests held (from none) until the output is out.
bool TfrmVRBaseFmt::PrepareHoldingCounts() {
  heldCounts_.clear();
  holdCounts_ = true;
  bool generated = false;
  try {
    generated = PrepareReport();
  } catch (...) {
    // If the flag stayed set, later count requests would be queued and not sent.
    holdCounts_ = false;
    heldCounts_.clear();
    throw;
  }
  holdCounts_ = false;
  return generated;
}

// The title is converted before generation so that the pages carry it. Held counts are dropped if
// generation or printing fails. A false result can also mean that the pages were printed but a
// count was not raised.
bool TfrmVRBaseFmt::PrintReport() {
  ConvertTitleOnce();
  const bool generated = PrepareHoldingCounts();
  if (!generated || !PrintGenerated()) {
    heldCounts_.clear();
    return false;
  }
  return SendHeldPrintCounts();
}

// The generated pages on the report's printer; a failure is told to the user.
bool TfrmVRBaseFmt::PrintGenerated() {
  try {
    QuickRep1->QRPrinter()->Print(*QuickRep1->PrinterSettings());
    return true;
  } catch (const Exception& failure) {
    WriteAlertLog(kAlertLog, "PrintReport: " + failure.Message(), "D");
    MessageDlg(QwConverter->SourceToUI(failure.Message()), mtError, {mbOK});
    return false;
  }
}

// The print is out: the counts of its documents rise. A request that fails fails the
// run, after the others were sent; the output stays.
bool TfrmVRBaseFmt::SendHeldPrintCounts() {
  std::vector<Variant> held;
  // Swapping empties the member before any call goes out, so a request cannot be sent again by a
  // later print.
  held.swap(heldCounts_);
  std::string failure;
  for (const Variant& params : held) {
    try {
      SendPrintCount(params);
    } catch (const Exception& e) {
      // Keeps the first message only: if requests 2 and 3 of 4 fail, 1 and 4 are still sent and
      // the user sees the error of 2.
      if (failure.empty()) failure = e.Message();
    }
  }
  if (failure.empty()) return true;
  WriteAlertLog(kAlertLog, "UpdatePrintCount: " + failure, "D");
  MessageDlg(QwConverter->SourceToUI(failure), mtError, {mbOK});
  return false;
}

// For a layout whose GeneratePages runs twice: without this between the passes, each document's
// request would be queued twice.
void TfrmVRBaseFmt::DropHeldPrintCounts() { heldCounts_.clear(); }

// ---- application server -------------------------------------------------------------

Variant TfrmVRBaseFmt::ServerObject() const {
  TfrmBaseGene* options = OptionForm();
  if (options == nullptr) NoOwnerFailure();
  return options->AppServer;
}

// Zero is returned both in preview and when the request is merely queued, so it does not show that
// a count was raised. In send mode nothing is held, and the request goes out at once.
int TfrmVRBaseFmt::UpdatePrintCount(const Variant& params) {
  if (RunMode == 0) return 0;
  if (holdCounts_) {
    heldCounts_.push_back(params);
    return 0;
  }
  return SendPrintCount(params);
}

int TfrmVRBaseFmt::SendPrintCount(const Variant& params) {
  std::vector<Variant> args = {params};
  return OleCall(ServerObject(), "UpdatePrintCount", args).AsInteger();
}

int TfrmVRBaseFmt::RunFreeSQL(const std::string& sql) {
  std::vector<Variant> args = {Variant(sql)};
  return OleCall(ServerObject(), "RunFreeSQL", args).AsInteger();
}

void TfrmVRBaseFmt::CallServerMethod(const std::string& name, const Variant& params, Variant& result) {
  TfrmBaseGene* options = OptionForm();
  if (options == nullptr) NoOwnerFailure();
  // A copy, because the parameters are const here while the option form's call takes a variable of
  // its own.
  Variant request = params;
  options->GetCounterValue(name, request, result);
}

void TfrmVRBaseFmt::GetParamValue(const std::string& name, std::string& value) const {
  // Before HandOver supplies the list, every name gives "", the same as a name the list does not
  // hold.
  value = SysValues != nullptr ? SysValues->Values(name) : "";
}

// ---- conversion ---------------------------------------------------------------------

void TfrmVRBaseFmt::ConvertText(const Variant& value, Variant& result) const { QwConverter->SourceToUI(value, result); }

std::string TfrmVRBaseFmt::ConvertText(const std::string& value) const { return QwConverter->SourceToUI(value); }

void TfrmVRBaseFmt::ConvertTextTo(TConvertKind kind, const Variant& value, Variant& result) const {
  QwConverter->ConvertVariant(kind, value, result);
}

// The opposite direction to ConvertText: interface text goes back to the source encoding before it
// is stored.
void TfrmVRBaseFmt::ConvertForStore(const Variant& value, Variant& result) const {
  QwConverter->UIToSource(value, result);
}

// ---- send registry ------------------------------------------------------------------

void TfrmVRBaseFmt::RegisterSendPage(const std::string& table, const std::string& condition) {
  TfrmVRBaseOpt* options = VoucherOptionForm();
  // Pages are registered only when SendMode is exactly 1 or 2 and the owner is a voucher option
  // form; otherwise the call does nothing.
  if (options == nullptr || (SendMode != 1 && SendMode != 2)) return;
  std::string key, address;
  // With a key field, the receiver comes from the current record, so it can change from page to
  // page. Without one, the text typed in the option form serves as both key and address, and the
  // pages share one receiver.
  if (!options->SendKeyField.empty()) {
    key = FieldText(ClientDataSet1, options->SendKeyField);
    address = FieldText(ClientDataSet1, options->SendAddressField);
  } else {
    key = address = options->edtFaxEmailData->GetText();
  }
  // The address goes into the e-mail argument for mode 1 and the fax argument for mode 2; the
  // other stays empty.
  if (SendMode == 1)
    AddReceiverPage(table, options->SendStatusField, PageCount, address, "", key, condition);
  else
    AddReceiverPage(table, options->SendStatusField, PageCount, "", address, key, condition);
}

void TfrmVRBaseFmt::AddReceiverPage(const std::string& table, const std::string& countColumn, int page,
                                    const std::string& email, const std::string& faxNumber, const std::string& key,
                                    const std::string& condition) {
  // The entry is filled by position, and its last three values are all strings, so swapping them
  // would compile and go unnoticed.
  SendRegistry->AddPage(key, email, faxNumber, TSendEntry{page, table, countColumn, condition});
}

// ---- hooks of the features that fill them ---------------------------------------------

void TfrmVRBaseFmt::BeforeDesign() {}
void TfrmVRBaseFmt::HideBuilderColumns() {}
