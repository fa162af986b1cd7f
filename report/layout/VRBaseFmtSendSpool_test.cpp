// The fax send-out through the fax server object "RIDIDI.APP" to faxspoold run as a
// process on a free loopback port: what is queued, what is refused, and what a cancel
// leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/automation/Automation.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "report/layout/VRLayout_testsupport.h"
#include "services/fax/FaxServer.h"
#include "services/fax/FaxSpoolDaemon_testsupport.h"

// The test layout with pages written as small JPEG files whose bytes name the page;
// a page may cancel the send once written.
class TfrmFaxSpoolTest : public TfrmLayoutTest {
  QX_CLASS(TfrmFaxSpoolTest, TfrmLayoutTest)
  using TfrmLayoutTest::TfrmLayoutTest;

  // The literal holds NUL bytes, so its length is passed by hand: four marker bytes, NUL, 0x10,
  // "JFIF" and a NUL make 11. Without the count the string would end at the first NUL. Page 1
  // comes to 20 bytes: 11, "page 1", a NUL and the two closing bytes.
  static std::string PageBytes(int page) {
    return std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + "page " + std::to_string(page) + std::string(1, '\0') +
           "\xFF\xD9";
  }
  // The suffix is added to the caller's own string, which is how the caller learns the name of the
  // file written. A cancelling page is still written and returns true, so the send can learn of
  // the cancel only from Cancelled.
  bool SavePageAsPicture(std::string& fileName, int kind, int page) override {
    fileName += kind == 1 ? ".jpg" : ".gif";
    std::ofstream(fileName, std::ios::binary) << PageBytes(page);
    if (page == CancellingPage) Cancelled = true;
    return true;
  }
  // Pages count from 1, so 0 cancels at none.
  int CancellingPage = 0;
};

inline TClass TfrmFaxSpoolTest::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmFaxSpoolTest>{}, "TfrmFaxSpoolTest");
  return &info;
}
inline void TfrmFaxSpoolTest::Publish(TPublisher<TfrmFaxSpoolTest>&) {}

namespace {

// Gives each test its own work folder, customers and fax server registration. The settings go
// through environment variables, which are shared by the whole process, so TearDown has to unset
// whatever SetUp or Daemon() set.
class VRFaxSpoolTest : public LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    // The form class stays registered after TearDown, so a later test finds it here and must not
    // register it twice.
    if (GetClass("TfrmFaxSpoolTest") == nullptr) RegisterClass(TfrmFaxSpoolTest::StaticClass());
    RegisterFaxServer();
    tmp_ = work_ + "tmp/";
    std::filesystem::create_directories(tmp_);
    // Temporary files of a send land in a folder of this test, so TempIsEmpty() sees nothing that
    // other programs leave behind.
    setenv("TMPDIR", tmp_.c_str(), 1);
    keys_ = Column("SELECT TA001||'-'||TA002 AS K FROM $$RMATA ORDER BY TA001,TA002", "K");
    // Three documents: the first two of one customer, the third of another.
    Customer("QA1", "021-5856 0001");
    Customer("QA2", "021-5856 0002");
    const char* customers[] = {"QA1", "QA1", "QA2"};
    // With fewer than three documents only the existing ones are assigned. With three, pages 1 and
    // 2 belong to QA1 and page 3 to QA2, which is what the expected jobs are built on.
    for (std::size_t i = 0; i < keys_.size() && i < 3; ++i)
      Query("UPDATE $$RMATA SET TA004='" + std::string(customers[i]) + "' WHERE TA001||'-'||TA002='" + keys_[i] + "'");
  }
  void TearDown() override {
    UnregisterOleClass(kFaxServerProgId);
    unsetenv("QX_FAX_CONFIG");
    unsetenv("TMPDIR");
    LayoutFixture::TearDown();
  }

  void Customer(const std::string& id, const std::string& fax) {
    // Deleting first lets a test call this again for the same customer with another number.
    Query("DELETE FROM $$COPMA WHERE MA001=" + QuotedStr(id));
    Query("INSERT INTO $$COPMA (MA001,MA002,MA007) VALUES (" + QuotedStr(id) + "," + QuotedStr(id) + "," +
          QuotedStr(fax) + ")");
  }

  // A daemon over a spool of this test, named by the fax settings.
  std::unique_ptr<TFaxSpoolDaemon> Daemon(std::vector<std::string> args = {}) {
    // Each daemon of a test gets the same spool folder, so jobs of an earlier one remain unless
    // the test removes the folder first.
    auto daemon = std::make_unique<TFaxSpoolDaemon>(work_ + "spool", std::move(args));
    EXPECT_GT(daemon->Port(), 0);
    setenv("QX_FAX_CONFIG", daemon->WriteConfig(work_).c_str(), 1);
    return daemon;
  }

  TfrmFaxSpoolTest* FaxLayout() { return SendLayout<TfrmFaxSpoolTest>(2, "MA007"); }

  // Ordering by rowid gives the rows as they were written, so the expected lists also check the
  // order of the receivers.
  std::vector<std::string> LogRows() {
    return Column("SELECT TA002||'|'||TA003||'|'||TA004 AS R FROM $$ADMTA ORDER BY rowid", "R");
  }
  // A leftover folder counts as well as a file, so the send must also remove the folder it made
  // for its pictures.
  bool TempIsEmpty() const { return std::filesystem::is_empty(tmp_); }

  std::string tmp_;
  std::vector<std::string> keys_;
};

