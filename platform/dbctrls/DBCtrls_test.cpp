/*
 * Loads a small form from text and checks that its data-aware controls are wired as the text says.
 * The form links an edit to a data source and that to a client data set, so the tests can follow a
 * field from the packet to the edit. They also cover writing the form back to text and freeing the
 * source under a living edit.
 */
#include "platform/dbctrls/DBCtrls.h"

#include <gtest/gtest.h>

#include "platform/classes/FindComponent_testsupport.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/dbctrls/DBEdit.h"
#include "platform/ui/Forms.h"

namespace {

// The data-aware controls as forms hold them: a navigator with its hints and an edit
// bound to a field through a data source.
const char kDataForm[] =
    "object frmData: TForm\n"
    "  object cdsMain: TClientDataSet\n"
    "  end\n"
    "  object dsMain: TDataSource\n"
    "    DataSet = cdsMain\n"
    "  end\n"
    "  object navData: TDBNavigator\n"
    "    Hints.Strings = (\n"
    "      'First'\n"
    "      'Prior')\n"
    "  end\n"
    "  object edtName: TDBEdit\n"
    "    DataField = 'TA001'\n"
    "    DataSource = dsMain\n"
    "  end\n"
    "end\n";

TForm* ReadDataForm(const std::string& text) {
  auto* form = CreateForm<TForm>(nullptr);
  ReadComponentText(form, text);
  return form;
}

void CheckDataForm(TForm* form) {
  EXPECT_EQ(FindOwned<TDBNavigator>(form, "navData")->Hints()->Strings(1), "Prior");
  auto* edit = FindOwned<TDBEdit>(form, "edtName");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->DataSource(), FindOwned<TDataSource>(form, "dsMain"));
  EXPECT_EQ(edit->DataField(), "TA001");
}

TEST(DataAwareControlsTest, FormTextBindsThemAndReadsBackTheSame) {
  TForm* first = ReadDataForm(kDataForm);
  CheckDataForm(first);
  // The first form is freed before its text is read again, so the second check can rest only on
  // what the text carries.
  std::string text = WriteComponentText(first);
  first->Free();
  TForm* second = ReadDataForm(text);
  CheckDataForm(second);
  second->Free();
}

TEST(DataAwareControlsTest, EditFindsItsFieldAndForgetsAFreedSource) {
  TForm* form = ReadDataForm(kDataForm);
  auto* data = FindOwned<TClientDataSet>(form, "cdsMain");
  TDataPacketBuilder packet;
  packet.AddField("TA001", ftString);
  packet.AddRow({Variant("A1")});
  // The edit was bound before the data set had any fields; it finds TA001 now because Field()
  // looks the name up at each call.
  data->SetData(packet.Build());
  auto* edit = FindOwned<TDBEdit>(form, "edtName");
  ASSERT_NE(edit->Field(), nullptr);
  EXPECT_EQ(edit->Field()->AsString(), "A1");
  edit->SetDataField("NOSUCH");
  EXPECT_EQ(edit->Field(), nullptr);
  // Deleted while the form and the edit live on: the edit's reference must turn null by itself,
  // and Field() with it.
  delete FindOwned<TDataSource>(form, "dsMain");
  EXPECT_EQ(edit->DataSource(), nullptr);
  EXPECT_EQ(edit->Field(), nullptr);
  form->Free();
}

TEST(DataAwareControlsTest, PropertiesHaveTheirTypeNames) {
  EXPECT_EQ(GetPropInfo(FindClass("TDBNavigator"), "Hints")->TypeName(), "TStrings");
  EXPECT_EQ(GetPropInfo(FindClass("TDBEdit"), "DataSource")->TypeName(), "TDataSource");
}

}  // namespace
