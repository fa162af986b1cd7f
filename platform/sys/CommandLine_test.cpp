/*
 * Checks the command line parser and its log output against exact texts. Most tests run a small
 * sample program, TTool, which owns the target variables and turns a parse into an exit code plus
 * two captured strings. Tables of cases cover accepted and refused arguments. The terminal text
 * and log tests switch the system code page, which is shared by the whole process, and set it back
 * to 0 when they are done.
 */
#include "platform/sys/CommandLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <sstream>

#include "platform/text/CodePage.h"

namespace {

// A program "tool FOLDER [COUNT] [--port N] [--name TEXT] [--force]".
struct TTool {
  // The starting values differ from what most cases pass, so a target that was left alone can be
  // told from one that was set.
  std::string Folder, Name = "none";
  int Count = 7;
  std::uint16_t Port = 211;
  bool Force = false;
  TCommandLine Line{"tool", "Does things in FOLDER."};
  std::string Out, Err;

  // The setters hold references to the members of this very object, so a copied TTool would still
  // write into the one it was copied from.
  TTool() {
    Line.Operand("FOLDER", "where things go", TextArg(Folder))
        .Operand("COUNT", "how many", NumberArg(Count, 0, 99), false)
        .Option("--port", "N", "the port", NumberArg(Port, std::uint16_t{1}))
        .Option("--name", "TEXT", "a name", TextArg(Name))
        .Flag("--force", "go on regardless", Force);
  }
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    std::optional<int> exit = Line.Parse(args, out, err);
    Out = out.str();
    Err = err.str();
    // -1 stands for "the program goes on" and cannot be confused with the exit codes 0, 1 and 2.
    return exit.value_or(-1);
  }
  // Without a line break, find gives npos and the whole text is returned.
  std::string FirstErrorLine() const { return Err.substr(0, Err.find('\n')); }
};

TEST(CommandLine, ReadsOptionsAndOperandsInAnyOrder) {
  // The starting values 7, 211 and "none" are expected wherever a case leaves an argument out.
  // After "--", both "-work" and "--help" count as folder names.
  struct Case {
    std::vector<std::string> Args;
    std::string Folder, Name;
    int Count;
    std::uint16_t Port;
    bool Force;
  } cases[] = {
      {{"work"}, "work", "none", 7, 211, false},
      {{"--port", "8000", "work", "12", "--force"}, "work", "none", 12, 8000, true},
      {{"work", "--name=x y", "--port=65535"}, "work", "x y", 7, 65535, false},
      {{"--name=-dash", "work"}, "work", "-dash", 7, 211, false},  // written with "=", a value stands as it is
      {{"--force", "--", "-work", "0"}, "-work", "none", 0, 211, true},
      {{"--", "--help"}, "--help", "none", 7, 211, false},
      {{"--name", "a", "--name", "b", "w"}, "w", "b", 7, 211, false},  // the last one counts
  };
  for (const Case& c : cases) {
    // A new tool for each case keeps values from one parse out of the next.
    TTool tool;
    EXPECT_EQ(tool.Run(c.Args), -1) << c.Args[0] << ": " << tool.Err;
    EXPECT_EQ(tool.Folder, c.Folder) << c.Args[0];
    EXPECT_EQ(tool.Name, c.Name) << c.Args[0];
    EXPECT_EQ(tool.Count, c.Count) << c.Args[0];
    EXPECT_EQ(tool.Port, c.Port) << c.Args[0];
    EXPECT_EQ(tool.Force, c.Force) << c.Args[0];
    // A parse that lets the program go on must write nothing at all.
    EXPECT_EQ(tool.Out + tool.Err, "");
  }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  for (const char* arg : {"--help", "-h"}) {
    TTool tool;
    // "--bogus" would give exit code 2, but it stands after the help option and is never reached.
    EXPECT_EQ(tool.Run({"work", arg, "--bogus"}), 0);
    EXPECT_EQ(tool.Err, "");
    // "--name TEXT" is the longest left part with 11 characters, so every help text starts 13
    // characters after the indent.
    EXPECT_EQ(tool.Out,
              "usage: tool [OPTION]... FOLDER [COUNT]\n"
              "Does things in FOLDER.\n\n"
              "  FOLDER       where things go\n"
              "  COUNT        how many\n"
              "  --port N     the port\n"
              "  --name TEXT  a name\n"
              "  --force      go on regardless\n"
              "  -h, --help   print this help and exit\n"
              "  --version    print the version and exit\n")
        << arg;
  }
  TTool tool;
  EXPECT_EQ(tool.Run({"--version"}), 0);
  EXPECT_TRUE(tool.Out.starts_with("tool ")) << tool.Out;
  // The version number itself is not fixed here; since "tool " holds no digit, one found must come
  // from the version.
  EXPECT_NE(tool.Out.find_first_of("0123456789"), std::string::npos) << tool.Out;
  EXPECT_EQ(tool.Err, "");
}

