// The base option form against the demo installation: the host object in process, the
// application server in process or as the daemon sliphostd on a loopback port.
#include "report/options/BaseGene.h"
#include "report/options/VRBaseOptF.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "demo/DemoInstall.h"
#include "platform/automation/Automation.h"
#include "platform/db/DataPacket.h"
#include "platform/sys/Registry.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "services/appserver/SlipHostDaemonProcess_testsupport.h"
#include "services/appserver/SlipHostObject.h"
#include "services/host/Host.h"
#include "report/options/BaseGene_testsupport.h"

// The voucher option form of a report over RMATA: its initialization adds the login to
// the application server, the rights data, the SQL dialect and the company lines.
class TfrmQxtTest : public TfrmVRBaseOpt {
  QX_CLASS(TfrmQxtTest, TfrmVRBaseOpt)
  using TfrmVRBaseOpt::TfrmVRBaseOpt;

  // MainTable is set after the base setup has run, so nothing the base does there can overwrite
  // it.
  void SetupOptions() override {
    TfrmVRBaseOpt::SetupOptions();
    MainTable = "RMATA";
  }
  // The count goes up only once the base has returned. The in-process test expects exactly 1 after
  // Initialize, so rights applied twice, or not at all, would show there.
  void ApplyRights() override {
    TfrmVRBaseOpt::ApplyRights();
    ++RightsApplied;
  }

  int RightsApplied = 0;
};

QX_PUBLISHED(TfrmQxtTest) {}

namespace {

namespace fs = std::filesystem;

// A loopback port nobody listens on.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Value initialization leaves the port at 0, which lets bind pick any free port.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  // Reads back the port that bind picked. It arrives in network byte order, hence the ntohs on
  // return.
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The socket never listened and is closed before the number is used, so a connection attempt is
  // refused instead of waiting for an answer.
  close(fd);
  return ntohs(addr.sin_port);
}

// A host that offers only what a test defines on it.
class TStubObject : public TAutoObject {
 public:
  // Makes DefineMethod callable from the tests. The callback gets the arguments as a mutable
  // vector, so a stub can also fill an output argument.
  void Method(std::string name, TAutoObject::Method method) { DefineMethod(std::move(name), std::move(method)); }
  void Value(std::string name, Variant value) {
    // The getter holds its own copy of the value, so it outlives the caller's variable and gives
    // the same value on each read.
    DefineProperty(std::move(name), [value] { return value; });
  }
};

// The order is fixed: the first element becomes UserId, the fourth HostWindow and the fifth,
// itself an array, HostSwitches. With only four elements Initialize records E;000038 and fails.
Variant HostParams(const char* user = "DS") {
  return Variant::Of({user, "DEMO", "DEMO", 0, Variant::Of({"switch"})});
}

// Tests hold plain pointers to forms they do not own. A form goes either through the close it
// posted itself or in the fixture's TearDown, which walks Screen from the last form to the first.
class BaseGeneTest : public OptionFormTest {
 protected:
  // Hides the NewForm of OptionFormTest, so that tests here get the class with the rights counter.
  // The form is not initialized yet; an empty manager stands for a missing host object.
  TfrmQxtTest* NewForm(const Variant& manager) {
    auto* form = CreateForm<TfrmQxtTest>(nullptr);
    // The file name decides the program: QXTR17C.dll gives the identifier QXTR17 during
    // Initialize.
    form->SetModulePath(inst_.ClientPath + "C_PKG/QXTR17C.dll");
    form->Manager = manager;
    return form;
  }
  TfrmQxtTest* NewForm() { return NewForm(Variant(host_->Manager())); }

  // Asks Screen afresh on each call, so forms freed in the meantime are no longer in the result.
  static std::vector<TfrmQxtTest*> Forms() {
    std::vector<TfrmQxtTest*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* form = dynamic_cast<TfrmQxtTest*>(Screen->Forms(i))) forms.push_back(form);
    return forms;
  }
  // The close the form posted frees it.
  static bool FreedByItsClose(TfrmQxtTest* form) {
    // A close is only posted, so the form still exists until the messages have been processed.
    Application->ProcessMessages();
    // Compares addresses only. The pointer may already dangle here and must not be dereferenced.
    for (TfrmQxtTest* f : Forms())
      if (f == form) return false;
    return true;
  }
};

// ---- initialization ------------------------------------------------------------------

// What an initialized and shown form knows, by name.
std::map<std::string, std::string> Results(TfrmQxtTest& form) {
  // The keys are spelled in different case on purpose, because lookup does not depend on case.
  // Both values are read before Show, since showing the form switches on the conversion to the
  // interface character set.
  std::string sys001, sys008;
  form.GetSysValue("Sys001", sys001);
  form.GetSysValue("SYS008", sys008);
  form.Show();
  // Keyed by name, so that a difference between two forms prints with the name of the value that
  // differs.
  return {{"ProgramId", form.ProgramId},
          {"ServerClassName", form.ServerClassName},
          {"ProgramName", form.ProgramName},
          {"LoadedProgramName", form.LoadedProgramName},
          {"Caption", form.Caption()},
          {"CompanyLines", form.CompanyLines.CommaText()},
          {"Sys001", sys001},
          {"SYS008", sys008},
          {"RightsString", form.RightsString},
          {"UserGroup", form.UserGroup},
          {"LookupRights", std::to_string(form.LookupRight7) + std::to_string(form.LookupRight8)},
          {"BaseLimited", WideToUtf8(form.BaseLimited)},
          {"SQLType", std::to_string(form.SQLType)},
          {"ErrorIds", form.ErrorIds}};
}

