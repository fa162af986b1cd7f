#pragma once
// Unit QWDownLoadNewFileU: refreshing host files from the maker's download service.
// The host describes the current version of a file in a descriptor; when the local
// file is older, its packed file is downloaded into a private temporary folder, its
// signature checked with the maker's public key, and it is unpacked over the file's
// folder. Download and unpacking run in process (TQWDownLoad).
//
// Settings under HKEY_LOCAL_MACHINE\Software\PLRN\Kelbrintoz: GoAhead ("1" switches
// updating on), ServiceUrl (the base of the remote names), PublicKeyFile (default
// "UpdateKey.pem" in the host's install folder), optional CaFile, and the optional
// bounds ConnectTimeout, StallTimeout and TotalTimeout in seconds.
#include <string>
#include <string_view>

#include "platform/classes/Object.h"
#include "platform/net/Download.h"

inline constexpr std::string_view UpdaterRegistryKey = "Software\\PLRN\\Kelbrintoz";
inline constexpr std::string_view UpdaterLogName = "QWDownLoadNewFileU";

// The alert log of the updater: as WriteAlertLog, always under the executable's folder.
bool WriteUpdaterLog(std::string_view logName, std::string_view message, std::string_view period);

// The switch, read anew on every call; a missing key is logged and counts as off.
bool IsUpdaterEnabled();
// The system's temporary folder, ending in a delimiter.
std::string GetLongTempPath();
// Trimmed, with "\" appended unless empty or already ending in one.
std::string NormalizeFolder(std::string_view folder);

// The stamp and the path's folder part of a descriptor, in the tag form
// "<Modify>…</Modify><Path>…</Path>" or the quoted form "Modify = '…' Path = '…'".
struct TUpdateDescriptor {
  std::string Modify;
  std::string PathFolder;
};
TUpdateDescriptor ParseUpdateDescriptor(std::string_view descriptor);
// The packed file's name at the service: folder + the target's name in lower case + ".zip".
std::string UpdateRemoteName(std::string_view pathFolder, std::string_view targetFile);
// The remote name under the service's base URL: "\" separates segments, each is
// percent-encoded; EConvertError for a "." or ".." segment.
std::string UpdateRemoteUrl(std::string_view serviceUrl, std::string_view remoteName);

struct TUpdaterSettings {
  std::string ServiceUrl;
  std::string PublicKeyFile;
  std::string CaFile;
  TTransferBounds Bounds;
};
TUpdaterSettings ReadUpdaterSettings();

// Checks the detached signature in signatureFile over bytes with the maker's public key;
// '' when it holds, else why not (no key, no signature, a wrong one).
std::string UpdaterSignatureRefusal(std::string_view bytes, const std::string& signatureFile);

// True when the file is up to date afterwards or updating is off; else message says why
// (also in the updater's alert log). interactive: a failed download asks Abort/Retry.
bool UpdateFileFromDescriptor(const std::string& descriptor, const std::string& targetFile, std::string& message,
                              bool interactive);
bool DownloadNewFile(const std::string& modify, const std::string& pathFolder, const std::string& targetFile,
                     std::string& message, bool interactive);

// The download-and-unpack service for one update.
class TQWDownLoad : public TObject {
  QX_CLASS(TQWDownLoad, TObject)
  // Reads the settings.
  TQWDownLoad();

  // True when targetFile must be downloaded: an empty stamp means the host does not
  // distribute it; otherwise when it is missing or older than the stamp
  // (YYYYMMDDhhnnss, local time). EConvertError for a stamp of another form.
  bool CompareFile(const std::string& modify, const std::string& targetFile);
  // Downloads remoteName from the service into localFile; product and timeout are kept
  // for the callers' sake and unused. status 0 on success; size the bytes received.
  bool DownLoadFile(int flags, const std::string& session, const std::string& product, const std::string& timeout,
                    const std::string& remoteName, const std::string& localFile, int& status, std::string& errorText,
                    int& size, bool silent);
  // Unpacks packedFile over targetFolder (made when missing); nothing of it stays on failure.
  bool UnZipFile(const std::string& packedFile, const std::string& targetFolder, std::string& errorText);

  TUpdaterSettings Settings;
  std::string Session;  // stays empty; passed as the download's second argument
};
