/*
 * Builds fax jobs in private folders and moves each into the spool with a single rename. A page
 * passes from AddPage through the signature check and the job's limits to a reservation in the
 * spool, then to a file. Submit checks the texts and hands the folder to Enqueue, which picks a
 * number, has job.ini written and renames the folder. The mutex guards the counts that jobs share;
 * a page's bytes count as Building first and as Bytes once queued. Jobs keep a reference to their
 * spool, so it must outlive them.
 */
#include "services/fax/FaxSpool.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/rtl/DateTime.h"
#include "platform/sys/CommandLine.h"

namespace fs = std::filesystem;

namespace {

// Lies inside the spool folder, so the rename in Enqueue normally stays on one file system.
// JobIdOf gives 0 for it, so Rescan does not count it.
constexpr const char* kIncoming = ".incoming";
constexpr const char* kJobPrefix = "job";
constexpr std::size_t kMaxTextBytes = 256;

// Line breaks or other control characters would end the value in job.ini.
void CheckText(std::string_view what, std::string_view text) {
  if (text.size() > kMaxTextBytes) throw EFaxRefused(std::string(what) + " is longer than 256 bytes");
  // Unsigned, because as negative chars the UTF-8 bytes from 0x80 up would fall below 0x20 and be
  // refused.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) throw EFaxRefused(std::string(what) + " holds a control character");
}

// The id of a job folder's name ("job000012" gives 12); 0 for other names.
int JobIdOf(std::string_view name) {
  long long id = 0;
  // Nine characters are the prefix and six digits, so "job12" gives 0, and so does "job000000".
  if (name.size() != 9 || !name.starts_with(kJobPrefix) || !ParseDecimal(name.substr(3), 0, 999999, id)) return 0;
  return static_cast<int>(id);
}

std::string JobName(int id) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%06d", kJobPrefix, id);
  return name;
}

// Counts job.ini along with the pages, so a rescan finds a little more than the page bytes Enqueue
// added. A folder that cannot be opened counts as 0.
std::int64_t FolderBytes(const fs::path& folder) {
  std::int64_t bytes = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file(error)) bytes += static_cast<std::int64_t>(entry.file_size(error));
  return bytes;
}

}  // namespace

std::string PictureKindOf(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return "jpg";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "gif";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "png";
  // The lengths are given because a view made from the bare literal would end at the zero byte,
  // leaving "MM" as a signature.
  if (bytes.starts_with(std::string_view("II*\0", 4)) || bytes.starts_with(std::string_view("MM\0*", 4))) return "tif";
  if (bytes.starts_with("BM") && bytes.size() >= 26) return "bmp";
  return "";
}

void CheckDialString(std::string_view number) {
  if (number.empty()) throw EFaxRefused("the fax number is empty");
  if (number.size() > 64) throw EFaxRefused("the fax number is longer than 64 characters");
  int digits = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    // A "+" passes only before any digit and with nothing but blanks ahead of it: in "12+34" two
    // digits are counted already, so it falls through and is refused. strchr also finds the end of
    // its own list, hence the separate test for a zero byte.
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '+' && digits == 0 && number.find_first_not_of(" ") == i) continue;
    else if (!std::strchr(" -.(),*#", c) || c == '\0')
      throw EFaxRefused("the fax number is no dial string");  // not echoed: it may hold line breaks
  }
  // Marks alone, such as "---", pass the loop and are refused here.
  if (digits == 0 || digits > 32) throw EFaxRefused("the fax number must hold 1 to 32 digits");
}

// ---- the spool ---------------------------------------------------------------------------

TFaxSpool::TFaxSpool(std::string folder, TFaxSpoolLimits limits) : folder_(std::move(folder)), limits_(limits) {
  // Names are appended to folder_ directly, so it needs the slash; an empty folder is left alone,
  // as it would become the root.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  std::error_code error;
  // Two running spools must not share a folder: the later one would remove the jobs the earlier
  // one is building.
  fs::remove_all(folder_ + kIncoming, error);  // jobs an earlier run never submitted
  if (!ForceDirectories(folder_ + kIncoming))
    throw EInOutError("Cannot use the spool folder " + folder_ + ": " + std::strerror(errno), errno);
  Rescan();
}

// A sender takes jobs away once sent, so the spool is counted again whenever it grows.
void TFaxSpool::Rescan() {
  // Building is known only in memory and is kept. LastId is kept too and only grows, so a number
  // is not given again in this run when its folder is gone.
  state_.Jobs = 0;
  state_.Bytes = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder_, error)) {
    const int id = JobIdOf(entry.path().filename().string());
    if (id == 0 || !entry.is_directory(error)) continue;
    ++state_.Jobs;
    state_.Bytes += FolderBytes(entry.path());
    if (id > state_.LastId) state_.LastId = id;
  }
  if (error) throw EInOutError("Cannot read the spool folder " + folder_ + ": " + error.message(), error.value());
}

int TFaxSpool::QueuedJobs() {
  std::lock_guard lock(mutex_);
  Rescan();
  return state_.Jobs;
}

// Reserve comes through here as well, so AddPage is also refused while MaxJobs jobs are queued.
void TFaxSpool::CheckRoom(std::int64_t moreBytes) {
  Rescan();
  if (state_.Jobs >= limits_.MaxJobs)
    throw EFaxRefused("the spool is full: " + std::to_string(state_.Jobs) + " jobs are queued");
  // With a limit of 1000 and 600 bytes queued, 521 more make 1121 and are refused; exactly 1000
  // would pass.
  if (state_.Bytes + state_.Building + moreBytes > limits_.MaxSpoolBytes)
    throw EFaxRefused("the spool is full: no room for the pages");
}