TEST_F(BaseGeneTest, InitializesInProcessAndOverLoopbackAlike) {
  // LI is the user with restricted rights. A user with full rights, such as DS, would leave the
  // row rights and the refused lookups untested.
  TfrmQxtTest* local = NewForm();
  ASSERT_TRUE(local->Initialize(HostParams("LI"))) << local->ErrorTexts;
  EXPECT_TRUE(local->InProcessServer);
  EXPECT_EQ(local->RightsApplied, 1);
  std::map<std::string, std::string> inProcess = Results(*local);

  // The daemon opens the same database file as the server in process, which is why the two results
  // can be compared as a whole.
  TSlipHostDaemon daemon(inst_.DatabaseFile);
  int port = daemon.Port();
  ASSERT_GT(port, 0);
  // Has to come before the remote form is initialized, because Initialize reads the server from
  // the client INI. The local form is already connected and keeps its server.
  UseServer("localhost", port);
  TfrmQxtTest* remote = NewForm();
  ASSERT_TRUE(remote->Initialize(HostParams("LI"))) << remote->ErrorTexts;
  EXPECT_FALSE(remote->InProcessServer);
  EXPECT_EQ(remote->MainMidas->Port(), port);
  // Once both maps are equal, the literal checks that follow on the in-process values hold for the
  // remote form as well.
  EXPECT_EQ(Results(*remote), inProcess);

  EXPECT_EQ(inProcess["ProgramId"], "QXTR17");
  EXPECT_EQ(inProcess["ServerClassName"], "QXTR17S.Class1");
  EXPECT_EQ(inProcess["ProgramName"], "叫修报价单"_gb);
  EXPECT_EQ(inProcess["LoadedProgramName"], "叫修报价单"_gb);
  EXPECT_EQ(inProcess["Caption"], "叫修报价单[华信精密机械股份有限公司]"_gb);
  // rfind with position 0 is a test for the beginning: only the first two values of the comma text
  // are fixed here, and what follows them is left open.
  EXPECT_EQ(inProcess["CompanyLines"].rfind("DEMO," + "华信精密机械股份有限公司"_gb + ",", 0), 0u);
  EXPECT_EQ(inProcess["Sys001"], "1");
  EXPECT_EQ(inProcess["SYS008"], "商品分类方式二"_gb);
  EXPECT_EQ(inProcess["RightsString"], "YNNYYYNN");
  EXPECT_EQ(inProcess["UserGroup"], "SALES");
  // The seventh and eighth characters of YNNYYYNN are both N, so both lookup flags are false and
  // print as "00".
  EXPECT_EQ(inProcess["LookupRights"], "00");
  // Each part ends with the character 3: the flag Y, the number of restrictions, then the two
  // restrictions. The literal is split after each \x03 because a hex escape takes in all hex
  // digits that follow, and both "2" and the "C" of COPMA are hex digits.
  EXPECT_EQ(inProcess["BaseLimited"],
            "Y\x03" "2\x03" "COPMA COPMA.MA005 IN ('01','02')\x03" "RMATA RMATA.TA009 IN ('E001','E002','E003')\x03");
  EXPECT_EQ(inProcess["SQLType"], "0");
  EXPECT_EQ(inProcess["ErrorIds"], "");
  EXPECT_EQ(dialogs_.Count(), 0);
}

// One failure of initialization: the messages recorded, whether they were shown,
// the result, and whether the form asked to be closed.
struct TFailure {
  const char* name;
  // Runs after the form is created and before Initialize. The parameters come by reference, so a
  // row can replace them as a whole.
  std::function<void(BaseGeneTest&, TfrmQxtTest&, Variant&)> arrange;
  // The complete record in the order of reporting, each entry followed by "; ".
  const char* errorIds;
  // Can be lower than the number of identifiers, because an entry E;-1 is recorded without a
  // dialog.
  int dialogs;
  bool connected;
  // True when processing the messages after the failure frees the form.
  bool closes;
};

class BaseGeneFailureTest : public BaseGeneTest, public ::testing::WithParamInterface<TFailure> {};

// Runs one row: arrange the fault, initialize, then compare record, dialogs, connection and close.
TEST_P(BaseGeneFailureTest, ReportsAndFails) {
  const TFailure& f = GetParam();
  TfrmQxtTest* form = NewForm();
  Variant params = HostParams();
  f.arrange(*this, *form, params);
  EXPECT_FALSE(form->Initialize(params));
  EXPECT_EQ(form->ErrorIds, f.errorIds);
  EXPECT_EQ(dialogs_.Count(), f.dialogs);
  for (const TDialogRequest& d : dialogs_.Dialogs()) {
    EXPECT_EQ(d.Type, mtError);
    // Must stop the test on failure, because the next check reads the first button.
    ASSERT_EQ(d.Buttons.size(), 1u);
    EXPECT_EQ(d.Buttons[0].Button, mbOK);
  }
  // Has to stay ahead of the close check, which processes messages and may free the form.
  EXPECT_EQ(!VarIsEmpty(form->AppServer), f.connected);
  EXPECT_EQ(FreedByItsClose(form), f.closes);
}

