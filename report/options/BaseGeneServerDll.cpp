// Unit BaseGene: the call into a report's server-side controller library.
#include <cstdint>

#include "foundation/HalvorantINI.h"
#include "foundation/LibStrsText.h"
#include "foundation/QWDownLoadNewFileU.h"
#include "platform/automation/Automation.h"
#include "platform/automation/VariantCodec.h"
#include "platform/rtl/Format.h"
#include "platform/sys/DynLibs.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "report/options/BaseGene.h"
#include "report/options/SvrController.h"

namespace {

constexpr std::string_view kStep = "RunServerController";

// The folder is joined as it stands, so it must already end in a path separator; library "QXTR17"
// becomes "QXTR17S.DLL".
std::string LibraryFile(const std::string& folder, const std::string& libraryName) {
  return folder + libraryName + "S.DLL";
}

// Mode "B" gets the short array.
Variant ServerJob(const std::string& jobName, const std::string& text1, const std::string& text2,
                  const std::string& text3, const std::string& mode, const std::string& text5, const Variant& data,
                  int number, const std::string& text6, int productId, bool textsBuilt, const std::string& codePage) {
  // The mode is compared in upper case, so "b" also takes the short array. That array has 7 values
  // and puts data before text5; the long one has 12, with data after text5. A controller reads
  // them by position, so the order must stay.
  std::string upperMode = DbcsUpper(mode);
  if (upperMode == "B") return Variant::Of({jobName, text2, text3, data, text5, text6, productId});
  return Variant::Of({jobName, text1, text2, text3, text5, data, number, upperMode, text6, productId,
                      textsBuilt ? 1 : 0, codePage});
}

// The controller reports the length in 16-bit units, and a null text gives ''. The result is a
// converted copy that does not depend on the controller's memory.
std::string ControllerMessage(QxSvrController& controller) {
  std::size_t length = 0;
  const std::uint16_t* text = controller.message(&controller, &length);
  if (!text) return {};
  return WideToAnsi(std::u16string(reinterpret_cast<const char16_t*>(text), length));
}

// Runs the job; '' on success, else the controller's reason.
std::string RunJob(QxSvrController& controller, const Variant& job) {
  // An Exception becomes text here instead of leaving the function, so RunServerDll still gets to
  // fetch the message and destroy the controller.
  try {
    // The controller receives a pointer into these bytes, so they must live until run returns.
    std::string bytes = EncodeVariant(job);
    const char* errorText = nullptr;
    std::int32_t status =
        controller.run(&controller, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &errorText);
    if (status == 0) return {};
    // A null or empty error text falls back to the number: status 5 gives "The server controller
    // failed with status 5".
    return errorText && *errorText ? std::string(errorText) : "The server controller failed with status " + std::to_string(status);
  } catch (const Exception& failure) {
    return failure.Message();
  }
}

}  // namespace

// Finds and refreshes the library, then runs the job built from the arguments. The unnamed text
// before Mode is not passed on. The result is true only when RunServerDll succeeds; an Exception
// on the way is recorded and gives false.
bool TfrmBaseGene::RunServerController(const std::string& JobName, const std::string& LibraryName,
                                       const std::string& Text1, const std::string& Text2, const std::string& Text3,
                                       const std::string&, const std::string& Mode, const std::string& Text5,
                                       const Variant& Data, int Number, const std::string& Text6) {
  Application->ProcessMessages();
  bool ran = false;
  try {
    TStringList folders;
    THalvorantIniS().GetWorkDLLPaths(folders);
    std::string path;
    // LocateServerDll returns false for an empty list without recording anything, so the reason is
    // recorded here.
    if (folders.Count() == 0)
      RecordFailure(kStep, Exception("No package folder to hold server controller library " + LibraryName + "S.DLL"));
    if (LocateServerDll(LibraryName, folders, path)) {
      std::string codePage;
      GetUICodePage(codePage);
      ran = RunServerDll(path, ServerJob(JobName, Text1, Text2, Text3, Mode, Text5, Data, Number, Text6, ProductID,
                                         TextsBuilt, codePage));
    }
  } catch (const Exception& failure) {
    RecordFailure(kStep, failure);
  }
  Application->ProcessMessages();
  return ran;
}

