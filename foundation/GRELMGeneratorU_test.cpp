/*
 * These tests compare the generator's log byte for byte with expected text. The fixture points the
 * host key and TMPDIR below its own root, a test calls one of the writers, and the daily file is
 * then read back whole, so a changed stamp, separator or line end shows up as a failure.
 */
#include "foundation/GRELMGeneratorU.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/AlertLogFixture_testsupport.h"
#include "platform/text/Gb.h"

namespace {

// Same day as in the file name that Log() opens; the two must be changed together.
const std::string kStamp = "[2024/03/05 14:07:09] ";
// A headline without a place is two of these runs, 68 dashes; a place is put between them as " on
// DecodeSQLSa ".
const std::string kDashes(34, '-');

class GeneratorLog : public AlertLogFixture {
 protected:
  void SetUp() override {
    AlertLogFixture::SetUp();
    const char* tmp = std::getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    savedTmp_ = tmp ? tmp : "";
    // An unset TMPDIR and an empty one both leave savedTmp_ empty; this flag lets TearDown unset
    // the first and restore the second.
    hadTmp_ = tmp != nullptr;
    ::setenv("TMPDIR", (root_ + "/temp").c_str(), 1);
    SetHostKey("C:\\Client\\", "");
  }
  void TearDown() override {
    if (hadTmp_) ::setenv("TMPDIR", savedTmp_.c_str(), 1);
    else ::unsetenv("TMPDIR");
    AlertLogFixture::TearDown();
  }
  std::string Log() const { return ReadFile(root_ + "/Client/Log/Alert_GRELMGenerator_20240305.log"); }

  std::string savedTmp_;
  bool hadTmp_ = false;
};

TEST_F(GeneratorLog, FolderFallsBackToServerPathThenTemp) {
  EXPECT_EQ(GetGeneratorLogFolder(), "C:\\Client\\");
  SetHostKey("", "C:\\Server\\");
  EXPECT_EQ(GetGeneratorLogFolder(), "C:\\Server\\");
  // With no key to read, neither path is found, which leaves the temporary folder.
  SetRegistryFile(root_ + "/none.txt");
  EXPECT_EQ(GetGeneratorLogFolder(), root_ + "/temp/");
}

TEST_F(GeneratorLog, WritesTheDailyFileWithTheDefaultDateTimeText) {
  // The "%d" must arrive unchanged: the message is text, not a format string.
  EXPECT_TRUE(WriteGeneratorLog("hello %d"));
  EXPECT_EQ(Log(), kStamp + "hello %d\r\n");
}

TEST_F(GeneratorLog, WithoutTheKeyWritesUnderTheTemporaryFolder) {
  SetRegistryFile(root_ + "/none.txt");
  EXPECT_TRUE(WriteGeneratorLog("x"));
  EXPECT_EQ(ReadFile(root_ + "/temp/Log/Alert_GRELMGenerator_20240305.log"), kStamp + "x\r\n");
}

TEST_F(GeneratorLog, UnwritableFolderGivesFalse) {
  std::filesystem::create_directories(root_ + "/Client");
  // Client has to exist first, or the stream could not create this blocking file.
  std::ofstream(root_ + "/Client/Log") << "a file where the folder belongs";
  EXPECT_FALSE(WriteGeneratorLog("x"));
}

// The call is wrapped in a function so that its exception object lives just for that one report.
struct ReportCase {
  const char* name;
  std::function<void()> write;
  std::string lines;
};

TEST_F(GeneratorLog, ErrorReports) {
  const std::string info = kStamp + "讯息信息:"_gb + "\r\n";
  const std::string program = kStamp + "Programer Message: " + "解析 Sa 时发生错误!"_gb + "\r\n";
  const std::string prog = "解析 Sa 时发生错误!"_gb;
  ReportCase cases[] = {
      {"blank place, no failure", [&] { WriteErrorReport(nullptr, "  ", prog); },
       kStamp + kDashes + kDashes + "\r\n" + program},
      {"place, blank program message", [&] { WriteErrorReport(nullptr, "DecodeSQLSa", " "); },
       kStamp + kDashes + " on DecodeSQLSa " + kDashes + "\r\n"},
      {"database errors",
       [&] {
         EDBEngineError failure("db", {{10024, "Key violation"}, {9732, "Table is busy"}});
         WriteErrorReport(&failure, "", prog);
       },
       kStamp + kDashes + kDashes + "\r\n" + info +
           kStamp + "EDBEngineError Error 01: Code: 10024, Message: Key violation\r\n" +
           kStamp + "EDBEngineError Error 02: Code: 9732, Message: Table is busy\r\n" +
           kStamp + "ErrorMessage Count: 2\r\n" + program},
      {"database failure without errors",
       [&] {
         EDBEngineError failure("db", {});
         WriteErrorReport(&failure, "", "");
       },
       kStamp + kDashes + kDashes + "\r\n" + info + kStamp + "ErrorMessage Count: 0\r\n"},
      {"operating-system failure",
       [&] {
         EOSError failure("Access denied", 5);
         WriteErrorReport(&failure, "", "");
       },
       kStamp + kDashes + kDashes + "\r\n" + info +
           kStamp + "EWin32Error Error 01: Code: 5, Message: Access denied\r\n" + kStamp + "ErrorMessage Count: 1\r\n"},
      {"input/output failure",
       [&] {
         EInOutError failure("File not found", 2);
         WriteErrorReport(&failure, "", "");
       },
       kStamp + kDashes + kDashes + "\r\n" + info +
           kStamp + "EInOutError Error 01: Code: 2, Message: File not found\r\n" + kStamp + "ErrorMessage Count: 1\r\n"},
      {"other failure with % in its message",
       [&] {
         // One log call carries both lines of this text, so "Message 01" has no stamp of its own.
         EConvertError failure("'%s' is 100% no number");
         WriteErrorReport(&failure, "", "");
       },
       kStamp + kDashes + kDashes + "\r\n" + info +
           kStamp + "Exception is EConvertError\r\nMessage 01: '%s' is 100% no number\r\n" +
           kStamp + "ErrorMessage Count: 1\r\n"},
  };
  for (ReportCase& c : cases) {
    // Reports are appended, so without this a case would also see the lines of the one before it.
    std::filesystem::remove_all(root_ + "/Client/Log");
    c.write();
    EXPECT_EQ(Log(), c.lines) << c.name;
  }
}

}  // namespace
