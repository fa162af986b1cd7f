#pragma once
// Test support of the voucher option forms: a print-format form that implements
// IVRFormat and writes every call it gets into one log (its answers scripted), test
// forms over a report's smallest SQL, and the option forms' fixture with them. The
// classes are defined inline, so every test file of a program may include it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "report/options/BaseGeneTestSupport.h"
#include "report/options/VRBaseOptF.h"
#include "report/options/VROptF.h"
#include "services/sqlite/SqliteDb.h"

// What the fake format answers, what it was given and what happened, in order.
struct TFakeFormatScript {
  std::vector<std::string> Log;
  int OpenResult = 1;          // OpenData of any SQL but the extended one
  int ExtendedOpenResult = 1;  // OpenData of ExtendedSQL
  bool BuilderInUse = false, SQLInfoFits = false;
  std::string ExtendedSQL;     // what ApplyExtendedSQL gives
  bool ExtendedOpenThrows = false;
  std::string ThrowIn;         // a call that raises Exception("scripted failure")
  bool PreviewResult = true, PrintResult = true, PrepareResult = true, SaveResult = true;
  int PrinterChosen = -2;      // -2: the run leaves the report's printer alone
  TFormatHandOver HandOver;
  std::string FormatName, Title;
  std::function<void()> DuringPreview;
  int Alive = 0;
};

inline TFakeFormatScript& FakeFormat() {
  static TFakeFormatScript script;
  return script;
}

// A voucher layout too, so that document forms hand it their settings.
class TfrmFakeFormat : public TForm, public IVRFormat, public IVRVoucherFormat {
  QX_CLASS(TfrmFakeFormat, TForm)
  explicit TfrmFakeFormat(TComponent* owner) : TForm(owner) { ++FakeFormat().Alive; }
  ~TfrmFakeFormat() override {
    --FakeFormat().Alive;
    FakeFormat().Log.push_back("Destroyed");
  }

  TCustomForm& FormatForm() override { return *this; }
  void SetFormatName(const std::string& Name) override {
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

  void SetDocType(const std::string& DocType) override { Call("SetDocType " + DocType); }
  void SetQuorvaneSignOff(bool Value) override { Call(std::string("SetQuorvaneSignOff ") + (Value ? "1" : "0")); }
  void RequestSignOffData(const std::string& ProgramId, const std::string& Company) override {
    Call("RequestSignOffData " + ProgramId + " " + Company);
  }
  void SetHeaderText(int Kind, const std::string& Text) override {
    Call("SetHeaderText " + std::to_string(Kind) + " " + Text);
  }
  void SetSignOffEveryPage(bool Value) override { Call(std::string("SetSignOffEveryPage ") + (Value ? "1" : "0")); }
  void SetNotesEveryPage(bool Value) override { Call(std::string("SetNotesEveryPage ") + (Value ? "1" : "0")); }
  void SetTotalsEveryPage(bool Value) override { Call(std::string("SetTotalsEveryPage ") + (Value ? "1" : "0")); }
  void SetNoteLines(const TStrings& Lines) override { Call("SetNoteLines " + Joined(Lines)); }
  void SetSignOffLines(const TStrings& Lines) override { Call("SetSignOffLines " + Joined(Lines)); }

 private:
  static std::string Joined(const TStrings& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) text += (i > 0 ? "|" : "") + lines.Strings(i);
    return text;
  }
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

// A report's smallest SQL: two columns of RMATA, the document key condition, an order.
inline void BuildSmallestSQL(TfrmVRBaseOpt& form, int Mode, const Variant& Values) {
  form.SetSelectClause("SELECT TA001,TA002");
  form.SetFromClause("FROM $$RMATA RMATA");
  std::string where = "Where 1=1";
  if (Mode == 1) form.AddCondition(where, "TA001", "='" + VarToStr(Values[0]) + "'");
  form.SetWhereClause(where);
  form.SetOrderByClause("ORDER BY TA001,TA002");
}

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
    TfrmVRBaseOpt::SetupOptions();
    MainTable = "RMATA";
    SetOptionCount(0);
    SetFormatClass(TfrmFakeFormat::StaticClass());
    SetSQLBuilderMode(false);
  }
  void BuildSQL(int Mode, const Variant& Values, Variant& SQL) override {
    TfrmVRBaseOpt::BuildSQL(Mode, Values, SQL);
    BuildSmallestSQL(*this, Mode, Values);
  }
  void ComposeSQL(Variant& SQL) override {
    TfrmVRBaseOpt::ComposeSQL(SQL);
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

// A document option form over the same SQL, for the document types of category E1.
class TfrmQxtVOTest : public TfrmVROpt {
  QX_CLASS(TfrmQxtVOTest, TfrmVROpt)
  using TfrmVROpt::TfrmVROpt;

  void AfterConstruction() override {
    TfrmVROpt::AfterConstruction();
    SetName("frmQxtVOTest");
  }
  void SetupOptions() override {
    TfrmVROpt::SetupOptions();
    MainTable = "RMATA";
    DocTypeKind = "E1";
    SetOptionCount(0);
    SetFormatClass(TfrmFakeFormat::StaticClass());
    SetSQLBuilderMode(false);
  }
  void BuildSQL(int Mode, const Variant& Values, Variant& SQL) override {
    TfrmVROpt::BuildSQL(Mode, Values, SQL);
    BuildSmallestSQL(*this, Mode, Values);
  }
  void ComposeSQL(Variant& SQL) override {
    TfrmVROpt::ComposeSQL(SQL);
    SQL = Variant(SelectPart + FromPart + JoinPart + WherePart + OrderByPart);
  }
};

inline TClass TfrmQxtVOTest::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmQxtVOTest>{}, "TfrmQxtVOTest");
  return &info;
}
inline void TfrmQxtVOTest::Publish(TPublisher<TfrmQxtVOTest>&) {}

// The voucher forms against the demo installation, their runs opening the fake format.
class VROptFormTest : public OptionFormTest {
 protected:
  void SetUp() override {
    OptionFormTest::SetUp();
    if (GetClass("TfrmFakeFormat") == nullptr) RegisterClass(TfrmFakeFormat::StaticClass());
    FakeFormat() = TFakeFormatScript();
  }
  void TearDown() override {
    OptionFormTest::TearDown();
    EXPECT_EQ(FakeFormat().Alive, 0);
  }

  // A form of class T with the module path and the host object, initialized as the
  // controller does it for `user`.
  template <class T>
  T* VoucherForm(const char* user = "DS") {
    auto* form = CreateForm<T>(nullptr);
    form->SetModulePath(inst_.ClientPath + "C_PKG/QXTR17C.dll");
    form->Manager = Variant(host_->Manager());
    EXPECT_TRUE(form->Initialize(Variant::Of({user, "DEMO", "DEMO", 0, Variant::Of({"switch"})}))) << form->ErrorTexts;
    return form;
  }

  // One statement on the demo database.
  void Sql(const std::string& statement) const { TSqliteDb(inst_.DatabaseFile).Execute(statement); }

  // The text of the alert logs named `name` under the client folder.
  std::string AlertLog(const std::string& name) const {
    std::string log;
    const std::string folder = inst_.ClientPath + "Log";
    if (!std::filesystem::exists(folder)) return log;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind("Alert_" + name + "_", 0) == 0) {
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        log += text.str();
      }
    return log;
  }
};
