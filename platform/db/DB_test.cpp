/*
 * Tests the behaviour of data sets through a TClientDataSet that is opened on a packet built in
 * memory, so no server or connection is involved. The fixture loads three rows, and the tests
 * walk, read, edit, locate and index them. Navigation leaves the current row changed, so the tests
 * reposition before they rely on a row. Later tests cover closed sets, text events on fields and
 * references between components.
 */
#include "platform/db/DB.h"

#include <gtest/gtest.h>

#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"

namespace {

// Condition-scheme rows as the scheme provider delivers them, out of key order.
Variant Schemes() {
  TDataPacketBuilder b;
  b.AddField("NCONDITION", ftString);
  b.AddField("CREATOR", ftString);
  b.AddField("PROGRAMME", ftString);
  b.AddField("HITS", ftInteger);
  b.AddField("RATE", ftFloat);
  // Nulls are spread on purpose: "Alpha" has no RATE and the third row has no HITS. Tests of
  // conversion, Locate and sorting count on these places and on this order of the rows.
  b.AddRow({Variant("beta"), Variant("DS"), Variant("QXTR17"), Variant(3), Variant(0.5)});
  b.AddRow({Variant("Alpha"), Variant("DS"), Variant("QXTR17"), Variant(10), Variant::Null()});
  b.AddRow({Variant("\xB7\xBD\xB0\xB8"), Variant("DS"), Variant("QXTR17"), Variant::Null(), Variant(2.25)});
  return b.Build();
}

class DataSetTest : public ::testing::Test {
 protected:
  DataSetTest() {
    cds_->SetName("ClientDataSet1");
    cds_->SetData(Schemes());
  }
  // Collects the names in the present order of the rows. It moves the data set and leaves it at
  // Eof on the last row.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (cds_->First(); !cds_->Eof(); cds_->Next()) names.push_back(cds_->FieldByName("NCONDITION")->AsString());
    return names;
  }
  TComponent owner_{nullptr};
  TClientDataSet* cds_ = new TClientDataSet(&owner_);
};

TEST_F(DataSetTest, WalksTheRowsInOrder) {
  EXPECT_EQ(cds_->RecordCount(), 3);
  EXPECT_TRUE(cds_->Bof());
  EXPECT_EQ(cds_->RecNo(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"beta", "Alpha", "\xB7\xBD\xB0\xB8"}));
  EXPECT_TRUE(cds_->Eof());
  EXPECT_EQ(cds_->RecNo(), 3);  // Next at the end stays on the last row
  cds_->Prior();
  EXPECT_FALSE(cds_->Eof());
  // Eof is a state and not a position behind the rows: Prior goes from row 3 to row 2.
  EXPECT_EQ(cds_->RecNo(), 2);
  cds_->Last();
  EXPECT_TRUE(cds_->Eof());
  // Field names are found whatever their case.
  EXPECT_EQ(cds_->FieldByName("nCondition")->AsString(), "\xB7\xBD\xB0\xB8");
}

TEST_F(DataSetTest, EmptyDataSetIsAtEofAtOnce) {
  TDataPacketBuilder b;
  b.AddField("A", ftString);
  // SetData closes the open set first, so the packet with one field and no rows replaces the old
  // one completely.
  cds_->SetData(b.Build());
  EXPECT_TRUE(cds_->Eof());
  EXPECT_TRUE(cds_->IsEmpty());
  EXPECT_EQ(cds_->RecNo(), 0);
  // Fields exist even without rows and read as Null; record number 0 stands for no current row.
  EXPECT_TRUE(cds_->FieldByName("A")->IsNull());
  EXPECT_THROW(cds_->Edit(), EDatabaseError);
}

