/*
 * Wraps the system loader in an object that owns one loaded library. Load opens a file;
 * LoadFromBytes first copies the bytes into an anonymous memory file, opens that through its
 * descriptor path and keeps the descriptor with the handle. Unload gives both back and is also
 * used by move assignment. The loader knows libraries by path, and descriptor numbers are reused,
 * so a path is checked with LoadedUnder before it is loaded and before its descriptor is freed.
 */
#include "platform/sys/DynLibs.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

#include "platform/sys/Paths.h"
#include "platform/text/Dbcs.h"

namespace {

// dlerror hands out the last error once and clears it. Callers therefore clear old errors before
// the loader call and come here right after it.
std::string LoaderError(const std::string& what) {
  const char* reason = ::dlerror();
  return what + ": " + (reason ? reason : "unknown reason");
}

std::string MemoryFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// True when the loader holds an object under `path` (the loader finds objects by name
// before it looks at the file).
bool LoadedUnder(const std::string& path) {
  // RTLD_NOLOAD loads nothing, but a handle it returns counts as a reference, which the dlclose
  // gives back.
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

void WriteAllBytes(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw EDynLibError("Cannot write library " + name + " into memory: " + std::strerror(errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

TDynamicLibrary::TDynamicLibrary(TDynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), memoryFile_(std::exchange(other.memoryFile_, -1)) {}

TDynamicLibrary& TDynamicLibrary::operator=(TDynamicLibrary&& other) noexcept {
  if (this != &other) {
    // The library held so far must go first, or its handle and descriptor would be lost.
    Unload();
    handle_ = std::exchange(other.handle_, nullptr);
    memoryFile_ = std::exchange(other.memoryFile_, -1);
  }
  return *this;
}

TDynamicLibrary TDynamicLibrary::Load(const std::string& path) {
  ::dlerror();
  // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL keeps
  // the symbols from serving libraries loaded later.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw EDynLibError(LoaderError("Cannot load library " + path));
  return TDynamicLibrary(handle);
}

TDynamicLibrary TDynamicLibrary::LoadFromBytes(std::string_view bytes, const std::string& name) {
  int fd = ::memfd_create(name.c_str(), MFD_CLOEXEC);
  if (fd < 0) throw EDynLibError("Cannot create a memory file for library " + name + ": " + std::strerror(errno));
  try {
    WriteAllBytes(fd, bytes, name);
    std::string path = MemoryFilePath(fd);
    // For a path it already holds, dlopen would return the old library instead of these bytes.
    if (LoadedUnder(path)) throw EDynLibError("Cannot load library " + name + ": " + path + " names a loaded library");
    ::dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw EDynLibError(LoaderError("Cannot load library " + name));
    // From here on the object owns the descriptor; on a failure before this, the handler below
    // closes it.
    return TDynamicLibrary(handle, fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

void* TDynamicLibrary::Symbol(const char* name) const {
  // On Linux a null handle means RTLD_DEFAULT to dlsym, which would search the whole program.
  if (!handle_) return nullptr;
  return ::dlsym(handle_, name);
}

bool TDynamicLibrary::Unload() {
  if (!handle_) return true;
  ::dlerror();
  bool closed = ::dlclose(std::exchange(handle_, nullptr)) == 0;
  // The reason is fetched before LoadedUnder runs, since its own dlopen may replace the pending
  // error.
  unloadError_ = closed ? std::string() : LoaderError("Cannot unload library");
  int fd = std::exchange(memoryFile_, -1);
  // A library the loader keeps (one that cannot be unloaded) keeps its path reserved.
  if (fd >= 0 && !LoadedUnder(MemoryFilePath(fd))) ::close(fd);
  return closed;
}

bool MemoryFileMapped(std::string_view name) {
  std::ifstream maps("/proc/self/maps");
  // The blank at the end closes the name, so "qx_copy" does not match a mapping of "qx_copy_one".
  std::string line, wanted = "/memfd:" + std::string(name) + " ";
  while (std::getline(maps, line))
    if (line.find(wanted) != std::string::npos) return true;
  return false;
}

std::string LibraryFilePath(std::string_view path) {
  std::string local = ToLocalPath(path);
  // The extension is compared in upper case, so ".dll" and ".DLL" both become ".so"; other names
  // pass unchanged.
  if (DbcsUpper(ExtractFileExt(local)) == ".DLL") local = ChangeFileExt(local, ".so");
  return local;
}
