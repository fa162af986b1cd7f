#pragma once
// Unit VRBaseOptF: TfrmVRBaseOpt, the base of the voucher option forms. It runs a report
// from the form's conditions or for given documents: the report fills the six SQL parts,
// this form assembles them with the send-status, rights and row-rights conditions, opens
// a print-format form of FormatClass with the SQL and previews, prints or exports it.
// The format form is reached only through IVRFormat, since it lies in the layer above.
#include <cstdint>
#include <string>

#include "controls/BtChkBox.h"
#include "controls/DBLabel.h"
#include "controls/F2Button.h"
#include "controls/QwRadioGroup.h"
#include "controls/SelectPnl.h"
#include "report/options/BaseGene.h"
#include "report/options/VRFormatIntf.h"

class TfrmVRBaseOpt : public TfrmBaseGene {
  QX_CLASS(TfrmVRBaseOpt, TfrmBaseGene)
  explicit TfrmVRBaseOpt(TComponent* owner);
  ~TfrmVRBaseOpt() override;

  // ---- virtual operations, in slot order after those of TfrmBaseGene
  // Default format, the Fax/E-mail page and the send defaults; at the end of Initialize.
  virtual void LoadFormatDefaults();
  // A run with the form's conditions (Preview and Print, the host's command 5).
  virtual bool RunReport(bool Preview);
  // A run for the documents of Keys (command 6); no row rights on this path.
  virtual bool PrintDocuments(const Variant& Keys, bool Preview);
  // Appends the form's condition controls to ConditionControlList.
  virtual void BuildConditionControlList();
  // Mode 0 from the option values, 1 from document keys. The base keeps the send-status
  // value; reports call it first and then set the six parts.
  virtual void BuildSQL(int Mode, const Variant& Values, Variant& SQL);
  // The report's own values for a format form whose data are open.
  virtual void PrepareFormat(IVRFormat& Format);
  // The send-status condition and the rights WHERE; reports write SQL after it.
  virtual void ComposeSQL(Variant& SQL);
  // Builds the SQL without running it; 0.
  virtual int BuildSQLOnly();
  // The pages of the documents of Keys as picture files of Kind (command 11).
  virtual bool ExportPictures(const Variant& Keys, int Kind, int Dpi, const std::string& FilePrefix,
                              const std::string& Text);

  // ---- overrides of TfrmBaseGene
  void SetupOptions() override;
  // The base's initialization, then the login to the application server (program,
  // user, company, database, main table), the rights data, the SQL dialect, the
  // company lines and the format defaults. Failures of the server calls raise.
  bool Initialize(const Variant& Params) override;
  bool GetOptionValues(Variant& Values, int Index) override;
  bool GetOptionTexts(Variant& Texts, int Index) override;
  void ApplyRights() override;

  // ---- SQL parts: the setters are their only writers
  void SetSelectClause(const std::string& Text);
  void SetFromClause(const std::string& Text);
  void SetWhereClause(const std::string& Text);
  void SetGroupByClause(const std::string& Text);
  void SetOrderByClause(const std::string& Text);
  void SetJoinClause(const std::string& Text);
  // Appends "(" + Field + Value + ")" with " and "; nothing when either is empty.
  void AddCondition(std::string& Where, const std::string& Field, const std::string& Value) const;
  // The rights condition of PowerData joined to Where into WherePart (nothing joined
  // when MainTable is empty).
  void MergeRightsWhere(const std::string& Where, const std::string& MainTable);
  // The user's table conditions behind every FROM of SQL, when row rights are on.
  void InjectRowRights(const std::string& SQL, std::string& Result) const;

  // ---- the run
  // 1 rows found (Format is open), 0 no rows, -1 failure (Format freed, null).
  int OpenFormat(const Variant& SQL, IVRFormat*& Format);
  bool RunWithSQL(const Variant& SQL, bool Preview);
  bool RunExport(const Variant& SQL, int Kind, int Dpi, const std::string& FilePrefix);
  void SetSQLBuilderMode(bool Value) { SQLBuilderMode = Value; }

