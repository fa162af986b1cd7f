// Expressions from the fuzzer parsed and evaluated over a small data set: anything may
// be refused with EQRExprError, nothing may crash or raise anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/classes/Strings.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/qrep/QRExpr.h"

namespace {

// Holds a two-row data set with a null QTY, a negative PRICE and a two-byte text, plus a report
// function that refers to itself, so that inputs can reach those cases by name.
struct TFixture {
  TFixture() {
    TDataPacketBuilder b;
    b.AddField("TA001", ftString);
    b.AddField("QTY", ftInteger);
    b.AddField("PRICE", ftFloat);
    b.AddRow({Variant("E101"), Variant(3), Variant(2.5)});
    b.AddRow({Variant("\xD2\xBB"), Variant::Null(), Variant(-1.0)});
    data->SetName("ClientDataSet1");
    data->SetData(b.Build());
    functions.Add("TWICE=QTY*2");
    functions.Add("SELF=SELF");
    evaluator.AddDataSet(data);
    evaluator.SetFunctions(&functions);
    evaluator.DefineValue("PAGENUMBER", [] { return Variant(1); });
  }
  TComponent owner{nullptr};
  TClientDataSet* data = new TClientDataSet(&owner);
  TStringList functions;
  TQREvaluator evaluator;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // Built on the first call and kept for the life of the process, so each input costs only a parse
  // and a walk over two rows.
  static TFixture* fixture = new TFixture;
  TQREvaluator& ev = fixture->evaluator;
  try {
    ev.Prepare(std::string_view(reinterpret_cast<const char*>(bytes), size));
    for (fixture->data->First(); !fixture->data->Eof(); fixture->data->Next()) {
      ev.UpdateAggregates();
      (void)ev.Text();
    }
  } catch (const EQRExprError&) {
  }
  // Runs after a refused expression too, so the next input does not start with this one still
  // prepared.
  ev.Unprepare();
  return 0;
}
