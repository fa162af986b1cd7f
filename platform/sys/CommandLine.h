#pragma once
// The command line of every program the project ships, with the same conventions:
//  - "--help"/"-h" print the help on standard output and "--version" the version;
//    both exit 0;
//  - an unknown option, a missing or unacceptable value, a missing or extra operand:
//    one line on standard error naming it, then the usage line; exit 2;
//  - an argument beginning with "-" is an option, never an operand or a value, until
//    "--" ends the options; a value may also be written "--name=VALUE", and then it is
//    taken as it stands;
//  - exit 0 success, 1 the work failed, 2 bad usage.
// Everything written for a person is UTF-8: text of the system code page is converted.
//
//   TCommandLine cl("qxdemo", "Lays out the demo installation.");
//   cl.Operand("WORKFOLDER", "the folder to lay out", TextArg(folder));
//   cl.Option("--port", "N", "the server's port", NumberArg(port, 1, 65535));
//   cl.Flag("--force", "lay out over other files", force);
//   if (auto exit = cl.Parse(argc, argv)) return *exit;
#include <charconv>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Where the text of an option value or an operand goes, and what it accepts.
struct TArgValue {
  std::function<bool(std::string_view)> Set;  // false: the text is not acceptable
  std::string Expected;                        // what is acceptable, for the message
};

TArgValue TextArg(std::string& target);

// A decimal number of digits only (no sign, no blanks) from `low` to `high`.
bool ParseDecimal(std::string_view text, long long low, long long high, long long& value);

template <class Int>
TArgValue NumberArg(Int& target, Int low = std::numeric_limits<Int>::min(), Int high = std::numeric_limits<Int>::max()) {
  return {[&target, low, high](std::string_view text) {
            long long value = 0;
            if (!ParseDecimal(text, low, high, value)) return false;
            target = static_cast<Int>(value);
            return true;
          },
          "a number from " + std::to_string(low) + " to " + std::to_string(high)};
}

// `text` for a terminal: UTF-8 stays as it is (file names, literals), anything else
// is taken as text of the system code page and converted.
std::string TerminalText(std::string_view text);

class TCommandLine {
 public:
  // `summary`: one sentence saying what the program does, for the help.
  TCommandLine(std::string program, std::string summary);

  // Options and operands, in the order the help lists them. Names of options begin
  // with "--"; operands are given in order, the optional ones last.
  TCommandLine& Flag(std::string name, std::string help, bool& on);
  TCommandLine& Option(std::string name, std::string valueName, std::string help, TArgValue value);
  TCommandLine& Operand(std::string name, std::string help, TArgValue value, bool required = true);

  // Reads the arguments after the program name. Empty when the program goes on;
  // otherwise the exit code, with the help, version or error already written.
  std::optional<int> Parse(int argc, const char* const* argv) const;
  std::optional<int> Parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const;

  std::string UsageLine() const;  // "usage: qxdemo [OPTION]... WORKFOLDER"
  std::string Help() const;

  // "program: message" as one line on standard error, written at once so lines of
  // two threads never mix; line breaks and control characters become blanks.
  void Log(std::string_view message) const;
  int Fail(std::string_view message) const { return Log(message), kExitFailure; }

 private:
  struct TArg {
    std::string Name, ValueName, Help;  // no ValueName: a flag
    TArgValue Value;
    bool Required = true;
  };
  struct TParse;

  const TArg* FindOption(std::string_view name) const;

  std::string program_, summary_;
  std::vector<TArg> options_, operands_;
};
