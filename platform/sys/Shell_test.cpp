/*
 * Checks opening a file with the desktop's program and starting a program in a folder, without
 * touching the real desktop. The first test swaps the opener for a lambda; the fixture tests put
 * small shell scripts in a private folder instead. Those scripts leave their arguments in a file
 * that the test then reads back, so what arrives is checked from the far side of the process
 * boundary.
 */
#include "platform/sys/Shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(Shell, AReplacedOpenerGetsTheAbsoluteLocalPath) {
  std::vector<std::string> opened;
  TShellOpener previous = SetShellOpener([&](const std::string& path) {
    opened.push_back(path);
    return path.ends_with(".pdf");
  });
  EXPECT_TRUE(ShellOpen("out/report.pdf"));
  EXPECT_FALSE(ShellOpen("/tmp/picture.bmp"));
  // The lambda refers to the local vector, so it must be uninstalled before the test ends.
  SetShellOpener(previous);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], (fs::current_path() / "out/report.pdf").string());
  EXPECT_EQ(opened[1], "/tmp/picture.bmp");
}

// A stand-in xdg-open on PATH that writes the arguments it got, one a line.
class DesktopOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder.
    dir_ = fs::temp_directory_path() / ("qx_shell_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  void InstallOpener() {
    fs::path script = dir_ / "xdg-open";
    // The first line written is the argument count. The rename comes last, so a reader that sees
    // args finds it complete.
    std::ofstream(script) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$#\" \"$@\" > \"${0%/*}/args.tmp\"\n"
                             "mv \"${0%/*}/args.tmp\" \"${0%/*}/args\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string Arguments() {
    fs::path args = dir_ / "args";
    // The script may still be running, so this waits up to 500 times 10 ms, about five seconds.
    for (int i = 0; i < 500 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(args);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
  std::string savedPath_;
};

TEST_F(DesktopOpenerTest, ThePathIsOneArgumentWhateverItHolds) {
  InstallOpener();
  ::setenv("PATH", (dir_.string() + ":/bin:/usr/bin").c_str(), 1);
  // A shell parsing this name would split it at the blanks and run the substitutions.
  std::string name = (dir_ / "a b; rm -rf x $(id) `id` 'q'.pdf").string();
  ASSERT_TRUE(ShellOpen(name));
  EXPECT_EQ(Arguments(), "1\n" + name + "\n");
}

TEST_F(DesktopOpenerTest, NoOpenerOnThePathIsAFailure) {
  ::setenv("PATH", dir_.string().c_str(), 1);
  EXPECT_FALSE(ShellOpen("/tmp/x.pdf"));
}


TEST_F(DesktopOpenerTest, AProgramStartsInItsFolderWithItsArgumentsAsWritten) {
  fs::path program = dir_ / "bin" / "prog.exe";
  fs::create_directories(program.parent_path());
  // The relative file names reach dir_ only if the program really starts there.
  std::ofstream(program) << "#!/bin/sh\n"
                            "{ pwd; printf '%s\\n' \"$#\" \"$@\"; } > args.tmp\n"
                            "mv args.tmp args\n";
  fs::permissions(program, fs::perms::owner_all);
  ASSERT_TRUE(StartProgramIn(program.string(), {"a b", "$(echo x); echo y"}, dir_.string()));
  EXPECT_EQ(Arguments(), dir_.string() + "\n2\na b\n$(echo x); echo y\n");

  EXPECT_FALSE(StartProgramIn((dir_ / "bin" / "missing.exe").string(), {}, dir_.string()));
  EXPECT_FALSE(StartProgramIn(program.string(), {}, (dir_ / "no folder").string()));
}

}  // namespace
