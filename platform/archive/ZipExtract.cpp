/*
 * Opens a zip archive with libzip, judges its entries together and, if nothing is refused, unpacks
 * them and renames the results into the target folder. The stages must keep their order:
 * TArchiveCheck builds the lists of entries and refusals, UnpackEntry writes each file entry to
 * the staging folder under its index, and TPlacement moves the staged files to their final names.
 * The later stages work from the first one's entry list and rely on its names having passed
 * ZipEntryNameRefusal.
 */
#include "platform/archive/ZipExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "platform/sys/Paths.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr std::string_view kStagingPrefix = ".qxunzip-";
constexpr std::size_t kMaxListedRefusals = 50;

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string SystemReason() { return std::strerror(errno); }

// Components of an entry name; "/" and "\" both separate them.
std::vector<std::string> SplitEntryName(std::string_view name) {
  // Holds at least one part even for an empty name, so callers may use front() and back().
  // Separators are not merged: "a//b" gives "a", "" and "b", and the name check refuses the empty
  // part.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = DbcsFindAny(name, "/\\", start);
    parts.emplace_back(name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// A trailing "\" does not mark a folder: "sub\" counts as a file name with an empty last component
// and is refused for that.
bool IsFolderName(std::string_view name) { return !name.empty() && name.back() == '/'; }

struct TZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using TZipHandle = std::unique_ptr<zip_t, TZipCloser>;

TZipHandle OpenArchive(const std::string& archive) {
  int code = 0;
  // ZIP_CHECKCONS adds stricter consistency checks on opening, so a damaged archive directory can
  // be reported here instead of midway through unpacking.
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw EArchiveError("Cannot open archive " + archive + ": " + reason);
  }
  return TZipHandle(zip);
}

struct TEntry {
  zip_uint64_t Index = 0;
  std::string Name;
  std::vector<std::string> Parts;  // a folder entry without its final empty part
  bool Folder = false;
  zip_uint64_t Size = 0;
  std::uint32_t Crc = 0;
};

// Reads the entries and collects every refusal.
class TArchiveCheck {
 public:
  // All checks run here, so a constructed object already holds the result. The archive and the
  // limits are not copied and must outlive it.
  TArchiveCheck(zip_t* zip, const TExtractLimits& limits) : zip_(zip), limits_(limits) {
    zip_int64_t count = zip_get_num_entries(zip, 0);
    // Tested before any entry is read, so a huge count costs no work per entry; Entries() then
    // stays empty.
    if (count < 0 || static_cast<zip_uint64_t>(count) > limits.MaxEntries) {
      Refuse("the archive holds " + std::to_string(count) + " entries, more than " +
             std::to_string(limits.MaxEntries));
      return;
    }
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) CheckEntry(i);
    if (total_ > limits.MaxTotalSize)
      Refuse("the entries unpack to " + std::to_string(total_) + " bytes, more than " +
             std::to_string(limits.MaxTotalSize));
    CheckCollisions();
  }

  const std::vector<std::string>& Refusals() const { return refusals_; }
  const std::vector<TEntry>& Entries() const { return entries_; }

 private:
  void Refuse(std::string why) {
    if (refusals_.size() < kMaxListedRefusals) refusals_.push_back(std::move(why));
  }

  void CheckEntry(zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW gives the name's bytes as stored, without conversion, so the name checked is
    // also the name later placed.
    if (zip_stat_index(zip_, index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      Refuse("entry " + std::to_string(index) + " cannot be read: " + zip_strerror(zip_));
      return;
    }
    TEntry entry;
    entry.Index = index;
    entry.Name = st.name;
    entry.Folder = IsFolderName(entry.Name);
    entry.Parts = SplitEntryName(entry.Folder ? entry.Name.substr(0, entry.Name.size() - 1) : entry.Name);
    entry.Size = st.size;
    entry.Crc = st.crc;
    std::string before = Quoted(entry.Name) + ": ";
    if (std::string why = ZipEntryNameRefusal(entry.Name); !why.empty()) Refuse(before + why);
    if (std::string why = KindRefusal(index, entry.Folder); !why.empty()) Refuse(before + why);
    if (st.encryption_method != ZIP_EM_NONE) Refuse(before + "encrypted");
    if (!entry.Folder && !zip_compression_method_supported(st.comp_method, 0))
      Refuse(before + "packed by method " + std::to_string(st.comp_method) + ", which cannot be unpacked");
    if (st.size > limits_.MaxEntrySize)
      Refuse(before + "unpacks to " + std::to_string(st.size) + " bytes, more than " +
             std::to_string(limits_.MaxEntrySize));
    // With the default limits, 2097152 bytes packed to 20900 pass, because the integer division
    // gives 100, which is not above MaxRatio; packed to 2048 they give 1024 and are refused.
    // Testing comp_size for 0 first avoids a division by zero.
    if (st.size > limits_.RatioFloor && (st.comp_size == 0 || st.size / st.comp_size > limits_.MaxRatio))
      Refuse(before + "unpacks to more than " + std::to_string(limits_.MaxRatio) + " times its packed size");
    total_ += st.size;
    // A refused entry is kept too, so that its collisions with other entries are still reported.
    entries_.push_back(std::move(entry));
  }

  // Only regular files and folders; the kind comes from the attributes the packer wrote.
  std::string KindRefusal(zip_uint64_t index, bool folder) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip_, index, 0, &system, &attributes) != 0) return "attributes unreadable";
    bool isFolder = folder;
    // The Unix file mode sits in the upper 16 bits: a symbolic link with mode 0120777 gives 0xA1FF
    // there. When those bits are zero there is no mode to judge, and the name alone decides.
    if (system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0) {
      mode_t mode = static_cast<mode_t>(attributes >> 16);
      if (S_ISLNK(mode)) return "a symbolic link";
      if (!S_ISREG(mode) && !S_ISDIR(mode)) return "neither a regular file nor a folder";
      isFolder = S_ISDIR(mode);
    } else if (system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT) {
      isFolder = folder || (attributes & 0x10) != 0;
    }
    if (isFolder != folder) return folder ? "a folder name on a file" : "a folder without a folder name";
    return {};
  }

  // Keys ignore case; a file may not stand where another entry needs a folder.
  void CheckCollisions() {
    // "LIB/x.dll" adds the folder key "lib" and the file key "lib/x.dll". With a file entry "lib"
    // beside it, "lib" stands in both maps and that file is refused. Joining by "/" also makes
    // "a\b" and "a/b" the same key.
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> folders;
    for (const TEntry& entry : entries_) {
      std::string key;
      for (std::size_t i = 0; i < entry.Parts.size(); ++i) {
        key += (i ? "/" : "") + DbcsLower(entry.Parts[i]);
        bool last = i + 1 == entry.Parts.size();
        if (last && !entry.Folder) {
          if (auto [at, added] = files.emplace(key, entry.Name); !added)
            Refuse(Quoted(entry.Name) + ": the same name as " + Quoted(at->second) + " ignoring case");
        } else {
          folders.emplace(key, entry.Name);
        }
      }
    }
    // This waits until both maps are complete, because a file may come before or after the entry
    // that needs its name as a folder.
    for (const auto& [key, name] : files)
      if (auto folder = folders.find(key); folder != folders.end())
        Refuse(Quoted(name) + ": a file where " + Quoted(folder->second) + " needs a folder");
  }

  zip_t* zip_;
  const TExtractLimits& limits_;
  std::vector<std::string> refusals_;
  std::vector<TEntry> entries_;
  zip_uint64_t total_ = 0;
};