TEST_F(DataSetTest, FieldsKnowTheirColumns) {
  ASSERT_EQ(cds_->FieldCount(), 5);
  TField* rate = cds_->Fields()[4];
  EXPECT_EQ(rate->FieldName(), "RATE");
  EXPECT_EQ(rate->DataType(), ftFloat);
  // Until a label is set, the field name serves as one.
  EXPECT_EQ(rate->DisplayLabel(), "RATE");
  rate->SetDisplayLabel("\xB1\xC8\xC2\xCA");
  EXPECT_EQ(rate->DisplayLabel(), "\xB1\xC8\xC2\xCA");
  // FindField answers an unknown name with null, while FieldByName throws and names the data set
  // in its message.
  EXPECT_EQ(cds_->FindField("missing"), nullptr);
  EXPECT_THROW(cds_->Fields()[5], EListError);
  try {
    cds_->FieldByName("TA001");
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "ClientDataSet1: Field 'TA001' not found");
  }
}

TEST_F(DataSetTest, ValuesConvertAndNullReadsAsEmpty) {
  // Moves to the row whose HITS is 10 and whose RATE is Null.
  cds_->Locate("NCONDITION", "Alpha");
  TField* hits = cds_->FieldByName("HITS");
  TField* rate = cds_->FieldByName("RATE");
  EXPECT_EQ(hits->AsInteger(), 10);
  EXPECT_EQ(hits->AsString(), "10");
  EXPECT_EQ(hits->AsFloat(), 10.0);
  EXPECT_TRUE(rate->IsNull());
  EXPECT_EQ(rate->AsString(), "");
  EXPECT_EQ(rate->AsFloat(), 0.0);
  // The typed readers turn Null into an empty text or 0.0; AsVariant and IsNull still tell it from
  // a real value.
  EXPECT_TRUE(rate->AsVariant().IsNull());
  EXPECT_THROW(cds_->FieldByName("NCONDITION")->AsInteger(), EConvertError);
}

TEST_F(DataSetTest, SettingTextOfNumericFieldsConverts) {
  // Empty text means Null for a numeric field but stays an empty text in a string field. "07"
  // keeps its zero, since text fields do not convert.
  struct Case {
    const char* Field;
    const char* Text;
    Variant Expected;
  };
  const Case cases[] = {{"HITS", "12", Variant(12)},
                        {"HITS", "", Variant::Null()},
                        {"RATE", "1.5", Variant(1.5)},
                        {"NCONDITION", "", Variant("")},
                        {"NCONDITION", "07", Variant("07")}};
  for (const Case& c : cases) {
    cds_->Edit();
    cds_->FieldByName(c.Field)->SetAsString(c.Text);
    // Read while the edit is still pending; Cancel then restores the row for the next case.
    EXPECT_TRUE(cds_->FieldByName(c.Field)->Value() == c.Expected) << c.Field << "=" << c.Text;
    cds_->Cancel();
  }
  cds_->Edit();
  EXPECT_THROW(cds_->FieldByName("HITS")->SetAsString("x"), EConvertError);
}

TEST_F(DataSetTest, EditsStayLocalUntilCancelledOrPosted) {
  TField* name = cds_->FieldByName("NCONDITION");
  EXPECT_THROW(name->SetAsString("gamma"), EDatabaseError);  // not in edit state
  cds_->Edit();
  name->SetAsString("gamma");
  EXPECT_EQ(name->AsString(), "gamma");
  cds_->Cancel();
  // The field object stays the same throughout and reads whatever the current row holds, here the
  // value from before the edit.
  EXPECT_EQ(name->AsString(), "beta");
  cds_->Edit();
  name->SetAsString("gamma");
  cds_->Next();  // navigating posts
  EXPECT_EQ(cds_->State(), dsBrowse);
  cds_->First();
  EXPECT_EQ(name->AsString(), "gamma");
  // Next has already posted the change, so the set is browsing again and a second Post has nothing
  // to act on.
  EXPECT_THROW(cds_->Post(), EDatabaseError);
}

