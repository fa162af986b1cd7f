// Every program the project ships, run as a person runs it at a shell: help and
// version on standard output, bad usage named on standard error with exit 2, a failure
// of the work with exit 1, and nothing written unless the work goes ahead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

struct TProgram {
  std::string Name, Path;
  std::vector<std::string> MissingValue;  // an option without its value
  std::vector<std::string> DashPath;      // a path beginning with "-"
  std::vector<std::string> FailingWork;   // usage that is right, work that fails
  std::string Operand;                    // the first required operand
};

const TProgram kPrograms[] = {
    {"qxdemo", QXDEMO_PATH, {"work", "--port"}, {"-work"}, {"/dev/null/work"}, "WORKFOLDER"},
    {"sliphostd", SLIPHOSTD_PATH, {"demo.db", "--bind"}, {"-demo.db"}, {"/nonexistent/folder/demo.db"}, "DATABASE"},
    {"faxspoold", FAXSPOOLD_PATH, {"spool", "--max-jobs"}, {"-spool"}, {"/dev/null/spool"}, "SPOOLDIR"},
};

struct TRun {
  int Exit;
  std::string Out, Err;
};

// Runs in a fresh empty folder and checks that the folder stays empty.
class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx_programs_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  TRun Run(const TProgram& program, const std::vector<std::string>& args) {
    TChildProcess child(program.Path, args, folder_);
    int exit = child.Wait();
    return {exit, child.Text(TChildProcess::Out), child.Text(TChildProcess::Err)};
  }
  bool FolderIsEmpty() const { return fs::is_empty(folder_); }

  fs::path folder_;
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
std::string SecondLine(const std::string& text) { return FirstLine(text.substr(text.find('\n') + 1)); }

TEST_F(ProgramsTest, FollowTheCommandLineConventions) {
  for (const TProgram& p : kPrograms) {
    const std::string usage = "usage: " + p.Name + " [OPTION]... " + p.Operand;
    struct Case {
      std::vector<std::string> Args;
      int Exit;
      std::string Out;   // the first line of standard output
      std::string Err;   // the first line of standard error
    } cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h", "--no-such-option"}, 0, usage, ""},
        {{"--version"}, 0, p.Name + " " + QX_VERSION, ""},
        {{"--no-such-option"}, 2, "", p.Name + ": unknown option --no-such-option"},
        {p.MissingValue, 2, "", p.Name + ": option " + p.MissingValue.back() + " needs a value"},
        {p.DashPath, 2, "", p.Name + ": unknown option " + p.DashPath[0]},
        {{}, 2, "", p.Name + ": missing " + p.Operand},
        {p.FailingWork, 1, "", p.Name + ": "},
    };
    for (const Case& c : cases) {
      const std::string label = p.Name + " " + (c.Args.empty() ? "" : c.Args[0]);
      TRun run = Run(p, c.Args);
      EXPECT_EQ(run.Exit, c.Exit) << label << "\n" << run.Err;
      EXPECT_TRUE(FirstLine(run.Out).starts_with(c.Out) && (c.Out.empty() == run.Out.empty())) << label << "\n" << run.Out;
      EXPECT_TRUE(FirstLine(run.Err).starts_with(c.Err) && (c.Err.empty() == run.Err.empty())) << label << "\n" << run.Err;
      if (c.Exit == 2) {
        EXPECT_TRUE(SecondLine(run.Err).starts_with(usage)) << label << "\n" << run.Err;
      }
      if (c.Exit == 1) {
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << label << ": one line\n" << run.Err;
      }
      EXPECT_TRUE(FolderIsEmpty()) << label;
    }
  }
}

TEST_F(ProgramsTest, QxdemoSaysWhatItWroteAndRefusesAFolderInUse) {
  const TProgram& qxdemo = kPrograms[0];
  TRun run = Run(qxdemo, {"--calls", "2", "work"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string work = (folder_ / "work").string();
  EXPECT_EQ(FirstLine(run.Out), "Laid out the demo installation in " + work + "/:");
  EXPECT_NE(run.Out.find("\nexport QX_REGISTRY='" + work + "/registry.reg'\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\nexport QX_APPSERVER_DB='" + work + "/Data/demo.db'\n"), std::string::npos) << run.Out;
  EXPECT_TRUE(fs::is_regular_file(folder_ / "work" / "demo.env"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "work" / "Halvorant" / "Client" / "C_QWBIN" / "JoinDesigner.so"))
      << "the join designer the layouts load";
  run = Run(qxdemo, {"--join-designer", "/nonexistent/JoinDesigner.so", "other"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_FALSE(fs::exists(folder_ / "other")) << "nothing written";

  EXPECT_EQ(Run(qxdemo, {"work", "--keep-db"}).Exit, 0);  // over an earlier installation
  fs::create_directories(folder_ / "work" / "mine");
  run = Run(qxdemo, {"work", "--calls=1"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "qxdemo: \"" + work + "\" holds \"mine\", which is not part of a demo installation; "
                     "nothing written (--force lays out over it)\n");
  EXPECT_EQ(Run(qxdemo, {"--force", "--calls=1", "work"}).Exit, 0);
  EXPECT_TRUE(fs::is_directory(folder_ / "work" / "mine"));

  run = Run(qxdemo, {"--calls=1", "--", "-work"});  // after "--" a dash begins a path
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_TRUE(fs::is_regular_file(folder_ / "-work" / "demo.env"));
}

}  // namespace
