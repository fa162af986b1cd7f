/*
 * Builds small archives with TTestZip, extracts them into a temporary tree and compares that tree
 * before and after. The fixture puts a target folder with old files next to an "outside" folder,
 * so that a write escaping the target shows up as a changed snapshot. Refused and failed archives
 * must leave the two snapshots equal and give a telling reason; a good archive must produce an
 * exact tree.
 */
#include "platform/archive/ZipExtract.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/archive/ZipBuilder_testsupport.h"

namespace {

namespace fs = std::filesystem;

// Each expected text is a fragment of the refusal, while an allowed name must give exactly an
// empty string.
TEST(ZipEntryName, RefusesNamesThatLeaveTheFolder) {
  struct {
    const char* name;
    const char* refusal;  // '' allowed
  } const cases[] = {
      {"qxtr17s.dll", ""},
      {"sub/qxtr17s.dll", ""},
      {"sub\\qxtr17s.dll", ""},
      {"sub/", ""},
      {"a..b/..c", ""},
      {"/etc/passwd", "absolute"},
      {"\\evil.dll", "absolute"},
      {"C:evil.dll", "drive"},
      {"c:\\evil.dll", "drive"},
      {"../evil.dll", "\"..\""},
      {"..\\evil.dll", "\"..\""},
      {"sub/../../evil.dll", "\"..\""},
      {"sub\\..\\..\\evil.dll", "\"..\""},
      {"sub/..", "\"..\""},
      {"./a", "\".\""},
      {"sub//a", "empty component"},
      {"sub\\", "empty component"},
      {"", "empty name"},
      {".qxunzip-abc123/x", "reserved"},
  };
  for (const auto& c : cases) {
    std::string refusal = ZipEntryNameRefusal(c.name);
    if (*c.refusal == '\0')
      EXPECT_EQ(refusal, "") << c.name;
    else
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.name << ": " << refusal;
  }
}

// The old files have upper-case names and the archives use lower-case ones, so a replacement works
// only through the search that ignores case.
class ZipExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_unzip_XXXXXX";
    root_ = std::string(::mkdtemp(pattern)) + "/";
    target_ = root_ + "S_PKG/";
    fs::create_directories(target_);
    fs::create_directories(root_ + "outside");
    Put(target_ + "QXTR17S.DLL", "old library");
    Put(target_ + "QXTR17S.DLL.sig", "old signature");
    Put(root_ + "outside/keep.txt", "keep");
    archive_ = root_ + "new.zip";
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

  // Every path under the root with its content ("<folder>", "<link>" for those).
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      std::string path = entry.path().string().substr(root_.size());
      if (path == "new.zip") continue;
      // The link test comes first because is_directory follows links and would report a link to a
      // folder as a folder.
      tree[path] = entry.is_symlink() ? "<link>" : entry.is_directory() ? "<folder>" : TTestZip::Read(entry.path());
    }
    return tree;
  }

  // Returns an empty string when extraction succeeds, so a test that searches the result for a
  // reason fails in that case too.
  std::string Failure(const TExtractLimits& limits = {}) {
    try {
      ExtractZipArchive(archive_, target_, limits);
      return {};
    } catch (const EArchiveError& failure) {
      return failure.Message();
    }
  }

  std::string root_, target_, archive_;
};

TEST_F(ZipExtractTest, HostileArchivesChangeNothingAnywhere) {
  TExtractLimits limits;
  // The bounds are tight enough for small archives to cross them. The good entry counts as well:
  // with four more entries the archive holds 5, above 4.
  limits.MaxEntries = 4;
  limits.MaxEntrySize = 3 << 20;
  limits.MaxTotalSize = 4 << 20;
  // 2097152 zero bytes stay below the entry and total bounds but exceed the default RatioFloor of
  // 1048576, so the packing ratio is what refuses them.
  const std::string zeros(2 << 20, '\0');
  const std::string noise = [] {
    // Bytes that hardly compress, from a fixed seed, keep the ratio check out of the total-size
    // case. Three such entries and the 11 bytes of the good one make 4500011, above 4194304,
    // though each is below 3145728.
    std::string bytes(1500000, '\0');
    std::uint32_t x = 12345;
    for (char& c : bytes) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    return bytes;
  }();
  using I = TTestZip::TItem;
  struct {
    const char* what;
    std::vector<I> items;
    const char* reason;
  } const cases[] = {
      {"absolute name", {{"/tmp/qx_evil.dll", "x"}}, "absolute"},
      {"backslash absolute name", {{"\\qx_evil.dll", "x"}}, "absolute"},
      {"drive letter", {{"C:qx_evil.dll", "x"}}, "drive"},
      {"parent component", {{"../outside/keep.txt", "changed"}}, "\"..\""},
      {"parent component with backslashes", {{"sub\\..\\..\\outside\\keep.txt", "changed"}}, "\"..\""},
      {"symbolic link", {{"link", "../outside", TTestZip::Symlink}}, "symbolic link"},
      {"named pipe", {{"pipe", "", TTestZip::Fifo}}, "neither a regular file nor a folder"},
      {"encrypted entry", {I{"secret.dll", "x", TTestZip::File, false, true}}, "encrypted"},
      {"names the same ignoring case", {{"Readme.txt", "a"}, {"README.TXT", "b"}}, "ignoring case"},
      {"file where a folder is needed", {{"lib", "a"}, {"LIB/x.dll", "b"}}, "needs a folder"},
      {"too many entries", {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}}, "entries, more than 4"},
      {"entry too large", {{"big.bin", std::string(3 << 20, 'a') + "a"}}, "more than 3145728"},
      {"total too large", {{"n1", noise}, {"n2", noise}, {"n3", noise}}, "bytes, more than 4194304"},
      {"zip bomb", {{"bomb.bin", zeros}}, "times its packed size"},
  };
  // Encryption support depends on how libzip was built, so that case is skipped where AES is not
  // available.
  const bool aes = zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0;
  const auto before = Snapshot();
  for (const auto& c : cases) {
    if (std::string(c.what) == "encrypted entry" && !aes) continue;
    TTestZip zip;
    zip.Add("qxtr17s.dll", "new library");  // a good entry beside the hostile ones
    for (const I& item : c.items) zip.Add(item);
    zip.Write(archive_);
    std::string failure = Failure(limits);
    EXPECT_NE(failure.find(c.reason), std::string::npos) << c.what << ": " << failure;
    EXPECT_EQ(Snapshot(), before) << c.what;
    // This path lies outside the root, where Snapshot would not see it.
    EXPECT_FALSE(fs::exists("/tmp/qx_evil.dll"));
  }
}