std::string RefusalText(const std::string& archive, const std::vector<std::string>& refusals) {
  std::string text = "Archive " + archive + " refused:";
  for (const std::string& why : refusals) text += "\n  " + why;
  return text;
}

class TFileCloser {
 public:
  explicit TFileCloser(zip_file_t* file) : file_(file) {}
  ~TFileCloser() {
    if (file_) zip_fclose(file_);
  }
  TFileCloser(const TFileCloser&) = delete;
  TFileCloser& operator=(const TFileCloser&) = delete;
  zip_file_t* Get() const { return file_; }

 private:
  zip_file_t* file_;
};

class TOutputFile {
 public:
  // O_EXCL fails when the path exists, even as a link, so nothing already there is written
  // through. When the constructor throws, the destructor does not run and close gets no negative
  // descriptor.
  explicit TOutputFile(const std::string& file)
      : fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644)) {
    if (fd_ < 0) throw EArchiveError("Cannot write " + file + ": " + SystemReason());
  }
  ~TOutputFile() { ::close(fd_); }
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

void WriteAll(int fd, const char* data, std::size_t size, const std::string& file) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EArchiveError("Cannot write " + file + ": " + SystemReason());
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Unpacks one entry into `file`, checked against its declared size and CRC.
void UnpackEntry(zip_t* zip, const TEntry& entry, const std::string& file) {
  std::string what = Quoted(entry.Name);
  TFileCloser source(zip_fopen_index(zip, entry.Index, 0));
  if (!source.Get()) throw EArchiveError(what + " cannot be unpacked: " + zip_strerror(zip));
  TOutputFile out(file);
  int fd = out.Fd();
  uLong crc = crc32(0L, Z_NULL, 0);
  zip_uint64_t total = 0;
  char buffer[65536];
  zip_int64_t n;
  while ((n = zip_fread(source.Get(), buffer, sizeof buffer)) > 0) {
    total += static_cast<zip_uint64_t>(n);
    // The size limits were judged on the declared size; this test makes them hold for the real
    // data. It precedes the write, so the staged file cannot grow past entry.Size.
    if (total > entry.Size) throw EArchiveError(what + " is longer than its declared size");
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
    WriteAll(fd, buffer, static_cast<std::size_t>(n), file);
  }
  // Tested before the length, since a read error also ends the loop early and would otherwise be
  // reported as a short entry.
  if (n < 0) throw EArchiveError(what + " cannot be unpacked: " + zip_file_strerror(source.Get()));
  if (total != entry.Size) throw EArchiveError(what + " is shorter than its declared size");
  if (crc != entry.Crc) throw EArchiveError(what + " does not match its CRC");
}

