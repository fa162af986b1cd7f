/*
 * Collects items in memory through chained Add calls and turns them into an archive when Write
 * runs; Read returns a file's raw bytes, for serving or signing. libzip is not involved before
 * Write, so a builder can be extended and written again.
 */
#pragma once
// Test support (header only): zip archives made for a test with libzip, including the
// hostile kinds an extraction must refuse.
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class TTestZip {
 public:
  enum TKind { File, Folder, Symlink, Fifo };
  struct TItem {
    std::string Name;
    std::string Bytes;
    TKind Kind = File;
    bool Stored = false;      // kept unpacked, so its bytes can be found in the archive
    bool Encrypted = false;   // AES-256 with a password
  };

  TTestZip& Add(std::string name, std::string bytes, bool stored = false) {
    items_.push_back({std::move(name), std::move(bytes), File, stored, false});
    return *this;
  }
  TTestZip& Add(TItem item) {
    items_.push_back(std::move(item));
    return *this;
  }

  // Writes the archive to `path` (replaced).
  void Write(const std::string& path) const {
    std::remove(path.c_str());
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot make " + path);
    for (const TItem& item : items_) AddItem(zip, item);
    // libzip reads the item buffers and writes the file here, so items_ must stay unchanged since
    // AddItem.
    if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + path + ": " + zip_strerror(zip));
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  static void AddItem(zip_t* zip, const TItem& item) {
    zip_int64_t index;
    if (item.Kind == Folder) {
      index = zip_dir_add(zip, item.Name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // The final 0 leaves the bytes owned by the item; libzip does not free them.
      zip_source_t* source = zip_source_buffer(zip, item.Bytes.data(), item.Bytes.size(), 0);
      // Raw keeps the name's bytes as given, and a repeated name replaces the earlier entry.
      index = zip_file_add(zip, item.Name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
      // libzip takes over the source when the add succeeds; after a failure it is still ours to
      // free.
      if (index < 0) zip_source_free(source);
    }
    if (index < 0) throw std::runtime_error("cannot add " + item.Name + ": " + zip_strerror(zip));
    auto at = static_cast<zip_uint64_t>(index);
    if (item.Stored) zip_set_file_compression(zip, at, ZIP_CM_STORE, 0);
    if (item.Encrypted && zip_file_set_encryption(zip, at, ZIP_EM_AES_256, "secret") != 0)
      throw std::runtime_error("cannot encrypt " + item.Name + ": " + zip_strerror(zip));
    // Unix modes sit in the upper 16 bits of the attributes: a symlink's 0120777 is A1FF hex and
    // is stored as A1FF0000. Files and folders keep libzip's default.
    mode_t mode = item.Kind == Symlink ? S_IFLNK | 0777 : item.Kind == Fifo ? S_IFIFO | 0644 : 0;
    if (mode) zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode) << 16);
  }

  std::vector<TItem> items_;
};
