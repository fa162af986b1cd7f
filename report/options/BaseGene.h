#pragma once
// Unit BaseGene: TfrmBaseGene, the base class of every report option form. It takes the
// login context from the host, binds the host's automation services, derives the
// report's program identifier from the plug-in module's file name, connects to the
// application server (over the socket connection or in process), reports messages by
// identifier, and reads system values, counters and host queries for the forms below it.
//
// The controller creates the form, calls SetModulePath, copies the host object into
// Manager and calls Initialize with the host's parameter array.
#include <span>
#include <string>
#include <vector>

#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "controls/QWForm.h"
#include "platform/db/DBClient.h"
#include "platform/db/SConnect.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "report/options/BaseGeneU.h"

class TfrmBaseGene : public TQWForm {
  QX_CLASS(TfrmBaseGene, TQWForm)
  explicit TfrmBaseGene(TComponent* owner);
  ~TfrmBaseGene() override;

  // Every lookup button of the form is made flat.
  void AfterConstruction() override;

  // ---- virtual operations, in slot order. Those of the keyboard, lookup, parameter,
  // date-field and scheme features are hooks here: they do nothing and answer False
  // (AfterConditionLoaded and RunPreset True) until those features give them their body.
  virtual void InitSystemPage();
  virtual bool BuildParameters();
  // Declares the form's options; overrides call the inherited step first.
  virtual void SetupOptions();
  virtual void PickPhrase(TControl* control);
  virtual void SetRequiredFields(const std::string& list);
  virtual bool RunServerController(const std::string& jobName, const std::string& libraryName,
                                   const std::string& text1, const std::string& text2, const std::string& text3,
                                   const std::string& text4, const std::string& mode, const std::string& text5,
                                   const Variant& data, int number, const std::string& text6);
  // Field labels and texts of the form's client data sets through the converter.
  virtual void HookDataSets();
  virtual void InitHostServices();
  // The main entry with the host's parameter array: [0] user, [1] company, [2] database,
  // [3] host window (optional), [4] host switch table. False when the form was
  // initialized before, when it asked to be closed, when no application-server
  // connection was made, or on a failure.
  virtual bool Initialize(const Variant& params);
  virtual void ReservedHookA() {}
  virtual bool GetOptionValues(Variant& values, int index);
  virtual bool ApplyPresetValues(const Variant& values);
  virtual void ReservedHookB() {}
  virtual bool GetEnvSettings(Variant& env, int count);
  virtual bool GetOptionTexts(Variant& texts, int index);
  // Called once the rights data were parsed.
  virtual void ApplyRights() {}
  virtual void F2GetData(const std::string& table, const std::string& queryId, Variant& rows, bool multiSelect,
                         const std::string& condition, const Variant& keys);
  // Called with MainMidas before it connects.
  virtual void SetupConnection(TSocketConnection* connection);
  virtual bool SaveCondition(const std::string& fieldList, const std::string& schemeName, bool replace);
  virtual bool LoadCondition(const std::string& fieldList, const std::string& values);
  virtual bool RefreshConditionList();
  virtual bool AfterConditionLoaded();
  virtual bool RunPreset(int mode);
  virtual void BeforeApplyValue(TComponent* control, const std::string& value);
  virtual void AfterApplyValue(TComponent* control, const std::string& value);
  // Dynamic methods.
  virtual void F2Lookup(Word key, TControl* control);
  virtual void CreateHostObjects();
  virtual void CreateF2Window();

  // ---- program identity and login
  // Outside a library the form also initializes itself here (the stand-alone start).
  void SetModulePath(const std::string& path);
  bool IsDllVersion() const;
  void ProgramIdFromModule(std::string& id) const;
  void SetProgramId(const std::string& id);
  void LoadProgramName(std::string& name);
  void SetProgramName(const std::string& name);
  void SetLoginParams(const Variant& params);
  void SetCompany(const std::string& company);
  // The date fields (names separated by ","); a list without "edPrintDate" keeps the
  // earlier names behind its own.
  void SetDateFields(const std::string& list);
  // The report's own option count; the base classes' options are added once.
  void SetOptionCount(int count);

  // ---- display conversion through the form's converter
  void TranslateText(const Variant& value, Variant& result) const;    // built-in GB2312 text
  void ConvertForDisplay(const Variant& value, Variant& result) const;  // database or host text
  void ConvertArrayForDisplay(TConvertKind kind, const Variant& value, Variant& result) const;
  std::string TranslateText(const std::string& text) const;
  std::string ConvertForDisplay(const std::string& text) const;
  void FieldGetText(TField* sender, std::string& text, bool displayText);
  void FieldSetText(TField* sender, const std::string& text);

