// Any bytes through both directions: the translator never fails on any input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/Translator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto translator = GbBig5Translator::Acquire();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  translator->Big5ToGb(translator->GbToBig5(text));
  translator->GbToBig5(translator->Big5ToGb(text));
  return 0;
}
