// Stored scheme rows from the fuzzer, given to the fixture option form's list and then
// loaded into its controls. Only the platform's exceptions may come out, and a row the
// form refuses changes no control.
//
// Input: the field list, the value text, CREATE_DATE and the scheme name, separated by
// NUL bytes; the first byte chooses the company's date layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataPacket.h"
#include "report/options/BaseGeneFixture_testsupport.h"

namespace {

// At most four parts: the last one takes the rest, NUL bytes included.
std::vector<std::string> Parts(std::string_view input) {
  std::vector<std::string> parts;
  while (parts.size() < 3) {
    std::size_t end = input.find('\0');
    if (end == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, end));
    input.remove_prefix(end + 1);
  }
  parts.emplace_back(input);
  parts.resize(4);
  return parts;
}

void List(TfrmQxtFixture& form, const std::vector<std::string>& row) {
  TDataPacketBuilder packet;
  for (const char* name : {"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION", "CREATE_DATE"})
    packet.AddField(name, ftString);
  packet.AddRow({Variant(row[3]), Variant(""), Variant(form.ProgramId), Variant(row[0]), Variant(row[1]),
                 Variant(row[2])});
  form.ClientDataSet1->SetData(packet.Build());
  form.ClientDataSet1->Open();
  form.FillConditionList();
}

void Load(TfrmQxtFixture& form, const std::vector<std::string>& row) {
  const std::string before = FixtureState(form);
  if (!form.LoadCondition(row[0], row[1]) && FixtureState(form) != before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::vector<std::string> row = Parts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  FuzzOnFixture([&](TfrmQxtFixture& form) {
    form.SysInfoCache.SetValues("Sys001", std::to_string(data[0] % 6));
    form.SysInfoCache.SetValues("Sys002", data[0] & 0x80 ? "-" : "/");
    List(form, row);
    Load(form, row);
  });
  return 0;
}
