#pragma once
// Unit VRBaseFmtF: TfrmVRBaseFmt, the print-format form, the base of every print layout
// of a voucher report. It holds one band report (QuickRep1) over a client data set of
// the application server, and the services the option form and the layouts call:
// connecting the data, generating the pages with a progress window, preview and print,
// print counts, free SQL, the company's system values and text conversion.
//
// The option form (its owner) creates one for a run and reaches it through IVRFormat.
// Storage of formats, the run-time designer, the print-time formatters, page pictures
// and the send-out are hooks here.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/QWForm.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/designer/DreamDesigner.h"
#include "platform/qrep/QRCtrls.h"
#include "platform/qrep/QRPrgres.h"
#include "platform/qrep/QuickRpt.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "report/layout/VRBaseFmtSend.h"
#include "report/options/VRFormatIntf.h"

struct TFormReadPolicy;
class TfrmBaseGene;
class TfrmVRBaseOpt;
class TfrmVRPreview;
class TfrmVRConvPic;
class TfrmVRSendOut;
class TVRSQLBuilder;
class TVRFieldProp;
class TVRRelationTable;
class TfrmEmailSubject;

class TfrmVRBaseFmt : public TQWForm, public IVRFormat {
  QX_CLASS(TfrmVRBaseFmt, TQWForm)
  explicit TfrmVRBaseFmt(TComponent* owner);
  ~TfrmVRBaseFmt() override;

  // ---- virtual operations, in slot order
  // The formatter of totals (text type 4); prints the value as it is here.
  virtual void OnAsteriskPrint(TObject* sender, std::string& value);
  // ClientDataSet1 and ClientDataSet2 on the option form's connection.
  void ConnectData() override;
  // 1 rows found, 0 none, -1 failure; layouts override it (0 here).
  signed char OpenData(const Variant& sql) override;
  // A printed database value converted for the interface.
  virtual void OnConvertPrint(TObject* sender, std::string& value);
  virtual void AmountToChinese(const std::string& value, std::string& words);
  virtual void FourDigitsToChinese(const std::string& digits, std::string& words);
  virtual void GetExtConditionValues(std::string& text);
  // Called when design starts.
  virtual void BeforeDesign();
  bool CheckSQLInfo(const TSQLParts& parts) override;
  bool IsSQLNull() override;
  void SetSQLInfo(const TSQLParts& parts, bool mode) override;
  void InitVRInfo(const std::string& programId, const std::string& userId, const std::string& mainTable,
                  const std::string& database, const std::string& companyId) override;
  void RunJoinDesigner() override;
  // Set up an extension component just created, named with the builder's next number.
  virtual void SetupExtBarcode(const std::string& fieldName, const std::string& hint, std::string& compName,
                               TComponent*& component);
  virtual void SetupExtDBText(const std::string& fieldName, const std::string& hint, std::string& compName,
                              TComponent*& component);
  virtual void SetupExtLabel(const std::string& fieldName, const std::string& hint, std::string& compName,
                             TComponent*& component);
  virtual void GetDBTextFieldList(TComponent*& owner, std::string& text);
  void ApplyExtendedSQL(const Variant& sql, Variant& result) override;
  // Binds the print event of a TQWQRDBText by its text type; other senders are ignored.
  virtual void BindOnPrint(TObject* sender);

  // ---- hooks of pictures and send-out (their features fill them)
  virtual int GetFormatNameMaxLength();
  // Page pictures (VRBaseFmtPictures.cpp). Writes page Page (1-based, counted as the
  // report counts its pages) as a picture of Kind (0 BMP, 1 JPEG, 2 GIF, 3 PDF) at Dpi;
  // FileName gets its extension. False, with the reason in LastPictureError, when
  // nothing was written.
  virtual bool SavePageAsPicture(std::string& fileName, int kind, int page);
  // Pages 1 to PageCount as FilePrefix and the page number with leading zeros, under
  // the progress dialog; True when every page was written and the run not cancelled.
  bool SaveAllPagesAsPictures(const std::string& filePrefix, int kind) override;
  // Kind 1 ".jpg", 2 ".gif" added to FileName and written; 0 success, -1 for another
  // kind, a name over 250 characters or a failed write.
  int CallBmpToFile(const TBitmap& bitmap, int kind, std::string& fileName);
  // Way 1 e-mail, 2 fax. True when a send was started.
  virtual bool SendOut(int way, int kind, const std::string& faxServer);