TEST_F(DataSetTest, LocateFindsRowsByOneOrMoreFields) {
  struct Case {
    const char* Fields;
    Variant Keys;
    TLocateOptions Options;
    int RecNo;  // 0: not found
  };
  // Without options a text must match whole and in case: "Al" finds "Alpha" only with
  // loPartialKey, "alpha" only with loCaseInsensitive. Spaces around field names are ignored,
  // every listed field must match, and a Null key finds the row whose value is Null.
  const Case cases[] = {
      {"NCONDITION", Variant("Alpha"), {}, 2},
      {"NCONDITION", Variant("alpha"), {}, 0},
      {"NCONDITION", Variant("alpha"), {loCaseInsensitive}, 2},
      {"NCONDITION", Variant("Al"), {}, 0},
      {"NCONDITION", Variant("Al"), {loPartialKey}, 2},
      {"NCONDITION;CREATOR;PROGRAMME", VarArrayOf({"\xB7\xBD\xB0\xB8", "DS", "QXTR17"}), {}, 3},
      {" NCONDITION ; CREATOR ", VarArrayOf({"beta", "XX"}), {}, 0},
      {"HITS", Variant("10"), {}, 2},  // text against a number compares the texts
      {"HITS", Variant(3.0), {}, 1},
      {"HITS", Variant::Null(), {}, 3},
  };
  for (const Case& c : cases) {
    // Starting from the last row shows that the search covers rows before the current one, and
    // that a miss stays on row 3. Where row 3 is itself the expected hit, only the result of
    // Locate tells the two apart.
    cds_->Last();
    EXPECT_EQ(cds_->Locate(c.Fields, c.Keys, c.Options), c.RecNo != 0) << c.Fields << " case " << (&c - cases);
    EXPECT_EQ(cds_->RecNo(), c.RecNo ? c.RecNo : 3) << c.Fields;
  }
  // Two fields need an array of two keys; one plain value is refused. A list that holds only a
  // separator names no field and is refused too.
  EXPECT_THROW(cds_->Locate("NCONDITION;CREATOR", Variant("Alpha")), EDatabaseError);
  EXPECT_THROW(cds_->Locate("NOSUCH", Variant("Alpha")), EDatabaseError);
  EXPECT_THROW(cds_->Locate(";", Variant("Alpha")), EDatabaseError);
}

TEST_F(DataSetTest, IndexOrdersRowsAndFindKeySearchesIt) {
  cds_->IndexDefs().AddIndexDef("Index1", "NCONDITION;CREATOR;PROGRAMME");
  cds_->SetIndexName("Index1");
  // The first bytes decide: 0x41 for "A", 0x62 for "b" and 0xB7 for the third name. They compare
  // as unsigned values, as otherwise 0xB7 would come first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "beta", "\xB7\xBD\xB0\xB8"}));  // by bytes
  EXPECT_TRUE(cds_->FindKey({Variant("beta"), Variant("DS"), Variant("QXTR17")}));
  EXPECT_EQ(cds_->RecNo(), 2);
  // Two keys for an index of three fields are allowed. The second does not match, so the current
  // row stays.
  EXPECT_FALSE(cds_->FindKey({Variant("beta"), Variant("XX")}));
  EXPECT_EQ(cds_->RecNo(), 2);
  EXPECT_THROW(cds_->FindKey({1, 2, 3, 4}), EDatabaseError);
  // A renamed row moves to its new place in the index and stays current.
  cds_->Edit();
  cds_->FieldByName("NCONDITION")->SetAsString("Aaa");
  cds_->Post();
  // "Aaa" sorts before "Alpha" because "a" is less than "l", so the edited row goes from position
  // 2 to 1 and "Alpha" from 1 to 2.
  EXPECT_EQ(cds_->RecNo(), 1);
  EXPECT_EQ(cds_->FieldByName("NCONDITION")->AsString(), "Aaa");
  EXPECT_TRUE(cds_->FindKey({Variant("Alpha")}));
  EXPECT_EQ(cds_->RecNo(), 2);
  cds_->SetIndexFieldNames("HITS");
  // HITS are Null, 3 and 10 in this order. Compared as texts, "10" would come before "3".
  EXPECT_EQ(Names(), (std::vector<std::string>{"\xB7\xBD\xB0\xB8", "Aaa", "Alpha"}));  // Null first, by value
}

