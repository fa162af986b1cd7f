// Form text from the fuzzer read into a fresh tree of test classes. What was read must
// write out as a text that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#define QX_DEFINE_TEST_CLASSES
#include "platform/classes/FormTestClasses_testsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterTestClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TTestForm form(nullptr);
  try {
    ReadComponentText(&form, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EParserError&) {
    return 0;
  } catch (const EReadError&) {
    return 0;
  }
  std::string text = WriteComponentText(&form);
  TTestForm copy(nullptr);
  ReadComponentText(&copy, text);
  if (WriteComponentText(&copy) != text) std::abort();
  return 0;
}
