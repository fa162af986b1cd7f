/*
 * Checks path mapping, file information, log appending, atomic writes and private folders against
 * the real file system. The fixture gives each of its tests a fresh folder and maps drive C: to it
 * through QX_DRIVE_C, so one file can be named both as C:\... and by its local path under root_.
 * Tests that need a resource limit or two writers at once fork children and judge them by exit
 * status and by what is left on disk. The PathText tests compare strings alone and need no
 * fixture.
 */
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/sys/Unprivileged_testsupport.h"

namespace fs = std::filesystem;

namespace {

// "許" in Big5: its trail byte is "\".
const std::string kBig5Xu = "\xB3\x5C";

// Binary mode keeps CR LF and NUL bytes as they are on disk. A file that cannot be opened reads as
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch folder mapped as drive C:.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array, not
    // a string constant.
    char pattern[] = "/tmp/qx_paths_XXXXXX";
    root_ = ::mkdtemp(pattern);
    ::setenv("QX_DRIVE_C", root_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QX_DRIVE_C");
    // Removing entries needs write and search permission on the folder, so the owner gets them
    // back on root_ first. The change does not reach into subfolders.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  std::string root_;
};

// The expected paths contain root_, so the table is built inside the test. "C:" alone gives the
// drive's folder with a "/", and "C:rel\y" is taken from that same folder, not from a current
// folder of the drive. The last case is a local path that only needs its separators turned.
TEST_F(PathsTest, ToLocalPathMapsSeparatorsAndDrive) {
  struct Case {
    std::string windows, local;
  } cases[] = {
      {"C:\\Halvorant\\Client\\HalvorantC.ini", root_ + "/Halvorant/Client/HalvorantC.ini"},
      {"c:\\x", root_ + "/x"},
      {"C:", root_ + "/"},
      {"C:rel\\y", root_ + "/rel/y"},
      {"C:\\dir\\" + kBig5Xu + "\\f", root_ + "/dir/" + kBig5Xu + "/f"},  // the trail 0x5C stays
      {root_ + "\\Log\\Alert_x.log", root_ + "/Log/Alert_x.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLocalPath(c.windows), c.local) << c.windows;
}

// A drive without its own setting maps to "/". The odd folder name is unlikely to exist, so the
// lookup that ignores case leaves it as written.
TEST_F(PathsTest, ToLocalPathDefaultDriveIsRoot) {
  ::unsetenv("QX_DRIVE_Q");
  EXPECT_EQ(ToLocalPath("Q:\\qx_no_such_folder_7\\a"), "/qx_no_such_folder_7/a");
}

TEST_F(PathsTest, ToLocalPathFindsExistingComponentsIgnoringCase) {
  fs::create_directories(root_ + "/Temp/Log");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the next line looks at it.
  std::ofstream(root_ + "/Temp/Log/Alert.LOG") << "x";
  EXPECT_EQ(ToLocalPath("C:\\TEMP\\log\\alert.log"), root_ + "/Temp/Log/Alert.LOG");
  // From the first missing component on, the rest stays as written.
  EXPECT_EQ(ToLocalPath("C:\\temp\\New\\LOG"), root_ + "/Temp/New/LOG");
  // ".." is kept as a component instead of being folded away: Temp is found, ".." leads back to
  // root_, and TEMP is looked up there again as Temp. The trailing separator survives.
  EXPECT_EQ(ToLocalPath("C:\\temp\\..\\TEMP\\"), root_ + "/Temp/../Temp/");
}

TEST_F(PathsTest, ForceDirectoriesCreatesParentsAndReportsExistence) {
  EXPECT_TRUE(ForceDirectories("C:\\a\\b\\c"));
  EXPECT_TRUE(DirectoryExists(root_ + "/a/b/c"));
  EXPECT_TRUE(DirectoryExists("C:\\A\\B"));
  EXPECT_TRUE(ForceDirectories("C:\\a\\b\\c\\"));  // existing, trailing separator
  EXPECT_FALSE(FileExists("C:\\a\\b"));

  std::ofstream(root_ + "/file") << "x";
  EXPECT_TRUE(FileExists("C:\\FILE"));
  EXPECT_FALSE(DirectoryExists("C:\\file"));
  // A regular file standing where a parent folder is needed makes the call fail, and so does an
  // empty path.
  EXPECT_FALSE(ForceDirectories("C:\\file\\sub"));
  EXPECT_FALSE(ForceDirectories(""));
}

TEST_F(PathsTest, FileInfoGivesSizeAndLocalModificationTime) {
  std::string file = root_ + "/QXTR17C.dll";
  std::ofstream(file) << "12345";
  // UTIME_OMIT in the first entry leaves the access time alone; the second entry carries the
  // modification time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  struct tm local {};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024. With tm_isdst at -1
  // mktime decides on daylight saving itself, and the expected text holds in the machine's own
  // time zone.
  local.tm_year = 2024 - 1900, local.tm_mon = 2, local.tm_mday = 5, local.tm_hour = 14, local.tm_min = 30;
  local.tm_isdst = -1;
  times[1].tv_sec = ::mktime(&local);
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  std::int64_t size = 0;
  TDateTime modified;
  ASSERT_TRUE(GetFileInfo("C:\\qxtr17c.DLL", size, modified));
  EXPECT_EQ(size, 5);
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn:ss", modified), "2024/03/05 14:30:00");
  EXPECT_FALSE(GetFileInfo(root_ + "/missing.dll", size, modified));
  EXPECT_FALSE(GetFileInfo(root_, size, modified));  // a folder
}

TEST_F(PathsTest, AppendLineToFileCreatesAndAppendsWithCrLf) {
  std::string file = root_ + "/log.txt";
  EXPECT_TRUE(AppendLineToFile("C:\\log.txt", "first"));
  EXPECT_TRUE(AppendLineToFile(file, "second\r\nline"));
  EXPECT_TRUE(AppendLineToFile(file, ""));
  // The line break inside the second text is written as it stands, and the empty text adds a bare
  // CR LF, so the file ends in two of them.
  EXPECT_EQ(ReadFile(file), "first\r\nsecond\r\nline\r\n\r\n");
}

TEST_F(PathsTest, AppendLineToFileFailsWhereNoFileCanBeWritten) {
  fs::create_directories(root_ + "/dir");
  EXPECT_FALSE(AppendLineToFile(root_ + "/dir", "x"));             // a folder
  EXPECT_FALSE(AppendLineToFile(root_ + "/missing/f.log", "x"));   // no folder
}

TEST_F(PathsTest, ReadOnlyFolderRefusesFilesAndSubfolders) {
  // mkdtemp creates root_ with mode 0700, which would stop another user before reaching "ro";
  // hence the 0755. The calls go through RunUnprivileged because permission bits do not hold root
  // back.
  fs::create_directories(root_ + "/ro");
  ::chmod(root_.c_str(), 0755);
  ::chmod((root_ + "/ro").c_str(), 0777);
  // Creates ok.log while the folder is still writable; the last check needs it to exist already.
  EXPECT_TRUE(RunUnprivileged([&] { return AppendLineToFile(root_ + "/ro/ok.log", "x"); }));
  ::chmod((root_ + "/ro").c_str(), 0555);
  EXPECT_FALSE(RunUnprivileged([&] { return AppendLineToFile(root_ + "/ro/f.log", "x"); }));
  EXPECT_FALSE(RunUnprivileged([&] { return ForceDirectories(root_ + "/ro/sub"); }));
  // Appending to an existing file asks for write permission on the file, not on its folder, so
  // mode 0555 does not matter here.
  EXPECT_TRUE(RunUnprivileged([&] { return AppendLineToFile(root_ + "/ro/ok.log", "y"); }));  // existing file
}

// Two processes appending to one file never mix their lines.
TEST_F(PathsTest, AppendLineToFileKeepsLinesOfTwoProcessesWhole) {
  const std::string file = root_ + "/shared.log";
  const int kLines = 300;
  // Runs in a child and never returns. _exit skips the rest of the test and TearDown, which would
  // otherwise delete the shared folder under the other writer.
  auto writer = [&](char mark) {
    std::string line(2000, mark);
    for (int i = 0; i < kLines; ++i)
      if (!AppendLineToFile(file, line)) ::_exit(1);
    ::_exit(0);
  };
  pid_t a = ::fork();
  if (a == 0) writer('a');
  pid_t b = ::fork();
  if (b == 0) writer('b');
  int status = 0;
  ::waitpid(a, &status, 0);
  // Status 0 means a normal exit with code 0; a failed append gives exit code 1, and death by a
  // signal is nonzero too.
  EXPECT_EQ(status, 0);
  ::waitpid(b, &status, 0);
  EXPECT_EQ(status, 0);

  std::istringstream in(ReadFile(file));
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    // getline takes off the LF, which leaves 2000 marks and the CR. The assertion also stops an
    // empty line before back() and line[0] are used.
    ASSERT_EQ(line.size(), 2001u);
    EXPECT_EQ(line.back(), '\r');
    // In a whole line the first character that differs from the first mark is the CR at index
    // 2000; a foreign mark would be found earlier.
    EXPECT_TRUE(line.find_first_not_of(line[0]) == 2000u) << "mixed line " << count;
  }
  // Two writers with 300 lines each give 600, so a lost line shows even when the others are whole.
  EXPECT_EQ(count, 2 * kLines);
}

TEST(PathsFolders, ExeFolderHoldsTheRunningProgram) {
  std::string folder = ExeFolder();
  ASSERT_FALSE(folder.empty());
  // The trailing "/" lets a caller append a file name directly.
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(DirectoryExists(folder));
}

TEST(PathsFolders, TempFolderFromTmpdirWithTrailingSeparator) {
  const char* saved = std::getenv("TMPDIR");
  // Copied before setenv, which may change or free the text that the pointer refers to. Later on,
  // saved only tells whether the variable was set at all.
  std::string old = saved ? saved : "";
  ::setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(TempFolder(), "/var/tmp/");
  ::setenv("TMPDIR", "/var/tmp/", 1);
  EXPECT_EQ(TempFolder(), "/var/tmp/");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(TempFolder(), "/tmp/");
  if (saved) ::setenv("TMPDIR", old.c_str(), 1);
}

TEST(PathText, ExtractsPartsOfWindowsPaths) {
  // The folder part keeps its last delimiter, so folder and name joined give the path again. The
  // extension starts at the last dot of the name: "a.tar.gz" gives ".gz", while the dot in
  // "/tmp/a.b/c" belongs to a folder and gives none. A trail byte 0x5C does not split the name.
  struct Case {
    std::string path, dir, name, ext;
  } cases[] = {
      {"C:\\Halvorant\\Client\\Log\\Alert_VRBASE_202403.log", "C:\\Halvorant\\Client\\Log\\", "Alert_VRBASE_202403.log", ".log"},
      {"C:\\dir\\" + kBig5Xu, "C:\\dir\\", kBig5Xu, ""},
      {"C:\\" + kBig5Xu + ".txt", "C:\\", kBig5Xu + ".txt", ".txt"},
      {"C:file.dat", "C:", "file.dat", ".dat"},
      {"/tmp/a.b/c", "/tmp/a.b/", "c", ""},
      {"name", "", "name", ""},
      {"a.tar.gz", "", "a.tar.gz", ".gz"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
}

TEST(PathText, ChangesExtensionAndAddsTrailingDelimiter) {
  EXPECT_EQ(ChangeFileExt("C:\\x\\QXTR17C.dll", ".Lng"), "C:\\x\\QXTR17C.Lng");
  // The dot in "x.d" belongs to the folder, so the extension is appended to "a" instead of
  // replacing text from that dot on.
  EXPECT_EQ(ChangeFileExt("C:\\x.d\\a", ".log"), "C:\\x.d\\a.log");
  // An empty extension takes the dot away as well.
  EXPECT_EQ(ChangeFileExt("a.txt", ""), "a");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Halvorant"), "C:\\Halvorant\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Halvorant\\"), "C:\\Halvorant\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  // The last byte equals "\" but is the second half of a character, so a real delimiter still has
  // to be added.
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\" + kBig5Xu), "C:\\" + kBig5Xu + "\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "\\");
}

// Needs a file system that tells case apart, since a.dll and A.DLL must exist side by side. An
// exact match wins over a match that ignores case; no match and a missing folder both give an
// empty string.
TEST_F(PathsTest, FindsEntriesExactlyFirstThenIgnoringCase) {
  std::ofstream(root_ + "/QXTR17S.DLL") << "x";
  std::ofstream(root_ + "/a.dll") << "x";
  std::ofstream(root_ + "/A.DLL") << "x";
  EXPECT_EQ(FindEntryIgnoringCase(root_, "qxtr17s.dll"), "QXTR17S.DLL");
  EXPECT_EQ(FindEntryIgnoringCase(root_, "A.DLL"), "A.DLL");
  EXPECT_EQ(FindEntryIgnoringCase(root_, "a.dll"), "a.dll");
  EXPECT_EQ(FindEntryIgnoringCase(root_, "b.dll"), "");
  EXPECT_EQ(FindEntryIgnoringCase(root_ + "/missing", "a.dll"), "");
}

TEST_F(PathsTest, ReadsWholeFilesAndSaysWhyNot) {
  // The explicit length carries the text past its NUL; without it the string would end after "a".
  const std::string bytes("a\0b\xff", 4);
  std::ofstream(root_ + "/Lib.dll", std::ios::binary) << bytes << std::string(100000, 'x');
  EXPECT_EQ(ReadFileBytes("C:\\LIB.DLL"), bytes + std::string(100000, 'x'));
  fs::create_directories(root_ + "/folder");
  for (const char* path : {"C:\\missing.dll", "C:\\folder"}) {
    try {
      ReadFileBytes(path);
      // Reached only when no exception came. The message has to hold the path in the form the
      // caller gave, not the mapped local one.
      ADD_FAILURE() << path;
    } catch (const EInOutError& failure) {
      EXPECT_NE(failure.Message().find(path), std::string::npos) << failure.Message();
    }
  }
}

TEST_F(PathsTest, SetsTheLocalTimeOfAFile) {
  std::ofstream(root_ + "/Lib.dll") << "12345";
  // Whole days and the fraction of a day add up to one moment: 12:30:05 is second 45005 of 86400.
  TDateTime stamp(EncodeDate(2024, 3, 1).Value + EncodeTime(12, 30, 5, 0).Value);
  EXPECT_TRUE(SetFileModified("C:\\LIB.DLL", stamp));
  std::int64_t size = 0;
  TDateTime modified;
  ASSERT_TRUE(GetFileInfo(root_ + "/Lib.dll", size, modified));
  EXPECT_EQ(size, 5);
  // Setting and reading must convert between local time and file time in opposite ways for the
  // stamp to come back equal.
  EXPECT_EQ(modified, stamp);
  EXPECT_FALSE(SetFileModified("C:\\missing.dll", stamp));
  EXPECT_FALSE(GetFileInfo("C:\\missing.dll", size, modified));
}

// directory_iterator promises no order, hence the sorting. Names beginning with a dot are listed
// too, so a leftover temporary file would show.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PathsTest, WritesFilesWholeKeepingTheModeOfTheOldOne) {
  WriteFileAtomically("C:\\new.bin", std::string("a\0b", 3));
  EXPECT_EQ(ReadFile(root_ + "/new.bin"), std::string("a\0b", 3));
  ::chmod((root_ + "/new.bin").c_str(), 0640);
  WriteFileAtomically(root_ + "/new.bin", "replaced");
  EXPECT_EQ(ReadFile(root_ + "/new.bin"), "replaced");
  struct stat st;
  ASSERT_EQ(::stat((root_ + "/new.bin").c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits. The 0640 set before the second
  // write has to carry over to the replaced content.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"new.bin"});
  EXPECT_THROW(WriteFileAtomically(root_ + "/missing/x.bin", "x"), EInOutError);
}

// Past the file-size limit (which binds root as well) the write fails with its reason,
// the old file stays and no temporary file is left: written at once, or in small
// pieces that are gathered before they reach the file.
TEST_F(PathsTest, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  const std::string target = root_ + "/kept.bin";
  std::ofstream(target, std::ios::binary) << "old";
  // The first size goes through WriteFileAtomically in one call; the second makes 2000 writes of
  // 50 bytes through TAtomicFile.
  for (std::size_t piece : {std::size_t{100000}, std::size_t{50}}) {
    pid_t child = ::fork();
    // The limit and the ignored signal stay confined to the child. SIGXFSZ would end it by
    // default; when ignored, a write past 4096 bytes fails with EFBIG, which can then be reported.
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
      try {
        if (piece == 100000) {
          WriteFileAtomically(target, std::string(100000, 'x'));
        } else {
          TAtomicFile file(target);
          // The failure may surface in Write or only in Commit, so both stand inside the try.
          // Leaving the block destroys the object before the handler runs; _exit would not run its
          // destructor.
          for (std::size_t written = 0; written < 100000; written += piece) file.Write(std::string(piece, 'x'));
          file.Commit();
        }
      } catch (const EInOutError& failure) {
        // Exit codes tell the parent what happened: 0 for a message with both path and reason, 2
        // when the limit could not be set, 3 for an incomplete message, 4 when nothing was thrown.
        bool told = failure.Message().find(target) != std::string::npos &&
                    failure.Message().find(std::strerror(EFBIG)) != std::string::npos;
        ::_exit(told ? 0 : 3);
      }
      ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << piece;
    EXPECT_EQ(WEXITSTATUS(status), 0) << piece;
    EXPECT_EQ(ReadFile(target), "old") << piece;
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"kept.bin"}) << piece;
  }
}

TEST_F(PathsTest, APrivateFolderIsOwnAndGoesWithAllItHolds) {
  std::string path;
  {
    TPrivateFolder folder(root_, "job-");
    path = folder.Path();
    EXPECT_EQ(path.back(), '/');
    // The path ends in "/", so its own filename is empty and parent_path yields the folder itself.
    // rfind with position 0 tests only the beginning of the name.
    EXPECT_EQ(fs::path(path).parent_path().filename().string().rfind("job-", 0), 0u) << path;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A nested file makes sure that the removal at the end of the block has to be recursive.
    fs::create_directories(path + "sub");
    std::ofstream(path + "sub/page1.jpg") << "x";
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_THROW(TPrivateFolder(root_ + "/missing", "job-"), EInOutError);
}

}  // namespace
