// qxdemo WORKFOLDER [--server ADDRESS] [--port N] [--calls N] [--keep-db]
// Lays out the demo installation and creates the demo company's database in
// WORKFOLDER, then prints the settings to export.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "demo/DemoInstall.h"

namespace {
bool ParseNumber(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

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
    else if (arg == "--port" && hasValue && ParseNumber(argv[++i], 1, 65535, options.ServerPort)) continue;
    else if (arg == "--calls" && hasValue && ParseNumber(argv[++i], 0, 1000000, options.Data.RepairCalls)) continue;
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
