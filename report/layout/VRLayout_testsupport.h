#pragma once
// Test support of the print-format forms: the demo installation with the host object
// and the application server in process, a voucher option form that owns the format
// forms, a print system without destinations (so the engine's "PDF" printer prints),
// and readers of what was printed. Inline, so that every test file of a program (and
// the layouts' own tests) may include it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo/DemoInstall.h"
#include "platform/automation/Automation.h"
#include "platform/qrep/QRPrinters.h"
#include "platform/sys/Registry.h"
#include "platform/text/CodePage.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "report/layout/VRBaseFmtF.h"
#include "report/options/VRBaseOptF.h"
#include "services/appserver/SlipHostObject.h"
#include "services/host/Host.h"
#include "services/mail/MailClient.h"

// The option form of the layout tests: a report on RMATA without conditions of its own.
class TfrmQxtLayoutHost : public TfrmVRBaseOpt {
  QX_CLASS(TfrmQxtLayoutHost, TfrmVRBaseOpt)
  using TfrmVRBaseOpt::TfrmVRBaseOpt;

  void AfterConstruction() override {
    TfrmVRBaseOpt::AfterConstruction();
    SetName("frmQxtLayoutHost");
  }
  void SetupOptions() override {
    TfrmVRBaseOpt::SetupOptions();
    MainTable = "RMATA";
    SetOptionCount(0);
    SetSQLBuilderMode(false);
  }
};

inline TClass TfrmQxtLayoutHost::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmQxtLayoutHost>{}, "TfrmQxtLayoutHost");
  return &info;
}
inline void TfrmQxtLayoutHost::Publish(TPublisher<TfrmQxtLayoutHost>&) {}

// No print server: the printers are "PDF" alone, and a job would be a failure.
class TNoPrintSystem : public TQRPrintSystem {
 public:
  std::vector<std::string> Destinations() const override { return {}; }
  std::string DefaultDestination() const override { return ""; }
  int SubmitPdf(const std::string&, const std::string&, const std::string&, int) override {
    throw EQRPrintError("no print server in this test");
  }
};

inline const char* LayoutTestSQL();

// What was written to the alert logs of that name in the log folder `folder`.
inline std::string AlertLogIn(const std::string& folder, const std::string& name) {
  std::string log;
  if (!std::filesystem::is_directory(folder)) return log;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("Alert_" + name + "_", 0) == 0) {
      std::stringstream content;
      content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
      log += content.str();
    }
  return log;
}

class LayoutFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_layout.XXXXXX";  // a dot in the client folder's path
    work_ = mkdtemp(pattern);
    TDemoInstallOptions options;
    options.Data.RepairCalls = RepairCalls();
    inst_ = LayOutDemoInstallation(work_, options);
    SetRegistryFile(inst_.RegistryFile);
    setenv("QX_APPSERVER_DB", inst_.DatabaseFile.c_str(), 1);
    setenv("QX_HOST_DB", inst_.DatabaseFile.c_str(), 1);
    printDir_ = work_ + "print";
    std::filesystem::create_directories(printDir_);
    setenv("QX_PRINT_DIR", printDir_.c_str(), 1);
    RegisterSlipHost();
    RegisterMailClient();
    if (GetClass("TfrmQxtLayoutHost") == nullptr) RegisterClass(TfrmQxtLayoutHost::StaticClass());
    SetQRPrintSystem(std::make_shared<TNoPrintSystem>());
    host_ = std::make_unique<THost>(THostConfig{inst_.DatabaseFile});
  }
  void TearDown() override {
    SetModalResponder(nullptr);
    Application->ProcessMessages();
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (auto* form = dynamic_cast<TfrmBaseGene*>(Screen->Forms(i))) form->Free();
    options_ = nullptr;
    Application->ProcessMessages();
    SetQRPrintSystem(nullptr);
    SetSystemCodePage(0);
    SetRegistryFile("");
    for (const char* name : {"QX_APPSERVER_DB", "QX_HOST_DB", "QX_PRINT_DIR"}) unsetenv(name);
    std::filesystem::remove_all(work_);
  }

  virtual int RepairCalls() const { return 3; }

  // The client settings name the application server on localhost:port (sliphostd over
  // the same database); the option form is made anew when next asked for.
  void UseServerOnPort(int port) {
    if (options_ != nullptr) options_->Free();
    options_ = nullptr;
    TDemoInstallOptions layout;
    layout.Data.RepairCalls = RepairCalls();
    layout.ServerAddress = "localhost";
    layout.ServerPort = port;
    layout.CreateDatabase = false;
    layout.Force = true;
    LayOutDemoInstallation(work_, layout);
  }

  // A Big5 interface on a GB2312 system and database.
  void UseBig5Interface() {
    SetSystemCodePage(936);
    ReplaceInClientIni("UICodePage=936", "UICodePage=950");
  }
  void ReplaceInClientIni(const std::string& from, const std::string& to) {
    const std::string path = inst_.ClientPath + "HalvorantC.ini";
    std::string ini = ReadText(path);
    ASSERT_NE(ini.find(from), std::string::npos) << from;
    ini.replace(ini.find(from), from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << ini;
  }

  // The option form, initialized as the controller does it for `user`.
  TfrmQxtLayoutHost* OptionForm(const char* user = "DS") {
    if (options_ != nullptr) return options_;
    options_ = CreateForm<TfrmQxtLayoutHost>(nullptr);
    options_->SetModulePath(inst_.ClientPath + "C_PKG/QXTR17C.dll");
    options_->Manager = Variant(host_->Manager());
    EXPECT_TRUE(options_->Initialize(Variant::Of({user, "DEMO", "DEMO", 0, Variant::Of({"switch"})})))
        << options_->ErrorTexts;
    return options_;
  }

  // A format form of class T owned by the option form, handed over, connected.
  template <class T>
  T* ConnectedLayout(int sendMode = 0) {
    TfrmQxtLayoutHost* options = OptionForm();
    auto* layout = CreateForm<T>(options);
    TFormatHandOver values;
    values.SendMode = sendMode;
    values.ProgramId = options->ProgramId;
    values.CompanyId = options->CompanyId;
    values.Database = options->Database;
    values.UserId = options->UserId;
    values.DateType = 1;
    values.DateSeparator = "/";
    values.SysValues = &options->SysInfoCache;
    values.CompanyLines = &options->CompanyLines;
    layout->HandOver(values);
    layout->SetReportTitle(options->ProgramName);
    layout->ConnectData();
    return layout;
  }

  // A layout of class T in send mode `sendMode`, keyed by the customer (TA004) with the
  // address in `addressField` (MA007 fax, MA009 e-mail), whose documents register their
  // pages as their group band prints: the document's condition on its first page only.
  template <class T>
  T* SendLayout(int sendMode, const char* addressField) {
    TfrmQxtLayoutHost* options = OptionForm();
    options->SendKeyField = "TA004";
    options->SendAddressField = addressField;
    options->SendStatusField = "TA040";
    auto* layout = ConnectedLayout<T>(sendMode);
    std::string sql = LayoutTestSQL();
    sql.replace(sql.find(" FROM "), 6, ",TA004,MA007,MA009 FROM ");
    EXPECT_EQ(layout->OpenData(Variant(sql)), 1);
    layout->DuringGroup = [this](auto& l) {
      const std::string doc = l.ClientDataSet1->FieldByName("TA002")->AsString();
      const std::string condition = "TA001=" + QuotedStr(l.ClientDataSet1->FieldByName("TA001")->AsString()) +
                                    " and TA002=" + QuotedStr(doc);
      l.RegisterSendPage("$$RMATA", registeredDocs_.insert(doc).second ? condition : "");
    };
    return layout;
  }

  // Stores `lines` as the format `name` of the layout class `classKey`, as a client of
  // any kind could.
  void StoreFormatRow(const std::string& classKey, const std::string& name, const std::vector<std::string>& lines) {
    std::vector<Variant> values(lines.begin(), lines.end());
    std::vector<Variant> args = {Variant(0), Variant::Of(values),
                                 Variant::Of({"DEMO", "DS", "", classKey, name, "", ""}), Variant(0)};
    ASSERT_EQ(OleCall(OptionForm()->AppServer, "RunInsUpdSQL", args).AsInteger(), 1);
  }

  // What the test server's database holds.
  std::string Query(const std::string& sql) {
    Variant server = OptionForm()->AppServer;
    std::vector<Variant> args = {Variant(sql)};
    return VarToStr(OleCall(server, "RunFreeSQL", args));
  }
  // Column `column` of every row a query gives.
  std::vector<std::string> Column(const std::string& sql, const char* column) {
    std::vector<std::string> values;
    TClientDataSet data(nullptr);
    data.SetRemoteServer(OptionForm()->MainMidas);
    data.SetProviderName("pvdTemp");
    data.DataRequest(Variant(sql));
    data.Open();
    for (data.First(); !data.Eof(); data.Next()) values.push_back(data.FieldByName(column)->AsString());
    return values;
  }
  std::vector<std::string> PrintCounts() {
    return Column("SELECT TA002||'='||TA019 AS COUNTS FROM $$RMATA ORDER BY TA001,TA002", "COUNTS");
  }

  void RememberCounts() { countsBefore_ = PrintCounts(); }
  // The counts remembered, each raised by n.
  std::vector<std::string> CountsRaisedBy(int n) const {
    std::vector<std::string> expected;
    for (const std::string& entry : countsBefore_) {
      const std::size_t eq = entry.find('=');
      expected.push_back(entry.substr(0, eq + 1) + std::to_string(std::stoi(entry.substr(eq + 1)) + n));
    }
    return expected;
  }

  // The files the PDF printer wrote into the print folder.
  std::vector<std::string> PrintedFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(printDir_)) files.push_back(entry.path().string());
    return files;
  }

  static std::string ReadText(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }
  // pdftotext's reading of a PDF file, UTF-8, pages separated by form feeds.
  static std::string PdfText(const std::string& path) {
    const std::string out = path + ".txt";
    const std::string command = "pdftotext -layout '" + path + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadText(out);
  }

  // What was written to the client's alert logs of that name.
  std::string AlertLog(const std::string& name) const { return AlertLogIn(inst_.ClientPath + "Log", name); }

  std::string work_, printDir_;
  std::vector<std::string> countsBefore_;  // "number=count" per document
  TDemoInstallation inst_;
  std::unique_ptr<THost> host_;
  TfrmQxtLayoutHost* options_ = nullptr;  // freed with the forms in TearDown
  std::set<std::string> registeredDocs_;   // documents whose first page registered to be sent
  TDialogRecorder dialogs_;
};

