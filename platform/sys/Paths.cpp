/*
 * Turns Windows-form paths into local ones and does the file work on them: queries, reading,
 * appending, private folders and replacing whole files. ToLocalPath swaps the separators, MapDrive
 * puts a folder in place of the drive, and ResolveCase looks the components up on disk, so the
 * result depends on what exists at the time of the call. TAtomicFile resolves its target once,
 * gathers writes in memory, and must be committed for the target to change. The Extract functions
 * and their neighbours at the end work on text alone.
 */
#include "platform/sys/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr std::size_t npos = std::string::npos;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool HasDrive(std::string_view path) {
  // std::isalpha is undefined for negative values, which bytes from 0x80 up give where char is
  // signed, hence the cast.
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// "X:" → the folder of QX_DRIVE_X; the rest keeps its separators.
std::string MapDrive(std::string_view path) {
  if (!HasDrive(path)) return std::string(path);
  std::string name = "QX_DRIVE_";
  name += static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  std::string root = Setting(name.c_str());
  // An unset and an empty setting count the same. This also makes the call of back() below valid.
  if (root.empty()) root = "/";
  // Slashes after the drive are dropped and one is put back, so "C:/TMP" and "C:TMP" both become
  // "/TMP" under the default root.
  std::string_view rest = path.substr(2);
  if (root.back() != '/') root += '/';
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return root + std::string(rest);
}

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // With "<=" a trailing slash yields a last empty part: "/a/" gives "", "a", "". Joining the
  // parts with "/" then restores the path exactly.
  while (start <= path.size()) {
    std::size_t slash = DbcsFind(path, "/", start);
    if (slash == npos) slash = path.size();
    parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as an existing name.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string ResolveCase(std::string_view path) {
  std::vector<std::string> parts = SplitComponents(path);
  std::string result;
  bool resolving = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (i > 0) result += '/';
    // Empty parts stand for leading, doubled or trailing slashes and are kept. `result` is empty
    // or ends in "/" here, so the part can be appended directly.
    if (resolving && !part.empty() && part != "." && part != ".." && !Exists(result + part)) {
      std::string entry = FindEntryIgnoringCase(result, part);
      // Once a component is missing, nothing below it can exist, so the search stops. With only
      // "/tmp/Log" on disk, "/tmp/LOG/New/x" becomes "/tmp/Log/New/x".
      if (entry.empty()) resolving = false;
      else part = entry;
    }
    result += part;
  }
  return result;
}

// Position of the last path delimiter ("\", "/" or ":"), npos when none.
std::size_t LastDelimiter(std::string_view path, std::string_view delimiters) {
  std::size_t last = npos;
  // Goes forward from the start, because whether a byte is a delimiter or a trail byte depends on
  // the characters before it.
  for (std::size_t pos = DbcsFindAny(path, delimiters); pos != npos; pos = DbcsFindAny(path, delimiters, pos + 1))
    last = pos;
  return last;
}

constexpr std::string_view kPathDelimiters = "\\/:";

bool StatPath(std::string_view path, struct stat& st) { return ::stat(ToLocalPath(path).c_str(), &st) == 0; }

// Retries only when a signal came before any byte was written. A short write counts as failure and
// is not continued, since another process might have appended in between.
bool WriteAll(int fd, std::string_view bytes) {
  ssize_t written;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  return written == static_cast<ssize_t>(bytes.size());
}

}  // namespace