  // ---- send-out (VRBaseFmtSend.cpp)
  void SendByEmail(int kind);
  void SendByFax(int kind, const std::string& serverAddress);
  // Writes the pictures of one receiver's entries into Files; False when a page could
  // not be written or the user cancelled (Files then deleted and empty).
  bool BuildReceiverAttachments(const std::vector<TSendEntry>& entries, const std::string& base, int kind,
                                TStringList* files);
  // The base name of the send's picture files, in a private folder of the send.
  void MakeTempFileBase(std::string& base);
  // One row of the send log; `failed` tells this receiver's outcome.
  void WriteSendLog(const std::string& text, bool failed);

  // ---- IVRFormat
  TCustomForm& FormatForm() override { return *this; }
  // The stored format of that name loads when the designer's posted load message is
  // delivered (a form created with an owner posts it).
  void SetFormatName(const std::string& name) override;
  void HandOver(const TFormatHandOver& values) override;
  void SetReportTitle(const std::string& title) override;
  int ReportPrinterIndex() const override;
  void SetReportPrinterIndex(int index) override;
  bool SQLBuilderInUse() override;
  void HideBuilderColumns() override;
  void SetRunMode(int mode) override { RunMode = mode; }
  // Generates the pages and shows them; False when the generation did not finish.
  bool ShowPreview() override;
  // Generates again in print mode and prints; False when cancelled or not printed.
  bool PrintReport() override;
  void SetDpi(int value) override { Dpi = value; }
  // Generates every page with the progress window; True when finished, not cancelled.
  bool PrepareReport() override;
  void SetKeepPageOffset(bool keepX, bool keepY) override;
  // The builder's switch for this session; a stored format never carries it.
  void SetSQLBuilderEnabled(bool enabled) override;
  const TQRPage& ReportPage() const override { return *QuickRep1->Page(); }

  // ---- services
  void StartDesign(bool active) override;
  // Raises a document's print count ([table, count column, condition]); nothing in
  // preview mode. While a print generates, the requests are held until the job is done.
  int UpdatePrintCount(const Variant& params);
  int RunFreeSQL(const std::string& sql);
  void CallServerMethod(const std::string& name, const Variant& params, Variant& result);
  void GetParamValue(const std::string& name, std::string& value) const;
  void ConvertText(const Variant& value, Variant& result) const;
  void ConvertTextTo(TConvertKind kind, const Variant& value, Variant& result) const;
  void ConvertForStore(const Variant& value, Variant& result) const;
  std::string ConvertText(const std::string& value) const;
  void InitLanguage();
  // Every data text without a handler of its own prints through OnConvertPrint.
  void BindTextConversion();

  // The current page of a generation registered for sending under its receiver.
  void RegisterSendPage(const std::string& table, const std::string& condition);
  void AddReceiverPage(const std::string& table, const std::string& countColumn, int page, const std::string& email,
                       const std::string& faxNumber, const std::string& key, const std::string& condition);
  void CancelConversion() { Cancelled = true; }
  // The Cancel button of a progress dialog owned by a print-format form.
  static void CancelConversionOf(TComponent* Owner) {
    if (auto* format = dynamic_cast<TfrmVRBaseFmt*>(Owner)) format->CancelConversion();
  }

  // The option form that owns this form; null when it has none.
  TfrmBaseGene* OptionForm() const;
  TfrmVRBaseOpt* VoucherOptionForm() const;
  // The preview while it is shown.
  TfrmVRPreview* Preview() const { return preview_; }
  // The requests held for the print in hand.
  const std::vector<Variant>& HeldPrintCounts() const { return heldCounts_; }

