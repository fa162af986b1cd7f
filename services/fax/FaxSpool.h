#pragma once
// The spool of faxspoold: a folder of queued fax jobs, one folder each, that a sender
// (a program with a line, not this one) takes from. A job is built in a private
// folder under SPOOLDIR/.incoming/ and renamed into the spool whole when submitted,
// so the spool never shows a job in part; a job not submitted leaves nothing behind.
//
//   SPOOLDIR/job000001/page001.jpg ...   the pages, named by the spool
//   SPOOLDIR/job000001/job.ini           [Job] Id, Number, Receiver, User, Extra,
//                                        Time, Status=queued, Pages, Page1...
// Texts of job.ini are UTF-8.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"

// A request the spool refuses (a full spool, a bad number, a page that is no picture,
// a job too large); the message says which.
QX_EXCEPTION(EFaxRefused, Exception);

struct TFaxSpoolLimits {
  int MaxJobs = 1000;                             // jobs queued at once
  std::int64_t MaxSpoolBytes = std::int64_t{4} << 30;  // page bytes queued at once
  int MaxPages = 500;                             // pages of one job
  std::int64_t MaxJobBytes = std::int64_t{256} << 20;  // page bytes of one job
};

// What a page's bytes are, by their signature: its extension ("jpg", "gif", "bmp",
// "png", "tif"), '' when they are no picture.
std::string PictureKindOf(std::string_view bytes);

// EFaxRefused unless `number` is a dial string: digits with at most one leading "+",
// blanks, "-", ".", "(", ")", pauses ",", and "*" "#"; 1 to 32 digits, 64 characters.
void CheckDialString(std::string_view number);

class TFaxJob;

class TFaxSpool {
 public:
  // Makes the folder when missing, removes what an earlier run left in .incoming and
  // counts the jobs queued. EInOutError when the folder cannot be used.
  TFaxSpool(std::string folder, TFaxSpoolLimits limits = {});
  const std::string& Folder() const { return folder_; }  // ends in "/"
  const TFaxSpoolLimits& Limits() const { return limits_; }

  // A new job; EFaxRefused when the spool is full.
  std::unique_ptr<TFaxJob> OpenJob();
  int QueuedJobs();

 private:
  friend class TFaxJob;
  struct TQueueState {
    int Jobs = 0;
    std::int64_t Bytes = 0;
    std::int64_t Building = 0;  // page bytes of jobs not yet submitted
    int LastId = 0;
  };
  void CheckRoom(std::int64_t moreBytes);  // with mutex_ held
  // Room for `bytes` more of a job being built, so that jobs in the making cannot fill
  // the disk either; EFaxRefused when the spool has none.
  void Reserve(std::int64_t bytes);
  void Release(std::int64_t bytes);
  // Renames a whole job folder into the spool under the next id and gives that id;
  // `describe` writes the job's description for the id first. The job's reserved
  // bytes become queued bytes.
  std::string Enqueue(const std::string& staged, std::int64_t bytes,
                      const std::function<void(const std::string&)>& describe);
  void Rescan();  // with mutex_ held, but for the constructor

  std::string folder_;
  TFaxSpoolLimits limits_;
  mutable std::mutex mutex_;
  TQueueState state_;
};

// One job being built; dropped with what it holds unless submitted.
class TFaxJob {
 public:
  explicit TFaxJob(TFaxSpool& spool);
  ~TFaxJob();
  TFaxJob(const TFaxJob&) = delete;
  TFaxJob& operator=(const TFaxJob&) = delete;

  // Adds a page; EFaxRefused when it is no picture or the job grows too large, or the
  // job was submitted already. Gives the number of pages.
  int AddPage(std::string_view bytes);
  // Queues the job and gives its id ("job000001"); EFaxRefused on a bad number, a
  // text with control characters, a job without pages or a full spool. Afterwards
  // the job takes nothing more.
  std::string Submit(std::string_view number, std::string_view receiver, std::string_view user,
                     std::string_view extra);
  int PageCount() const { return static_cast<int>(pages_.size()); }

 private:
  void CheckOpen() const;
  std::string JobIni(const std::string& id, std::string_view number, std::string_view receiver,
                     std::string_view user, std::string_view extra) const;

  TFaxSpool& spool_;
  std::unique_ptr<TPrivateFolder> staging_;  // none once submitted
  std::vector<std::string> pages_;
  std::int64_t bytes_ = 0;
};
