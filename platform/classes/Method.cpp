// Signature checks of method values.
#include "platform/classes/Method.h"

#include "platform/classes/Errors.h"

// Throws EInvalidCast when a method's recorded type_info differs from the event's, while an empty
// method passes before Signature is read.
void CheckMethodSignature(const TMethod& method, const std::type_info& signature) {
  if (method.Code != nullptr && *method.Code->Signature != signature)
    throw EInvalidCast("Method does not fit the event's parameters");
}
