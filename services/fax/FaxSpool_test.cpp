// The spool: what it takes, what it refuses, and that a job appears whole or not at all.
#include "services/fax/FaxSpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/rtl/DateTime.h"
#include "platform/sys/IniFiles.h"
#include "platform/sys/Paths.h"

namespace {

namespace fs = std::filesystem;

// Lengths are given because both pictures hold zero bytes. This one has 4 + 17 = 21 bytes, a size
// the limits in the tests below are reckoned with.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string("\0\x10JFIF\0page one\xFF\xD9", 17);
const std::string kGif = std::string("GIF89a\x02\0\x02\0", 10) + std::string(40, '\x7F');

class FaxSpoolTest : public ::testing::Test {
 protected:
  // The spool folder below it does not exist at first, so TFaxSpool has to make it unless a test
  // does.
  TPrivateFolder temp_{TempFolder(), "faxspool"};
  std::string Dir() const { return temp_.Path() + "spool"; }
  std::vector<std::string> Entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted to be compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(FaxSpoolChecks, TellsPicturesBySignature) {
  const struct {
    std::string bytes;
    const char* kind;
  } cases[] = {
      {kJpeg, "jpg"},
      {kGif, "gif"},
      {"GIF87a......", "gif"},
      {"\x89PNG\r\n\x1A\n....", "png"},
      {std::string("II*\0....", 8), "tif"},
      {std::string("MM\0*....", 8), "tif"},
      {"BM" + std::string(60, '\0'), "bmp"},
      {"BM", ""},  // a header too short for a bitmap
      {"%PDF-1.4\n", ""},
      {"hello", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureKindOf(c.bytes), c.kind) << c.bytes;
}

TEST(FaxSpoolChecks, TakesDialStringsOnly) {
  for (const char* good : {"021-5856", "+86 (21) 5856 0000", "0,,5856#", "*72", "1.555.0100"})
    EXPECT_NO_THROW(CheckDialString(good)) << good;
  // Breaks both the length and the digit limit, while the 33 nines below break the digit limit
  // alone. The last string is written as two literals because "\056" would be a single octal
  // escape, not a zero byte followed by 56.
  const std::string tooLong(65, '1');
  for (const std::string& bad :
       {std::string(""), std::string("   "), std::string("5856\r\nStatus=sent"), std::string("12+34"),
        std::string("abc"), std::string("5856;rm"), std::string("---"), std::string(33, '9'), tooLong,
        std::string("58\0" "56", 5)})
    EXPECT_THROW(CheckDialString(bad), EFaxRefused) << bad;
}

TEST_F(FaxSpoolTest, QueuesAWholeJobWithItsPagesAndDescription) {
  // A fixed clock makes the Time line of job.ini predictable. The guard below resets it even if
  // the test ends early by an exception.
  SetClock([] { return TDateTime(EncodeDate(2026, 12, 19).Value + EncodeTime(11, 40, 5, 0).Value); });
  struct TRestoreClock {
    ~TRestoreClock() { SetClock({}); }
  } restore;
  TFaxSpool spool(Dir());
  auto job = spool.OpenJob();
  EXPECT_EQ(job->AddPage(kJpeg), 1);
  EXPECT_EQ(job->AddPage(kGif), 2);
  EXPECT_TRUE(Entries(Dir()) == std::vector<std::string>{".incoming"}) << "nothing queued before the submit";
  EXPECT_EQ(job->Submit("021-5856", "C001 客户", "DS", ""), "job000001");
  EXPECT_THROW(job->AddPage(kJpeg), EFaxRefused);

  const std::string folder = Dir() + "/job000001/";
  // The pages are numbered in the order added, each with the extension of its own signature.
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"job.ini", "page001.jpg", "page002.gif"}));
  EXPECT_EQ(ReadFileBytes(folder + "page001.jpg"), kJpeg);
  EXPECT_EQ(ReadFileBytes(folder + "page002.gif"), kGif);
  TIniFile ini(folder + "job.ini");
  EXPECT_EQ(ini.ReadString("Job", "Id", ""), "job000001");
  EXPECT_EQ(ini.ReadString("Job", "Number", ""), "021-5856");
  EXPECT_EQ(ini.ReadString("Job", "Receiver", ""), "C001 客户");
  EXPECT_EQ(ini.ReadString("Job", "User", ""), "DS");
  EXPECT_EQ(ini.ReadString("Job", "Status", ""), "queued");
  EXPECT_EQ(ini.ReadInteger("Job", "Pages", 0), 2);
  EXPECT_EQ(ini.ReadString("Job", "Page2", ""), "page002.gif");
  EXPECT_EQ(ini.ReadString("Job", "Time", ""), "2026-12-19 11:40:05");
  EXPECT_TRUE(Entries(Dir() + "/.incoming").empty());
  EXPECT_EQ(spool.QueuedJobs(), 1);
}