  // ---- published handlers
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
  void QuickRep1BeforePrint(TQuickRep* sender, bool& printReport);
  void QuickRep1StartPage(TQuickRep* sender);
  void QuickRep1Preview(TObject* sender);
  // The designer's load event: the stored format and background; layouts extend it.
  void DreamDesigner1LoadChanges(TObject* sender, bool& handled);
  // Print-time formatters of the extension data texts (VRBaseFmtFormatters.cpp).
  void OnDatePrint(TObject* sender, std::string& value);
  void OnPercentPrint(TObject* sender, std::string& value);
  void OnChinesePrint(TObject* sender, std::string& value);
  void OnDictionaryPrint(TObject* sender, std::string& value);
  // The character put for one that a barcode cannot encode.
  void OnBarCodeInvalidChar(TObject* sender, std::string& replacement);
  // The same by the ordinal of the barcode's type: "00" for 7 and 22, "0" for 12, else " ".
  static std::string BarCodeReplacement(int typeOrdinal);

  // ---- format storage (VRBaseFmtStorage.cpp)
  void DreamDesigner1SaveChanges(TObject* sender, bool& handled);
  void nuSaveClick(TObject* sender);
  void nuSaveAsClick(TObject* sender);
  void nuSaveLocClick(TObject* sender);
  void nuLoadLocClick(TObject* sender);
  void SaveFormatToDB(TfrmVRBaseFmt* form, const std::string& classKey, const std::string& name);
  void LoadFormatFromDB(TfrmVRBaseFmt* form, const std::string& classKey, const std::string& name);
  void SaveFormatToLocal(const std::string& name);
  bool AskFormatName(std::string& name, const std::string& caption, const std::string& prompt);
  void GetFormatClassName(const std::string& name, std::string& classKey) const;
  // False, and no file name, for a name that cannot name a file of the format folder.
  bool GetLocalFormatFileName(const std::string& name, std::string& fileName) const;
  // '' unless the interface is Big5, or for a name that cannot name a file there.
  void GetBackgroundFileName(std::string& fileName) const;
  // The lines a stored format keeps of this form's design; SizeKB of the whole text.
  std::vector<std::string> StoredFormatLines(int& sizeKB);
  // Reads a stored text (database row or local file) into this form, all or nothing;
  // "Open Error" tells why a text was not read. True when it was.
  bool LoadFormatText(const std::string& text);
  void CollectExtComponentNames(const std::string& text, TStringList& names) const;
  void MarkExtComponents(std::vector<std::string>& lines) const;
  // What a stored text may do to this form.
  const TFormReadPolicy& FormatReadPolicy() const;
  // Handlers of this layout class (and its ancestors) that stored formats may bind.
  static void RegisterPrintHandlers(TClass layout, std::initializer_list<const char*> names);
  bool IsPrintHandler(std::string_view name) const;
  bool DesignerActive() const { return DreamDesigner1 != nullptr && DreamDesigner1->Active(); }

  // ---- the designer and the extension fields (VRBaseFmtDesign.cpp)
  void DreamDesigner1ActiveChanged(TObject* sender);
  void DreamDesigner1DragOver(TObject* sender, TObject* source, TComponent* target, int x, int y, TDragState state,
                              bool& accept);
  void DreamDesigner1DragDrop(TObject* sender, TObject* source, TComponent* target, int x, int y);
  void DreamDesigner1DeleteComponent(TObject* sender, TComponent* component);
  void DreamDesigner1ShowProperty(TObject* sender, TComponent* component);
  void CreateExtComponent(TObject* sender, TObject* source, TComponent* target, int x, int y);
  void CanDropExtField(TObject* sender, TObject* source, bool& accept, TDragState state, int x, int y,
                       TComponent* target);
  void PopupMenu1Popup(TObject* sender);
  void miDelClick(TObject* sender);
  void ShowObjectInsp1Click(TObject* sender);
  void mnuDOCtoEMFClick(TObject* sender);
  void nuAlignToGridClick(TObject* sender);
  void nuBringToFrontClick(TObject* sender);
  void nuSendToBackClick(TObject* sender);
  void nuAlignSelectedClick(TObject* sender);
  void nuSizeClick(TObject* sender);
  void sss1Click(TObject* sender);
  // Switches off the extension components of `form` (the builder is not used).
  void DisableExtComponents(TComponent* form);
  // The builder's relation table and field of those indexes; null when there is none.
  TVRRelationTable* GetRelationTable(int index) const;
  TVRFieldProp* GetFieldProp(int tableIndex, int fieldIndex) const;