// For a path without a trailing slash, lstat looks at a link itself, so a link to a folder does
// not count as a folder and placement stops at it.
bool IsRealFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Renames staged entries into place and undoes every step when one fails.
class TPlacement {
 public:
  explicit TPlacement(std::string target) : target_(std::move(target)) {}
  ~TPlacement() {
    if (!done_) Rollback();
  }
  TPlacement(const TPlacement&) = delete;
  TPlacement& operator=(const TPlacement&) = delete;

  // The folder of `parts` (all of them), made where missing; its path relative to the target.
  std::string Folder(const std::vector<std::string>& parts, std::size_t count) {
    // Goes down from the target one component at a time and keeps the spelling found there: with
    // "Doc" present, "doc" and a count of 1 give "Doc/". A count of 0 gives an empty path, meaning
    // the target itself.
    std::string relative;
    for (std::size_t i = 0; i < count; ++i) {
      std::string name = FindEntryIgnoringCase(target_ + relative, parts[i]);
      std::string path = target_ + relative + (name.empty() ? parts[i] : name);
      if (name.empty()) {
        if (::mkdir(path.c_str(), 0755) != 0) throw EArchiveError("Cannot make folder " + path + ": " + SystemReason());
        created_.push_back(path);
        name = parts[i];
      } else if (!IsRealFolder(path)) {
        throw EArchiveError(Quoted(path) + " is in the way of a folder");
      }
      relative += name + "/";
    }
    return relative;
  }