TEST_F(VRFaxSpoolTest, EachReceiverIsQueuedWithByteEqualPagesNumberReceiverAndUser) {
  auto daemon = Daemon();
  TfrmFaxSpoolTest* layout = FaxLayout();
  ASSERT_TRUE(layout->SendOut(2, 1, "Spool(" + daemon->Address() + ")"));

  EXPECT_EQ(LogRows(), (std::vector<std::string>{"QA1|Y|Send Fax Complete !", "QA2|Y|Send Fax Complete !"}));
  ASSERT_EQ(daemon->Jobs(), (std::vector<std::string>{"job000001", "job000002"}));
  // The two documents of QA1 share the first job as pages 1 and 2. Page 3 is the only page of the
  // second job, where it is stored as Page1.
  const struct {
    const char* job;
    const char* number;
    const char* receiver;
    std::vector<int> pages;
  } expected[] = {{"job000001", "021-5856 0001", "QA1", {1, 2}}, {"job000002", "021-5856 0002", "QA2", {3}}};
  for (const auto& e : expected) {
    TIniFile ini = daemon->JobIni(e.job);
    EXPECT_EQ(ini.ReadString("Job", "Number", ""), e.number);
    EXPECT_EQ(ini.ReadString("Job", "Receiver", ""), e.receiver);
    EXPECT_EQ(ini.ReadString("Job", "User", ""), "DS");
    EXPECT_EQ(ini.ReadString("Job", "Status", ""), "queued");
    ASSERT_EQ(ini.ReadInteger("Job", "Pages", 0), static_cast<int>(e.pages.size())) << e.job;
    for (std::size_t i = 0; i < e.pages.size(); ++i) {
      const std::string page = ini.ReadString("Job", "Page" + std::to_string(i + 1), "");
      EXPECT_EQ(ReadFileBytes(daemon->Spool() + "/" + e.job + "/" + page), TfrmFaxSpoolTest::PageBytes(e.pages[i]));
    }
  }
  EXPECT_TRUE(daemon->Incoming().empty());
  EXPECT_TRUE(TempIsEmpty());
  layout->Free();
}

TEST_F(VRFaxSpoolTest, TheAddress127001ReachesTheLocalServer) {
  auto daemon = Daemon();
  TfrmFaxSpoolTest* layout = FaxLayout();
  // The address names no port although the daemon listens on a free one, so the jobs can arrive
  // only through the settings that Daemon() wrote.
  ASSERT_TRUE(layout->SendOut(2, 1, "Local(127.0.0.1)"));
  EXPECT_EQ(daemon->Jobs().size(), 2u) << "the settings' port for the empty address";
  EXPECT_EQ(LogRows().size(), 2u);
  layout->Free();
}

