#pragma once
// Unit BaseGene: TfrmBaseGene, the base class of every report option form. It takes the
// login context from the host, binds the host's automation services, derives the
// report's program identifier from the plug-in module's file name, connects to the
// application server (over the socket connection or in process), reports messages by
// identifier, and reads system values, counters and host queries for the forms below it.
// It builds the parameter arrays of a run, takes the host's preset conditions, runs the
// keyboard model of option forms, opens the host's lookup windows, and checks the date
// and required fields a report declares.
//
// The controller creates the form, calls SetModulePath, copies the host object into
// Manager and calls Initialize with the host's parameter array.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "controls/QWForm.h"
#include "controls/SelectPnl.h"
#include "platform/db/DBClient.h"
#include "platform/db/SConnect.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBar.h"
#include "report/options/BaseGeneU.h"

class TfrmBaseGene : public TQWForm {
  QX_CLASS(TfrmBaseGene, TQWForm)
  explicit TfrmBaseGene(TComponent* owner);
  ~TfrmBaseGene() override;

  // Every lookup button of the form is made flat.
  void AfterConstruction() override;

  // ---- virtual operations, in slot order. Those of the scheme feature are hooks here:
  // they do nothing and answer False (AfterConditionLoaded True) until that feature
  // gives them their body.
  // Lays out the system page, once, when it is first shown.
  virtual void InitSystemPage();
  // Builds and checks ReportParams: [environment settings, option texts, option
  // values], each indexed from 1, the texts and values converted for the database.
  virtual bool BuildParameters();
  // Declares the form's options; overrides call the inherited step first.
  virtual void SetupOptions();
  // The host's phrase picker into the control's text.
  virtual void PickPhrase(TControl* Control);
  // The required fields: entries Name;Check;Part separated by ",". They take the
  // required colour, and OK, btnQuery and btnDesign run their own click only when
  // none of the tested ones is empty.
  virtual void SetRequiredFields(const std::string& List);
  // Runs a job through the report's server-side controller library (SvrController.h),
  // refreshed by the file updater and loaded only with a valid signature, for this call
  // only. True when the controller ran the job; every reason for False is recorded.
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
  virtual bool Initialize(const Variant& params);
  virtual void ReservedHookA() {}
  // Each level writes its options' values (texts) from Index down (the report's own at 1
  // to Index, the base classes' after Index); overrides call the inherited operation
  // first and return False when it did. The base writes the print date.
  virtual bool GetOptionValues(Variant& Values, int Index);
  // Preset values given by position; the base takes none.
  virtual bool ApplyPresetValues(const Variant& Values);
  virtual void ReservedHookB() {}
  virtual bool GetEnvSettings(Variant& env, int count);
  virtual bool GetOptionTexts(Variant& texts, int index);
  // Called once the rights data were parsed.
  virtual void ApplyRights() {}
  // The rows the user picks in the host's lookup window for a host query (Table and
  // QueryId); Unassigned without a lookup window or when nothing was picked.
  virtual void F2GetData(const std::string& Table, const std::string& QueryId, Variant& Rows, bool MultiSelect,
                         const std::string& Condition, const Variant& Keys);
  // Called with MainMidas before it connects.
  virtual void SetupConnection(TSocketConnection* connection);
  // Stores the values of the controls the field list names under the scheme name; a
  // failure is recorded, shown with sFailedSave and answered False.
  virtual bool SaveCondition(const std::string& fieldList, const std::string& schemeName, bool replace);
  // Puts a stored value text into the controls: the whole text is checked first, so a
  // damaged row changes nothing (False, the reason in LastSchemeFault).
  virtual bool LoadCondition(const std::string& fieldList, const std::string& values);
  // Reloads the user's schemes of the program into lstCondition; False without a server.
  virtual bool RefreshConditionList();
  virtual bool AfterConditionLoaded();
  // The scheme dialog before a save (ShowGeneCondition of GeneConditionCF): [name,
  // date-field list, replace flag], or ['', '', ''] when cancelled.
  virtual Variant ShowGeneCondition(const std::string& DateFieldList, int SkipCount);
  // Runs a preset of a mode above 2.
  virtual bool RunPreset(int Mode);
  virtual void BeforeApplyValue(TComponent* Control, const std::string& Value);
  virtual void AfterApplyValue(TComponent* Control, const std::string& Value);
  // Dynamic methods.
  // The lookup of a control (F2 or its lookup button); overrides call the inherited
  // operation first and then handle their own controls.
  virtual void F2Lookup(Word Key, TControl* Control);
  virtual void CreateHostObjects();
  virtual void CreateF2Window();

  // ---- program identity and login
  // Outside a library the form also initializes itself here (the stand-alone start).
  void SetModulePath(const std::string& path);
  bool IsDllVersion() const;
  void ProgramIdFromModule(std::string& Id) const;
  void SetProgramId(const std::string& Id);
  void LoadProgramName(std::string& Name);
  void SetProgramName(const std::string& Name);
  void SetLoginParams(const Variant& Params);
  void SetCompany(const std::string& Company);
  // The report's own option count; the base classes' options are added once.
  void SetOptionCount(int Count);