  // ---- components of the form resource
  TQuickRep* QuickRep1 = nullptr;
  TQRLabel* qrLostFocus = nullptr;
  TClientDataSet* ClientDataSet1 = nullptr;
  TClientDataSet* ClientDataSet2 = nullptr;
  TDataSource* dsBarCode = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMemo* memoChCapital = nullptr;
  TDreamDesigner* DreamDesigner1 = nullptr;
  TVRSQLBuilder* SQLReBuilder = nullptr;
  TMenuItem *ShowObjectInsp1 = nullptr, *mnuDOCtoEMF = nullptr, *N1 = nullptr, *nuAlignToGrid = nullptr,
            *nuBringToFront = nullptr, *nuSendToBack = nullptr, *N5 = nullptr, *nuAlignSelected = nullptr,
            *nuSize = nullptr, *sss1 = nullptr, *miDel = nullptr, *N2 = nullptr, *nuSave = nullptr,
            *nuSaveAs = nullptr, *nuSaveLoc = nullptr, *nuLoadLoc = nullptr;

  // ---- fields
  std::string ProgramId, CompanyId, Database, UserId;
  int DateType = 0;
  std::string DateSeparator;
  TStringList* SysValues = nullptr;  // the option form's
  Variant Validator, Counter;
  TStringList* CompanyLines = nullptr;  // the option form's
  TQRProgressForm* ProgressForm = nullptr;
  TSendRegistry* SendRegistry = nullptr;
  std::string RootDir;
  std::string FormatName = "<New>";
  TfrmEmailSubject* SubjectDialog = nullptr;
  bool SaveOk = false, Saved = false;
  int NameMaxLength = 0;
  int PageCount = 0;
  bool SendFailed = false;
  int SendMode = 0;
  int Dpi = 0;
  TfrmVRConvPic* ConvPicDialog = nullptr;
  std::string LastPictureError;  // why the last picture was not written
  TfrmVRSendOut* SendOutDialog = nullptr;
  bool Cancelled = false;
  int RunMode = 0;  // 0 preview, 1 print, 2 send
  std::string BackgroundFile;
  TConvertKind UIKind = ckNone, DBKind = ckNone;
  bool KeepPageOffsetX = false, KeepPageOffsetY = false;
  std::string MoneyWords[20];
  TStringList* ExtNames = nullptr;

 protected:
  // Generates the pages into the report's printer object; True when finished. Layouts
  // that must generate twice override it.
  virtual bool GeneratePages();
  // The count requests of a generation whose pages are dropped.
  void DropHeldPrintCounts();
  // The option form's application server.
  Variant ServerObject() const;

 private:
  void ConvertTitleOnce();
  bool PrintGenerated();
  bool SendHeldPrintCounts();
  bool PrepareHoldingCounts();
  int SendPrintCount(const Variant& params);
  void FillFaxServers(TfrmVRPreview& preview, std::vector<TMenuItem*>& items);
  void ShowSendButtons(TfrmVRPreview& preview);
  // ---- send-out (VRBaseFmtSend.cpp)
  struct TSendTally;
  std::string AskSubject();
  void RaiseSentCounts(const TSendReceiver& receiver);
  void SendMailTo(const Variant& nameSpace, const TSendReceiver& receiver, const std::string& subject,
                  const std::string& base, int kind, TSendTally& tally);
  void FaxTo(const TSendReceiver& receiver, std::string& address, const std::string& base, int kind,
             TSendTally& tally);
  void TellSendOutcome(const TSendTally& tally);
  void FailReceiver(const std::string& key, const char* message, TSendTally& tally);
  void CompleteReceiver(const TSendReceiver& receiver, const char* message, TSendTally& tally);
  bool WriteReceiverPages(const TSendReceiver& receiver, const std::string& base, int kind, TStringList* files,
                          TSendTally& tally);
  void DeleteFiles(TStringList* files);

  friend class TFormatStorage;
  mutable std::shared_ptr<TFormReadPolicy> policy_;
  TfrmVRPreview* preview_ = nullptr;
  bool titleConverted_ = false;
  bool holdCounts_ = false;
  std::vector<Variant> heldCounts_;
  std::unique_ptr<TPrivateFolder> sendFolder_;  // while a send runs
};