TEST_F(FaxSpoolTest, DropsAJobNotSubmittedAndWhatAnEarlierRunLeft) {
  {
    TFaxSpool spool(Dir());
    // Declared after the spool and so destroyed before it, which the job's destructor needs to
    // release its bytes.
    auto job = spool.OpenJob();
    job->AddPage(kJpeg);
    EXPECT_EQ(Entries(Dir() + "/.incoming").size(), 1u);
  }
  EXPECT_TRUE(Entries(Dir() + "/.incoming").empty());
  // A daemon that died leaves its half-built job; the next one starts without it.
  ForceDirectories(Dir() + "/.incoming/jobLEFT/");
  std::ofstream(Dir() + "/.incoming/jobLEFT/page001.jpg") << kJpeg;
  TFaxSpool again(Dir());
  EXPECT_TRUE(Entries(Dir() + "/.incoming").empty());
  EXPECT_EQ(again.QueuedJobs(), 0);
}

TEST_F(FaxSpoolTest, RefusesWhatItCannotSendAndKeepsTheJobOpen) {
  // Two JPEG pages take 42 of the 100 bytes, and the one with 100 more would have 121. A third
  // small page would make only 63, so it is the page limit that refuses it.
  TFaxSpool spool(Dir(), {.MaxJobs = 10, .MaxSpoolBytes = 1 << 20, .MaxPages = 2, .MaxJobBytes = 100});
  auto job = spool.OpenJob();
  EXPECT_THROW(job->Submit("021-5856", "C001", "DS", ""), EFaxRefused) << "no pages";
  EXPECT_THROW(job->AddPage("%PDF-1.4 not a picture"), EFaxRefused);
  EXPECT_THROW(job->AddPage(kJpeg + std::string(100, 'x')), EFaxRefused) << "over the job's bytes";
  job->AddPage(kJpeg);
  job->AddPage(kJpeg);
  EXPECT_THROW(job->AddPage(kJpeg), EFaxRefused) << "over the job's pages";
  for (const char* receiver : {"C001\nStatus=sent", "C001\r", "C\x01"})
    EXPECT_THROW(job->Submit("021-5856", receiver, "DS", ""), EFaxRefused) << receiver;
  EXPECT_THROW(job->Submit("021-5856", "C001", "DS\n", ""), EFaxRefused);
  EXPECT_THROW(job->Submit("021-5856", "C001", "DS", std::string(257, 'x')), EFaxRefused);
  EXPECT_THROW(job->Submit("not a number", "C001", "DS", ""), EFaxRefused);
  EXPECT_EQ(spool.QueuedJobs(), 0);
  // The first number is still free because the refused texts fail before Enqueue raises LastId.
  EXPECT_EQ(job->Submit("021-5856", "C001", "DS", ""), "job000001") << "the refusals left the job as it was";
  // Two pages and job.ini; the refused pages left no file.
  EXPECT_EQ(Entries(Dir() + "/job000001").size(), 3u);
}