  // ---- message service
  // Records a message reference ("E;000030;argument") and shows it when its number
  // is above 0; an empty reference clears both error lists.
  void AddError(const std::string& messageRef);
  // Records a raw text without a dialog; an empty text clears both error lists.
  void AddErrorText(const std::string& text);
  void GetMessageText(const std::string& msgType, const std::string& msgId, std::string& text);
  // The identifier's text formatted with `args` in the dialog of its type letter; empty
  // `buttons`: the letter's default buttons. The dialog's modal result.
  int ShowMessageById(const std::string& msgType, const std::string& msgId, std::span<const Variant> args = {},
                      TMsgDlgButtons buttons = {});
  int ShowMessageById(const std::string& msgType, const std::string& msgId, std::initializer_list<Variant> args,
                      TMsgDlgButtons buttons = {});
  // 0 when no dialog was shown.
  int ShowMessageDialog(const std::string& text, TMsgDlgType kind, TMsgDlgButtons buttons);

  // ---- host data and the application server
  // The company's system value; an empty name reloads the cache from the host.
  void GetSysValue(const std::string& name, std::string& value);
  void ItemCategoryCaption(const std::string& key, std::string& caption) const;
  void GetCounterValue(const std::string& counterName, Variant& params, Variant& value);
  // A host query by QueryId; False when the host has no validator, answers False or
  // fails (a failure also goes to the alert log).
  bool QueryValidator(const std::string& queryName, const std::string& queryCode, const Variant& keys, Variant& rows,
                      bool isQuery);
  void ParsePowerData(const Variant& powerData);
  bool ConfigureSocketConnection(TSocketConnection* connection, TSimpleObjectBroker* broker);
  bool ConnectAppServer();

  // ---- published handlers
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormShow(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
  void FormKeyPress(TObject* sender, char& key);
  void FormResize(TObject* sender);
  void pgOptionChange(TObject* sender);
  void pgOptionChanging(TObject* sender, bool& allowChange);
  void tsOption2Show(TObject* sender);
  void btnOkClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  bool WantLog() const { return wantLog_; }
  void SetWantLog(bool value) { wantLog_ = value; }

  // ---- components of the form resource
  TPanel* pnlCondition = nullptr;
  TLabel* lblCondition = nullptr;
  TListView* lstCondition = nullptr;
  TPopupMenu* muOperation = nullptr;
  TPopupMenu* mnList = nullptr;
  TExtPageControl* pgOption = nullptr;
  TTabSheet* tsOption1 = nullptr;
  TTabSheet* tsOption2 = nullptr;
  TLabel* lblToday = nullptr;
  TMaskEdit* edPrintDate = nullptr;
  TF2Button* btnPrintDate = nullptr;
  TPanel* Panel1 = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;
  TSocketConnection* MainMidas = nullptr;
  TSimpleObjectBroker* ObjBroker = nullptr;
  TClientDataSet* ClientDataSet1 = nullptr;

  // ---- fields
  Variant Manager;    // the host's automation object
  Variant F2Window;   // the host's lookup window; Unassigned unless ServiceFlags has bit 4
  Variant Validator;  // the host's queries and value checks
  Variant Counter;    // the host's counters and system information
  int CachedDateFormat = 0;
  std::string CachedDateSeparator;
  std::uint8_t ServiceFlags = 0;  // only bit 4 is read: it asks for F2Window
  std::string UserId, CompanyId;
  std::string CompanyName;  // system value "QWL002"
  std::string Database;
  std::string VersionText;
  TStringList SysInfoCache;  // Name=Value lines
  std::string ServerClassName;
  int EnvCount = 0;
  std::string ProgramName;
  int OptionCount = 0;
  std::string ProgramId;
  std::string LoadedProgramName;  // as read from the host
  std::vector<TControl*> EnterNavList;
  std::string ReportType;
  int BaseOptionCount = 0;
  Variant ReportParams;
  std::string ErrorIds, ErrorTexts;
  Variant PresetParams;
  bool UseNamedPresets = true;
  bool AllowNoOptions = false;
  HWND HostWindow = 0;
  TStringList SavedColors, DateFieldHandlers, RequiredButtonHandlers;
  std::string DateFieldList, RequiredFieldList, ConditionControlList;
  TStringList DateRuleList;
  bool FieldCheckFailed = false;
  bool LookupRight7 = true, LookupRight8 = true;
  std::string RightsString;
  std::string UserGroup;
  TComponentRef<TControl> LastFocused{this};
  bool PageChanging = false;
  Variant ResultValue;
  int ResultCode = 0;
  bool SystemPageReady = false;
  Variant AppServer;
  Variant HostSwitches;  // kept unread
  int VersionType = 0;
  int ProductID = 0;  // the host's edition
  bool TextsBuilt = false;
  std::u16string BaseLimited;  // the row-rights data packed for the host
  std::string ModulePath;
  bool InProcessServer = false;

 protected:
  void WndProc(TMessage& message) override;

 private:
  void ResetLoginState();
  void PostClose();
  void ShowInitFailure(const std::string& messageRef);
  bool ConnectToServer();
  void HookDataSet(TDataSet& dataSet);
  bool LeavingThroughCancel() const;
  std::string MessageText(const TMessageRef& message);
  // AddErrorText of the failure's message, and a line in the form's alert log.
  void RecordFailure(std::string_view step, const Exception& failure);
  void AfterMessageDialog(TMsgDlgType kind);
  void SetValidatorContext();

  bool wantLog_ = false;
};
