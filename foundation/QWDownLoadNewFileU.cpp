/*
 * Brings one local file up to date from the update service. DownloadNewFile leads through the
 * steps: the registry switch, the comparison of time stamps, the download of the zipped file into
 * a temporary folder, the check of its signature, the unpacking into the target's folder and the
 * stamping of the target. That stamp is what CompareFile reads on the next call, so it closes the
 * circle. The helpers report failures as exceptions or error texts; DownloadNewFile gathers both
 * into its message, logs it and returns False.
 */
#include "foundation/QWDownLoadNewFileU.h"

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "foundation/LibStrsText.h"
#include "platform/archive/ZipExtract.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Registry.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/Dialogs.h"

QX_PUBLISHED(TQWDownLoad) {}

namespace {

constexpr std::size_t npos = std::string::npos;

// The text between `open` and the next `close`; '' when `close` is missing, nothing
// (false) when `open` is.
bool TextBetween(std::string_view text, std::string_view open, std::string_view close, std::string& value) {
  // DbcsFind steps over double-byte characters, so a trail byte that looks like part of a tag is
  // not taken for one.
  std::size_t start = DbcsFind(text, open);
  if (start == npos) return false;
  std::string_view rest = text.substr(start + open.size());
  std::size_t end = DbcsFind(rest, close);
  value = end == npos ? std::string() : std::string(rest.substr(0, end));
  return true;
}

// Reads a value in either of two forms, <Modify>20240305140709</Modify> or Modify =
// '20240305140709', the latter with exactly one blank on each side of the equals sign. The second
// form is tried only when the opening tag is absent; an opened but unclosed tag gives ''. Without
// either form the result is '' too.
std::string DescriptorValue(std::string_view descriptor, std::string_view tag) {
  std::string value;
  std::string name(tag);
  if (!TextBetween(descriptor, "<" + name + ">", "</" + name + ">", value))
    TextBetween(descriptor, name + " = '", "'", value);
  return value;
}

// Up to and including the last "\" or ":".
std::string FolderPart(std::string_view path) {
  std::size_t last = npos;
  // Searches forwards and keeps the last hit, because a 5C byte seen from the end may be the trail
  // byte of a character. "C:\a\b.txt" gives "C:\a\", and a bare file name gives ''.
  for (std::size_t at = DbcsFindAny(path, "\\:"); at != npos; at = DbcsFindAny(path, "\\:", at + 1)) last = at;
  return last == npos ? std::string() : std::string(path.substr(0, last + 1));
}

// "20240305140709" becomes 2024/03/05 14:07:09. The test for 14 digits must come first in the
// condition: it keeps std::stoi from meeting other characters or a text that is too short. A date
// that does not exist, such as month 13, raises the same EConvertError.
TDateTime ModifyStamp(const std::string& modify) {
  std::string text = Trim(modify);
  bool digits = text.size() == 14 && text.find_first_not_of("0123456789") == npos;
  auto field = [&](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
  TDateTime date, time;
  if (!digits || !TryEncodeDate(field(0, 4), field(4, 2), field(6, 2), date) ||
      !TryEncodeTime(field(8, 2), field(10, 2), field(12, 2), 0, time))
    throw EConvertError(Format("Modify stamp [%s] is no time YYYYMMDDhhnnss", {modify}));
  // A TDateTime counts days with the time of day as a fraction, so the two parts can be added.
  return TDateTime(date.Value + time.Value);
}

std::string PercentEncoded(std::string_view segment) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  // Works on bytes, so a double-byte character becomes one or two escapes, and a blank becomes
  // %20. The type must be unsigned: a negative char would be out of range for std::isalnum and for
  // the index into kDigits.
  for (unsigned char c : segment) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kDigits[c >> 4];
      encoded += kDigits[c & 15];
    }
  }
  return encoded;
}

// Text that is no number, zero and negative values all give the default, so a bad entry cannot
// switch a time limit off.
long SecondsSetting(const TRegistry& registry, std::string_view name, long def) {
  int value = StrToIntDef(Trim(registry.ReadString(name)), 0);
  return value > 0 ? value : def;
}

