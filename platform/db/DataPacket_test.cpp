/*
 * Takes packets from TDataPacketBuilder through to TDataPacketReader and checks what each side
 * refuses. SchemePacket supplies one well-formed packet of three fields and two rows. The first
 * tests read it back and cover packets without fields or rows, and the later ones expect
 * EDatabaseError for bad input.
 */
#include "platform/db/DataPacket.h"

#include <gtest/gtest.h>

namespace {

Variant SchemePacket() {
  TDataPacketBuilder b;
  b.AddField("NCONDITION", ftString);
  b.AddField("CREATE_DATE", ftString);
  b.AddField("COUNT", ftInteger);
  b.AddRow({Variant("\xB7\xBD\xB0\xB8"), Variant("20240105"), Variant(3)});
  b.AddRow({Variant("B"), Variant::Null(), Variant(4)});
  return b.Build();
}

TEST(DataPacket, BuiltPacketReadsBack) {
  TDataPacketReader r(SchemePacket());
  ASSERT_EQ(r.FieldCount(), 3);
  EXPECT_EQ(r.FieldName(0), "NCONDITION");
  EXPECT_EQ(r.FieldType(2), ftInteger);
  ASSERT_EQ(r.RowCount(), 2);
  EXPECT_EQ(r.Value(0, 0).AsString(), "\xB7\xBD\xB0\xB8");
  EXPECT_TRUE(r.Value(1, 1).IsNull());
  EXPECT_EQ(r.Value(1, 2).AsInteger(), 4);
}

TEST(DataPacket, EmptyPacketsAreValid) {
  // One builder is built twice: the first packet has no fields, and the second carries the field
  // added in between.
  TDataPacketBuilder b;
  TDataPacketReader none(b.Build());
  EXPECT_EQ(none.FieldCount(), 0);
  b.AddField("TA001", ftString);
  TDataPacketReader noRows(b.Build());
  EXPECT_EQ(noRows.FieldCount(), 1);
  EXPECT_EQ(noRows.RowCount(), 0);
}

TEST(DataPacket, BuilderRefusesRowsOfTheWrongWidth) {
  TDataPacketBuilder b;
  b.AddField("A", ftString);
  EXPECT_THROW(b.AddRow({}), EDatabaseError);
  EXPECT_THROW(b.AddRow({Variant(1), Variant(2)}), EDatabaseError);
}

// A packet is an array of field names, field types and rows, in that order. Each case spoils one
// part of a good packet, such as two types for three fields, or a second row with one value.
TEST(DataPacket, ReaderRefusesMisshapenPackets) {
  auto with = [](int index, Variant part) {
    Variant p = SchemePacket();
    p[index] = std::move(part);
    return p;
  };
  Variant shortRow = SchemePacket();
  shortRow[2][1] = VarArrayOf({Variant("B")});
  Variant wideName = SchemePacket();
  wideName[0][0] = Variant(u"NCONDITION");
  const Variant cases[] = {Variant(),
                           Variant("packet"),
                           VarArrayOf({Variant(), Variant()}),
                           with(0, Variant("NCONDITION")),
                           with(1, VarArrayOf({1, 1})),
                           with(1, VarArrayOf({1, 1, Variant("x")})),
                           with(2, Variant::Null()),
                           shortRow,
                           wideName};
  for (const Variant& packet : cases) EXPECT_THROW(TDataPacketReader{packet}, EDatabaseError);
}

}  // namespace
