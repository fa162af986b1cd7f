/*
 * Builds and checks the nested array in which rows travel between provider and data set. The
 * builder gathers names, types and rows and assembles them in Build; the reader checks the whole
 * shape once in its constructor, so its accessors index without checking again. Both rely on the
 * same three positions and on lists that count from 0.
 */
#include "platform/db/DataPacket.h"

namespace {

enum : int { kNames = 0, kTypes = 1, kRows = 2 };

// The low bound has to be 0 because Length adds 1 to the high bound: bounds 0 to 2 give 3, and an
// empty list, 0 to -1, gives 0.
bool IsList(const Variant& v) { return v.IsArray() && v.DimCount() == 1 && v.LowBound(1) == 0; }
int Length(const Variant& list) { return list.HighBound(1) + 1; }

[[noreturn]] void Invalid(const std::string& why) { throw EDatabaseError("Invalid data packet: " + why); }

template <typename Items, typename F>
Variant ToList(Items& items, F convert) {
  // The size becomes an int before 1 is taken off. For an empty list this gives a high bound of
  // -1, where the unsigned size would wrap round to a huge number.
  Variant list = Variant::CreateArray({0, static_cast<int>(items.size()) - 1});
  for (std::size_t i = 0; i < items.size(); ++i) list[static_cast<int>(i)] = convert(items[i]);
  return list;
}

}  // namespace

void TDataPacketBuilder::AddField(std::string name, TFieldType type) {
  names_.push_back(std::move(name));
  types_.push_back(type);
}

void TDataPacketBuilder::AddRow(std::vector<Variant> values) {
  // Compares with the fields added so far, so all fields have to be added before the first row. A
  // field added later would leave earlier rows too short for the reader.
  if (values.size() != names_.size())
    throw EDatabaseError("Row of " + std::to_string(values.size()) + " values for " + std::to_string(names_.size()) +
                         " fields");
  rows_.push_back(Variant::Of(std::move(values)));
}

Variant TDataPacketBuilder::Build() {
  // Constructed in place: assigning an array searches it for the target first.
  std::vector<Variant> parts;
  parts.reserve(3);
  // The order of the three calls sets the positions, so it must agree with kNames, kTypes and
  // kRows.
  parts.push_back(ToList(names_, [](const std::string& n) { return Variant(n); }));  // kNames
  parts.push_back(ToList(types_, [](TFieldType t) { return Variant(static_cast<int>(t)); }));  // kTypes
  parts.push_back(Variant::Of(std::move(rows_)));  // kRows
  *this = TDataPacketBuilder();
  return Variant::Of(std::move(parts));
}

TDataPacketReader::TDataPacketReader(Variant packet) : packet_(std::move(packet)) {
  // Each check makes the next one possible: the outer length before its elements are taken, and
  // their shape before their lengths are compared.
  if (!IsList(packet_) || Length(packet_) != 3) Invalid("not an array of names, types and rows");
  const Variant& names = packet_[kNames];
  const Variant& types = packet_[kTypes];
  const Variant& rows = packet_[kRows];
  if (!IsList(names) || !IsList(types) || !IsList(rows)) Invalid("names, types and rows must be arrays");
  fieldCount_ = Length(names);
  if (Length(types) != fieldCount_) Invalid("field names and types differ in number");
  for (int f = 0; f < fieldCount_; ++f) {
    if (names[f].VarType() != varString) Invalid("field name " + std::to_string(f) + " is not a text");
    if (types[f].VarType() != varInteger) Invalid("field type " + std::to_string(f) + " is not an integer");
  }
  rowCount_ = Length(rows);
  // No rows at all is valid. A row must have exactly as many values as there are fields, whether
  // or not some are Null.
  for (int r = 0; r < rowCount_; ++r)
    if (!IsList(rows[r]) || Length(rows[r]) != fieldCount_)
      Invalid("row " + std::to_string(r) + " does not hold one value per field");
}

std::string TDataPacketReader::FieldName(int field) const { return packet_[kNames][field].AsString(); }

TFieldType TDataPacketReader::FieldType(int field) const {
  return static_cast<TFieldType>(packet_[kTypes][field].AsInteger());
}

// The reference points into packet_, so use it only while the reader lives.
const Variant& TDataPacketReader::Value(int row, int field) const { return packet_[kRows][row][field]; }
