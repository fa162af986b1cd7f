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
std::string NormalizeFolder(std::string_view Folder);

// The stamp and the path's folder part of a descriptor, in the tag form
// "<Modify>…</Modify><Path>…</Path>" or the quoted form "Modify = '…' Path = '…'".
struct TUpdateDescriptor {
  std::string Modify;
  std::string PathFolder;
};
TUpdateDescriptor ParseUpdateDescriptor(std::string_view Descriptor);
// The packed file's name at the service: folder + the target's name in lower case + ".zip".
std::string UpdateRemoteName(std::string_view PathFolder, std::string_view TargetFile);
// The remote name under the service's base URL: "\" separates segments, each is
// percent-encoded; EConvertError for a "." or ".." segment.
std::string UpdateRemoteUrl(std::string_view ServiceUrl, std::string_view RemoteName);

struct TUpdaterSettings {
  std::string ServiceUrl;
  std::string PublicKeyFile;
  std::string CaFile;
  TTransferBounds Bounds;
};
TUpdaterSettings ReadUpdaterSettings();

// Checks the detached signature in SignatureFile over Bytes with the maker's public key;
// '' when it holds, else why not (no key, no signature, a wrong one).
std::string UpdaterSignatureRefusal(std::string_view Bytes, const std::string& SignatureFile);

// True when the file is up to date afterwards or updating is off; else Message says why
// (also in the updater's alert log). Interactive: a failed download asks Abort/Retry.
bool UpdateFileFromDescriptor(const std::string& Descriptor, const std::string& TargetFile, std::string& Message,
                              bool Interactive);
bool DownloadNewFile(const std::string& Modify, const std::string& PathFolder, const std::string& TargetFile,
                     std::string& Message, bool Interactive);

// The download-and-unpack service for one update.
class TQWDownLoad : public TObject {
  QX_CLASS(TQWDownLoad, TObject)
  // Reads the settings.
  TQWDownLoad();

  // True when TargetFile must be downloaded: an empty stamp means the host does not
  // distribute it; otherwise when it is missing or older than the stamp
  // (YYYYMMDDhhnnss, local time). EConvertError for a stamp of another form.
  bool CompareFile(const std::string& Modify, const std::string& TargetFile);
  // Downloads RemoteName from the service into LocalFile; Product and Timeout are kept
  // for the callers' sake and unused. Status 0 on success; Size the bytes received.
  bool DownLoadFile(int Flags, const std::string& Session, const std::string& Product, const std::string& Timeout,
                    const std::string& RemoteName, const std::string& LocalFile, int& Status, std::string& ErrorText,
                    int& Size, bool Silent);
  // Unpacks PackedFile over TargetFolder (made when missing); nothing of it stays on failure.
  bool UnZipFile(const std::string& PackedFile, const std::string& TargetFolder, std::string& ErrorText);

  TUpdaterSettings Settings;
  std::string Session;  // stays empty; passed as the download's second argument
};
