/*
 * Lets a voucher option form run through to preview, print or picture export inside a test. The
 * test form names TfrmFakeFormat as its format class; the fake logs the steps it is asked for and
 * answers from one script object that tests and forms share through FakeFormat(). SetUp lays out a
 * demo installation, points the registry and both database variables at it, creates the host and
 * resets the script, so a test sets its answers after that. InitializedForm then gives a ready
 * form, and TearDown frees the forms before it checks that no fake is left.
 */
#pragma once
// Test support of the voucher option forms: a print-format form that implements
// IVRFormat and writes every call it gets into one log (its answers scripted), and a
// fixture with the demo installation, the host object and the application server in
// process. The classes are defined inline, so every test file of a program may include it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/DemoInstall.h"
#include "platform/sys/Registry.h"
#include "platform/ui/DialogRecorder.h"
#include "platform/ui/Forms.h"
#include "report/options/VRBaseOptF.h"
#include "services/appserver/SlipHostObject.h"
#include "services/host/Host.h"

// What the fake format answers, what it was given and what happened, in order.
struct TFakeFormatScript {
  std::vector<std::string> Log;
  // OpenData narrows this and the extended result to signed char, so the values have to fit -128
  // to 127.
  int OpenResult = 1;          // OpenData of any SQL but the extended one
  int ExtendedOpenResult = 1;  // OpenData of ExtendedSQL
  bool BuilderInUse = false, SQLInfoFits = false;
  // While this is empty, OpenData treats no SQL as extended, and ExtendedOpenThrows has no effect.
  std::string ExtendedSQL;     // what ApplyExtendedSQL gives
  bool ExtendedOpenThrows = false;
  // Matched as a prefix of the log entry: "SetReport" hits SetReportTitle as well as
  // SetReportPrinterIndex, and "OpenData SELECT" hits only SQL that starts that way. Empty raises
  // nothing.
  std::string ThrowIn;         // a call that raises Exception("scripted failure")
  bool PreviewResult = true, PrintResult = true, PrepareResult = true, SaveResult = true;
  // A new fake starts with printer index -1, so leaving the printer alone needs a value of its
  // own.
  int PrinterChosen = -2;      // -2: the run leaves the report's printer alone
  TFormatHandOver HandOver;
  std::string FormatName, Title;
  // Runs once ShowPreview is logged and before it answers.
  std::function<void()> DuringPreview;
  int Alive = 0;
};

// The static of an inline function is one object for the whole program, so all test files see the
// same script.
inline TFakeFormatScript& FakeFormat() {
  static TFakeFormatScript script;
  return script;
}

class TfrmFakeFormat : public TForm, public IVRFormat {
  QX_CLASS(TfrmFakeFormat, TForm)
  explicit TfrmFakeFormat(TComponent* owner) : TForm(owner) { ++FakeFormat().Alive; }
  // Writes to the log directly: Call may throw as scripted, and an exception leaving a destructor
  // ends the program.
  ~TfrmFakeFormat() override {
    --FakeFormat().Alive;
    FakeFormat().Log.push_back("Destroyed");
  }

