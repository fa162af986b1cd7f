// A library in the place of a server-side controller library that exports no controller.
#include <stdlib.h>

namespace {
__attribute__((constructor)) void TellLoaded() { ::setenv("QX_SVRNOEXPORT_LOADED", "1", 1); }
}  // namespace

extern "C" __attribute__((visibility("default"))) int GetSomethingElse() { return 1; }