// Wrong parameter counts are found although the server is connected, so those rows expect a
// connection and a close. A fault on the way to the server adds E;000006 after its own cause: an
// empty registry gives E;000015 and E;000006, hence two dialogs. Parameters that are no array, by
// contrast, leave just E;-1, with no dialog and no close.
INSTANTIATE_TEST_SUITE_P(
    Rows, BaseGeneFailureTest,
    ::testing::Values(
        TFailure{"FourHostParameters",
                 [](BaseGeneTest&, TfrmQxtTest&, Variant& p) { p = Variant::Of({"DS", "DEMO", "DEMO", 7}); },
                 "E;000038; ", 1, true, true},
        TFailure{"ThreeHostParameters",
                 [](BaseGeneTest&, TfrmQxtTest&, Variant& p) { p = Variant::Of({"DS", "DEMO", "DEMO"}); },
                 "E;000038; ", 1, true, true},
        TFailure{"FormNameWithoutTheModuleCode",
                 [](BaseGeneTest&, TfrmQxtTest& form, Variant&) { form.SetName("frmAbcTest"); }, "E;000036; ", 1,
                 false, true},
        TFailure{"NoHostInstallation", [](BaseGeneTest& fixture, TfrmQxtTest&, Variant&) { fixture.WriteRegistry(""); },
                 "E;000015; E;000006; ", 2, false, true},
        TFailure{"EmptyClientPath",
                 [](BaseGeneTest& fixture, TfrmQxtTest&, Variant&) {
                   // The key exists but its path is empty. That skips E;000015, which an empty
                   // registry file gives, and leaves only E;000006.
                   fixture.WriteRegistry("[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=\n");
                 },
                 "E;000006; ", 1, false, true},
        TFailure{"EmptyServerList",
                 [](BaseGeneTest& fixture, TfrmQxtTest&, Variant&) {
                   // Two entries separated by a semicolon, both blank. They count as no server at
                   // all, not as a server with a blank name.
                   fixture.ReplaceInClientIni("ComputerName=127.0.0.1", "ComputerName= ; ");
                 },
                 "E;000016; E;000006; ", 2, false, true},
        TFailure{"ServerThatDoesNotAnswer",
                 [](BaseGeneTest& fixture, TfrmQxtTest&, Variant&) { fixture.UseServer("localhost", ClosedPort()); },
                 "E;-1; E;000006; ", 1, false, true},
        TFailure{"ParametersThatAreNoArray", [](BaseGeneTest&, TfrmQxtTest&, Variant& p) { p = Variant("DS"); },
                 "E;-1; ", 0, false, false}),
    [](const ::testing::TestParamInfo<TFailure>& row) { return std::string(row.param.name); });

TEST_F(BaseGeneTest, MessagesOfFailedInitializationAreTheHostTexts) {
  WriteRegistry("");
  TfrmQxtTest* form = NewForm();
  // The caption is set by hand so that the test can tell that a dialog takes the form's caption at
  // the time of the message.
  form->SetCaption("QXTR17");
  EXPECT_FALSE(form->Initialize(HostParams()));
  ASSERT_EQ(dialogs_.Count(), 2);
  EXPECT_EQ(dialogs_.Dialogs()[0].Text, "找不到系统注册信息，请重新安装客户端!"_gb);
  EXPECT_EQ(dialogs_.Dialogs()[1].Text, "无法连接应用服务器，程序将关闭!"_gb);
  EXPECT_EQ(dialogs_.Dialogs()[1].Caption, "QXTR17");
  // The record holds the same texts the dialogs showed, in the same order, each followed by "; ".
  EXPECT_EQ(form->ErrorTexts, "找不到系统注册信息，请重新安装客户端!; 无法连接应用服务器，程序将关闭!; "_gb);
}

TEST_F(BaseGeneTest, ServerFailureTextIsRecordedNotShown) {
  UseServer("localhost", ClosedPort());
  TfrmQxtTest* form = NewForm();
  EXPECT_FALSE(form->Initialize(HostParams()));
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Text, "无法连接应用服务器，程序将关闭!"_gb);
  // The leading "; " matters: it proves that another text, the reason of the failure, was recorded
  // ahead of this one.
  EXPECT_NE(form->ErrorTexts.find("; " + "无法连接应用服务器，程序将关闭!"_gb + "; "), std::string::npos)
      << form->ErrorTexts;
  // The wording of a refused connection depends on the system, so the reason is cut out of the
  // form's own record up to the first separator and then looked for in the log.
  std::string reason = form->ErrorTexts.substr(0, form->ErrorTexts.find("; "));
  EXPECT_NE(AlertLog().find("] ConnectAppServer: " + reason), std::string::npos) << AlertLog();
}

