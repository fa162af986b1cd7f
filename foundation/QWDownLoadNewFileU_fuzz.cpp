// Any bytes as an update descriptor: the stamp, the folder, the remote name and its URL
// are taken from it, and the URL never holds a segment that climbs out of the service.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/QWDownLoadNewFileU.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view descriptor(reinterpret_cast<const char*>(data), size);
  TUpdateDescriptor parsed = ParseUpdateDescriptor(descriptor);
  std::string remote = UpdateRemoteName(parsed.PathFolder, "C:\\Halvorant\\Server\\S_PKG\\QXTR17S.DLL");
  try {
    std::string url = UpdateRemoteUrl("https://updates.example.com/svc", remote);
    if (url.rfind("https://updates.example.com/svc/", 0) != 0) abort();
    std::string path = url.substr(31) + "/";
    if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos) abort();
  } catch (const EConvertError&) {
  }
  return 0;
}
