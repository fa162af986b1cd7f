/*
 * Converts text between GB and Big5 by calling member functions of a shared translator object
 * through stored pointers. The constructor binds them, both conversions go through Call, and the
 * destructor lets go.
 */
#include "foundation/TranslatorU.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/Translator.h"

QX_PUBLISHED(TTranslator) {}

TTranslator::TTranslator() { LoadLibraryFunctions(); }

TTranslator::~TTranslator() { UnloadLibrary(); }

void TTranslator::LoadLibraryFunctions() {
  if (library_) return;
  try {
    library_ = GbBig5Translator::Acquire();
  } catch (const ETranslatorLoad& e) {
    // Leaves the constructor, so the destructor does not run; library_ is still empty and nothing
    // needs releasing.
    throw Exception(Format("Load Library %s Error!", {e.Name}));
  }
  // In process both functions are always there, so the missing-function failure of a
  // loaded library cannot occur.
  GBtoBIG5_ = &GbBig5Translator::GbToBig5;
  BIG5toGB_ = &GbBig5Translator::Big5ToGb;
}

void TTranslator::UnloadLibrary() {
  GBtoBIG5_ = nullptr;
  BIG5toGB_ = nullptr;
  library_.reset();
}

std::string TTranslator::Call(TConvertFunction function, std::string_view s) const {
  // Checked first, since calling through a null member pointer is undefined.
  if (!library_ || !function) return std::string(s);
  return ((*library_).*function)(s);
}

std::string TTranslator::Big5ToGB(std::string_view s) const { return Call(BIG5toGB_, s); }

std::string TTranslator::GBToBig5(std::string_view s) const { return Call(GBtoBIG5_, s); }
