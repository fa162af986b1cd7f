#pragma once
// Unit TranslatorU: the GB2312/Big5 conversion library, bound once per translator.
// The library is the platform's in-process translator; it is loaded when the
// translator is created and released when it is destroyed.
#include <memory>
#include <string>
#include <string_view>

#include "platform/classes/Object.h"

class GbBig5Translator;

class TTranslator : public TObject {
  QX_CLASS(TTranslator, TObject)
  // Loads the library; "Load Library <name> Error!" when it cannot be loaded.
  TTranslator();
  ~TTranslator() override;

  std::string Big5ToGB(std::string_view s) const;  // s unchanged when not bound
  std::string GBToBig5(std::string_view s) const;

 private:
  using TConvertFunction = std::string (GbBig5Translator::*)(std::string_view) const;

  void LoadLibraryFunctions();
  void UnloadLibrary();
  std::string Call(TConvertFunction function, std::string_view s) const;

  std::shared_ptr<GbBig5Translator> library_;
  TConvertFunction GBtoBIG5_ = nullptr;
  TConvertFunction BIG5toGB_ = nullptr;
};