// Run before the first transfer, so that a missing address or key file is reported by its setting
// name instead of as a failed download.
void RequireSettings(const TUpdaterSettings& settings) {
  std::string key = "HKEY_LOCAL_MACHINE\\" + std::string(UpdaterRegistryKey);
  if (Trim(settings.ServiceUrl).empty()) throw Exception("Update setting ServiceUrl is missing under " + key);
  if (settings.PublicKeyFile.empty() || !FileExists(settings.PublicKeyFile))
    throw Exception(Format("Update key file [%s] (setting PublicKeyFile under %s) is not installed",
                           {settings.PublicKeyFile, key}));
}

// Retry repeats the same request for as long as the user chooses it. Without interaction the first
// failure raises, and the order of the condition keeps the dialog from opening at all.
void Download(TQWDownLoad& loader, const std::string& remote, const std::string& packed,
              const std::string& targetFile, bool interactive) {
  for (;;) {
    std::string error;
    int status = 0, size = 0;
    // DownLoadFile leaves the number, the session, "PLRN", "60" and the last flag unnamed, so they
    // do not influence the transfer.
    if (loader.DownLoadFile(0, loader.Session, "PLRN", "60", remote, packed, status, error, size, false)) return;
    std::string text = Format("DownLoad new file[%s] failed. %s", {targetFile, error});
    if (!interactive || MessageDlg(text, mtError, TMsgDlgButtons{mbAbort, mbRetry}) != mrRetry) throw Exception(text);
  }
}

// '' when the packed file's signature, fetched beside it, holds; else why not.
std::string SignatureRefusal(TQWDownLoad& loader, const std::string& remote, const std::string& packed) {
  // The signature is fetched once, without a retry dialog, and a failed fetch is itself a reason
  // to refuse.
  std::string error;
  int status = 0, size = 0;
  std::string signature = packed + ".sig";
  if (!loader.DownLoadFile(0, loader.Session, "PLRN", "60", remote + ".sig", signature, status, error, size, false))
    return "The signature " + remote + ".sig could not be fetched: " + error;
  return UpdaterSignatureRefusal(ReadFileBytes(packed), signature);
}

[[noreturn]] void UnzipFailed(const std::string& targetFile, const std::string& reason) {
  throw Exception(Format("Unzip new file[%s] failed. %s", {targetFile, reason}));
}

}  // namespace

// Writes below the executable's folder, where WriteAlertLog would prefer the host's install
// folder.
bool WriteUpdaterLog(std::string_view logName, std::string_view message, std::string_view period) {
  return WriteAlertLogUnder(ExeFolder(), logName, message, period);
}

// Only the value "1", blanks around it aside, turns updating on. A missing key is logged and
// counts as off; a key with another value counts as off without a log entry.
bool IsUpdaterEnabled() {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(UpdaterRegistryKey)) {
    WriteUpdaterLog(UpdaterLogName, "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH", "D");
    return false;
  }
  return Trim(registry.ReadString("GoAhead")) == "1";
}

std::string GetLongTempPath() { return IncludeTrailingPathDelimiter(Trim(TempFolder())); }

// An empty folder stays empty, so that a file at the top of the service gets no leading backslash.
// The last byte must also start a character: a name ending in Big5 B3 5C has no delimiter yet and
// gets one.
std::string NormalizeFolder(std::string_view folder) {
  std::string trimmed = Trim(folder);
  bool endsInDelimiter = !trimmed.empty() && trimmed.back() == '\\' && DbcsIsCharStart(trimmed, trimmed.size() - 1);
  if (!trimmed.empty() && !endsInDelimiter) trimmed += '\\';
  return trimmed;
}

// Only the folder of Path is kept: "Bin\old.zip" gives "Bin\". The file name comes later from the
// target.
TUpdateDescriptor ParseUpdateDescriptor(std::string_view descriptor) {
  return {DescriptorValue(descriptor, "Modify"), FolderPart(DescriptorValue(descriptor, "Path"))};
}

// Folder "Bin" and target "C:\App\Foo.EXE" give "Bin\foo.exe.zip". The file name is put in lower
// case, the folder keeps its case.
std::string UpdateRemoteName(std::string_view pathFolder, std::string_view targetFile) {
  return NormalizeFolder(pathFolder) + DbcsLower(ExtractFileName(targetFile)) + ".zip";
}