TEST_F(ZipExtractTest, EveryRefusalIsListed) {
  TTestZip zip;
  // Each entry breaks a single rule, so three refusals are expected: a parent component, an
  // absolute name and a symbolic link.
  zip.Add("../a", "x").Add("/b", "x").Add({"c", "../d", TTestZip::Symlink});
  zip.Write(archive_);
  std::vector<std::string> refusals = CheckZipArchive(archive_);
  ASSERT_EQ(refusals.size(), 3u);
  std::string failure = Failure();
  for (const std::string& refusal : refusals) EXPECT_NE(failure.find(refusal), std::string::npos) << failure;
}

TEST_F(ZipExtractTest, ACrcMismatchIsFoundWhileUnpackingAndLeavesNothing) {
  TTestZip zip;
  zip.Add("a.txt", "first entry", true).Add({"qxtr17s.dll", "NEW LIBRARY BYTES", TTestZip::File, true});
  zip.Write(archive_);
  std::string bytes = TTestZip::Read(archive_);
  std::size_t at = bytes.find("NEW LIBRARY BYTES");
  ASSERT_NE(at, std::string::npos);
  // Changing one letter in place keeps every size and offset, so the archive still opens and
  // passes the entry checks; the fault shows only when the data is read. By then a.txt has been
  // unpacked, and the snapshot proves that it is gone again.
  bytes[at] = 'n';
  Put(archive_, bytes);
  const auto before = Snapshot();
  std::string failure = Failure();
  EXPECT_NE(failure.find("CRC"), std::string::npos) << failure;
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ZipExtractTest, ReplacesFilesFoundIgnoringCaseAndMakesFolders) {
  TTestZip zip;
  zip.Add("qxtr17s.dll", "new library").Add("qxtr17s.dll.sig", "new signature");
  zip.Add({"doc/", "", TTestZip::Folder}).Add("doc/readme.txt", "read me");
  zip.Write(archive_);
  std::vector<std::string> placed = ExtractZipArchive(archive_, target_);
  // The result follows archive order, shows the spelling kept in the target and leaves out the
  // "doc/" folder entry.
  EXPECT_EQ(placed, (std::vector<std::string>{"QXTR17S.DLL", "QXTR17S.DLL.sig", "doc/readme.txt"}));
  std::map<std::string, std::string> expected = {
      {"S_PKG", "<folder>"},
      {"S_PKG/QXTR17S.DLL", "new library"},
      {"S_PKG/QXTR17S.DLL.sig", "new signature"},
      {"S_PKG/doc", "<folder>"},
      {"S_PKG/doc/readme.txt", "read me"},
      {"outside", "<folder>"},
      {"outside/keep.txt", "keep"},
  };
  EXPECT_EQ(Snapshot(), expected);
}

TEST_F(ZipExtractTest, APlacementFailurePutsBackWhatWasReplaced) {
  Put(target_ + "A.TXT", "old a");
  fs::create_directories(target_ + "Lib.dll");
  TTestZip zip;
  // The order matters: A.TXT is replaced and "sub" is made before lib.dll meets the folder
  // Lib.dll, so the rollback has moves and a new folder to undo. The archive checks cannot foresee
  // this, as they do not look at the target.
  zip.Add("a.txt", "new a").Add("sub/b.txt", "new b").Add("lib.dll", "in the way");
  zip.Write(archive_);
  const auto before = Snapshot();
  EXPECT_NE(Failure().find("is a folder"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ZipExtractTest, ALinkInTheTargetIsNotFollowed) {
  // Following the link would overwrite outside/keep.txt. The entry name itself is acceptable, so
  // it is the placement step that has to stop.
  fs::create_directory_symlink(root_ + "outside", target_ + "sub");
  TTestZip zip;
  zip.Add("sub/keep.txt", "changed");
  zip.Write(archive_);
  const auto before = Snapshot();
  EXPECT_NE(Failure().find("in the way"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ZipExtractTest, WhatIsNoArchiveFailsWithTheLibrarysReason) {
  // Covers both ways of failing to open: a file with the wrong content, then no file.
  Put(archive_, "PK not really");
  EXPECT_NE(Failure().find("Cannot open archive"), std::string::npos);
  fs::remove(archive_);
  EXPECT_NE(Failure().find("Cannot open archive"), std::string::npos);
}

}  // namespace
