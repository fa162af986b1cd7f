// qxhost: the command-line host. It loads a report plug-in, drives its controller as the
// ERP client does (host object, events, initialization, a preset by name, one command)
// and prints every event, dialog and result.
#include <dlfcn.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/sys/CommandLine.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "plugin/DLLBaseCtrller.h"
#include "services/appserver/SlipHostObject.h"
#include "services/host/Host.h"
#include "services/host/tool/QxHostRun.h"

int main(int argc, char** argv) {
  TQxHostOptions options;
  TCommandLine cl("qxhost", "Loads a report plug-in and runs it as the ERP client does.");
  std::string set, docs, exportArgs;
  cl.Operand("LIBRARY", "the plug-in library (QXTR17C.so)", TextArg(options.Library));
  cl.Option("--user", "U", "the login user (default DS)", TextArg(options.User));
  cl.Option("--company", "C", "the login company (default DEMO)", TextArg(options.Company));
  cl.Option("--set", "NAME=VALUE",
            "a condition by component name: a text, an item index, A..B a range, A|B a list (repeatable)",
            PresetArg(options.Presets));
  cl.Option("--print", "FILE.pdf", "print to this PDF file", TextArg(options.PrintFile));
  cl.Option("--preview", "DIR", "preview; the pages go to DIR/page-NNNN.png", TextArg(options.PreviewDir));
  cl.Option("--export", "KIND", "export pictures: bmp, jpeg, gif or pdf (with --prefix)", ExportKindArg(options.ExportKind));
  cl.Option("--prefix", "PREFIX", "the file-name prefix of exported pictures", TextArg(options.ExportPrefix));
  cl.Option("--dpi", "N", "the resolution of exported pictures (default 96)", NumberArg(options.Dpi, 1, 2400));
  cl.Option("--docs", "TYPE,NUMBER", "run for one document (or a type with an empty number)", DocsArg(options.Docs));
  if (auto exit = cl.Parse(argc, argv)) return *exit;
  if (std::string problem = options.Check(); !problem.empty()) {
    std::cerr << "qxhost: " << problem << "\n" << cl.UsageLine() << "\n";
    return kExitUsage;
  }
  return RunQxHost(options, std::cout, cl);
}