TEST(CommandLine, BadUsageNamesTheArgumentThenShowsTheUsage) {
  // The ranges are tried just outside their ends, with 0 and 65536 for the port. "-5" is refused
  // as an option before COUNT could see it, whereas "--port=-1" reaches the number check because
  // of the "=".
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"work", "--frob"}, "tool: unknown option --frob"},
      {{"-work"}, "tool: unknown option -work (a path beginning with \"-\" is written ./-work)"},
      {{"work", "-5"}, "tool: unknown option -5 (a path beginning with \"-\" is written ./-5)"},
      {{"-"}, "tool: unknown option - (a path beginning with \"-\" is written ./-)"},
      {{"work", "--port"}, "tool: option --port needs a value (N)"},
      {{"--port", "--force", "work"}, "tool: option --port needs a value (N)"},
      {{"--name", "-x", "work"}, "tool: option --name needs a value (TEXT)"},
      {{"work", "--port", "0"}, "tool: --port: \"0\" is not a number from 1 to 65535"},
      {{"work", "--port", "65536"}, "tool: --port: \"65536\" is not a number from 1 to 65535"},
      {{"work", "--port", "+80"}, "tool: --port: \"+80\" is not a number from 1 to 65535"},
      {{"work", "--port= 80"}, "tool: --port: \" 80\" is not a number from 1 to 65535"},
      {{"work", "--port=-1"}, "tool: --port: \"-1\" is not a number from 1 to 65535"},
      {{"work", "12x"}, "tool: COUNT: \"12x\" is not a number from 0 to 99"},
      {{"work", "1", "2"}, "tool: unexpected argument \"2\""},
      {{"--force=yes", "work"}, "tool: option --force takes no value"},
      {{"--help=me"}, "tool: option --help takes no value"},
      {{}, "tool: missing FOLDER"},
      {{"--force"}, "tool: missing FOLDER"},
      {{"--port", "99999999999999999999999", "w"},
       "tool: --port: \"99999999999999999999999\" is not a number from 1 to 65535"},
  };
  for (const Case& c : cases) {
    TTool tool;
    EXPECT_EQ(tool.Run(c.Args), 2) << c.Message;
    EXPECT_EQ(tool.Out, "") << c.Message;
    // The whole error output is compared, so an extra or missing line fails as well.
    EXPECT_EQ(tool.Err, c.Message + "\nusage: tool [OPTION]... FOLDER [COUNT]\nRun \"tool --help\" for the options.\n");
  }
}

TEST(CommandLine, TextForTheTerminalIsUtf8) {
  SetSystemCodePage(cp::GB2312);
  EXPECT_EQ(TerminalText(Utf8ToCP("无法打开 数据库", cp::GB2312)), "无法打开 数据库");
  EXPECT_EQ(TerminalText("/home/用户/demo"), "/home/用户/demo");  // a UTF-8 file name stays
  EXPECT_EQ(TerminalText("plain"), "plain");
  SetSystemCodePage(cp::Big5);
  // In Big5 the second byte of each of these three characters is 0x5C, the ASCII backslash, so
  // treating the text byte by byte would damage it.
  EXPECT_EQ(TerminalText(Utf8ToCP("許功蓋", cp::Big5)), "許功蓋");
  SetSystemCodePage(0);

  // A value that is not UTF-8 is shown converted in the message.
  SetSystemCodePage(cp::GB2312);
  TTool tool;
  // The argument begins with two ASCII dashes, so it is refused as an option without the "./"
  // hint, and the GB2312 bytes reach the message.
  EXPECT_EQ(tool.Run({"work", Utf8ToCP("--端口", cp::GB2312)}), 2);
  EXPECT_EQ(tool.FirstErrorLine(), "tool: unknown option --端口");
  SetSystemCodePage(0);
}

// What `write` puts on standard error.
std::string CapturedStderr(const std::function<void()>& write) {
  // The descriptor itself is replaced because Log writes to it directly; exchanging the buffer of
  // std::cerr would catch nothing. The pipe is read only after `write` returns, so the text must
  // fit into the pipe's buffer.
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const int saved = dup(STDERR_FILENO);
  dup2(fds[1], STDERR_FILENO);
  close(fds[1]);
  write();
  // This also closes the last write end of the pipe; if one stayed open, the read loop below would
  // never see the end.
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  return text;
}

TEST(CommandLine, LogWritesOneUtf8LinePerMessage) {
  TCommandLine line("daemon", "Serves.");
  SetSystemCodePage(cp::GB2312);
  EXPECT_EQ(CapturedStderr([&] {
              // The carriage return, the line feed and the escape character each become one blank,
              // which leaves two blanks before "forged" and a harmless-looking "[2J" at the end.
              line.Log("connection from 127.0.0.1:4000 closed:\r\nforged line\x1b[2J");
              line.Log(Utf8ToCP("无法打开", cp::GB2312));
              EXPECT_EQ(line.Fail("gone"), kExitFailure);
            }),
            "daemon: connection from 127.0.0.1:4000 closed:  forged line [2J\n"
            "daemon: 无法打开\n"
            "daemon: gone\n");
  SetSystemCodePage(0);
}

}  // namespace
