// Any bytes extracted as a zip archive into a temporary folder: whatever they hold,
// nothing appears outside that folder and no link appears inside it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/archive/ZipExtract.h"

namespace {

namespace fs = std::filesystem;

// Made once, kept to the end of the process (never destroyed: the exit handler needs it).
const std::string& Root() {
  static const std::string* root = [] {
    char pattern[] = "/tmp/qx_zipfuzz_XXXXXX";
    auto* made = new std::string(std::string(::mkdtemp(pattern)) + "/");
    fs::create_directories(*made + "target");
    std::atexit([] { fs::remove_all(Root()); });
    return made;
  }();
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = Root();
  const std::string archive = root + "in.zip", target = root + "target";
  std::ofstream(archive, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
  TExtractLimits limits;
  limits.MaxEntrySize = limits.MaxTotalSize = 1 << 20;
  limits.RatioFloor = 64 << 10;
  try {
    ExtractZipArchive(archive, target, limits);
  } catch (const EArchiveError&) {
    if (!fs::is_empty(target)) abort();  // a failed extraction leaves nothing
  }
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.path().filename() != "in.zip" && entry.path().filename() != "target") abort();
  for (const auto& entry : fs::recursive_directory_iterator(target))
    if (entry.is_symlink()) abort();
  for (const auto& entry : fs::directory_iterator(target)) fs::remove_all(entry.path());
  return 0;
}