TEST_F(BaseGeneTest, FailedInitializationIsLoggedWithItsReason) {
  TfrmQxtTest* form = NewForm(Variant());
  EXPECT_FALSE(form->Initialize(HostParams()));
  // Stops the test unless exactly one failure was recorded. Otherwise the cut of two characters
  // below, which removes the closing "; ", would leave several texts in the reason.
  ASSERT_EQ(form->ErrorIds, "E;-1; ");
  std::string reason = form->ErrorTexts.substr(0, form->ErrorTexts.size() - 2);
  EXPECT_NE(AlertLog().find("] Initialize: " + reason), std::string::npos) << AlertLog();
  // The log names the method that failed. Without a host object the failure belongs to Initialize,
  // and no entry for the connection may appear.
  EXPECT_EQ(AlertLog().find("ConnectAppServer"), std::string::npos);
}

TEST_F(BaseGeneTest, FourHostParametersStillConnectAndKeepTheWindow) {
  TfrmQxtTest* form = NewForm();
  // Initialize returns false, yet the four values given are taken over and the server is
  // connected. Only the switches, the fifth element, stay empty.
  EXPECT_FALSE(form->Initialize(Variant::Of({"DS", "DEMO", "DEMO", 4711})));
  EXPECT_EQ(form->HostWindow, 4711);
  EXPECT_EQ(form->UserId, "DS");
  EXPECT_TRUE(form->HostSwitches.IsEmpty());
  EXPECT_TRUE(form->InProcessServer);
}

TEST_F(BaseGeneTest, MissingClientIniMeansTheServerInProcess) {
  // Removed before Initialize, so the port 211 checked below cannot have been read from the file.
  fs::remove(inst_.ClientPath + "HalvorantC.ini");
  TfrmQxtTest* form = NewForm();
  EXPECT_TRUE(form->Initialize(HostParams())) << form->ErrorTexts;
  EXPECT_TRUE(form->InProcessServer);
  EXPECT_EQ(form->MainMidas->Port(), 211);
}

TEST_F(BaseGeneTest, FirstOfTwoServersIsUsed) {
  TSlipHostDaemon daemon(inst_.DatabaseFile);
  int port = daemon.Port();
  // Only the first name matters here. The port is the daemon's, so Initialize succeeds only by
  // reaching it.
  UseServer("localhost;127.0.0.2", port);
  TfrmQxtTest* form = NewForm();
  EXPECT_TRUE(form->Initialize(HostParams())) << form->ErrorTexts;
  EXPECT_EQ(form->MainMidas->Address(), "localhost");
}

TEST_F(BaseGeneTest, SecondInitializeChangesNothing) {
  TfrmQxtTest* form = NewForm();
  ASSERT_TRUE(form->Initialize(HostParams()));
  // The second call asks for another user on purpose. Had it any effect, UserId would be LI and
  // the rights YNNYYYNN. It returns false without recording an error, so false alone does not mean
  // that a message exists.
  EXPECT_FALSE(form->Initialize(HostParams("LI")));
  EXPECT_EQ(form->UserId, "DS");
  EXPECT_EQ(form->RightsString, "YYYYYYYY");
  EXPECT_EQ(form->ErrorIds, "");
}

TEST_F(BaseGeneTest, HostWithoutServicesGivesEmptyValues) {
  auto stub = std::make_shared<TStubObject>();
  // The only property this host offers. It has no validator and no counter, and Initialize must
  // still succeed.
  stub->Value("VersionType", 1);
  TfrmQxtTest* form = NewForm(Variant(DispatchPtr(stub)));
  EXPECT_TRUE(form->Initialize(HostParams()));
  EXPECT_EQ(form->CompanyLines.Count(), 0);  // no company lines without a validator
  EXPECT_EQ(form->ErrorIds, "");
  EXPECT_EQ(form->ProductID, 3);
  EXPECT_TRUE(VarIsEmpty(form->Counter));
  EXPECT_TRUE(VarIsEmpty(form->Validator));
  EXPECT_EQ(form->ProgramName, "");
  EXPECT_EQ(form->CompanyName, "");
  EXPECT_EQ(form->RightsString, "YYYYYYYY");  // the server was reached all the same
  std::string value;
  form->GetSysValue("Sys008", value);
  EXPECT_EQ(value, "商品分类方式二"_gb);
  // The rows start with a marker text, so a refused query that cleared or replaced its output
  // would be noticed.
  Variant rows("unchanged"), counter, params;
  EXPECT_FALSE(form->QueryValidator("ADMMB", "01", Variant::Of({"QXTR17"}), rows, false));
  EXPECT_EQ(rows.AsString(), "unchanged");
  form->GetCounterValue("QXT_E101", params, counter);
  EXPECT_TRUE(counter.IsEmpty());
}

TEST_F(BaseGeneTest, NoHostObjectFailsWithTheFailureRecorded) {
  TfrmQxtTest* form = NewForm(Variant());
  EXPECT_FALSE(form->Initialize(HostParams()));
  EXPECT_EQ(form->ErrorIds, "E;-1; ");
  EXPECT_EQ(dialogs_.Count(), 0);
  EXPECT_FALSE(FreedByItsClose(form));
}

