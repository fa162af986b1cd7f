#pragma once
// A host installation in a scratch folder whose client interface is Big5 over a
// GB2312 database; the registry points at it while the object lives.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/Registry.h"

class Big5Installation {
 public:
  Big5Installation() {
    char pattern[] = "/tmp/qx_bench_XXXXXX";
    root_ = ::mkdtemp(pattern);
    std::ofstream(root_ + "/HalvorantC.ini") << "[CodePage]\nUICodePage=950\nDBCodePage=936\n";
    std::ofstream(root_ + "/registry.txt") << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=" << root_
                                           << "/\n";
    SetRegistryFile(root_ + "/registry.txt");
  }
  ~Big5Installation() {
    SetRegistryFile("");
    std::filesystem::remove_all(root_);
  }
  Big5Installation(const Big5Installation&) = delete;
  Big5Installation& operator=(const Big5Installation&) = delete;

 private:
  std::string root_;
};
