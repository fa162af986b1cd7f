// A server-side controller library for the tests: its message echoes the job array it
// ran ("<count>|<element>|…"); the job "FAIL" fails with an error text of its own. Its
// loading is told by the setting QX_SVRECHO_LOADED, so a test sees whether it ever ran.
#include <stdlib.h>

#include <new>
#include <string>

#include "platform/automation/VariantCodec.h"
#include "platform/text/CodePage.h"
#include "report/options/SvrController.h"

namespace {

struct TEcho : QxSvrController {
  std::string Error;
  std::u16string Message;
};

std::string ElementText(const Variant& value) {
  if (!value.IsArray()) return VarToStr(value);
  std::string text = "[";
  for (int i = value.LowBound(); i <= value.HighBound(); ++i) text += (i > value.LowBound() ? "," : "") + ElementText(value[i]);
  return text + "]";
}

int32_t Run(QxSvrController* self, const uint8_t* job, size_t size, const char** errorText) {
  auto* echo = static_cast<TEcho*>(self);
  try {
    Variant array = DecodeVariant(std::string_view(reinterpret_cast<const char*>(job), size));
    std::string text = std::to_string(array.HighBound() - array.LowBound() + 1);
    for (int i = array.LowBound(); i <= array.HighBound(); ++i) text += "|" + ElementText(array[i]);
    echo->Message = AnsiToWide(text);
    if (VarToStr(array[0]) != "FAIL") return 0;
    echo->Error = "the job failed on purpose";
  } catch (const std::exception& failure) {
    echo->Error = failure.what();
  }
  *errorText = echo->Error.c_str();
  return 1;
}

const uint16_t* Message(QxSvrController* self, size_t* length) {
  auto* echo = static_cast<TEcho*>(self);
  *length = echo->Message.size();
  return reinterpret_cast<const uint16_t*>(echo->Message.data());
}

void Destroy(QxSvrController* self) { delete static_cast<TEcho*>(self); }

__attribute__((constructor)) void TellLoaded() { ::setenv("QX_SVRECHO_LOADED", "1", 1); }

}  // namespace

extern "C" __attribute__((visibility("default"))) QxSvrController* GetSvrController() {
  auto* echo = new (std::nothrow) TEcho();
  if (!echo) return nullptr;
  echo->version = QX_SVR_CONTROLLER_VERSION;
  echo->run = &Run;
  echo->message = &Message;
  echo->destroy = &Destroy;
  return echo;
}