TEST_F(BaseGeneTest, StandAloneStartInitializesItselfFromSettings) {
  // Must be set before the form is created, since it decides between a start by a host and a start
  // on its own. TearDown sets it back and removes the login variables.
  SetIsLibrary(false);
  RegisterHostManager();
  setenv("QX_LOGIN_USER", "WANG", 1);
  setenv("QX_LOGIN_COMPANY", "DEMO", 1);
  auto* form = CreateForm<TfrmQxtTest>(nullptr);
  // Initialize is never called in this test. Once the module path is set, the form already has its
  // program, the user from the environment and a manager.
  form->SetModulePath(inst_.ClientPath + "QXTR17CX.exe");
  EXPECT_EQ(form->ProgramId, "QXTR17");
  EXPECT_EQ(form->UserId, "WANG");
  EXPECT_EQ(form->ErrorIds, "E;000038; ");
  EXPECT_FALSE(VarIsEmpty(form->Manager));
  EXPECT_FALSE(form->IsDllVersion());
  form->SetProgramName("X");
  // SetProgramName itself adds the note about the executable, so callers pass the bare name.
  EXPECT_EQ(form->ProgramName, "X[您现在运行的是Exe版本!]"_gb);
  EXPECT_TRUE(FreedByItsClose(form));
}

TEST_F(BaseGeneTest, ModulePathDecidesTheProgram) {
  TfrmQxtTest* form = NewForm();
  // Initialize does not run here, so the validator that SetProgramId needs to find the program
  // name is fetched by hand.
  form->Validator = OleGet(form->Manager, "Com_Validator");
  form->SetModulePath("C:\\Halvorant\\Client\\C_PKG\\AB.DLL");
  EXPECT_TRUE(form->IsDllVersion());
  std::string id;
  form->ProgramIdFromModule(id);
  form->SetProgramId(id);
  // AB.DLL is only six characters long, as long as QXTR17, and comes back whole with its
  // extension. No error is raised; the server class is built from it all the same.
  EXPECT_EQ(form->ProgramId, "AB.DLL");
  EXPECT_EQ(form->ServerClassName, "AB.DLLS.Class1");
  EXPECT_EQ(form->LoadedProgramName, "");  // the host does not know it
  // Lower case is accepted and stored in upper case.
  form->SetProgramId("qxti01");
  EXPECT_EQ(form->ProgramId, "QXTI01");
  EXPECT_EQ(form->ProgramName, "叫修单建立作业"_gb);
  EXPECT_TRUE(form->WantLog());
}

TEST_F(BaseGeneTest, ProgramNameFallsBackToTheIdentifierOnAShortRow) {
  auto validator = std::make_shared<TStubObject>();
  validator->Method("CheckValue", [](std::vector<Variant>& args) {
    // The fifth argument receives the row found. This one has a single element, too short to hold
    // the program name where the form looks for it, so the identifier has to serve as the name.
    args[4] = Variant::Of({"name"});
    return Variant(true);
  });
  TfrmQxtTest* form = NewForm();
  form->Validator = Variant(DispatchPtr(validator));
  // Switched on first, so that the false expected below proves that SetProgramId sets the flag
  // anew.
  form->SetWantLog(true);
  form->SetProgramId("QXTR17");
  EXPECT_EQ(form->ProgramName, "QXTR17");
  EXPECT_FALSE(form->WantLog());
}

class BaseGenePublicEditionTest : public BaseGeneTest {
  // The override takes effect because SetUp asks for the configuration, not a constructor, and
  // does so after the installation is laid out and DatabaseFile is known.
  THostConfig HostConfig() const override { return THostConfig{inst_.DatabaseFile, 1, 5}; }
};

TEST_F(BaseGenePublicEditionTest, CaptionCarriesTheEdition) {
  TfrmQxtTest* form = NewForm();
  ASSERT_TRUE(form->Initialize(HostParams()));
  form->Show();
  // The edition stands between the program name and the company.
  EXPECT_EQ(form->Caption(), "叫修报价单[公版][华信精密机械股份有限公司]"_gb);
}

// ---- host data ------------------------------------------------------------------------

TEST_F(BaseGeneTest, CountersComeFromTheHost) {
  TfrmQxtTest* form = NewForm();
  ASSERT_TRUE(form->Initialize(HostParams()));
  Variant params = Variant::Of({"E101"}), first, second;
  // Each read moves the counter on, and both spellings mean the same counter: if the first call
  // gives 7, the second gives 8.
  form->GetCounterValue("qxt_e101", params, first);
  form->GetCounterValue("QXT_E101", params, second);
  EXPECT_EQ(first.AsInteger() + 1, second.AsInteger());
}