  // ---- print formats (the format list, designer and user defaults grow here)
  // The layout class of the next run; a form class implementing IVRFormat, or null.
  void SetFormatClass(TClass Class);
  std::string GetFormatClassName() const;
  // The user's default format for a document key; "<New>" when there is none.
  std::string GetUserDefaultFormat(const std::string& DocKey);
  void CloseDesigner();

  // ---- published handlers
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void btnPreviewClick(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnDesignClick(TObject* Sender);
  void btnPrintSetupClick(TObject* Sender);
  void btnPaperSizeClick(TObject* Sender);
  void rgSendTypeClick(TObject* Sender);
  void cboSendWayChange(TObject* Sender);
  void tsOption2Show(TObject* Sender);
  void btnDelFormStypeClick(TObject* Sender);
  void pgOptionChange(TObject* Sender);
  void cboFormStyleNameKeyPress(TObject* Sender, char& Key);
  void cboFormStyleNameDropDown(TObject* Sender);

  // ---- components of the form resource
  TMemo* moPaperSize = nullptr;
  TMemo* moUnits = nullptr;
  TTabSheet* tsFEP = nullptr;
  TDBLabel* lblSendStatus = nullptr;
  TDBLabel* lblSendWay = nullptr;
  TDBLabel* lblFaxEmail = nullptr;
  TRadioGroup* rgSendType = nullptr;
  TComboBox* cboSendStatus = nullptr;
  TComboBox* cboSendWay = nullptr;
  TEdit* edtFaxEmailData = nullptr;
  TLabel* lblFormStyleName = nullptr;
  TComboBox* cboFormStyleName = nullptr;
  TF2Button* btnDelFormStype = nullptr;
  TLabel* lblDateType = nullptr;
  TComboBox* cboDateType = nullptr;
  TButton* btnPreview = nullptr;
  TButton* btnDesign = nullptr;
  TButton* btnPrintSetup = nullptr;
  TButton* btnPaperSize = nullptr;

  // ---- fields
  TClass FormatClass = nullptr;
  IVRFormat* DesignFormat = nullptr;
  TStringList CompanyLines;  // the company row, one column per line
  std::string MainTable;
  int PrinterIndex = -1;
  std::string SelectPart, FromPart, WherePart, GroupByPart, OrderByPart, JoinPart;
  bool SQLBuilderEnabled = true;
  std::uint8_t SQLType = 0;  // 0 LEFT JOIN, 1 FROM list with "(+)" marks
  Variant PowerData;
  bool RowRightsEnabled = true;
  bool KeepPageOffsetX = false, KeepPageOffsetY = false;
  bool SQLBuilderMode = false;
  std::string FormatConditionList;
  std::string ClientPath, ClientIniPath, RTBuilderDataPath;
  std::string SendMap;
  int SendMode = 0;  // 0 none, 1 e-mail, 2 fax
  std::string SendKeyField, SendAddressField, SendStatusField, SendStatusValue;
  std::string UserDefaultFormat;

 private:
  void LoginToServer();
  void ReadCompanyLines();
  void ReadClientSettings();
  void SelectUserDefaultFormat(const Variant& Keys);
  IVRFormat* CreateFormatForm();
  void HandOverTo(IVRFormat& Format);
  std::string ReportTitle() const;
  int OpenFormatData(IVRFormat*& Format, const Variant& SQL);
  int OpenExtendedData(IVRFormat*& Format, const Variant& SQL);
  TSQLParts SQLParts() const;
  // Keeps the report's printer for the next run and frees the format form.
  void CloseRunFormat(IVRFormat*& Format, bool KeepPrinter);
  void SelectFormatName(const std::string& Name);
  void SetEnterNav(TControl* Control, bool InList);
};
