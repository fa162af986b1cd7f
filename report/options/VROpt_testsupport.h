#pragma once
// Test support of the voucher option forms: a print-format form that implements
// IVRFormat and writes every call it gets into one log (its answers scripted), test
// forms over a report's smallest SQL, and the option forms' fixture with them. The
// classes are defined inline, so every test file of a program may include it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qrep/QuickRpt.h"
#include "platform/ui/Forms.h"
#include "report/options/BaseGene_testsupport.h"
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
  bool SQLNull = true;
  std::shared_ptr<TQRPage> Page = std::make_shared<TQRPage>();  // what the paper-size message reads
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
  void SetFormatName(const std::string& name) override {
    Call("SetFormatName " + name);
    FakeFormat().FormatName = name;
  }
  void HandOver(const TFormatHandOver& values) override {
    Call("HandOver");
    FakeFormat().HandOver = values;
  }
  void SetReportTitle(const std::string& Title) override {
    Call("SetReportTitle");
    FakeFormat().Title = Title;
  }
  int ReportPrinterIndex() const override { return printerIndex_; }
  void SetReportPrinterIndex(int index) override {
    Call("SetReportPrinterIndex " + std::to_string(index));
    printerIndex_ = index;
  }
  void ConnectData() override { Call("ConnectData"); }
  signed char OpenData(const Variant& sql) override {
    const std::string text = VarToStr(sql);
    Call("OpenData " + text);
    TFakeFormatScript& s = FakeFormat();
    if (!s.ExtendedSQL.empty() && text == s.ExtendedSQL) {
      if (s.ExtendedOpenThrows) throw Exception("extended columns failed");
      return static_cast<signed char>(s.ExtendedOpenResult);
    }
    return static_cast<signed char>(s.OpenResult);
  }
  bool SQLBuilderInUse() override {
    Call("SQLBuilderInUse");
    return FakeFormat().BuilderInUse;
  }
  bool CheckSQLInfo(const TSQLParts& parts) override {
    Call("CheckSQLInfo " + parts.Select + "|" + parts.From + "|" + parts.Join + "|" + parts.Where + "|" +
         parts.GroupBy + "|" + parts.OrderBy);
    return FakeFormat().SQLInfoFits;
  }
  void SetSQLInfo(const TSQLParts&, bool mode) override { Call(std::string("SetSQLInfo ") + (mode ? "1" : "0")); }
  void RunJoinDesigner() override { Call("RunJoinDesigner"); }
  void ApplyExtendedSQL(const Variant&, Variant& result) override {
    Call("ApplyExtendedSQL");
    result = Variant(FakeFormat().ExtendedSQL);
  }
  void HideBuilderColumns() override { Call("HideBuilderColumns"); }
  void SetRunMode(int mode) override { Call("SetRunMode " + std::to_string(mode)); }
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
  void SetDpi(int dpi) override { Call("SetDpi " + std::to_string(dpi)); }
  bool PrepareReport() override {
    Call("PrepareReport");
    return FakeFormat().PrepareResult;
  }
  void SetKeepPageOffset(bool keepX, bool keepY) override {
    Call(std::string("SetKeepPageOffset ") + (keepX ? "1" : "0") + (keepY ? "1" : "0"));
  }
  bool SaveAllPagesAsPictures(const std::string& filePrefix, int kind) override {
    Call("SaveAllPagesAsPictures " + filePrefix + " " + std::to_string(kind));
    return FakeFormat().SaveResult;
  }

  bool IsSQLNull() override {
    Call("IsSQLNull");
    return FakeFormat().SQLNull;
  }
  void InitVRInfo(const std::string& programId, const std::string& userId, const std::string& mainTable,
                  const std::string& database, const std::string& companyId) override {
    Call("InitVRInfo " + programId + " " + userId + " " + mainTable + " " + database + " " + companyId);
  }
  void SetSQLBuilderEnabled(bool enabled) override { Call(std::string("SetSQLBuilderEnabled ") + (enabled ? "1" : "0")); }
  void StartDesign(bool active) override { Call(std::string("StartDesign ") + (active ? "1" : "0")); }
  const TQRPage& ReportPage() const override { return *FakeFormat().Page; }

  void SetDocType(const std::string& DocType) override { Call("SetDocType " + DocType); }
  void SetQuorvaneSignOff(bool value) override { Call(std::string("SetQuorvaneSignOff ") + (value ? "1" : "0")); }
  void RequestSignOffData(const std::string& ProgramId, const std::string& company) override {
    Call("RequestSignOffData " + ProgramId + " " + company);
  }
  void SetHeaderText(int kind, const std::string& text) override {
    Call("SetHeaderText " + std::to_string(kind) + " " + text);
  }
  void SetSignOffEveryPage(bool value) override { Call(std::string("SetSignOffEveryPage ") + (value ? "1" : "0")); }
  void SetNotesEveryPage(bool value) override { Call(std::string("SetNotesEveryPage ") + (value ? "1" : "0")); }
  void SetTotalsEveryPage(bool value) override { Call(std::string("SetTotalsEveryPage ") + (value ? "1" : "0")); }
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
inline void BuildSmallestSQL(TfrmVRBaseOpt& form, int mode, const Variant& values) {
  form.SetSelectClause("SELECT TA001,TA002");
  form.SetFromClause("FROM $$RMATA RMATA");
  std::string where = "Where 1=1";
  if (mode == 1) form.AddCondition(where, "TA001", "='" + VarToStr(values[0]) + "'");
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
  void BuildSQL(int mode, const Variant& values, Variant& sql) override {
    TfrmVRBaseOpt::BuildSQL(mode, values, sql);
    BuildSmallestSQL(*this, mode, values);
  }
  void ComposeSQL(Variant& sql) override {
    TfrmVRBaseOpt::ComposeSQL(sql);
    sql = Variant(SelectPart + FromPart + JoinPart + WherePart + OrderByPart);
  }
  void PrepareFormat(IVRFormat& format) override {
    TfrmVRBaseOpt::PrepareFormat(format);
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
  void BuildSQL(int mode, const Variant& values, Variant& sql) override {
    TfrmVROpt::BuildSQL(mode, values, sql);
    BuildSmallestSQL(*this, mode, values);
  }
  void ComposeSQL(Variant& sql) override {
    TfrmVROpt::ComposeSQL(sql);
    sql = Variant(SelectPart + FromPart + JoinPart + WherePart + OrderByPart);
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
};