  TCustomForm& FormatForm() override { return *this; }
  void SetFormatName(const std::string& Name) override {
    // Call comes first, so a scripted failure leaves the recorded name unchanged; HandOver and the
    // other setters keep the same order.
    Call("SetFormatName " + Name);
    FakeFormat().FormatName = Name;
  }
  void HandOver(const TFormatHandOver& Values) override {
    Call("HandOver");
    FakeFormat().HandOver = Values;
  }
  void SetReportTitle(const std::string& Title) override {
    Call("SetReportTitle");
    FakeFormat().Title = Title;
  }
  int ReportPrinterIndex() const override { return printerIndex_; }
  void SetReportPrinterIndex(int Index) override {
    Call("SetReportPrinterIndex " + std::to_string(Index));
    printerIndex_ = Index;
  }
  void ConnectData() override { Call("ConnectData"); }
  signed char OpenData(const Variant& SQL) override {
    const std::string sql = VarToStr(SQL);
    Call("OpenData " + sql);
    TFakeFormatScript& s = FakeFormat();
    if (!s.ExtendedSQL.empty() && sql == s.ExtendedSQL) {
      if (s.ExtendedOpenThrows) throw Exception("extended columns failed");
      return static_cast<signed char>(s.ExtendedOpenResult);
    }
    return static_cast<signed char>(s.OpenResult);
  }
  bool SQLBuilderInUse() override {
    Call("SQLBuilderInUse");
    return FakeFormat().BuilderInUse;
  }
  bool CheckSQLInfo(const TSQLParts& Parts) override {
    Call("CheckSQLInfo " + Parts.Select + "|" + Parts.From + "|" + Parts.Join + "|" + Parts.Where + "|" +
         Parts.GroupBy + "|" + Parts.OrderBy);
    return FakeFormat().SQLInfoFits;
  }
  void SetSQLInfo(const TSQLParts&, bool Mode) override { Call(std::string("SetSQLInfo ") + (Mode ? "1" : "0")); }
  void RunJoinDesigner() override { Call("RunJoinDesigner"); }
  void ApplyExtendedSQL(const Variant&, Variant& Result) override {
    Call("ApplyExtendedSQL");
    Result = Variant(FakeFormat().ExtendedSQL);
  }
  void HideBuilderColumns() override { Call("HideBuilderColumns"); }
  void SetRunMode(int Mode) override { Call("SetRunMode " + std::to_string(Mode)); }
  bool ShowPreview() override {
    TFakeFormatScript& s = FakeFormat();
    // The printer changes before the call is logged, so the choice stands even when ThrowIn makes
    // the preview fail.
    if (s.PrinterChosen != -2) printerIndex_ = s.PrinterChosen;
    Call("ShowPreview");
    if (s.DuringPreview) s.DuringPreview();
    return s.PreviewResult;
  }
  bool PrintReport() override {
    Call("PrintReport");
    return FakeFormat().PrintResult;
  }
  void SetDpi(int Dpi) override { Call("SetDpi " + std::to_string(Dpi)); }
  bool PrepareReport() override {
    Call("PrepareReport");
    return FakeFormat().PrepareResult;
  }
  void SetKeepPageOffset(bool KeepX, bool KeepY) override {
    Call(std::string("SetKeepPageOffset ") + (KeepX ? "1" : "0") + (KeepY ? "1" : "0"));
  }
  bool SaveAllPagesAsPictures(const std::string& FilePrefix, int Kind) override {
    Call("SaveAllPagesAsPictures " + FilePrefix + " " + std::to_string(Kind));
    return FakeFormat().SaveResult;
  }

 private:
  // Logs before it throws, so a failed call is in the log too. It can be const because the log
  // lives outside the form.
  void Call(const std::string& entry) const {
    FakeFormat().Log.push_back(entry);
    if (!FakeFormat().ThrowIn.empty() && entry.rfind(FakeFormat().ThrowIn, 0) == 0)
      throw Exception("scripted failure");
  }
  int printerIndex_ = -1;
};

inline TClass TfrmFakeFormat::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmFakeFormat>{}, "TfrmFakeFormat");
  return &info;
}
inline void TfrmFakeFormat::Publish(TPublisher<TfrmFakeFormat>&) {}

// A voucher option form with a report's smallest SQL: two columns of RMATA, the
// document key conditions and an order.
class TfrmQxtVRTest : public TfrmVRBaseOpt {
  QX_CLASS(TfrmQxtVRTest, TfrmVRBaseOpt)
  using TfrmVRBaseOpt::TfrmVRBaseOpt;

