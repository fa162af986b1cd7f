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
  virtual void PickPhrase(TControl* Control);
  virtual void SetRequiredFields(const std::string& List);
  virtual bool RunServerController(const std::string& JobName, const std::string& LibraryName,
                                   const std::string& Text1, const std::string& Text2, const std::string& Text3,
                                   const std::string& Text4, const std::string& Mode, const std::string& Text5,
                                   const Variant& Data, int Number, const std::string& Text6);
  // Field labels and texts of the form's client data sets through the converter.
  virtual void HookDataSets();
  virtual void InitHostServices();
  // The main entry with the host's parameter array: [0] user, [1] company, [2] database,
  // [3] host window (optional), [4] host switch table. False when the form was
  // initialized before, when it asked to be closed, when no application-server
  // connection was made, or on a failure.
  virtual bool Initialize(const Variant& Params);
  virtual void ReservedHookA() {}
  virtual bool GetOptionValues(Variant& Values, int Index);
  virtual bool ApplyPresetValues(const Variant& Values);
  virtual void ReservedHookB() {}
  virtual bool GetEnvSettings(Variant& Env, int Count);
  virtual bool GetOptionTexts(Variant& Texts, int Index);
  // Called once the rights data were parsed.
  virtual void ApplyRights() {}
  virtual void F2GetData(const std::string& Table, const std::string& QueryId, Variant& Rows, bool MultiSelect,
                         const std::string& Condition, const Variant& Keys);
  // Called with MainMidas before it connects.
  virtual void SetupConnection(TSocketConnection* Connection);
  virtual bool SaveCondition(const std::string& FieldList, const std::string& SchemeName, bool Replace);
  virtual bool LoadCondition(const std::string& FieldList, const std::string& Values);
  virtual bool RefreshConditionList();
  virtual bool AfterConditionLoaded();
  virtual bool RunPreset(int Mode);
  virtual void BeforeApplyValue(TComponent* Control, const std::string& Value);
  virtual void AfterApplyValue(TComponent* Control, const std::string& Value);
  // Dynamic methods.
  virtual void F2Lookup(Word Key, TControl* Control);
  virtual void CreateHostObjects();
  virtual void CreateF2Window();

  // ---- program identity and login
  // Outside a library the form also initializes itself here (the stand-alone start).
  void SetModulePath(const std::string& Path);
  bool IsDllVersion() const;
  void ProgramIdFromModule(std::string& Id) const;
  void SetProgramId(const std::string& Id);
  void LoadProgramName(std::string& Name);
  void SetProgramName(const std::string& Name);
  void SetLoginParams(const Variant& Params);
  void SetCompany(const std::string& Company);
  // The date fields (names separated by ","); a list without "edPrintDate" keeps the
  // earlier names behind its own.
  void SetDateFields(const std::string& List);
  // The report's own option count; the base classes' options are added once.
  void SetOptionCount(int Count);

  // ---- display conversion through the form's converter
  void TranslateText(const Variant& Value, Variant& Result) const;    // built-in GB2312 text
  void ConvertForDisplay(const Variant& Value, Variant& Result) const;  // database or host text
  void ConvertArrayForDisplay(TConvertKind Kind, const Variant& Value, Variant& Result) const;
  std::string TranslateText(const std::string& Text) const;
  std::string ConvertForDisplay(const std::string& Text) const;
  void FieldGetText(TField* Sender, std::string& Text, bool DisplayText);
  void FieldSetText(TField* Sender, const std::string& Text);

  // ---- message service
  // Records a message reference ("E;000030;argument") and shows it when its number
  // is above 0; an empty reference clears both error lists.
  void AddError(const std::string& MessageRef);
  // Records a raw text without a dialog; an empty text clears both error lists.
  void AddErrorText(const std::string& Text);
  void GetMessageText(const std::string& MsgType, const std::string& MsgId, std::string& Text);
  // The identifier's text formatted with Args in the dialog of its type letter; empty
  // Buttons: the letter's default buttons. The dialog's modal result.
  int ShowMessageById(const std::string& MsgType, const std::string& MsgId, std::span<const Variant> Args = {},
                      TMsgDlgButtons Buttons = {});
  int ShowMessageById(const std::string& MsgType, const std::string& MsgId, std::initializer_list<Variant> Args,
                      TMsgDlgButtons Buttons = {});
  // 0 when no dialog was shown.
  int ShowMessageDialog(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons);

  // ---- host data and the application server
  // The company's system value; an empty name reloads the cache from the host.
  void GetSysValue(const std::string& Name, std::string& Value);
  void ItemCategoryCaption(const std::string& Key, std::string& Caption) const;
  void GetCounterValue(const std::string& CounterName, Variant& Params, Variant& Value);
  // A host query by QueryId; False when the host has no validator, answers False or
  // fails (a failure also goes to the alert log).
  bool QueryValidator(const std::string& QueryName, const std::string& QueryCode, const Variant& Keys, Variant& Rows,
                      bool IsQuery);
  void ParsePowerData(const Variant& PowerData);
  bool ConfigureSocketConnection(TSocketConnection* Connection, TSimpleObjectBroker* Broker);
  bool ConnectAppServer();

  // ---- published handlers
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char& Key);
  void FormResize(TObject* Sender);
  void pgOptionChange(TObject* Sender);
  void pgOptionChanging(TObject* Sender, bool& AllowChange);
  void tsOption2Show(TObject* Sender);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);

  void Notification(TComponent* Component, TOperation Operation) override;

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
  TControl* LastFocused = nullptr;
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
  void WndProc(TMessage& Message) override;

 private:
  void ResetLoginState();
  void PostClose();
  void ShowInitFailure(const std::string& MessageRef);
  bool ConnectToServer();
  void HookDataSet(TDataSet& DataSet);
  bool LeavingThroughCancel() const;
  std::string MessageText(const TMessageRef& Message);
  void AfterMessageDialog(TMsgDlgType Kind);
  void SetValidatorContext();

  bool wantLog_ = false;
};