TEST_F(BaseGeneTest, QueryFailureIsLoggedAndFalse) {
  auto validator = std::make_shared<TStubObject>();
  // The return type must be written out, because a body that only throws would be deduced as
  // returning void.
  validator->Method("CheckValue", [](std::vector<Variant>&) -> Variant { throw EOleError("connection lost"); });
  auto stub = std::make_shared<TStubObject>();
  stub->Value("VersionType", 1);
  stub->Value("Com_Validator", Variant(DispatchPtr(validator)));
  TfrmQxtTest* form = NewForm(Variant(DispatchPtr(stub)));
  form->Initialize(HostParams());
  Variant rows;
  EXPECT_FALSE(form->QueryValidator("CMSMT", "01", Variant::Of({"QXTR17"}), rows, false));
  std::string log = AlertLog();
  EXPECT_NE(log.find("QueryValidator CMSMT 01: connection lost"), std::string::npos) << log;
  // The test itself never asks for ADMMB. The entry comes from a query the form made on its own,
  // which shows that such a failure is logged too and does not escape as an exception.
  EXPECT_NE(log.find("QueryValidator ADMMB 01: connection lost"), std::string::npos) << log;
}

TEST_F(BaseGeneTest, ValidatorGetsTheEditionAndRowRights) {
  TfrmQxtTest* form = NewForm();
  ASSERT_TRUE(form->Initialize(HostParams("LI")));
  Variant validator = OleGet(form->Manager, "Com_Validator");
  EXPECT_EQ(OleGet(validator, "ProductID").AsInteger(), 3);
  // The validator holds the restriction as narrow text and the form as wide text, so one side is
  // converted before they are compared.
  EXPECT_EQ(AnsiToWide(OleGet(validator, "BaseLimited").AsString()), form->BaseLimited);
}

TEST_F(BaseGeneTest, RightsOfSixCharactersGrantBothLookups) {
  TfrmQxtTest* form = NewForm();
  ASSERT_TRUE(form->Initialize(HostParams("WANG")));
  // With six characters there is no seventh or eighth to refuse a lookup, so both count as
  // granted. With eight characters, as for LI, an N in these places refuses them.
  EXPECT_EQ(form->RightsString, "YYYYYY");
  EXPECT_TRUE(form->LookupRight7);
  EXPECT_TRUE(form->LookupRight8);
  EXPECT_EQ(form->UserGroup, "SERVICE");
  EXPECT_EQ(WideToUtf8(form->BaseLimited), "N\x03" "0\x03");
}

// A Big5 interface over the GB2312 database.
class BaseGeneBig5Test : public BaseGeneTest {
 protected:
  void SetUp() override {
    // The base has to run first, because it lays out the client INI that is changed here.
    BaseGeneTest::SetUp();
    ReplaceInClientIni("UICodePage=936", "UICodePage=950");
  }
};

TEST_F(BaseGeneBig5Test, SystemValuesAreConvertedOnceTheFormIsShown) {
  TfrmQxtTest* form = NewForm();
  ASSERT_TRUE(form->Initialize(HostParams())) << form->ErrorTexts;
  std::string before, after;
  form->GetSysValue("QWL002", before);
  EXPECT_EQ(before, "华信精密机械股份有限公司"_gb);
  // The turning point of the test: the same key gives GB2312 text before it and Big5 text after
  // it.
  form->Show();
  form->GetSysValue("QWL002", after);
  EXPECT_EQ(after, form->QwConverter->GBToBig5(before));
  // Without this check a conversion that returned its input unchanged would pass.
  EXPECT_NE(after, before);
  Variant row;
  ASSERT_TRUE(form->QueryValidator("CMSML", "01", Variant::Of({"DEMO"}), row, false));
  // Rows from the validator go through the same conversion, so the company name must match the
  // converted system value.
  EXPECT_EQ(row[1].AsString(), after);
}

TEST_F(BaseGeneBig5Test, DataSetFieldsShowInTheInterfaceCharacterSet) {
  TfrmQxtTest* form = NewForm();
  TDataPacketBuilder packet;
  packet.AddField("NCONDITION", ftString);
  packet.AddField("CREATE_DATE", ftInteger);
  packet.AddField("CREATOR", ftString);  // the data set's index takes the scheme's key
  packet.AddField("PROGRAMME", ftString);
  packet.AddRow({Variant("方案甲"_gb), Variant(20240301), Variant("DS"), Variant("QXTR17")});
  form->ClientDataSet1->SetData(packet.Build());
  form->ClientDataSet1->Open();
  TField* name = form->ClientDataSet1->FieldByName("NCONDITION");
  // Set in GB2312 before HookDataSets, which converts the labels it finds. A label set later would
  // not pass through it.
  name->SetDisplayLabel("方案名称"_gb);
  form->HookDataSets();
  const TCodeConverter& converter = *form->QwConverter;
  EXPECT_EQ(name->DisplayLabel(), converter.GBToBig5("方案名称"_gb));
  EXPECT_EQ(name->Text(), converter.GBToBig5("方案甲"_gb));
  // The integer field gets no text handler; the string field above does.
  EXPECT_FALSE(form->ClientDataSet1->FieldByName("CREATE_DATE")->OnGetText.Assigned());
  form->ClientDataSet1->Edit();
  // The opposite direction: the user types Big5, and the field must store GB2312, as the database
  // holds it.
  name->SetText(converter.GBToBig5("方案乙"_gb));
  EXPECT_EQ(name->AsString(), "方案乙"_gb);
}