std::string FindEntryIgnoringCase(std::string_view folder, std::string_view name) {
  std::string base(folder.empty() ? "." : folder);
  // An exact name wins over one that differs in case, and spares listing the folder. Among several
  // entries that differ only in case, the first that readdir returns is taken.
  if (Exists(base + "/" + std::string(name))) return std::string(name);
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (DbcsSameText(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string ExeFolder() {
  std::vector<char> buffer(4096);
  ssize_t len = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path without an error, so a completely filled buffer is treated as a
  // failure.
  if (len <= 0 || static_cast<std::size_t>(len) >= buffer.size()) return "./";
  std::string exe(buffer.data(), static_cast<std::size_t>(len));
  return exe.substr(0, DbcsFindLast(exe, "/") + 1);
}

std::string TempFolder() {
  std::string folder = Setting("TMPDIR");
  if (folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string ToLocalPath(std::string_view path) {
  // The separators must be swapped first: MapDrive strips only "/" after the drive.
  std::string local = MapDrive(DbcsReplaceChar(path, '\\', '/'));
  return ResolveCase(local);
}

bool FileExists(std::string_view path) {
  struct stat st;
  return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool GetFileInfo(std::string_view path, std::int64_t& size, TDateTime& modified) {
  struct stat st;
  // On failure `size` and `modified` stay as the caller had them.
  if (!StatPath(path, st) || !S_ISREG(st.st_mode)) return false;
  std::tm tm{};
  time_t seconds = st.st_mtime;
  localtime_r(&seconds, &tm);
  size = static_cast<std::int64_t>(st.st_size);
  // A tm counts years from 1900 and months from 0. Its seconds can reach 60 at a leap second,
  // hence the limit of 59.
  modified = TDateTime(EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).Value +
                       EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), 0).Value);
  return true;
}

bool SetFileModified(std::string_view path, TDateTime modified) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(modified, year, month, day);
  DecodeTime(modified, hour, minute, second, msec);
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 lets mktime work out whether summer time applies on that date.
  tm.tm_isdst = -1;
  // The first entry is the access time, which UTIME_OMIT leaves alone.
  timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&tm), 0}};
  return times[1].tv_sec != -1 && ::utimensat(AT_FDCWD, ToLocalPath(path).c_str(), times, 0) == 0;
}

bool DirectoryExists(std::string_view path) {
  struct stat st;
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view path) {
  std::string local = ToLocalPath(path);
  if (local.empty()) return false;
  // Starting at 1 skips the root slash: "/a/b" makes "/a", then "/a/b". At npos the prefix is the
  // whole path, and the loop ends after it.
  for (std::size_t slash = DbcsFind(local, "/", 1);; slash = DbcsFind(local, "/", slash + 1)) {
    std::string prefix = local.substr(0, slash);
    // EEXIST also covers a folder that another process has just made, and a plain file of that
    // name; the check at the end tells them apart.
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == npos) break;
  }
  return DirectoryExists(local);
}

std::string ReadFileBytes(std::string_view path) {
  std::string local = ToLocalPath(path);
  int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  // open succeeds on a folder when only reading is asked for, so the type is checked here. Setting
  // `fd` to -1 leads into the common throw below.
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
    errno = EISDIR;
  }
  if (fd < 0) throw EInOutError("Cannot read file " + std::string(path) + ": " + std::strerror(errno), errno);
  std::string bytes;
  char buffer[65536];
  ssize_t n;
  // 0 is the end of the file. An interrupted read goes round again with n < 0 and appends nothing.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  // Kept before close, which may overwrite errno.
  int error = errno;
  ::close(fd);
  if (n < 0) throw EInOutError("Cannot read file " + std::string(path) + ": " + std::strerror(error), error);
  return bytes;
}