// A print layout over the demo's repair calls: a group per document on a page of its
// own with data texts, the problem text stretching, the status by its items, a picture
// and a rule; the lines with a total per document; page numbers below. Each document
// asks for its print count when its group band prints.
class TfrmLayoutTest : public TfrmVRBaseFmt {
  QX_CLASS(TfrmLayoutTest, TfrmVRBaseFmt)
  using TfrmVRBaseFmt::TfrmVRBaseFmt;

  signed char OpenData(const Variant& sql) override {
    try {
      ClientDataSet1->Close();
      ClientDataSet1->DataRequest(sql);
      ClientDataSet1->Open();
      return ClientDataSet1->IsEmpty() ? 0 : 1;
    } catch (const Exception&) {
      return -1;
    }
  }
  void QRGroup1BeforePrint(TQRCustomBand*, bool&) {
    const std::string condition = "TA001=" + QuotedStr(ClientDataSet1->FieldByName("TA001")->AsString()) +
                                  " and TA002=" + QuotedStr(ClientDataSet1->FieldByName("TA002")->AsString());
    UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", condition}));
    if (DuringGroup) DuringGroup(*this);
  }

  std::function<void(TfrmLayoutTest&)> DuringGroup;
  TQRGroup* QRGroup1 = nullptr;
};

inline TClass TfrmLayoutTest::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmLayoutTest>{}, "TfrmLayoutTest");
  return &info;
}
inline void TfrmLayoutTest::Publish(TPublisher<TfrmLayoutTest>& p) {
  p.Method<&TfrmLayoutTest::QRGroup1BeforePrint>("QRGroup1BeforePrint");
  p.Field("QRGroup1", &TfrmLayoutTest::QRGroup1);
}

// The SQL of the test layout: documents with their lines, type and customer.
inline const char* LayoutTestSQL() {
  return "SELECT TA001,MQ002,TA002,MA002,TA010,TA031,TB004,TB007 FROM $$RMATA RMATA "
         "LEFT JOIN $$RMATB RMATB ON TA001=TB001 AND TA002=TB002 LEFT JOIN $$CMSMQ CMSMQ ON TA001=MQ001 "
         "LEFT JOIN $$COPMA COPMA ON TA004=MA001 ORDER BY TA001,TA002,TB003";
}