TEST_F(DataSetTest, UnknownIndexFailsTheOpenAndLeavesItClosed) {
  cds_->Close();
  // Accepted without complaint because the set is closed; the name is resolved when the next rows
  // are loaded.
  cds_->SetIndexName("Index9");
  EXPECT_THROW(cds_->SetData(Schemes()), EDatabaseError);
  EXPECT_FALSE(cds_->Active());
  // The packet itself is good and only the index fails, yet the whole opening is undone, fields
  // included.
  EXPECT_EQ(cds_->FieldCount(), 0);
  EXPECT_THROW(cds_->FindKey({Variant("x")}), EDatabaseError);
}

TEST_F(DataSetTest, ClosedDataSetRefusesWork) {
  cds_->Close();
  EXPECT_EQ(cds_->State(), dsInactive);
  EXPECT_EQ(cds_->FieldCount(), 0);
  EXPECT_THROW(cds_->First(), EDatabaseError);
  EXPECT_THROW(cds_->Edit(), EDatabaseError);
  EXPECT_THROW(cds_->Locate("A", Variant("x")), EDatabaseError);
  // Closing dropped the packet given by SetData, and no provider name is set to fetch another.
  EXPECT_THROW(cds_->Open(), EDatabaseError);  // nothing to open from
  EXPECT_THROW(cds_->SetData(Variant("no packet")), EDatabaseError);
  EXPECT_FALSE(cds_->Active());
}

// Handlers as a form would publish them.
class TTextHandlers : public TComponent {
 public:
  using TComponent::TComponent;
  // The closing bracket tells the two uses apart: "]" for text to display, ")" for text to edit.
  void GetText(TField* sender, std::string& text, bool displayText) {
    text = "[" + sender->AsString() + (displayText ? "]" : ")");
  }
  void SetText(TField* sender, const std::string& text) { sender->SetAsString("<" + text + ">"); }
};

TEST_F(DataSetTest, TextEventsReplaceTheDefaultConversion) {
  TTextHandlers handlers(nullptr);
  TField* name = cds_->FieldByName("NCONDITION");
  EXPECT_EQ(name->Text(), "beta");
  name->OnGetText = MakeMethod<&TTextHandlers::GetText>(&handlers);
  name->OnSetText = MakeMethod<&TTextHandlers::SetText>(&handlers);
  EXPECT_EQ(name->Text(), "[beta)");
  EXPECT_EQ(name->DisplayText(), "[beta]");
  // The handler writes to the field, which is refused outside the edit state.
  cds_->Edit();
  name->SetText("x");
  // AsString reads the stored value and passes by OnGetText, so the square brackets do not appear.
  EXPECT_EQ(name->AsString(), "<x>");
}

// Deleting a component that others refer to must leave null behind and not a dangling pointer. The
// order goes from the target to the one that refers to it, so each reference is read while its
// holder is alive.
TEST(DataSetLinks, ReferencesClearWhenTheTargetGoes) {
  TComponent owner(nullptr);
  auto* connection = new TSocketConnection(&owner);
  auto* cds = new TClientDataSet(&owner);
  auto* source = new TDataSource(&owner);
  cds->SetRemoteServer(connection);
  source->SetDataSet(cds);
  delete connection;
  EXPECT_EQ(cds->RemoteServer(), nullptr);
  delete cds;
  EXPECT_EQ(source->DataSet(), nullptr);
}

TEST(DataSetLinks, ControlsDisableAndEnableInPairs) {
  TClientDataSet cds(nullptr);
  cds.DisableControls();
  cds.DisableControls();
  cds.EnableControls();
  // Two calls to disable need two to enable; after the first the controls are still disabled.
  EXPECT_TRUE(cds.ControlsDisabled());
  cds.EnableControls();
  // One call more than needed must leave the controls enabled.
  cds.EnableControls();
  EXPECT_FALSE(cds.ControlsDisabled());
}

}  // namespace
