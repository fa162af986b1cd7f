/*
 * Tests the CUPS side of the print system against a real cupsd that each test starts and stops.
 * SetUp writes a private server configuration, waits until the port answers and points libcups at
 * it, so that QRPrintSystem and the job polling in JobState talk to the same server. A submitted
 * PDF passes through the queue to a shell backend, which leaves it as a file the test compares
 * with what was sent. The last test goes the whole way from a report with one label to the text of
 * the PDF that arrived.
 */
#include "platform/qrep/QRPrinters.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/qrep/QRCtrls.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/qrep/QRTestSupport.h"
#include "platform/sys/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// Binding to port 0 makes the kernel choose an unused port, which getsockname then reads back. The
// socket is closed before returning, because cupsd has to bind the same port itself.
int FreeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

// A completed connect is the sign that the server listens; the connection is dropped at once, with
// nothing sent.
bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A print server of the test's own: cupsd on a loopback port with its configuration in a
// temporary folder and one queue, "qxtest", whose backend copies each job into
// out/job.<number>. cupsd runs as root (it drops to `User lp` for filters).
class PrintServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from here, but TearDown still runs, so it has to cope with an empty
    // folder_ and no server.
    if (geteuid() != 0 || !fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/lib/cups/daemon/cups-exec"))
      GTEST_SKIP() << "needs root and cups-daemon";
    char pattern[] = "/tmp/qxcupsd-XXXXXX";
    folder_ = mkdtemp(pattern);
    for (const char* sub : {"root", "bin/backend", "bin/filter", "spool", "cache", "state", "log", "out", "tmp"})
      fs::create_directories(folder_ / sub);
    // mkdtemp makes the folder for its owner alone; the processes cupsd runs as lp must be able to
    // pass through it.
    chmod(folder_.c_str(), 0755);
    // The mode is set by chmod because the umask narrows what create_directories gives.
    for (const char* open : {"out", "tmp"}) chmod((folder_ / open).c_str(), 0777);
    fs::create_directory_symlink("/usr/lib/cups/daemon", folder_ / "bin/daemon");
    const fs::path backend = folder_ / "bin/backend/qxfile";
    // Without arguments a CUPS backend lists its devices; otherwise $1 is the job number and $6,
    // when present, the file, with standard input as the other source. The data goes to a .tmp
    // name and is renamed at the end, so job.<number> appears only once it is complete. Job 7 with
    // the device qxfile:/x/out/job ends as /x/out/job.7.
    Write(backend,
          "#!/bin/sh\n"
          "[ $# -eq 0 ] && { echo 'direct qxfile \"Unknown\" \"Test file\"'; exit 0; }\n"
          "out=\"${DEVICE_URI#qxfile:}\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.tmp\"; else cat > \"$out.tmp\"; fi\n"
          "mv \"$out.tmp\" \"$out.$1\"\n");
    // CUPS runs a backend as root when its mode gives others no access.
    chmod(backend.c_str(), 0700);
    const std::string f = folder_.string();
    Write(folder_ / "root/cups-files.conf",
          "ServerRoot " + f + "/root\nServerBin " + f + "/bin\nDataDir /usr/share/cups\nRequestRoot " + f +
              "/spool\nCacheDir " + f + "/cache\nStateDir " + f + "/state\nTempDir " + f + "/tmp\nErrorLog " + f +
              "/log/error_log\nAccessLog " + f + "/log/access_log\nPageLog " + f +
              "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\nSandboxing Relaxed\n");
    port_ = FreeLoopbackPort();
    Write(folder_ / "root/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) +
                                           "\nBrowsing No\nDefaultAuthType None\nWebInterface No\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    // The single queue is also the default, which is what makes index -1 resolve to qxtest. It has
    // no driver, so the PDF reaches the backend unconverted.
    Write(folder_ / "root/printers.conf", "<DefaultPrinter qxtest>\nDeviceURI qxfile:" + f +
                                              "/out/job\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n");
    server_ = std::make_unique<TChildProcess>(
        "/usr/sbin/cupsd",
        std::vector<std::string>{"-f", "-c", f + "/root/cupsd.conf", "-s", f + "/root/cups-files.conf"});
    // Up to 100 tries 100 ms apart give cupsd about ten seconds to start; the assertion below then
    // shows its error log.
    for (int i = 0; i < 100 && !Accepts(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Accepts(port_)) << Read(folder_ / "log/error_log");
    // This sets the default server for libcups calls made on this thread, so it must come before a
    // test first uses the print system.
    cupsSetServer(("127.0.0.1:" + std::to_string(port_)).c_str());
  }
  void TearDown() override {
    // Null puts libcups back on its usual server choice for the tests that follow.
    cupsSetServer(nullptr);
    // The server goes before the folder, since its spool, state and logs lie in there.
    server_.reset();
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // Waits for the job to end; its state.
  ipp_jstate_t JobState(int job) const {
    // 200 rounds of 50 ms wait about ten seconds.
    for (int i = 0; i < 200; ++i) {
      cups_job_t* jobs = nullptr;
      // Jobs of every user and in every state are asked for; a list of active jobs alone would
      // lose the job just when it ends.
      const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "qxtest", 0, CUPS_WHICHJOBS_ALL);
      // A job the server does not list counts as still pending, so the loop goes on.
      ipp_jstate_t state = IPP_JSTATE_PENDING;
      for (int j = 0; j < count; ++j)
        if (jobs[j].id == job) state = jobs[j].state;
      cupsFreeJobs(count, jobs);
      // The IPP states are ordered: cancelled, aborted and completed come after pending, held,
      // processing and stopped, so one comparison finds an ended job.
      if (state >= IPP_JSTATE_CANCELED) return state;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // After a timeout the pending state makes the caller's check for a completed job fail.
    return IPP_JSTATE_PENDING;
  }

  fs::path folder_;
  int port_ = 0;
  std::unique_ptr<TChildProcess> server_;
};

TEST_F(PrintServerTest, QueuesAreThePrintersAndJobsArriveWhole) {
  EXPECT_EQ(QRPrinterNames(), (std::vector<std::string>{"qxtest", "PDF"}));
  EXPECT_EQ(QRPrinterName(-1), "qxtest");
  // The text comes to 100016 bytes, enough to show a transfer that stops early. The backend
  // ignores the copies argument, so two copies still leave one file equal to the source.
  const std::string pdf = "%PDF-1.4\n" + std::string(100000, 'x') + "\n%%EOF\n";
  Write(folder_ / "tmp/doc.pdf", pdf);
  const int job = QRPrintSystem().SubmitPdf("qxtest", (folder_ / "tmp/doc.pdf").string(), "Quote", 2);
  ASSERT_GT(job, 0);
  EXPECT_EQ(JobState(job), IPP_JSTATE_COMPLETED);
  EXPECT_EQ(Read(folder_ / ("out/job." + std::to_string(job))), pdf);
}

TEST_F(PrintServerTest, RefusedJobsAreErrorsNamingThePrinter) {
  Write(folder_ / "tmp/doc.pdf", "%PDF-1.4\n%%EOF\n");
  try {
    // EXPECT_THROW could not look at the message, hence the try block; the failure line is reached
    // only when nothing was thrown.
    QRPrintSystem().SubmitPdf("nosuch", (folder_ / "tmp/doc.pdf").string(), "Quote", 1);
    ADD_FAILURE() << "a job for a missing queue was accepted";
  } catch (const EQRPrintError& e) {
    EXPECT_NE(e.Message().find("nosuch"), std::string::npos) << e.Message();
  }
  // Here the queue exists and the file does not, which must end in the same exception type.
  EXPECT_THROW(QRPrintSystem().SubmitPdf("qxtest", (folder_ / "missing.pdf").string(), "Quote", 1), EQRPrintError);
}

TEST_F(PrintServerTest, AReportPrintedOnAQueueArrivesAsItsPdf) {
  TComponent owner(nullptr);
  auto* report = new TQuickRep(&owner);
  auto* band = new TQRBand(&owner);
  band->SetParent(report);
  auto* label = new TQRLabel(&owner);
  label->SetParent(band);
  label->SetCaption("Quotation 42");
  // Index 0 is qxtest, as queues stand before "PDF"; Print therefore submits a job and JobId is
  // set.
  report->PrinterSettings()->SetPrinterIndex(0);
  ASSERT_TRUE(report->Print()) << report->PrintError();
  const int job = report->QRPrinter()->JobId();
  EXPECT_EQ(JobState(job), IPP_JSTATE_COMPLETED);
  const fs::path arrived = folder_ / ("out/job." + std::to_string(job));
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // file's prefix.
  EXPECT_EQ(Read(arrived).rfind("%PDF", 0), 0u);
  EXPECT_NE(PdfText(arrived.string()).find("Quotation 42"), std::string::npos);
}

}  // namespace