// ---- message service ---------------------------------------------------------------

TEST_F(BaseGeneTest, ErrorIsRecordedAndShownEachTime) {
  TfrmQxtTest* form = NewForm();
  form->SetCaption("Qxtr17");
  form->AddError("E;000036");
  // The same message again: the identifier is recorded twice and the dialog appears twice, but the
  // text is kept once.
  form->AddError("E;000036");
  EXPECT_EQ(form->ErrorIds, "E;000036; E;000036; ");
  EXPECT_EQ(form->ErrorTexts, "程序代号与窗体名称不符，无法运行!; "_gb);
  ASSERT_EQ(dialogs_.Count(), 2);
  EXPECT_EQ(dialogs_.Last().Type, mtError);
  EXPECT_EQ(dialogs_.Last().Caption, "Qxtr17");
  EXPECT_EQ(dialogs_.Last().Text, "程序代号与窗体名称不符，无法运行!"_gb);
  // An empty message clears both records.
  form->AddError("");
  EXPECT_EQ(form->ErrorIds, "");
  EXPECT_EQ(form->ErrorTexts, "");
}

TEST_F(BaseGeneTest, MessageIdsNotAboveZeroAreRecordedOnly) {
  TfrmQxtTest* form = NewForm();
  // The sign keeps the dialog away, but the text is still the one of message 36.
  form->AddError("E;-00036");
  form->AddError("W;000000;x");
  EXPECT_EQ(form->ErrorIds, "E;-00036; W;000000;x; ");
  EXPECT_EQ(form->ErrorTexts.rfind("程序代号与窗体名称不符，无法运行!; "_gb, 0), 0u) << form->ErrorTexts;
  EXPECT_EQ(dialogs_.Count(), 0);
}

TEST_F(BaseGeneTest, ArgumentsAreFormattedAndTheTenthIsTheLast) {
  TfrmQxtTest* form = NewForm();
  form->AddError("E;000003;" + "单号"_gb);
  EXPECT_EQ(dialogs_.Last().Text, "单号 不可空白，请输入!"_gb);
  // Eleven arguments for a text with one placeholder. The surplus changes nothing in the text,
  // while the identifier record keeps the message as it was passed.
  form->AddError("E;000003;1;2;3;4;5;6;7;8;9;10;11");
  EXPECT_EQ(dialogs_.Last().Text, "1 不可空白，请输入!"_gb);
  EXPECT_EQ(form->ErrorIds, "E;000003;" + "单号"_gb + "; E;000003;1;2;3;4;5;6;7;8;9;10;11; ");
}

TEST_F(BaseGeneTest, NothingIsRecordedWhileLeavingThroughCancel) {
  TfrmQxtTest* form = NewForm();
  // With the cancel button active, both ways of recording stay silent, so a user who is leaving
  // sees no complaints about the input.
  form->SetActiveControl(form->btnCancel);
  form->AddError("E;000036");
  form->AddErrorText("failure");
  EXPECT_EQ(form->ErrorIds, "");
  EXPECT_EQ(form->ErrorTexts, "");
  EXPECT_EQ(dialogs_.Count(), 0);
}

TEST_F(BaseGeneTest, RawTextsAreRecordedOnce) {
  TfrmQxtTest* form = NewForm();
  // Blanks at both ends are removed before the comparison, so both calls give the same text. The
  // text is recorded once, the identifier E;-1 each time.
  form->AddErrorText("  socket closed ");
  form->AddErrorText("socket closed");
  EXPECT_EQ(form->ErrorIds, "E;-1; E;-1; ");
  EXPECT_EQ(form->ErrorTexts, "socket closed; ");
  EXPECT_EQ(dialogs_.Count(), 0);
}

TEST_F(BaseGeneTest, MessageKindsAndButtons) {
  struct Case {
    const char* type;
    const char* number;
    // Empty means the default buttons of the message type.
    TMsgDlgButtons buttons;
    TMsgDlgType kind;
    // Listed in the order of the enumeration, because the buttons recorded are sorted before the
    // comparison.
    std::vector<TMsgDlgBtn> shown;
  } cases[] = {
      {"C", "000001", {}, mtWarning, {mbOK, mbCancel}},
      {"D", "000001", {}, mtWarning, {mbYes, mbNo, mbCancel}},
      {"D", "000001", {mbYes, mbNo}, mtWarning, {mbYes, mbNo}},
      {"E", "000036", {}, mtError, {mbOK}},
      {"I", "000011", {}, mtInformation, {mbOK}},
      {"Q", "000001", {}, mtConfirmation, {mbOK, mbCancel}},
      {"W", "000004", {}, mtWarning, {mbOK, mbCancel}},
      {"R", "100235", {}, mtCustom, {mbOK}},
  };
  TfrmQxtTest* form = NewForm();
  form->SetCaption("Qxtr17");
  for (const Case& c : cases) {
    // The scripted answer has to be a button the dialog offers; the first expected one will do.
    dialogs_.Answer(c.shown.front());
    form->ShowMessageById(c.type, c.number, {Variant("x")}, c.buttons);
    const TDialogRequest& d = dialogs_.Last();
    EXPECT_EQ(d.Type, c.kind) << c.type;
    EXPECT_EQ(d.Caption, "Qxtr17");
    std::vector<TMsgDlgBtn> shown;
    for (const TDialogButton& b : d.Buttons) shown.push_back(b.Button);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.shown) << c.type;
  }
  // Counted from 0, dialog 6 belongs to the W case and dialog 7 to the R case. A new case placed
  // ahead of them shifts both.
  EXPECT_EQ(dialogs_.Dialogs()[6].Text, "x 不存在, 请重新输入!"_gb);
  EXPECT_EQ(dialogs_.Dialogs()[7].Text, "页脚信息"_gb);
}

