// Library QXTR17C, the repair-call quotation plug-in. Its start-up registers the report's
// classes and sets both class references, so the host's first GetController finds them.
#include <memory>

#include "platform/graphics/Fonts.h"
#include "platform/graphics/TextMetrics.h"
#include "plugin/DLLVRCtrller.h"
#include "reports/qxtr17/Qxtr17OptF.h"
#include "reports/qxtr17/Qxtr17Reg.h"

__attribute__((constructor)) static void StartQxtr17Library() {
  RegisterQxtr17Classes();
  RegisterVRController();
  frmVRBaseOptClass = TfrmQxtr17::StaticClass();
  SetIsLibrary(true);
  try {
    // Layouts measure their texts with the fonts the pages are drawn in.
    SetTextMetrics(std::make_shared<TFontTextMetrics>());
  } catch (const Exception&) {
    // Without the fonts the fixed metrics stay; drawing then reports the missing font.
  }
}