  // The staged file into place, replacing an existing file of the same name ignoring case.
  std::string File(const TEntry& entry, const std::string& staged) {
    std::string folder = Folder(entry.Parts, entry.Parts.size() - 1);
    const std::string& name = entry.Parts.back();
    std::string existing = FindEntryIgnoringCase(target_ + folder, name);
    std::string relative = folder + (existing.empty() ? name : existing);
    std::string destination = target_ + relative;
    // For staged file "0" named "a.txt" over an existing "A.TXT", "A.TXT" first becomes "0.old",
    // then "0" becomes "A.TXT". The old file must be set aside, not overwritten, or Rollback could
    // not restore it.
    if (!existing.empty()) {
      if (IsRealFolder(destination)) throw EArchiveError(Quoted(destination) + " is a folder");
      Move(destination, staged + ".old");
    }
    Move(staged, destination);
    return relative;
  }

  void Commit() { done_ = true; }

 private:
  void Move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
      throw EArchiveError("Cannot move " + from + " to " + to + ": " + SystemReason());
    moves_.push_back({from, to});
  }

  void Rollback() {
    // Newest first, because the new file must leave a name before the old one returns to it.
    // Folders follow the files, since rmdir removes only empty ones, and inner folders go before
    // outer ones.
    for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) ::rename(move->second.c_str(), move->first.c_str());
    for (auto folder = created_.rbegin(); folder != created_.rend(); ++folder) ::rmdir(folder->c_str());
  }

  std::string target_;
  std::vector<std::pair<std::string, std::string>> moves_;
  std::vector<std::string> created_;
  bool done_ = false;
};

}  // namespace

std::string ZipEntryNameRefusal(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.front() == '/' || name.front() == '\\') return "an absolute name";
  if (name.size() >= 2 && name[1] == ':') return "a name with a drive";
  std::vector<std::string> parts = SplitEntryName(IsFolderName(name) ? name.substr(0, name.size() - 1) : name);
  for (const std::string& part : parts) {
    // Whole components are compared, so dots inside a longer name, as in "a..b", are allowed.
    if (part == "..") return "a \"..\" component";
    if (part == ".") return "a \".\" component";
    if (part.empty()) return "an empty component";
  }
  if (parts.front().rfind(kStagingPrefix, 0) == 0) return "a name reserved for unpacking";
  return {};
}

std::vector<std::string> CheckZipArchive(const std::string& archive, const TExtractLimits& limits) {
  TZipHandle zip = OpenArchive(archive);
  return TArchiveCheck(zip.get(), limits).Refusals();
}

std::vector<std::string> ExtractZipArchive(const std::string& archive, const std::string& targetFolder,
                                           const TExtractLimits& limits) {
  TZipHandle zip = OpenArchive(archive);
  TArchiveCheck check(zip.get(), limits);
  if (!check.Refusals().empty()) throw EArchiveError(RefusalText(archive, check.Refusals()));
  // An empty target stays empty and fails the folder test below; it must not turn into "/".
  std::string target = targetFolder.empty() || targetFolder.back() == '/' ? targetFolder : targetFolder + "/";
  if (!IsRealFolder(target)) throw EArchiveError("Cannot extract into " + target + ": not a folder");

  TPrivateFolder staging(target, kStagingPrefix);
  const std::vector<TEntry>& entries = check.Entries();
  // Every file is unpacked before the first is placed, so a damaged last entry stops the run with
  // existing files untouched. Naming by index keeps staged files apart without needing the
  // entries' folders.
  for (const TEntry& entry : entries)
    if (!entry.Folder) UnpackEntry(zip.get(), entry, staging.Path() + std::to_string(entry.Index));

  std::vector<std::string> placed;
  // Declared after the staging folder and so destroyed before it: a rollback can still fetch the
  // old files from there.
  TPlacement placement(target);
  for (const TEntry& entry : entries) {
    if (entry.Folder)
      placement.Folder(entry.Parts, entry.Parts.size());
    else
      placed.push_back(placement.File(entry, staging.Path() + std::to_string(entry.Index)));
  }
  placement.Commit();
  return placed;
}
