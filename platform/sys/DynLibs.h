#pragma once
// Dynamic libraries: loaded, asked for symbols by name and unloaded. A library can also
// be loaded from bytes already in memory (typically bytes whose signature was just
// checked): they go into an anonymous memory file that is loaded through its
// /proc/self/fd path, so the code that runs is exactly the bytes that were checked,
// whatever happens to the file on disk meanwhile.
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"

// A library that cannot be loaded; the message holds the loader's reason.
QX_EXCEPTION(EDynLibError, Exception);

class TDynamicLibrary {
 public:
  TDynamicLibrary() = default;
  ~TDynamicLibrary() { Unload(); }
  TDynamicLibrary(TDynamicLibrary&& other) noexcept;
  TDynamicLibrary& operator=(TDynamicLibrary&& other) noexcept;
  TDynamicLibrary(const TDynamicLibrary&) = delete;
  TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

  // Both raise EDynLibError with the loader's reason. `name` names the memory file (it
  // shows in /proc/self/maps as "/memfd:<name>").
  static TDynamicLibrary Load(const std::string& path);
  static TDynamicLibrary LoadFromBytes(std::string_view bytes, const std::string& name);

  bool Loaded() const { return handle_ != nullptr; }
  // The symbol's address; nullptr when the library does not export it.
  void* Symbol(const char* name) const;
  template <class T>
  T Function(const char* name) const {
    return reinterpret_cast<T>(Symbol(name));
  }
  // Unloads now (the destructor does it otherwise); false, with the loader's reason in
  // UnloadError, when the loader refused.
  bool Unload();
  const std::string& UnloadError() const { return unloadError_; }

 private:
  explicit TDynamicLibrary(void* handle, int memoryFile = -1) : handle_(handle), memoryFile_(memoryFile) {}
  void* handle_ = nullptr;
  // A library from bytes keeps its memory file open while it is loaded, so that no other
  // memory file gets its /proc/self/fd path, under which the loader knows it.
  int memoryFile_ = -1;
  std::string unloadError_;
};

// A library named in Windows form as the loader finds it: mapped through ToLocalPath, a
// ".dll" (any case) naming the ".so" beside it.
std::string LibraryFilePath(std::string_view path);

// True when a memory file of this name is mapped into the process (a library loaded
// from bytes and not yet unloaded).
bool MemoryFileMapped(std::string_view name);
