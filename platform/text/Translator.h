#pragma once
// GB2312/Big5 translation of 8-bit texts: iconv decodes the source code page, OpenCC
// maps the phrases (s2tw for GB2312 to Big5, tw2s back), iconv encodes the result.
// Total on any input: a byte the source code page cannot decode passes through
// unchanged (so does NUL), and a character the target code page lacks becomes '?'.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// A part of the translator could not be loaded: an OpenCC configuration or an iconv
// code page.
class ETranslatorLoad : public std::runtime_error {
 public:
  ETranslatorLoad(std::string name, const std::string& reason)
      : std::runtime_error(name + ": " + reason), Name(std::move(name)) {}
  std::string Name;  // as it was asked for ("s2tw.json", "CP950")
};

class GbBig5Translator {
 public:
  // The process's translator for the configuration folder in force: loaded on the
  // first request and shared while anyone holds it. ETranslatorLoad when OpenCC
  // cannot load a configuration.
  static std::shared_ptr<GbBig5Translator> Acquire();

  GbBig5Translator(const GbBig5Translator&) = delete;
  GbBig5Translator& operator=(const GbBig5Translator&) = delete;
  ~GbBig5Translator();

  std::string GbToBig5(std::string_view gb) const;    // code page 936 → 950
  std::string Big5ToGb(std::string_view big5) const;  // code page 950 → 936

 private:
  struct Impl;
  explicit GbBig5Translator(const std::string& configFolder);
  std::unique_ptr<Impl> impl_;
};

// Folder of the OpenCC configurations (s2tw.json, tw2s.json); '' (the default) lets
// OpenCC find its installed ones. For tests and installations with their own data.
void SetTranslatorConfigFolder(std::string folder);
