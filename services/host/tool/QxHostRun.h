#pragma once
// What qxhost does, apart from reading its command line.
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Variant.h"
#include "platform/sys/CommandLine.h"

struct TQxHostPreset {
  std::string Name;  // the component
  Variant Value;     // a text, an item index, a range [#4, A, B] or a list [#5, A, B, ...]
};

struct TQxHostOptions {
  std::string Library;
  std::string User = "DS", Company = "DEMO";
  std::vector<TQxHostPreset> Presets;
  std::string PrintFile, PreviewDir;
  int ExportKind = -1;  // 0 BMP, 1 JPEG, 2 GIF, 3 PDF
  std::string ExportPrefix;
  int Dpi = 96;
  std::vector<std::string> Docs;  // [type, number]

  // '' when the options fit together, else what is wrong.
  std::string Check() const;
};

// NAME=VALUE: digits give an item index, A..B a range, A|B a list, else a text. The
// value is UTF-8 and becomes the system code page.
TQxHostPreset ParsePreset(const std::string& text);
TArgValue PresetArg(std::vector<TQxHostPreset>& presets);
TArgValue ExportKindArg(int& kind);
TArgValue DocsArg(std::vector<std::string>& docs);

// The preset argument of SetParams: [Empty, [0, [True, [items, values]]]].
Variant PresetParamsOf(const std::vector<TQxHostPreset>& presets);

// Loads the library, drives its controller and returns the exit code.
int RunQxHost(const TQxHostOptions& options, std::ostream& out, const TCommandLine& cl);
