// qxdemo WORKFOLDER [--server ADDRESS] [--port N] [--calls N] [--keep-db]
// Lays out the demo installation and creates the demo company's database in
// WORKFOLDER, then prints the settings to export.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "demo/DemoInstall.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: qxdemo WORKFOLDER [--server ADDRESS] [--port N] [--calls N] [--keep-db]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  TDemoInstallOptions options;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--server" && hasValue) options.ServerAddress = argv[++i];
    else if (arg == "--port" && hasValue) options.ServerPort = std::atoi(argv[++i]);
    else if (arg == "--calls" && hasValue) options.Data.RepairCalls = std::atoi(argv[++i]);
    else if (arg == "--keep-db") options.CreateDatabase = false;
    else return Usage();
  }
  try {
    TDemoInstallation inst = LayOutDemoInstallation(argv[1], options);
    std::printf("QX_REGISTRY=%s\nQX_APPSERVER_DB=%s\nQX_HOST_DB=%s\n", inst.RegistryFile.c_str(),
                inst.DatabaseFile.c_str(), inst.DatabaseFile.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qxdemo: %s\n", e.what());
    return 1;
  }
}