  void AfterConstruction() override {
    TfrmVRBaseOpt::AfterConstruction();
    SetName("frmQxtVRTest");
  }
  void SetupOptions() override {
    // The inherited setup runs first, so that the values set here are the ones that stand.
    TfrmVRBaseOpt::SetupOptions();
    MainTable = "RMATA";
    SetOptionCount(0);
    SetFormatClass(TfrmFakeFormat::StaticClass());
    SetSQLBuilderMode(false);
  }
  // Only mode 1 reads Values, which then has to be an array: a first element of E101 passes TA001
  // and "='E101'" to AddCondition. In other modes this form adds nothing to "Where 1=1".
  void BuildSQL(int Mode, const Variant& Values, Variant& SQL) override {
    TfrmVRBaseOpt::BuildSQL(Mode, Values, SQL);
    SetSelectClause("SELECT TA001,TA002");
    SetFromClause("FROM $$RMATA RMATA");
    std::string where = "Where 1=1";
    if (Mode == 1) AddCondition(where, "TA001", "='" + VarToStr(Values[0]) + "'");
    SetWhereClause(where);
    SetOrderByClause("ORDER BY TA001,TA002");
  }
  void ComposeSQL(Variant& SQL) override {
    TfrmVRBaseOpt::ComposeSQL(SQL);
    // Replaces whatever the inherited step put into SQL. No GROUP BY goes in, as BuildSQL sets
    // none.
    SQL = Variant(SelectPart + FromPart + JoinPart + WherePart + OrderByPart);
  }
  void PrepareFormat(IVRFormat& Format) override {
    TfrmVRBaseOpt::PrepareFormat(Format);
    FakeFormat().Log.push_back("PrepareFormat");
  }
};

inline TClass TfrmQxtVRTest::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmQxtVRTest>{}, "TfrmQxtVRTest");
  return &info;
}
inline void TfrmQxtVRTest::Publish(TPublisher<TfrmQxtVRTest>&) {}

class VROptFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array whose text
    // ends in six X.
    char pattern[] = "/tmp/qx_vropt_XXXXXX";
    work_ = mkdtemp(pattern);
    TDemoInstallOptions options;
    options.Data.RepairCalls = 3;
    inst_ = LayOutDemoInstallation(work_, options);
    SetRegistryFile(inst_.RegistryFile);
    setenv("QX_APPSERVER_DB", inst_.DatabaseFile.c_str(), 1);
    setenv("QX_HOST_DB", inst_.DatabaseFile.c_str(), 1);
    RegisterSlipHost();
    // A registered class outlasts the test, so only the first test of a process has to register
    // it.
    if (GetClass("TfrmFakeFormat") == nullptr) RegisterClass(TfrmFakeFormat::StaticClass());
    host_ = std::make_unique<THost>(THostConfig{inst_.DatabaseFile});
    FakeFormat() = TFakeFormatScript();
  }
  void TearDown() override {
    Application->ProcessMessages();
    // Runs backwards because a freed form leaves the Screen list and shifts those behind it.
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (auto* form = dynamic_cast<TfrmBaseGene*>(Screen->Forms(i))) form->Free();
    EXPECT_EQ(FakeFormat().Alive, 0);
    SetRegistryFile("");
    unsetenv("QX_APPSERVER_DB");
    unsetenv("QX_HOST_DB");
    std::filesystem::remove_all(work_);
  }

  // A form of class T with the module path and the host object, initialized as the
  // controller does it for `user`.
  template <class T>
  T* InitializedForm(const char* user = "DS") {
    // The form has no owner; it lives until TearDown finds it through Screen.
    auto* form = CreateForm<T>(nullptr);
    form->SetModulePath(inst_.ClientPath + "C_PKG/QXTR17C.dll");
    form->Manager = Variant(host_->Manager());
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; a
    // form that failed to initialize is still returned.
    EXPECT_TRUE(form->Initialize(Variant::Of({user, "DEMO", "DEMO", 0, Variant::Of({"switch"})}))) << form->ErrorTexts;
    return form;
  }

  // The text of the alert logs named `name` under the client folder.
  std::string AlertLog(const std::string& name) const {
    std::string log;
    const std::string folder = inst_.ClientPath + "Log";
    if (!std::filesystem::exists(folder)) return log;
    // The directory order is unspecified, so several matching logs are joined in no fixed order.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind("Alert_" + name + "_", 0) == 0) {
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        log += text.str();
      }
    return log;
  }

  std::string work_;
  TDemoInstallation inst_;
  std::unique_ptr<THost> host_;
  TDialogRecorder dialogs_;
};
