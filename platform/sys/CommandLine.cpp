/*
 * Turns the arguments of a program into values in the caller's own variables. Flag, Option and
 * Operand fill two tables whose entries carry a setter, and Parse lets one TParse walk the
 * argument list over them. Each step gives an empty optional to go on or an exit code whose text
 * is already written, and the first exit code ends the walk. Setters run as their arguments are
 * met, so a target may already be changed when a later argument fails. Log is apart from parsing
 * and writes straight to the descriptor of standard error.
 */
#include "platform/sys/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "platform/sys/Version.h"
#include "platform/text/CodePage.h"

// The setter keeps a reference, so `target` must outlive the parsing. An empty text is accepted
// too, as in "--name=".
TArgValue TextArg(std::string& target) {
  return {[&target](std::string_view text) {
            target = std::string(text);
            return true;
          },
          "a text"};
}

// The digit test comes first because from_chars alone would take "-5" and would stop at the "x" of
// "12x". `value` is written only on success.
bool ParseDecimal(std::string_view text, long long low, long long high, long long& value) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  long long parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // With digits only, an error here means overflow of long long, as with a row of 23 nines.
  if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// The decoding is done only for its flag, which tells whether the bytes are returned as they are.
std::string TerminalText(std::string_view text) {
  bool utf8 = false;
  DecodeCP(text, cp::Utf8, &utf8);
  return utf8 ? std::string(text) : CPToUtf8(text, SystemCodePage());
}

namespace {

constexpr std::string_view kHelp = "--help", kVersion = "--version";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// One run over the arguments.
struct TCommandLine::TParse {
  const TCommandLine& Line;
  const std::vector<std::string>& Args;
  std::ostream& Out;
  std::ostream& Err;
  std::size_t Next = 0;     // the argument to read next
  std::size_t Operand = 0;  // the operand it fills when it is one
  // Set by the first "--"; a second one is then read as an operand.
  bool OptionsEnded = false;

  std::optional<int> Run() {
    while (Next < Args.size()) {
      // Next moves on before the argument is handled, so ReadOption finds a separate value at
      // Args[Next].
      const std::string& arg = Args[Next++];
      std::optional<int> exit;
      if (!OptionsEnded && arg == "--") OptionsEnded = true;
      else if (!OptionsEnded && arg.starts_with('-')) exit = ReadOption(arg);
      else exit = ReadOperand(arg);
      if (exit) return exit;
    }
    // Looking at the first unfilled operand is enough, since the optional ones come last.
    if (Operand < Line.operands_.size() && Line.operands_[Operand].Required)
      return Usage("missing " + Line.operands_[Operand].Name);
    return std::nullopt;
  }

  std::optional<int> ReadOption(const std::string& arg) {
    // Only the first "=" of a "--" argument splits it: "--name=a=b" gives "--name" and "a=b",
    // while "-x=1" is looked up whole. Without a "=", npos makes substr take the entire argument.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const bool inlineValue = equals != std::string::npos;
    // These names are tested before the table and end the run at once: arguments after "--help"
    // are never looked at, but an error before it wins.
    if (name == kHelp || name == "-h" || name == kVersion) {
      if (inlineValue) return Usage("option " + name + " takes no value");
      Out << TerminalText(name == kVersion ? Line.program_ + " " + kProductVersion + "\n" : Line.Help());
      return kExitSuccess;
    }
    const TArg* option = Line.FindOption(name);
    if (!option) return Usage(UnknownOption(arg));
    if (option->ValueName.empty()) {
      if (inlineValue) return Usage("option " + name + " takes no value");
      // A flag's setter ignores the text it is given.
      option->Value.Set("");
      return std::nullopt;
    }
    if (inlineValue) return Accept(name, arg.substr(equals + 1), *option);
    // A following option is never taken for the value: "--bind --prefix x".
    if (Next >= Args.size() || Args[Next].starts_with('-'))
      return Usage("option " + name + " needs a value (" + option->ValueName + ")");
    // Stepping over the value keeps Run from reading it again as an operand.
    return Accept(name, Args[Next++], *option);
  }

  std::optional<int> ReadOperand(const std::string& arg) {
    if (Operand >= Line.operands_.size()) return Usage("unexpected argument " + Quoted(arg));
    const TArg& operand = Line.operands_[Operand++];
    return Accept(operand.Name, arg, operand);
  }

