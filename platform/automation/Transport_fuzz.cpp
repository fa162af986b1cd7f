// Feeds arbitrary bytes to the server's frame handling, frame by frame, as one
// connection would deliver them: a length header, then that many payload bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/automation/Automation.h"
#include "platform/automation/Transport.h"

namespace {

// Gives decoded requests something to reach: a plain result, changed arguments, a failure and a
// property. One object serves the whole input, so a value put by one frame can be read by a later
// one.
class TTarget : public TAutoObject {
 public:
  TTarget() {
    DefineMethod("Echo", [](std::vector<Variant>& args) { return args.empty() ? Variant() : args[0]; });
    DefineMethod("Swap", [](std::vector<Variant>& args) {
      if (args.size() >= 2) std::swap(args[0], args[1]);
      return Variant(static_cast<int>(args.size()));
    });
    DefineMethod("Fail", [](std::vector<Variant>&) -> Variant { throw EConvertError("failed"); });
    DefineProperty("Value", [this] { return value_; }, [this](const Variant& v) { value_ = v; });
  }

 private:
  Variant value_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TTarget target;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (input.size() >= 4) {
    // Little-endian, so bytes 02 01 00 00 give 2 + 256 = 258. The casts through unsigned char keep
    // bytes above 127 from being sign-extended.
    const std::uint32_t length = static_cast<std::uint32_t>(static_cast<unsigned char>(input[0])) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(input[1])) << 8 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(input[2])) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(input[3])) << 24;
    input.remove_prefix(4);
    if (length > kMaxFrameSize || length > input.size()) break;  // the server would close here
    try {
      // A failing call such as "Fail" comes back as a reply, so just malformed frames are caught
      // here. Another exception escapes and stops the fuzzer as a finding.
      HandleRequestFrame(target, input.substr(0, length));
    } catch (const EFrameError&) {
      break;
    }
    input.remove_prefix(length);
  }
  return 0;
}