TEST_F(VRFaxSpoolTest, ARefusedConnectionAFullSpoolAndABadNumberGiveSendFaxError) {
  struct Case {
    const char* name;
    std::vector<std::string> daemonArgs;
    bool stopDaemon;
    const char* secondFax;
    std::vector<std::string> rows;
    std::size_t jobs;
  };
  // Stopping the daemon fails both receivers. With room for one job, QA1 fills the spool and QA2
  // is refused despite a good number. In the last case only the number of QA2 is at fault, so QA1
  // is still queued.
  const Case cases[] = {
      {"refused", {}, true, "021-5856 0002", {"QA1|N|Send Fax error!", "QA2|N|Send Fax error!"}, 0},
      {"full", {"--max-jobs", "1"}, false, "021-5856 0002", {"QA1|Y|Send Fax Complete !", "QA2|N|Send Fax error!"}, 1},
      {"bad number", {}, false, "QA2-FAX", {"QA1|Y|Send Fax Complete !", "QA2|N|Send Fax error!"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Query("DELETE FROM $$ADMTA");
    // The spool must be emptied before the next daemon starts on it, or jobs of the previous case
    // would be counted and would use up the --max-jobs limit.
    std::filesystem::remove_all(work_ + "spool");
    registeredDocs_.clear();
    Customer("QA2", c.secondFax);
    auto daemon = Daemon(c.daemonArgs);
    const std::string address = daemon->Address();
    if (c.stopDaemon) daemon->Stop();
    TfrmFaxSpoolTest* layout = FaxLayout();
    // True even when no receiver was reached: the result tells that there was something to send,
    // and SendFailed tells that a receiver failed.
    EXPECT_TRUE(layout->SendOut(2, 1, "Spool(" + address + ")"));
    EXPECT_EQ(LogRows(), c.rows);
    EXPECT_TRUE(layout->SendFailed);
    EXPECT_EQ(daemon->Jobs().size(), c.jobs);
    EXPECT_TRUE(daemon->Incoming().empty());
    EXPECT_TRUE(TempIsEmpty());
    layout->Free();
  }
}

// Passes every call on to `inner` and runs `after` once a call of `method` returned;
// what it gives back is wrapped the same way.
class TCallHook : public IDispatch {
 public:
  TCallHook(DispatchPtr inner, std::string method, std::function<void()> after)
      : inner_(std::move(inner)), method_(std::move(method)), after_(std::move(after)) {}
  // If the inner call throws, `after` does not run. The name is compared exactly, so the hook
  // fires only for the spelling it was given.
  Variant Invoke(std::string_view name, TInvokeKind kind, std::vector<Variant>& args) override {
    Variant result = inner_->Invoke(name, kind, args);
    if (name == method_) after_();
    // Plain values go back as they are. An object is wrapped because AddFaxFile is called on the
    // job the server hands out, which a hook on the server alone would not see.
    if (result.VarType() != varDispatch) return result;
    return Variant(DispatchPtr(std::make_shared<TCallHook>(result.AsDispatch(), method_, after_)));
  }

 private:
  DispatchPtr inner_;
  std::string method_;
  std::function<void()> after_;
};

TEST_F(VRFaxSpoolTest, ACancelLeavesNothingQueuedOrBuilt) {
  auto daemon = Daemon();
  {
    SCOPED_TRACE("while the pictures are written");
    TfrmFaxSpoolTest* layout = FaxLayout();
    layout->CancellingPage = 2;
    layout->SendOut(2, 1, "Spool(" + daemon->Address() + ")");
    EXPECT_TRUE(LogRows().empty()) << "a cancel writes no row";
    EXPECT_TRUE(daemon->Jobs().empty());
    EXPECT_TRUE(TempIsEmpty());
    layout->Free();
  }
  {
    SCOPED_TRACE("while the pages go to the server");
    registeredDocs_.clear();
    TfrmFaxSpoolTest* layout = FaxLayout();
    std::size_t building = 0;
    // Takes the place of the server registered in SetUp, with the real object inside the hook. The
    // lambdas hold `layout` and `building` by reference, so no fax object may be created through
    // this registration after the block ends.
    RegisterOleClass(kFaxServerProgId, [&]() -> DispatchPtr {
      return std::make_shared<TCallHook>(CreateFaxServerObject(FaxConfigFile()), "AddFaxFile", [&] {
        // Read before the cancel is set, while the job is still being built; afterwards the folder
        // is expected to be empty, and a job never started could not be told from one that was
        // dropped.
        building = daemon->Incoming().size();
        layout->Cancelled = true;
      });
    });
    layout->SendOut(2, 1, "Spool(" + daemon->Address() + ")");
    EXPECT_EQ(building, 1u) << "the server held the first page";
    EXPECT_TRUE(LogRows().empty());
    EXPECT_TRUE(daemon->Jobs().empty());
    EXPECT_TRUE(daemon->Incoming().empty()) << "the job was dropped";
    EXPECT_TRUE(TempIsEmpty());
    layout->Free();
  }
}

TEST_F(VRFaxSpoolTest, AnEmptyRegistryGivesFalseAndNoRow) {
  auto daemon = Daemon();
  TfrmFaxSpoolTest* layout = FaxLayout();
  // The callback is what registers the receivers' pages, so without it the layout runs but the
  // registry stays empty.
  layout->DuringGroup = nullptr;
  EXPECT_FALSE(layout->SendOut(2, 1, "Spool(" + daemon->Address() + ")"));
  EXPECT_TRUE(LogRows().empty());
  EXPECT_TRUE(daemon->Jobs().empty());
  layout->Free();
}

}  // namespace
