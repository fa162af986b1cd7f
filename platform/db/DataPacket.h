#pragma once
// The data packet a provider delivers: a Variant array of three elements,
//   [0] field names  1-D array of 8-bit texts
//   [1] field types  1-D array of Integers (TFieldType)
//   [2] rows         1-D array of rows; each row a 1-D array with one value per field
// (all low bounds 0). Null is a missing value. The builder and the reader are used by
// both ends, so the shape is checked in one place.
#include <string>
#include <vector>

#include "platform/db/DB.h"  // EDatabaseError, TFieldType
#include "platform/rtl/Variant.h"

class TDataPacketBuilder {
 public:
  void AddField(std::string name, TFieldType type);
  int FieldCount() const { return static_cast<int>(names_.size()); }
  // EDatabaseError when the row does not have one value per field.
  void AddRow(std::vector<Variant> values);
  Variant Build();  // the packet; the builder is empty afterwards

 private:
  std::vector<std::string> names_;
  std::vector<TFieldType> types_;
  std::vector<Variant> rows_;
};

// Reads a packet without copying it; EDatabaseError "Invalid data packet: ..." when
// the Variant does not have the shape above.
class TDataPacketReader {
 public:
  explicit TDataPacketReader(Variant packet);
  int FieldCount() const { return fieldCount_; }
  std::string FieldName(int field) const;
  TFieldType FieldType(int field) const;
  int RowCount() const { return rowCount_; }
  const Variant& Value(int row, int field) const;

 private:
  Variant packet_;
  int fieldCount_ = 0;
  int rowCount_ = 0;
};