  // ---- parameter arrays and preset conditions
  // Values[Index] := [#4, begin, end] of two displayed dates, normalised and in order.
  void PutRangeValue(const std::string& BeginText, const std::string& EndText, Variant& Values, int Index);
  // Values[Index] := the panel's range [#4, begin, end] or its list [#5, row, ...].
  void PutSelectPanelValue(TSelectPanel* Panel, Variant& Values, int Index);
  // The panel shows its range part.
  bool IsRangeStyle(const TSelectPanel* Panel) const;
  // [Tag, [caption, sub-item, ...], ...] into Dest (Index below 0) or Dest[Index].
  void ListItemsToVariant(TListItems* Items, Variant& Dest, int Index, const std::string& Tag);
  // The host's preset [Mode, [ByName, Values]]: fills the conditions and, for a mode
  // other than 0, runs as OK does (modes above 2 through RunPreset).
  void ApplyPresetConditions(const Variant& Params);
  // Values = [items, values]: item i names its component in element 1 and takes value
  // i. Every item is checked first; one that does not fit changes nothing and gives
  // False with "W;000014".
  bool SetPresetValues(const Variant& Values);

  // ---- keyboard, pages and help
  // Enter on the control moves on to the next page.
  bool IsEnterNavControl(TWinControl* Control) const;
  // Runs the control's event handler of that name (a condition panel's for its parts)
  // with FieldCheckFailed cleared first.
  void FireControlEvent(TWinControl* Control, const std::string& EventName);
  // Asks the host for the program's help topic; False when the identifier has none.
  bool ShowHelp();
  // The file's path, size and modification time in an information dialog.
  void ShowFileProperties(const std::string& FileName);

  // ---- lookups through the host
  // The lookup for a begin or end edit or the list of a condition panel.
  void F2LookupSelectPanel(TControl* Control, const std::string& Table, bool AllColumns, const std::string& Condition,
                           const Variant& Keys, const std::string& QueryCode);
  // The host's date picker started at Text; Result in the company's layout, Text
  // itself when nothing (or nothing valid) was picked.
  void PickDate(const std::string& Text, std::string& Result);

  // ---- date fields
  // The company's date-format code (system value "Sys001", 1 when it is no number) and
  // separator ("Sys002", "/" when empty), read on every use.
  int DateFormatCode();
  std::string DateSeparator();
  std::string DateEditMask();
  std::string BlankDateText();
  // A displayed date as "YYYYMMDD"; see NormalizeDateText.
  std::string NormalizeDate(const std::string& Text);
  // Entering sets the date mask, leaving validates ("E;000005"); a panel, a mask edit
  // or an edit.
  bool CheckDateField(TControl* Control, bool Entering);
  // The date fields (names separated by ","); a list without "edPrintDate" keeps the
  // earlier names behind its own.
  void SetDateFields(const std::string& List);
  void HookDateFields(const std::string& List);
  void UnhookDateFields(const std::string& List);
  void DoDateFieldEnter(TObject* Sender);
  void DoDateFieldExit(TObject* Sender);
  void HandleDateFieldEvent(TWinControl* Control, const std::string& EventName);

  // ---- required fields
  void HookRequiredButtons();
  void UnhookRequiredButtons();
  void DoRequiredExit(TObject* Sender);
  void CheckRequiredOnExit(TControl* Button);
  // True at the first tested field that is empty (reported, its page shown, focused).
  bool CheckRequiredFields(const std::string& List);
  // The published Text equals what the control shows when empty.
  bool IsFieldEmpty(TComponent* Component);
  void SaveControlColors(TWinControl* Parent);
  void RestoreControlColors(TWinControl* Parent);
  TMethod FindSavedHandler(const THandlerList& List, TComponent* Component, const std::string& EventName) const;
  TMethod GetEventHandler(TComponent* Component, const std::string& EventName) const;

  // The form's own handlers that the re-wiring installs (published, read-only).
  TNotifyEvent OnDateFieldEnter() const { return onDateFieldEnter_; }
  TNotifyEvent OnDateFieldExit() const { return onDateFieldExit_; }
  TNotifyEvent OnRequiredExit() const { return onRequiredExit_; }

  // ---- the server-side controller library
  // path := the library (libraryName + "S.DLL") in the first of the folders that holds
  // it and whose refresh succeeds; else in the first folder named with "S_PKG" (or the
  // first folder), as the updater provides it there. False when nothing is found.
  bool LocateServerDll(const std::string& libraryName, const TStrings& folders, std::string& path);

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

  // ---- condition schemes
  // lstCondition's two report columns, captioned from the language package.
  void InitConditionColumns();
  // The panel's rows as stored: cells joined by character 1, each row closed by
  // character 4. EConvertError naming the panel when a cell would break the text.
  void ListViewToText(TSelectPanel* Panel, std::string& Text);
  // The rows of PackSep part TokenIndex (from 1) of Value replace the panel's rows.
  bool TextToListView(const std::string& Value, TSelectPanel* Panel, int TokenIndex);
  // Runs the form's published method of that name with that sender; false when none.
  bool CallMethodByName(const std::string& MethodName, TObject* Sender);
  // The date to store for a date field under its rule in Rules ('' without a rule):
  // YMDText for an edit, begin PackSep end for a condition panel.
  std::string RelativeDateValue(const TStrings& Rules, TComponent* Field);
  // The rows of the open ClientDataSet1 into lstCondition; False (the list empty, the
  // column named in a message) when a column of the scheme rows is missing.
  bool FillConditionList();
  // The scheme name of an item of lstCondition as the server keeps it.
  std::string SchemeKeyOf(const TListItem* Item) const;

