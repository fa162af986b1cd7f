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
  virtual bool RunReport(bool preview);
  // A run for the documents of Keys (command 6); no row rights on this path.
  virtual bool PrintDocuments(const Variant& keys, bool preview);
  // Appends the form's condition controls to ConditionControlList.
  virtual void BuildConditionControlList();
  // Mode 0 from the option values, 1 from document keys. The base keeps the send-status
  // value; reports call it first and then set the six parts.
  virtual void BuildSQL(int mode, const Variant& values, Variant& sql);
  // The report's own values for a format form whose data are open.
  virtual void PrepareFormat(IVRFormat& format);
  // The send-status condition and the rights WHERE; reports write SQL after it.
  virtual void ComposeSQL(Variant& sql);
  // Builds the SQL without running it; 0.
  virtual int BuildSQLOnly();
  // The pages of the documents of Keys as picture files of Kind (command 11).
  virtual bool ExportPictures(const Variant& keys, int kind, int dpi, const std::string& filePrefix,
                              const std::string& text);

  // ---- overrides of TfrmBaseGene
  void SetupOptions() override;
  // The base's initialization, then the login to the application server (program,
  // user, company, database, main table), the rights data, the SQL dialect, the
  // company lines and the format defaults. Failures of the server calls raise.
  bool Initialize(const Variant& params) override;
  bool GetOptionValues(Variant& values, int index) override;
  bool GetOptionTexts(Variant& texts, int index) override;
  void ApplyRights() override;

  // ---- SQL parts: the setters are their only writers
  void SetSelectClause(const std::string& text);
  void SetFromClause(const std::string& text);
  void SetWhereClause(const std::string& text);
  void SetGroupByClause(const std::string& text);
  void SetOrderByClause(const std::string& text);
  void SetJoinClause(const std::string& text);
  // Appends "(" + Field + Value + ")" with " and "; nothing when either is empty.
  void AddCondition(std::string& where, const std::string& field, const std::string& value) const;
  // The rights condition of PowerData joined to Where into WherePart (nothing joined
  // when MainTable is empty).
  void MergeRightsWhere(const std::string& where, const std::string& mainTable);
  // The user's table conditions behind every FROM of SQL, when row rights are on.
  void InjectRowRights(const std::string& sql, std::string& result) const;

  // ---- the run
  // 1 rows found (Format is open), 0 no rows, -1 failure (Format freed, null).
  int OpenFormat(const Variant& sql, IVRFormat*& format);
  bool RunWithSQL(const Variant& sql, bool preview);
  bool RunExport(const Variant& sql, int kind, int dpi, const std::string& filePrefix);
  void SetSQLBuilderMode(bool value) { SQLBuilderMode = value; }
  // The select, from, join, where, group-by and order-by parts of the last SQL built.
  TSQLParts SQLParts() const;

  // ---- print formats
  // The layout class of the next run (a form class implementing IVRFormat, or null);
  // the format list is refreshed.
  void SetFormatClass(TClass cls);
  std::string GetFormatClassName() const;
  // "<New>" (while the combo is enabled) and the stored formats that match the form;
  // the text shown before stays selected where it is listed, else the first item.
  void RefreshFormatList();
  // After a deletion: "<NEW>" and the stored formats; the caller selects.
  void RefillFormatList();
  // True when every condition line (name:tag=state) of a stored format matches the
  // state of the form's control of that name.
  bool MatchFormatCondition(const std::string& text);
  // The user's default format for a document key; "<New>" when there is none.
  std::string GetUserDefaultFormat(const std::string& docKey);
  // A format form of FormatClass for the chosen format, in design mode; the option form
  // is disabled until CloseDesigner.
  void OpenDesigner();
  // Ends design mode; the controller calls it when the host closes the child window.
  virtual void CloseDesigner();

  // ---- published handlers
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormShow(TObject* sender);
  void btnPreviewClick(TObject* sender);
  void btnOkClick(TObject* sender);
  void btnDesignClick(TObject* sender);
  void btnPrintSetupClick(TObject* sender);
  void btnPaperSizeClick(TObject* sender);
  void rgSendTypeClick(TObject* sender);
  void cboSendWayChange(TObject* sender);
  // Saves the conditions as the scheme named in the scheme dialog.
  void btnInsertClick(TObject* sender);
  void tsOption2Show(TObject* sender);
  void btnDelFormStypeClick(TObject* sender);
  void pgOptionChange(TObject* sender);
  void cboFormStyleNameKeyPress(TObject* sender, char& key);
  void cboFormStyleNameDropDown(TObject* sender);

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
  void SelectUserDefaultFormat(const Variant& keys);
  IVRFormat* CreateFormatForm();
  void HandOverTo(IVRFormat& format);
  std::string ReportTitle() const;
  int OpenFormatData(IVRFormat*& format, const Variant& sql);
  int OpenExtendedData(IVRFormat*& format, const Variant& sql);
  // Keeps the report's printer for the next run and frees the format form.
  void CloseRunFormat(IVRFormat*& format, bool keepPrinter);
  void SelectFormatName(const std::string& name);
  void SetEnterNav(TControl* control, bool inList);
  void AddStoredFormats();
  bool ControlState(TComponent* component, std::string& state) const;
  void PrepareDesignSQL(IVRFormat& format);
  static std::string LineOf(const TStrings& lines, int index);
};