TEST_F(FaxSpoolTest, AFullSpoolRefusesNewJobsUntilASenderTakesOne) {
  // MaxJobs counts queued jobs, not open ones, so both jobs can be opened.
  TFaxSpool spool(Dir(), {.MaxJobs = 1});
  auto first = spool.OpenJob();
  auto second = spool.OpenJob();
  first->AddPage(kJpeg);
  // Added before the first submit, since AddPage is refused too once the one place is taken.
  second->AddPage(kGif);
  EXPECT_EQ(first->Submit("5856", "C001", "DS", ""), "job000001");
  EXPECT_THROW(spool.OpenJob(), EFaxRefused);
  EXPECT_THROW(second->Submit("5857", "C002", "DS", ""), EFaxRefused) << "the room is checked again on submit";
  // The next CheckRoom counts the folders again and finds the place free.
  fs::remove_all(Dir() + "/job000001");  // sent
  // LastId stayed at 1 when the folder went, and the refused submit did not raise it, so the next
  // number is 2.
  EXPECT_EQ(second->Submit("5857", "C002", "DS", ""), "job000002") << "numbers are not given twice";
}

TEST_F(FaxSpoolTest, CountsTheBytesQueuedAndNumbersAfterJobsFound) {
  // Made before the spool, so that the constructor's Rescan finds it and takes 41 as LastId.
  ForceDirectories(Dir() + "/job000041/");
  std::ofstream(Dir() + "/job000041/page001.jpg", std::ios::binary) << std::string(600, 'j');
  TFaxSpool spool(Dir(), {.MaxSpoolBytes = 1000});
  EXPECT_EQ(spool.QueuedJobs(), 1);
  // Opening asks for no bytes, so 600 of 1000 leaves the spool open to new jobs.
  auto job = spool.OpenJob();
  const std::string page = kJpeg + std::string(500, 'x');
  EXPECT_THROW(job->AddPage(page), EFaxRefused) << "600 + 521 bytes exceed 1000";
  fs::remove_all(Dir() + "/job000041");
  // With the 600 bytes gone the same page fits, which also shows that the refused try reserved
  // nothing.
  job->AddPage(page);
  // 42 follows the highest number found at the start, though that folder is gone by now.
  EXPECT_EQ(job->Submit("5856", "C001", "DS", ""), "job000042");
}

TEST_F(FaxSpoolTest, JobsInTheMakingTakeRoomUntilTheyAreDropped) {
  // Pages of 21 + 400 = 421 bytes: two make 842 and fit, three make 1263 and do not.
  TFaxSpool spool(Dir(), {.MaxSpoolBytes = 1200});
  const std::string page = kJpeg + std::string(400, 'x');
  auto first = spool.OpenJob();
  auto second = spool.OpenJob();
  first->AddPage(page);
  second->AddPage(page);
  EXPECT_THROW(second->AddPage(page), EFaxRefused) << "three pages of 421 bytes exceed 1200";
  // Gives back 421 reserved bytes, so the next page brings the total to 842 again.
  first.reset();
  EXPECT_EQ(second->AddPage(page), 2);
  EXPECT_EQ(second->Submit("5856", "C001", "DS", ""), "job000001");
  auto third = spool.OpenJob();
  third->AddPage(kJpeg);
  // 842 bytes queued, 21 reserved and 421 asked for make 1284, over the limit even before job.ini
  // is added.
  EXPECT_THROW(third->AddPage(page), EFaxRefused) << "the queued job's pages and description count";
}

TEST_F(FaxSpoolTest, AFolderThatCannotBeMadeIsAnError) {
  // A plain file where a parent folder is needed makes ForceDirectories fail, so the constructor
  // throws.
  std::ofstream(temp_.Path() + "file") << "x";
  EXPECT_THROW(TFaxSpool(temp_.Path() + "file/spool"), EInOutError);
}

}  // namespace