void TFaxSpool::Reserve(std::int64_t bytes) {
  // Check and addition share one lock, so two jobs cannot both take the last room.
  std::lock_guard lock(mutex_);
  CheckRoom(bytes);
  state_.Building += bytes;
}

void TFaxSpool::Release(std::int64_t bytes) {
  std::lock_guard lock(mutex_);
  state_.Building -= bytes;
}

std::unique_ptr<TFaxJob> TFaxSpool::OpenJob() {
  {
    std::lock_guard lock(mutex_);
    // Reserves no place: with MaxJobs 1 two jobs can be open, and the later one is refused on
    // submit.
    CheckRoom(0);
  }
  return std::make_unique<TFaxJob>(*this);
}

std::string TFaxSpool::Enqueue(const std::string& staged, std::int64_t bytes,
                               const std::function<void(const std::string&)>& describe) {
  std::lock_guard lock(mutex_);
  CheckRoom(0);  // the job's bytes are reserved already
  // A folder of the next id may have been put there by hand: take the next free one.
  for (int tries = 0; tries < 1000; ++tries) {
    const std::string name = JobName(++state_.LastId);
    const std::string jobFolder = folder_ + name;
    // job.ini holds the id, so it is written anew for each name tried, and before the rename shows
    // the folder to a sender.
    describe(name);
    // RENAME_NOREPLACE makes a taken name fail; a plain rename could replace an empty folder of
    // that name.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, jobFolder.c_str(), RENAME_NOREPLACE) == 0) {
      ++state_.Jobs;
      state_.Building -= bytes;
      state_.Bytes += bytes;
      return name;
    }
    if (errno != EEXIST && errno != ENOTEMPTY)
      throw EInOutError("Cannot queue the job in " + folder_ + ": " + std::strerror(errno), errno);
  }
  throw EInOutError("Cannot queue the job in " + folder_ + ": no free job number", EEXIST);
}

// ---- one job -----------------------------------------------------------------------------

TFaxJob::TFaxJob(TFaxSpool& spool)
    : spool_(spool), staging_(std::make_unique<TPrivateFolder>(spool.folder_ + kIncoming, "job")) {}

TFaxJob::~TFaxJob() {
  // After a submit Enqueue has already taken the bytes off Building, and a second release would
  // make it too low.
  if (staging_) spool_.Release(bytes_);
}

void TFaxJob::CheckOpen() const {
  if (!staging_) throw EFaxRefused("the job was submitted already");
}

int TFaxJob::AddPage(std::string_view bytes) {
  CheckOpen();
  const std::string kind = PictureKindOf(bytes);
  if (kind.empty()) throw EFaxRefused("page " + std::to_string(pages_.size() + 1) + " is no picture");
  const TFaxSpoolLimits& limits = spool_.Limits();
  if (PageCount() >= limits.MaxPages)
    throw EFaxRefused("the job is too large: more than " + std::to_string(limits.MaxPages) + " pages");
  if (bytes_ + static_cast<std::int64_t>(bytes.size()) > limits.MaxJobBytes)
    throw EFaxRefused("the job is too large: more than " + std::to_string(limits.MaxJobBytes) + " bytes");
  char name[32];
  std::snprintf(name, sizeof name, "page%03d.%s", PageCount() + 1, kind.c_str());
  const auto size = static_cast<std::int64_t>(bytes.size());
  // Reserved before the write, so other jobs see the bytes taken meanwhile. A failed write gives
  // them back and leaves pages_ and bytes_ as they were.
  spool_.Reserve(size);
  try {
    WriteFileAtomically(staging_->Path() + name, bytes);
  } catch (...) {
    spool_.Release(size);
    throw;
  }
  pages_.push_back(name);
  bytes_ += size;
  return PageCount();
}

std::string TFaxJob::JobIni(const std::string& id, std::string_view number, std::string_view receiver,
                            std::string_view user, std::string_view extra) const {
  // Relies on the checks in Submit: a receiver "C001\nStatus=sent" would otherwise add a line of
  // its own.
  std::string ini = "[Job]\nId=" + id + "\nNumber=" + std::string(number) + "\nReceiver=" + std::string(receiver) +
                    "\nUser=" + std::string(user) + "\nExtra=" + std::string(extra) +
                    "\nTime=" + FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) + "\nStatus=queued\nPages=" +
                    std::to_string(pages_.size()) + "\n";
  for (std::size_t i = 0; i < pages_.size(); ++i) ini += "Page" + std::to_string(i + 1) + "=" + pages_[i] + "\n";
  return ini;
}

std::string TFaxJob::Submit(std::string_view number, std::string_view receiver, std::string_view user,
                            std::string_view extra) {
  CheckOpen();
  CheckDialString(number);
  CheckText("the receiver", receiver);
  CheckText("the user", user);
  CheckText("the extra text", extra);
  if (pages_.empty()) throw EFaxRefused("the job has no pages");
  const std::string staged = staging_->Path().substr(0, staging_->Path().size() - 1);
  // The callback runs with the spool's mutex held, so it must not call a spool method that locks.
  const std::string id = spool_.Enqueue(staged, bytes_, [&](const std::string& reserved) {
    WriteFileAtomically(staging_->Path() + "job.ini", JobIni(reserved, number, receiver, user, extra));
  });
  // Skipped when Enqueue throws, so the job stays open and can be submitted again.
  staging_.reset();
  return id;
}