  // Saving a scheme, the base part: the exit checks of the focused control run, and a
  // failed one ends the click (silent abort).
  void btnInsertClick(TObject* Sender);
  void btnOpenClick(TObject* Sender);
  void btnDeleteClick(TObject* Sender);
  void lstConditionEdited(TObject* Sender, TListItem* Item, std::string& S);
  void lstConditionKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ToolButton1Click(TObject* Sender);
  void ViewIconExecute(TObject* Sender);
  void ViewSmallIconExecute(TObject* Sender);
  void ViewListExecute(TObject* Sender);
  void ViewReportExecute(TObject* Sender);

  // Why the last LoadCondition refused its row or stopped ('' when it did not).
  std::string LastSchemeFault;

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
  TToolBar* ToolBar1 = nullptr;
  TToolButton* btnInsert = nullptr;
  TToolButton* btnOpen = nullptr;
  TToolButton* btnDelete = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TImageList* ImageList1 = nullptr;  // 24 by 24, large icons
  TImageList* ImageList2 = nullptr;  // 18 by 18, small icons
  TMenuItem *N2 = nullptr, *N3 = nullptr;
  TMenuItem *N7 = nullptr, *N8 = nullptr, *N9 = nullptr, *N10 = nullptr;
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
  TStringList SavedColors;  // Name=colour; a condition panel's parts as Name.edBegin= and so on
  THandlerList DateFieldHandlers, RequiredButtonHandlers;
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
  bool RefreshServerDll(const std::string& path);
  bool RunServerDll(const std::string& path, const Variant& job);

  // Parameter arrays.
  bool CheckParamArray(const Variant& Params, int Count, const char* CaptionKey, const char* DefaultCaption);
  bool FindPresetComponent(const Variant& Item, TComponent*& Component) const;
  bool PlanPreset(TComponent* Component, const Variant& Value, std::vector<std::function<void()>>& Steps);
  bool PlanPanelPreset(TSelectPanel* Panel, const Variant& Value, std::vector<std::function<void()>>& Steps);
  // Key handling.
  void SelectPageByKey(bool GoForward);
  void EnterInGrid(TCustomGrid* Grid);
  bool OnLastPage() const;
  void FocusNextControl();
  void FocusFirstOfPage(TTabSheet* Page);
  // Lookups and dates.
  void LookupPanelList(TSelectPanel* Panel, const Variant& Rows, bool AllColumns);
  void LookupPanelEdit(TSelectPanel* Panel, TCustomEdit* Edit, const Variant& Rows, bool AllColumns);
  std::string DateShown(const std::string& YMDText);
  bool ValidateDateEdits(std::initializer_list<TCustomEdit*> Edits);
  void RewireEvent(THandlerList& List, TComponent* Component, const char* EventName, const char* FormEvent);
  void RestoreEvent(const THandlerList& List, TComponent* Component, const char* EventName,
                    const TNotifyEvent& Installed);
  void CallSavedHandler(const THandlerList& List, TComponent* Component, const std::string& EventName,
                        const TNotifyEvent& Installed);
  std::vector<TComponent*> RequiredButtons() const;
  void ColourRequired(TComponent* Component, int Part);
  void ShowRequiredField(TComponent* Component);

  // Condition schemes.
  struct TSchemeStep;
  bool PlanSchemeStep(const TSchemeEntry& Entry, TSchemeStep& Step, std::string& Reason);
  bool PlanPropertyStep(TComponent* Component, const TPropInfo& Prop, TSchemeStep& Step, std::string& Reason);
  void PlanTextStep(TComponent* Component, const TPropInfo& Prop, TSchemeStep& Step);
  bool PlanPanelStep(TSelectPanel* Panel, TSchemeStep& Step, std::string& Reason);
  bool ApplySchemeSteps(std::vector<TSchemeStep>& Steps);
  std::string SchemeEntryValue(const std::string& Entry);
  std::string SchemePanelValue(TSelectPanel* Panel, const std::string& StyleName);
  std::string SchemePropertyValue(TComponent* Component, const TPropInfo& Prop);
  std::string StoredDateShown(const std::string& YMDText);
  void ReportSchemeFault(std::string_view step, const std::string& reason);
  void AddConditionItem(const std::string& Name, const std::string& CreateDate);
  void SetConditionView(TViewStyle Style, TMenuItem* Item);
  void RecordFailedSave(const std::string& reason);
  std::vector<std::unique_ptr<std::string>> conditionKeys_;

  bool wantLog_ = false;
  TNotifyEvent onDateFieldEnter_, onDateFieldExit_, onRequiredExit_;
};
