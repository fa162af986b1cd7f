// A plug-in whose option form records what the controller asks of it, so that tests
// drive the controller through dlopen as a host does.
#include <string>

#include "plugin/DLLVRCtrller.h"
#include "report/options/ReportOptionsReg.h"

namespace {
// One line per call, each ended by a newline, so a test can count the calls as well as compare
// them.
std::string callLog;
bool initializeAnswer = true;

void Log(const std::string& line) { callLog += line + "\n"; }
}  // namespace

// Each override logs its call in words that the tests compare literally, so a changed text here
// breaks them.
class TfrmPluginTest : public TfrmVRBaseOpt {
  QX_CLASS(TfrmPluginTest, TfrmVRBaseOpt)
  using TfrmVRBaseOpt::TfrmVRBaseOpt;

  bool Initialize(const Variant& Params) override {
    // ModulePath is logged because the controller sets it after construction, and it has to be
    // there by the first Initialize.
    Log("Initialize " + VarToStr(Params[0]) + " module=" + ModulePath);
    UserId = VarToStr(Params[0]);
    CompanyId = VarToStr(Params[1]);
    ProgramId = "QXTR17";
    LoadedProgramName = "Test";
    // The controller must hold these two results by the time it raises the destroy event.
    ResultCode = 7;
    ResultValue = "result";
    return initializeAnswer;
  }
  bool RunReport(bool Preview) override {
    Log(std::string("RunReport ") + (Preview ? "preview" : "print"));
    return true;
  }
  bool PrintDocuments(const Variant& Keys, bool Preview) override {
    Log("PrintDocuments " + VarToStr(Keys[0]) + "," + VarToStr(Keys[1]) + (Preview ? " preview" : " print"));
    return true;
  }
  bool ExportPictures(const Variant& Keys, int Kind, int Dpi, const std::string& FilePrefix,
                      const std::string& Text) override {
    Log("ExportPictures " + VarToStr(Keys[0]) + " kind=" + std::to_string(Kind) + " dpi=" + std::to_string(Dpi) +
        " prefix=" + FilePrefix + " text=" + Text);
    return true;
  }
  void CloseDesigner() override { Log("CloseDesigner"); }
};

QX_PUBLISHED(TfrmPluginTest) {}

// Runs while dlopen loads the library, so both class references are set before a host can look up
// GetController.
__attribute__((constructor)) static void StartLibrary() {
  RegisterReportOptionsClasses();
  RegisterClass(TfrmPluginTest::StaticClass());
  RegisterVRController();
  frmVRBaseOptClass = TfrmPluginTest::StaticClass();
  SetIsLibrary(true);
}

extern "C" {
// What the form was asked since the last call.
__attribute__((visibility("default"))) const char* QxPluginTestTakeLog() {
  // The static copy keeps the returned pointer good until the next call, although callLog is
  // cleared at once.
  static std::string taken;
  taken = callLog;
  callLog.clear();
  return taken.c_str();
}
__attribute__((visibility("default"))) void QxPluginTestAnswerInitialize(bool answer) { initializeAnswer = answer; }
// Unsets (false) or restores the library's two class references.
__attribute__((visibility("default"))) void QxPluginTestSetClasses(bool controller, bool form) {
  // A null reference makes GetController raise; the form's reference below makes the first
  // Initialize raise instead.
  if (controller) RegisterVRController(); else DLLControllerClass = nullptr;
  frmVRBaseOptClass = form ? TfrmPluginTest::StaticClass() : nullptr;
}
}