bool AppendLineToFile(std::string_view path, std::string_view line) {
  std::string local = ToLocalPath(path);
  int fd = ::open(local.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Line and line end share one buffer so that they go out in a single write.
  std::string record(line);
  record += "\r\n";
  bool written = WriteAll(fd, record);
  // Called apart from the return expression, so the descriptor is closed even when the write
  // failed.
  bool closed = ::close(fd) == 0;
  return written && closed;
}

TPrivateFolder::TPrivateFolder(std::string_view parent, std::string_view prefix) {
  std::string pattern(parent);
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += std::string(prefix) + "XXXXXX";
  // mkdtemp fills in the X's in place. When this throws, the destructor does not run, and no
  // folder was made.
  if (!::mkdtemp(pattern.data()))
    throw EInOutError("Cannot make a folder in " + std::string(parent) + ": " + std::strerror(errno), errno);
  path_ = pattern + "/";
}

TPrivateFolder::~TPrivateFolder() {
  std::error_code ignored;
  // The overload with an error_code reports a failed removal there rather than throwing out of a
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// A name beside `target` that no file has yet, opened for writing.
int CreateTempBeside(const std::string& target, std::string& temp) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + ".~";
    // sizeof counts the closing zero of the literal too, hence the -1.
    for (int i = 0; i < 8; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
    // O_EXCL makes the test for a free name and the creation one step, so two writers cannot get
    // the same file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Another name helps only against EEXIST; any other error, such as a missing folder, goes back
    // at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TAtomicFile::TAtomicFile(std::string_view path) : target_(ToLocalPath(path)) {
  // The temporary file lies in the target's folder, thus on one file system with it, as rename
  // requires.
  fd_ = CreateTempBeside(target_, temp_);
  if (fd_ < 0) throw EInOutError("Cannot write file " + target_ + ": " + std::strerror(errno), errno);
  struct stat st;
  // The mode given to open is reduced by the umask, so a replaced file's mode is set explicitly;
  // the mask drops the file type bits.
  if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
}

TAtomicFile::~TAtomicFile() {
  // An open descriptor means neither Commit nor Fail has finished with the file; both set `fd_` to
  // -1.
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

// Takes the error as a parameter because close and unlink may change errno. `fd_` is cleared
// before the throw, so the destructor does not close the number again.
void TAtomicFile::Fail(int error) {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  ::unlink(temp_.c_str());
  throw EInOutError("Cannot write file " + target_ + ": " + std::strerror(error), error);
}

void TAtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) throw EInOutError("Cannot write file " + target_ + ": it is closed", EBADF);
  // Writers hand over small pieces (a PDF surface some bytes at a time): they are
  // gathered, so that the file takes few large writes.
  if (pending_.size() + bytes.size() < kWriteBlock) {
    pending_.append(bytes);
    return;
  }
  // The gathered bytes must go first to keep the order. With 65535 pending, one more byte reaches
  // the block size: the block is written, then that byte directly.
  Flush();
  WriteAll(bytes);
}

void TAtomicFile::Flush() {
  WriteAll(pending_);
  pending_.clear();
}

void TAtomicFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 would repeat forever, so it is reported as EIO.
    if (n <= 0) Fail(n < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TAtomicFile::Commit() {
  if (fd_ < 0) throw EInOutError("Cannot write file " + target_ + ": it is closed", EBADF);
  Flush();
  // The content must reach the disk before the rename; otherwise a crash could leave the new name
  // on incomplete data.
  if (::fsync(fd_) != 0) Fail(errno);
  // close can still report a write error, so it is checked before the old file is replaced.
  if (::close(std::exchange(fd_, -1)) != 0) Fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
}

void WriteFileAtomically(std::string_view path, std::string_view bytes) {
  TAtomicFile file(path);
  file.Write(bytes);
  file.Commit();
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  std::size_t last = LastDelimiter(path, "\\/");
  // The test for an empty path is needed: there `last` is npos and size() - 1 wraps to the same
  // value, so they would compare equal and nothing would be appended.
  if (path.empty() || last != path.size() - 1) result += '\\';
  return result;
}

std::string ExtractFilePath(std::string_view path) {
  std::size_t last = LastDelimiter(path, kPathDelimiters);
  return last == npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string ExtractFileName(std::string_view path) {
  std::size_t last = LastDelimiter(path, kPathDelimiters);
  return std::string(last == npos ? path : path.substr(last + 1));
}

std::string ExtractFileExt(std::string_view path) {
  // Searching for the dot together with the delimiters keeps a folder's dot out: in "C:\a.b\file"
  // the last hit is "\", so the result is ''.
  std::size_t dot = LastDelimiter(path, "\\/:.");
  if (dot == npos || path[dot] != '.') return {};
  return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::size_t dot = LastDelimiter(path, "\\/:.");
  // `ext` brings its own dot. Without an extension it is appended: "a.b\c" with ".txt" gives
  // "a.b\c.txt".
  std::size_t end = (dot == npos || path[dot] != '.') ? path.size() : dot;
  return std::string(path.substr(0, end)) + std::string(ext);
}
