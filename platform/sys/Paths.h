#pragma once
// Files and folders as the system sees them. Paths are written in Windows form
// ("C:\Halvorant\Client\Log"); ToLocalPath maps them onto the Linux file system and
// every function here that touches a file or folder maps its argument through it, so
// a Linux path and a Windows-form path are both accepted. Path bytes are passed to
// the file system as they stand (no code-page conversion).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

// Folder of the running executable, ending in "/" (as the folder part of its path).
std::string ExeFolder();
// The temporary folder: TMPDIR when set, else "/tmp"; always ending in "/" as the
// Windows temporary path does, so callers may append a file name.
std::string TempFolder();

// Windows-form path text to a local path:
//  - "\" becomes "/" (double-byte-aware: a trail byte 0x5C is not a separator);
//  - a drive "X:" becomes the folder of the setting QX_DRIVE_X (default "/");
//  - components that do not exist as written are looked up without regard to the
//    case of single-byte letters in their parent folder ("C:\TMP\LOG" finds
//    "/tmp/Log"); from the first component that is not found the rest stays as written.
std::string ToLocalPath(std::string_view path);

// The name of the entry of the local `folder` that is `name`, exactly or else without
// regard to the case of single-byte letters; '' when there is none.
std::string FindEntryIgnoringCase(std::string_view folder, std::string_view name);

bool FileExists(std::string_view path);       // a regular file (or a link to one)
bool DirectoryExists(std::string_view path);
// Size in bytes and local time of the last change of a regular file; false when the
// path is no such file.
bool GetFileInfo(std::string_view path, std::int64_t& size, TDateTime& modified);
// Sets the local time of the last change (to the second); false when it cannot be set.
bool SetFileModified(std::string_view path, TDateTime modified);
bool ForceDirectories(std::string_view path);  // with parents; true when the folder exists afterwards
// The whole content of a file; EInOutError with the reason when it cannot be read.
std::string ReadFileBytes(std::string_view path);
// Appends `line` and CR LF with one write() on a file opened with O_APPEND (created
// when missing), so lines of two processes never interleave. False on any failure.
bool AppendLineToFile(std::string_view path, std::string_view line);

// A folder of its own (mode 0700, a unique name beginning with `prefix`) made in the
// local folder `parent`, removed with all it holds when the object goes. EInOutError
// when it cannot be made.
class TPrivateFolder {
 public:
  TPrivateFolder(std::string_view parent, std::string_view prefix);
  ~TPrivateFolder();
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;
  const std::string& Path() const { return path_; }  // ends in "/"

 private:
  std::string path_;
};

// A file written under a unique temporary name beside `path` and renamed over it only
// when whole, so a reader finds the old content or the new, never a part. Unless
// committed, the temporary file is removed and the old file stays as it was. A new
// file gets the mode an ordinary one would; a replaced one keeps its mode.
class TAtomicFile {
 public:
  explicit TAtomicFile(std::string_view path);  // EInOutError when it cannot be made
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  // All of them, else EInOutError with the reason; small pieces are gathered first, so
  // a failure to write one may show at a later Write or at Commit.
  void Write(std::string_view bytes);
  // Flushes to disk and renames; EInOutError with the reason, the temporary file removed.
  void Commit();
  const std::string& TargetPath() const { return target_; }  // the local path

 private:
  static constexpr std::size_t kWriteBlock = 64 * 1024;
  void Flush();
  void WriteAll(std::string_view bytes);
  [[noreturn]] void Fail(int error);
  std::string target_;
  std::string temp_;
  std::string pending_;
  int fd_ = -1;
};

// The whole of `bytes` as the file `path`, through a TAtomicFile.
void WriteFileAtomically(std::string_view path, std::string_view bytes);

// Windows-form path text; "\", "/" and the drive ":" are delimiters, double-byte-aware.
std::string IncludeTrailingPathDelimiter(std::string_view path);  // appends "\" when missing
std::string ExtractFilePath(std::string_view path);  // up to and including the last delimiter
std::string ExtractFileName(std::string_view path);  // after the last delimiter
std::string ExtractFileExt(std::string_view path);   // from the last "." of the name, '' when none
std::string ChangeFileExt(std::string_view path, std::string_view ext);