// Turns the backslash name into a path below the service address: "Bin\my file.zip" adds
// "/Bin/my%20file.zip". Slashes at the end of the address are dropped first, so none is doubled.
std::string UpdateRemoteUrl(std::string_view serviceUrl, std::string_view remoteName) {
  std::string url = Trim(serviceUrl);
  while (!url.empty() && url.back() == '/') url.pop_back();
  for (std::size_t start = 0; start <= remoteName.size();) {
    // The last segment runs to the end of the name; start then becomes size + 1 and ends the loop.
    std::size_t end = DbcsFind(remoteName, "\\", start);
    if (end == npos) end = remoteName.size();
    std::string_view segment = remoteName.substr(start, end - start);
    // These folder names would lead out of or around the service folder, so they raise. Percent
    // encoding would not stop them, since it leaves dots as they are.
    if (segment == ".." || segment == ".")
      throw EConvertError(
          Format("Remote name [%s] may not hold a \"%s\" folder", {std::string(remoteName), std::string(segment)}));
    // Empty segments, from doubled or leading backslashes, add nothing.
    if (!segment.empty()) url += "/" + PercentEncoded(segment);
    start = end + 1;
  }
  return url;
}

// Defaults come first and the registry replaces them. Without the key ServiceUrl stays unset,
// which RequireSettings reports later; nothing is raised here.
TUpdaterSettings ReadUpdaterSettings() {
  TUpdaterSettings settings;
  std::string install = GetHostInstallPath();
  if (!install.empty()) settings.PublicKeyFile = IncludeTrailingPathDelimiter(install) + "UpdateKey.pem";
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(UpdaterRegistryKey)) return settings;
  settings.ServiceUrl = Trim(registry.ReadString("ServiceUrl"));
  // A blank entry keeps the default key file UpdateKey.pem in the host's install folder.
  if (std::string key = Trim(registry.ReadString("PublicKeyFile")); !key.empty()) settings.PublicKeyFile = key;
  settings.CaFile = Trim(registry.ReadString("CaFile"));
  settings.Bounds.ConnectSeconds = SecondsSetting(registry, "ConnectTimeout", settings.Bounds.ConnectSeconds);
  settings.Bounds.LowSpeedSeconds = SecondsSetting(registry, "StallTimeout", settings.Bounds.LowSpeedSeconds);
  settings.Bounds.TotalSeconds = SecondsSetting(registry, "TotalTimeout", settings.Bounds.TotalSeconds);
  return settings;
}

// '' means that the signature holds, and only a successful VerifyEd25519 leads to it. A missing
// key, a missing signature and an Exception during the check each give a reason instead. The
// settings are read again here, so the function works without a TQWDownLoad.
std::string UpdaterSignatureRefusal(std::string_view bytes, const std::string& signatureFile) {
  std::string key = ReadUpdaterSettings().PublicKeyFile;
  std::string signatureName = ExtractFileName(signatureFile);
  if (key.empty() || !FileExists(key)) return Format("No public key [%s] is installed to check the signature", {key});
  if (!FileExists(signatureFile)) return Format("The signature [%s] is missing", {signatureName});
  try {
    if (VerifyEd25519(bytes, ReadFileBytes(signatureFile), ReadFileBytes(key))) return {};
    return Format("The signature [%s] does not match", {signatureName});
  } catch (const Exception& failure) {
    return "The signature cannot be checked: " + failure.Message();
  }
}

// A descriptor without a Modify value downloads nothing and still returns True, because
// CompareFile sees no reason to update.
bool UpdateFileFromDescriptor(const std::string& descriptor, const std::string& targetFile, std::string& message,
                              bool interactive) {
  message.clear();
  TUpdateDescriptor parsed = ParseUpdateDescriptor(descriptor);
  return DownloadNewFile(parsed.Modify, parsed.PathFolder, targetFile, message, interactive);
}