// The first folder whose existing copy refreshes successfully wins. Otherwise the refresh goes to
// the first folder with S_PKG in its name, or to the first folder when there is none. After a
// false result path may still hold the last file tried.
bool TfrmBaseGene::LocateServerDll(const std::string& libraryName, const TStrings& folders, std::string& path) {
  std::string fallback;
  for (int i = 0; i < folders.Count(); ++i) {
    const std::string& folder = folders.Strings(i);
    if (fallback.empty() && DbcsFind(DbcsUpper(folder), "S_PKG") != std::string::npos) fallback = folder;
    path = LibraryFile(folder, libraryName);
    // Testing for the file first keeps a refresh from putting a new copy into a folder that had
    // none.
    if (FileExists(path) && RefreshServerDll(path)) return true;
  }
  if (folders.Count() == 0) return false;
  path = LibraryFile(fallback.empty() ? folders.Strings(0) : fallback, libraryName);
  return RefreshServerDll(path);
}

// Asks the manager to describe the file by its lower-case name and lets the updater act on that
// description. Both kinds of failure are recorded here, so callers need only the result.
bool TfrmBaseGene::RefreshServerDll(const std::string& path) {
  try {
    Variant names = Variant::Of({DbcsLower(ExtractFileName(path))});
    std::string descriptor = VarToStr(OleCall(Manager, "GetFileList", {names}));
    std::string message;
    if (UpdateFileFromDescriptor(descriptor, path, message, Visible())) return true;
    AddErrorText(message);  // the updater logged it
  } catch (const Exception& failure) {
    RecordFailure("LocateServerDll", failure);
  }
  return false;
}

// The library's bytes are read once, checked against its signature and loaded from
// memory, so a file changed after the check never runs.
bool TfrmBaseGene::RunServerDll(const std::string& path, const Variant& job) {
  if (!FileExists(path)) {
    RecordFailure(kStep, Exception(Format("Server controller library [%s] not found", {path})));
    return false;
  }
  std::string bytes = ReadFileBytes(path);
  // An empty refusal means the signature was accepted. This must come before LoadFromBytes, since
  // loading can already run library code.
  if (std::string refusal = UpdaterSignatureRefusal(bytes, path + ".sig"); !refusal.empty()) {
    RecordFailure(kStep, Exception(Format("Server controller library [%s] not loaded: %s", {path, refusal})));
    return false;
  }
  // This local object has to outlive the last call through the controller, whose functions lie in
  // the library.
  TDynamicLibrary library = TDynamicLibrary::LoadFromBytes(bytes, ExtractFileName(path));
  auto getController = library.Function<QxGetSvrControllerFunction>("GetSvrController");
  QxSvrController* controller = getController ? getController() : nullptr;
  // The order matters: the null test guards the field reads, and the version is compared before
  // the function pointers are looked at.
  if (!controller || controller->version != QX_SVR_CONTROLLER_VERSION || !controller->run || !controller->message ||
      !controller->destroy) {
    std::string why = getController ? Format("gave no controller of version %d", {static_cast<int>(QX_SVR_CONTROLLER_VERSION)})
                                    : std::string("does not export GetSvrController");
    RecordFailure(kStep, Exception(Format("Server controller library [%s] %s", {path, why})));
    return false;
  }
  std::string failure = RunJob(*controller, job);
  if (!failure.empty()) AddErrorText(failure);
  // An empty message clears the error lists, but never the failure just recorded.
  std::string message = ControllerMessage(*controller);
  if (failure.empty() || !message.empty()) AddErrorText(message);
  // The failure and the message are std::string copies by now, so nothing that belongs to the
  // controller is used after this call.
  controller->destroy(controller);
  return failure.empty();
}
