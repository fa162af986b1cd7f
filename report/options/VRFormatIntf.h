#pragma once
// What a voucher option form needs of the print-format form it opens for a run. The
// format forms lie in the layer above (report/layout) and implement this interface, so
// the option form creates them by class and reaches them only through it.
#include <string>

#include "platform/classes/Strings.h"
#include "platform/rtl/Variant.h"

class TCustomForm;
class TQRPage;

// The values the option form writes into a new format form, in this order.
struct TFormatHandOver {
  int SendMode = 0;
  std::string ProgramId, CompanyId, Database, UserId;
  int DateType = 1;               // 1 to 5, the date-format codes
  std::string DateSeparator = "/";
  TStringList* SysValues = nullptr;     // the option form's, shared
  TStringList* CompanyLines = nullptr;  // the option form's, shared
  Variant Validator, Counter;
};

// The six SQL parts as the SQL builder takes them.
struct TSQLParts {
  std::string Select, From, Join, Where, GroupBy, OrderBy;
};

class IVRFormat {
 public:
  virtual ~IVRFormat() = default;

  virtual TCustomForm& FormatForm() = 0;

  // Written first; the stored format loads while pending messages run.
  virtual void SetFormatName(const std::string& Name) = 0;
  virtual void HandOver(const TFormatHandOver& Values) = 0;
  virtual void SetReportTitle(const std::string& Title) = 0;
  virtual int ReportPrinterIndex() const = 0;
  virtual void SetReportPrinterIndex(int Index) = 0;

  virtual void ConnectData() = 0;
  // 1 rows found, 0 no rows, -1 failure.
  virtual signed char OpenData(const Variant& SQL) = 0;

  // The extended-column SQL builder.
  virtual bool SQLBuilderInUse() = 0;
  virtual bool CheckSQLInfo(const TSQLParts& Parts) = 0;
  virtual void SetSQLInfo(const TSQLParts& Parts, bool Mode) = 0;
  virtual void RunJoinDesigner() = 0;
  virtual void ApplyExtendedSQL(const Variant& SQL, Variant& Result) = 0;
  virtual void HideBuilderColumns() = 0;

  // The run: RunMode 0 preview, 1 print, 2 send. False when generation was cancelled
  // or printing failed.
  virtual void SetRunMode(int Mode) = 0;
  virtual bool ShowPreview() = 0;
  virtual bool PrintReport() = 0;
  virtual void SetDpi(int Dpi) = 0;
  virtual bool PrepareReport() = 0;
  virtual void SetKeepPageOffset(bool KeepX, bool KeepY) = 0;
  virtual bool SaveAllPagesAsPictures(const std::string& FilePrefix, int Kind) = 0;

  // Designing the format (the option form's designer button).
  virtual bool IsSQLNull() = 0;
  virtual void InitVRInfo(const std::string& ProgramId, const std::string& UserId, const std::string& MainTable,
                          const std::string& Database, const std::string& CompanyId) = 0;
  virtual void SetSQLBuilderEnabled(bool Enabled) = 0;
  virtual void StartDesign(bool Active) = 0;
  // The page of the format's report (paper, units, measures).
  virtual const TQRPage& ReportPage() const = 0;
};

// What a document option form hands to a voucher layout once its data are open, in
// this order: the document type and workflow sign-off, the header captions (0 voucher
// name, 1 print date as YYYYMMDD), the every-page switches and the note and sign-off
// lines. A format form that is a voucher layout implements it beside IVRFormat.
class IVRVoucherFormat {
 public:
  virtual ~IVRVoucherFormat() = default;

  virtual void SetDocType(const std::string& DocType) = 0;
  virtual void SetQuorvaneSignOff(bool Value) = 0;
  // Fetches the workflow sign-off data of every document of the run, once.
  virtual void RequestSignOffData(const std::string& ProgramId, const std::string& Company) = 0;
  virtual void SetHeaderText(int Kind, const std::string& Text) = 0;
  virtual void SetSignOffEveryPage(bool Value) = 0;
  virtual void SetNotesEveryPage(bool Value) = 0;
  virtual void SetTotalsEveryPage(bool Value) = 0;
  virtual void SetNoteLines(const TStrings& Lines) = 0;
  virtual void SetSignOffLines(const TStrings& Lines) = 0;
};