bool DownloadNewFile(const std::string& modify, const std::string& pathFolder, const std::string& targetFile,
                     std::string& message, bool interactive) {
  // True means that nothing failed, not that a file was replaced; it is also the answer when
  // updating is off or the target is current.
  if (!IsUpdaterEnabled()) return true;
  try {
    TQWDownLoad loader;
    if (!loader.CompareFile(modify, targetFile)) return true;
    // Refuses targets with a doubled backslash, as in network paths. This comes after the
    // comparison, so a current file on a share still returns True.
    if (DbcsFind(targetFile, "\\\\") != npos) throw Exception(Format("Net File can't update![%s]", {targetFile}));
    RequireSettings(loader.Settings);
    std::string remote = UpdateRemoteName(pathFolder, targetFile);
    // The packed file and its signature live in a folder of their own, removed in every case.
    TPrivateFolder folder(ToLocalPath(GetLongTempPath()), "QWDownLoad-");
    std::string packed = folder.Path() + ExtractFileName(targetFile) + ".zip";
    Download(loader, remote, packed, targetFile, interactive);
    // The check must stay in front of UnZipFile, so that nothing from a refused package reaches
    // the target's folder.
    if (std::string refusal = SignatureRefusal(loader, remote, packed); !refusal.empty()) {
      std::filesystem::remove(packed);
      UnzipFailed(targetFile, refusal);
    }
    std::string error;
    if (!loader.UnZipFile(packed, ExtractFilePath(targetFile), error)) UnzipFailed(targetFile, error);
    if (!FileExists(targetFile)) UnzipFailed(targetFile, "The packed file holds no " + ExtractFileName(targetFile));
    // Comes last, so a failed update never carries the new stamp and is tried again. Without it a
    // target with an older time would be downloaded on every call.
    SetFileModified(targetFile, ModifyStamp(modify));
    return true;
  } catch (const std::exception& failure) {
    // std::exception is caught because the standard library's own errors, such as those of
    // std::filesystem, are no Exception; they supply what() instead of Message().
    const auto* known = dynamic_cast<const Exception*>(&failure);
    message = known ? known->Message() : std::string(failure.what());
    WriteUpdaterLog(UpdaterLogName, message, "D");
    return false;
  }
}

TQWDownLoad::TQWDownLoad() : Settings(ReadUpdaterSettings()) {}

// True means that an update is due: the target cannot be read or is older than the stamp. Equal
// times give False, as does a blank stamp. A malformed stamp raises, which DownloadNewFile turns
// into its message.
bool TQWDownLoad::CompareFile(const std::string& modify, const std::string& targetFile) {
  if (Trim(modify).empty()) return false;
  TDateTime stamp = ModifyStamp(modify);
  std::int64_t size = 0;
  TDateTime modified;
  return !GetFileInfo(targetFile, size, modified) || modified < stamp;
}

bool TQWDownLoad::DownLoadFile(int, const std::string&, const std::string&, const std::string&,
                               const std::string& remoteName, const std::string& localFile, int& status,
                               std::string& errorText, int& size, bool) {
  // 1 stands for failure until the whole transfer is done; only then does status become 0.
  status = 1;
  size = 0;
  errorText.clear();
  try {
    TDownloadOptions options;
    if (!Settings.CaFile.empty()) options.CaFile = ToLocalPath(Settings.CaFile);
    options.Bounds = Settings.Bounds;
    DownloadToFile(UpdateRemoteUrl(Settings.ServiceUrl, remoteName), ToLocalPath(localFile), options);
    std::int64_t bytes = 0;
    TDateTime modified;
    if (GetFileInfo(localFile, bytes, modified)) size = static_cast<int>(bytes);
    status = 0;
    return true;
  } catch (const Exception& failure) {
    // Only Exception becomes errorText here; any other error passes through to the handler in
    // DownloadNewFile.
    errorText = failure.Message();
    return false;
  }
}

bool TQWDownLoad::UnZipFile(const std::string& packedFile, const std::string& targetFolder, std::string& errorText) {
  errorText.clear();
  try {
    // The target's folder may not exist yet on a first installation, so it is created before
    // unpacking.
    if (!DirectoryExists(targetFolder) && !ForceDirectories(targetFolder))
      throw EInOutError("Cannot make folder " + targetFolder, errno);
    ExtractZipArchive(ToLocalPath(packedFile), ToLocalPath(targetFolder));
    return true;
  } catch (const Exception& failure) {
    errorText = failure.Message();
    return false;
  }
}