TEST_F(BaseGeneTest, ShowMessageByIdGivesTheAnswer) {
  TfrmQxtTest* form = NewForm();
  dialogs_.Answer(mbYes);
  EXPECT_EQ(form->ShowMessageById("D", "000001"), mrYes);
  dialogs_.Answer(mbCancel);
  EXPECT_EQ(form->ShowMessageById("W", "000004", {Variant("x")}), mrCancel);
}

TEST_F(BaseGeneTest, OnlyErrorsAreShownWhileAPageChangeIsTested) {
  TfrmQxtTest* form = NewForm();
  form->PageChanging = true;
  // The suppressed warning returns 0, which is none of the answers a user can give, so callers
  // must not take it for consent.
  EXPECT_EQ(form->ShowMessageById("W", "000004", {Variant("x")}), 0);
  EXPECT_EQ(dialogs_.Count(), 0);
  EXPECT_EQ(form->ShowMessageById("E", "000036"), mrOk);
  EXPECT_EQ(dialogs_.Count(), 1);
}

TEST_F(BaseGeneTest, DialogButtonsGetChineseCaptions) {
  TfrmQxtTest* form = NewForm();
  form->ShowMessageById("D", "000001");
  // Keyed by button, so the order in which the dialog offers them plays no part.
  std::map<TMsgDlgBtn, std::string> captions;
  for (const TDialogButton& b : dialogs_.Last().Buttons) captions[b.Button] = b.Caption;
  EXPECT_EQ(captions[mbYes], "是(&Y)"_gb);
  EXPECT_EQ(captions[mbNo], "否(&N)"_gb);
  EXPECT_EQ(captions[mbCancel], "取消"_gb);
}

TEST_F(BaseGeneTest, EnglishInterface) {
  // Changed before the form exists, so that its texts are English from the start.
  ReplaceInClientIni("UICodePage=936", "UICodePage=437");
  TfrmQxtTest* form = NewForm();
  ASSERT_TRUE(form->Initialize(HostParams())) << form->ErrorTexts;
  EXPECT_EQ(form->ProgramName, "Repair Call Quotation");
  std::string caption;
  form->GetSysValue("SYS008", caption);
  EXPECT_EQ(caption, "Inv.Cate.2");
  form->ShowMessageById("E", "000036");
  ASSERT_EQ(dialogs_.Last().Buttons.size(), 1u);
  EXPECT_EQ(dialogs_.Last().Buttons[0].Caption, "OK");  // the platform's own
}

TEST_F(BaseGeneTest, WithoutHostTheMessageNamesTypeAndNumber) {
  TfrmQxtTest* form = NewForm(Variant());
  form->AddError("E;000036");
  // The doubled backslash is meant: the text contains a backslash and the letter r, not a carriage
  // return.
  EXPECT_EQ(dialogs_.Last().Text, "Can not Get Message\\rType= E, ID= 000036 ");
}

TEST_F(BaseGeneTest, HostThatFailsToGiveTheText) {
  auto stub = std::make_shared<TStubObject>();
  stub->Method("GetMessage", [](std::vector<Variant>&) -> Variant { throw EOleError("no messages"); });
  TfrmQxtTest* form = NewForm(Variant(DispatchPtr(stub)));
  form->AddError("E;000030;a");
  // Without a text the arguments themselves are recorded: a carriage return, then ten arguments
  // each followed by a semicolon. Only the first is filled, which gives "a;" and nine further
  // semicolons before the usual "; ".
  EXPECT_EQ(form->ErrorTexts, "\ra;" + std::string(9, ';') + "; ");
  EXPECT_EQ(dialogs_.Count(), 1);
  // AddError absorbs the failure of the host, but ShowMessageById passes it on to its caller.
  EXPECT_THROW(form->ShowMessageById("E", "000030"), EOleException);
}

TEST_F(BaseGeneTest, FocusStaysWhereItWasAfterADialog) {
  TfrmQxtTest* form = NewForm();
  form->Show();
  form->lstCondition->SetFocus();
  EXPECT_EQ(form->LastFocused, form->lstCondition);
  form->AddError("E;000036");
  // Checked after both ways of showing a dialog, and with two different controls, so a form that
  // always returned to one fixed control would fail.
  EXPECT_EQ(form->ActiveControl(), form->lstCondition);
  form->btnOk->SetFocus();
  form->ShowMessageById("W", "000004", {Variant("x")});
  EXPECT_EQ(form->ActiveControl(), form->btnOk);
}

}  // namespace