  std::optional<int> Accept(const std::string& label, const std::string& text, const TArg& arg) {
    if (arg.Value.Set(text)) return std::nullopt;
    return Usage(label + ": " + Quoted(text) + " is not " + arg.Value.Expected);
  }

  // The hint is for single-dash arguments, which may be meant as paths: "-work" is answered with
  // "./-work".
  static std::string UnknownOption(const std::string& arg) {
    std::string message = "unknown option " + arg;
    if (!arg.starts_with("--")) message += " (a path beginning with \"-\" is written ./" + arg + ")";
    return message;
  }

  std::optional<int> Usage(const std::string& message) {
    Err << TerminalText(Line.program_ + ": " + message) << '\n'
        << Line.UsageLine() << '\n'
        << "Run \"" << Line.program_ << " --help\" for the options.\n";
    return kExitUsage;
  }
};

TCommandLine::TCommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

TCommandLine& TCommandLine::Flag(std::string name, std::string help, bool& on) {
  // The assignment yields true, so it both sets the flag and reports the text as accepted.
  TArgValue set{[&on](std::string_view) { return on = true; }, ""};
  options_.push_back({std::move(name), "", std::move(help), std::move(set)});
  return *this;
}

TCommandLine& TCommandLine::Option(std::string name, std::string valueName, std::string help, TArgValue value) {
  options_.push_back({std::move(name), std::move(valueName), std::move(help), std::move(value)});
  return *this;
}

TCommandLine& TCommandLine::Operand(std::string name, std::string help, TArgValue value, bool required) {
  operands_.push_back({std::move(name), "", std::move(help), std::move(value), required});
  return *this;
}

// The first entry of that name wins. The pointer leads into options_ and holds only until another
// option is added.
const TCommandLine::TArg* TCommandLine::FindOption(std::string_view name) const {
  auto it = std::find_if(options_.begin(), options_.end(), [&](const TArg& o) { return o.Name == name; });
  return it == options_.end() ? nullptr : &*it;
}

std::optional<int> TCommandLine::Parse(int argc, const char* const* argv) const {
  // The min and max keep an argc of 0 to an empty range; an argc of 3 gives argv[1] and argv[2].
  std::vector<std::string> args(argv + std::min(argc, 1), argv + std::max(argc, 0));
  return Parse(args, std::cout, std::cerr);
}

std::optional<int> TCommandLine::Parse(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err) const {
  return TParse{*this, args, out, err}.Run();
}

std::string TCommandLine::UsageLine() const {
  std::string line = "usage: " + program_ + " [OPTION]...";
  for (const TArg& operand : operands_) line += operand.Required ? " " + operand.Name : " [" + operand.Name + "]";
  return line;
}

std::string TCommandLine::Help() const {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const TArg& operand : operands_) rows.emplace_back(operand.Name, operand.Help);
  for (const TArg& option : options_)
    rows.emplace_back(option.ValueName.empty() ? option.Name : option.Name + " " + option.ValueName, option.Help);
  rows.emplace_back("-h, --help", "print this help and exit");
  rows.emplace_back("--version", "print the version and exit");
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  std::string text = UsageLine() + "\n" + summary_ + "\n\n";
  // Help texts line up two blanks after the longest left part: with a width of 11, "COUNT" gets 8
  // blanks.
  for (const auto& [left, help] : rows) text += "  " + left + std::string(width + 2 - left.size(), ' ') + help + "\n";
  return text;
}

void TCommandLine::Log(std::string_view message) const {
  std::string line = TerminalText(program_ + ": " + std::string(message));
  // Done after the conversion, because in UTF-8 no byte of a multi-byte character is below 0x80.
  // Where char is signed those bytes are negative, and `c >= 0` keeps them from being blanked.
  std::replace_if(line.begin(), line.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }, ' ');
  line += '\n';
  // The write below goes past the stream, so text still held in std::cerr must go out first to
  // keep the order.
  std::cerr.flush();
  for (std::size_t written = 0; written < line.size();) {
    // Usually one call takes the whole line; the loop goes on after a partial or interrupted
    // write, and any other failure drops the rest silently.
    const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}
