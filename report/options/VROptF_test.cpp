// The document option form: print settings of the demo's document types, the program's
// defaults, footer and sign-off schemes and their hand-over to a voucher layout.
#include "report/options/VROptF.h"

#include <gtest/gtest.h>

#include "foundation/LibStrsDate.h"
#include "platform/text/Gb.h"
#include "platform/ui/Messages.h"
#include "report/options/VROpt_testsupport.h"

namespace {

using Log = std::vector<std::string>;

class VROptTest : public VROptFormTest {
 protected:
  TfrmQxtVOTest* Form() { return VoucherForm<TfrmQxtVOTest>(); }
};

// The page as the user sees it: each scheme's code and whether its group is on, the
// every-page switches, the totals switch (ticked, enabled), whether the format may change.
std::string PageState(const TfrmQxtVOTest& f) {
  auto yn = [](bool on) { return on ? std::string("Y") : std::string("N"); };
  // Codes appear as they stand: "note F01N" is footer F01 loaded with its group off, "note N" is
  // no code with the group off. In "every NY" the notes are off and the sign-off is on; "totals
  // NY" is unticked but enabled.
  return "note " + f.edtNoteID->GetText() + yn(f.grpNote->Enabled()) + " sign " + f.edtSignInID->GetText() +
         yn(f.grpSignIn->Enabled()) + " every " + yn(f.chkNoteEPPrint->Checked()) +
         yn(f.chkSignInEPPrint->Checked()) + " totals " + yn(f.chkTotalPrint->Checked()) +
         yn(f.chkTotalPrint->Enabled()) + " format " + yn(f.cboFormStyleName->Enabled());
}

TEST_F(VROptTest, DocumentTypesGiveTheirSettings) {
  struct Case {
    const char* type;
    const char* state;
    const char* voucher;
  } cases[] = {
      {"E101", "note F01Y sign S01Y every NN totals YY format Y", "叫修报价单"},
      // No schemes of its own: the program's defaults, on by their switches.
      {"E102", "note F01Y sign S01Y every NN totals NY format Y", "保内叫修报价单"},
      {"E103", "note F02Y sign QUORVNY every YY totals YY format N", "叫修报价单"},
      // A footer whose switch is empty is loaded but off; totals print unless "N".
      {"E104", "note F01N sign S02Y every NY totals YY format Y", "返厂维修报价单"},
  };
  TfrmQxtVOTest* form = Form();
  // One form takes all four types in turn, so each load also has to undo the one before: E104
  // expects "every NY" right after E103 has set both switches.
  for (const Case& c : cases) {
    Variant row;
    form->LoadDocTypeSettings(c.type, true, row);
    ASSERT_TRUE(row.IsArray()) << c.type;
    EXPECT_EQ(PageState(*form), c.state) << c.type;
    EXPECT_EQ(form->VoucherName, Gb(c.voucher)) << c.type;
    EXPECT_EQ(form->DocType, c.type);
  }
  EXPECT_EQ(dialogs_.Count(), 0);
  Variant row;
  form->LoadDocTypeSettings("E101", true, row);
  EXPECT_EQ(form->edtNote1->GetText(), "本报价单有效期为三十天。"_gb);
  EXPECT_EQ(form->edtSignIn3->GetText(), "制单："_gb);
  form->LoadDocTypeSettings("E104", true, row);
  EXPECT_EQ(form->edtNote1->GetText(), "本报价单有效期为三十天。"_gb);
  // E104 has footer F01 like E101, but switched off: the text is loaded, while the code field
  // turns grey and the line and button are disabled. Sign-off S02 is on, so its field keeps the
  // window colour.
  EXPECT_EQ(form->edtNoteID->Color(), clBtnFace);
  EXPECT_FALSE(form->edtNote1->Enabled());
  EXPECT_FALSE(form->btnNote->Enabled());
  EXPECT_EQ(form->edtSignInID->Color(), clWindow);
}

TEST_F(VROptTest, WithoutProgramDefaultsTheTypeSwitchDecides) {
  Sql("DELETE FROM CMSMT WHERE MT001 = 'QXTR17'");
  // The third value, E1, matches the test form's DocTypeKind, so the load finds E105 instead of
  // reporting it as it does E201.
  Sql("INSERT INTO CMSMQ (MQ001, MQ002, MQ003, MQ004, MQ005, MQ006, MQ007) VALUES ('E105', 'x', 'E1', '', '', '', '')");
  TfrmQxtVOTest* form = Form();
  Variant row;
  form->LoadDocTypeSettings("E102", true, row);  // switches "N"
  EXPECT_EQ(PageState(*form), "note N sign N every NN totals NY format Y");
  form->LoadDocTypeSettings("E105", true, row);  // switches ""
  // Empty switches leave both groups on here, whereas E104, which has a footer code of its own,
  // gets its footer group turned off by an empty switch.
  EXPECT_EQ(PageState(*form), "note Y sign Y every NN totals YY format Y");
}

TEST_F(VROptTest, UnknownTypeIsReportedAndLeavesTheRowUnassigned) {
  TfrmQxtVOTest* form = Form();
  // A value set beforehand shows that the failed load empties the row rather than leaving it as it
  // was.
  Variant row("kept");
  form->LoadDocTypeSettings("E201", true, row);  // another category
  EXPECT_TRUE(row.IsEmpty());
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Text, "找不到此单别的打印设置!"_gb);
  // E201 does exist: the category condition alone hid it, and HostCall lifts that condition, so
  // the same code now gives a row.
  form->HostCall = true;  // a host command asks without the category
  form->LoadDocTypeSettings("E201", true, row);
  EXPECT_TRUE(row.IsArray());
}

TEST_F(VROptTest, EmptyTypeTakesTheProgramDefaults) {
  TfrmQxtVOTest* form = Form();
  // Ticked first, so that "every NN" below proves that the load resets it.
  form->chkNoteEPPrint->SetChecked(true);
  Variant row;
  form->LoadDocTypeSettings("", true, row);
  ASSERT_TRUE(row.IsArray());
  EXPECT_EQ(VarToStr(row[0]), "F01");
  EXPECT_EQ(PageState(*form), "note F01Y sign S01Y every NN totals NY format Y");
  Sql("DELETE FROM CMSMT WHERE MT001 = 'QXTR17'");
  form->LoadDocTypeSettings("", true, row);
  // With neither a type nor defaults the row comes back as a string, not empty as for an unknown
  // type, so a caller has to check IsArray() before using it as a settings row.
  EXPECT_TRUE(row.IsStr());
  EXPECT_EQ(PageState(*form), "note Y sign Y every NN totals NY format Y");
}

TEST_F(VROptTest, StyleOfTheTypeElseTheProgramDefault) {
  Sql("UPDATE CMSMT SET MT014 = 'Wide' WHERE MT001 = 'QXTR17'");
  TfrmQxtVOTest* form = Form();
  // A style counts only if the combo lists it. "Missing" is not listed, so the first load falls
  // back to "Wide" from MT014; "Standard" is listed and wins over "Wide" in the second.
  for (const char* style : {"Standard", "Wide"}) form->cboFormStyleName->Items()->Add(style);
  Variant row;
  Sql("UPDATE CMSMQ SET MQ012 = 'Missing' WHERE MQ001 = 'E101'");
  form->LoadDocTypeSettings("E101", false, row);
  EXPECT_EQ(form->cboFormStyleName->GetText(), "Wide");
  Sql("UPDATE CMSMQ SET MQ012 = 'Standard' WHERE MQ001 = 'E101'");
  form->LoadDocTypeSettings("E101", false, row);
  EXPECT_EQ(form->cboFormStyleName->GetText(), "Standard");
}

TEST_F(VROptTest, MissingSchemesAreReportedOnlyWhenAsked) {
  TfrmQxtVOTest* form = Form();
  // Old text makes the clearing visible. With false, an unknown code clears the line, says nothing
  // and still counts as success; with true it is reported and gives false.
  form->edtNote1->SetText("old");
  EXPECT_TRUE(form->LoadNoteScheme("ZZ", false));
  EXPECT_EQ(form->edtNote1->GetText(), "");
  EXPECT_EQ(dialogs_.Count(), 0);
  EXPECT_FALSE(form->LoadNoteScheme("ZZ", true));
  EXPECT_EQ(dialogs_.Last().Text, "页脚信息 不存在, 请重新输入!"_gb);
  EXPECT_FALSE(form->LoadSignOffScheme("ZZ", true));
  EXPECT_EQ(dialogs_.Last().Text, "签核信息 不存在, 请重新输入!"_gb);
  EXPECT_TRUE(form->LoadSignOffScheme("S02", true));
  EXPECT_EQ(form->edtSignInID->GetText(), "S02");
  EXPECT_EQ(form->edtSignIn1->GetText(), "厂长："_gb);
}

TEST_F(VROptTest, LeavingASchemeCodeThatDoesNotExistKeepsTheFocus) {
  TfrmQxtVOTest* form = Form();
  form->Show();
  form->pgOption->SetActivePage(form->tsOption2);
  form->edtNoteID->SetFocus();
  form->edtNoteID->SetText("ZZ");
  // Leaving the field triggers the check. One dialog in total means that putting the focus back
  // does not raise a second.
  form->edtNote1->SetFocus();
  EXPECT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(form->ActiveControl(), form->edtNoteID);
  form->edtNoteID->SetText("F02");
  form->edtNote1->SetFocus();
  EXPECT_EQ(form->edtNote2->GetText(), "报价含税，不含运费。"_gb);
  EXPECT_EQ(dialogs_.Count(), 1);
}

TEST_F(VROptTest, HostPrintOfAnUnknownTypeCreatesNoFormat) {
  TfrmQxtVOTest* form = Form();
  EXPECT_FALSE(form->PrintDocuments(Variant::Of({"E999", ""}), false));
  EXPECT_FALSE(form->ExportPictures(Variant::Of({"E999", ""}), 1, 96, "p", ""));
  // The fake logs nothing when constructed but "Destroyed" when freed, so an empty log also rules
  // out a format that was created and dropped again.
  EXPECT_TRUE(FakeFormat().Log.empty());
  EXPECT_TRUE(form->HostCall);
  EXPECT_TRUE(form->HostExport);
}

TEST_F(VROptTest, VoucherLayoutGetsThePageSettings) {
  TfrmQxtVOTest* form = Form();
  const std::string today = DateToYMDStr(Date());
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E103", ""}), true));
  const Log& log = FakeFormat().Log;
  auto from = std::find(log.begin(), log.end(), "SetDocType E103");
  ASSERT_NE(from, log.end());
  // Ten entries in a fixed order from SetDocType on; whatever was logged before is skipped. E103
  // signs through QUORVN, so the layout is told to request the sign-off data and gets three empty
  // sign-off lines, "||". The third note line is empty too, hence its trailing bar.
  EXPECT_EQ(Log(from, from + 10),
            (Log{"SetDocType E103", "SetQuorvaneSignOff 1", "RequestSignOffData QXTR17 DEMO",
                 "SetHeaderText 0 " + "叫修报价单"_gb, "SetHeaderText 1 " + today, "SetSignOffEveryPage 1",
                 "SetNotesEveryPage 1", "SetTotalsEveryPage 1",
                 "SetNoteLines " + "本报价单经电子签核后生效。"_gb + "|" + "报价含税，不含运费。"_gb + "|",
                 "SetSignOffLines ||"}));

  FakeFormat().Log.clear();
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  EXPECT_NE(std::find(log.begin(), log.end(), "SetQuorvaneSignOff 0"), log.end());
  // rfind with position 0 is a starts-with test: E101 uses S01, so no entry may request sign-off
  // data.
  for (const std::string& entry : log) EXPECT_NE(entry.rfind("RequestSignOffData", 0), 0u);
}

TEST_F(VROptTest, SystemPagePlacesItsControls) {
  TfrmQxtVOTest* form = Form();
  form->tsOption2Show(form->tsOption2);
  EXPECT_EQ(form->lblToday->Top(), 12);
  EXPECT_EQ(form->lblToday->Left(), 4);
  EXPECT_EQ(form->edPrintDate->Width(), 85);
  EXPECT_EQ(form->cboDateType->Left(), 440);
  EXPECT_EQ(form->btnPrintDate->F2Control(), form->edPrintDate);
  EXPECT_GE(form->Width(), 708);
  EXPECT_EQ(form->edtNote1->MaxLength(), 255);
  EXPECT_FALSE(form->chkTotalPrint->Enabled());
}

TEST_F(VROptTest, SchemeLookupsFillCodeAndLines) {
  TfrmQxtVOTest* form = Form();
  // Rows count from 0 and are queued before the lookup runs: row 1 of F01 and F02 is F02, and row
  // 2 of the three sign-offs is S02.
  lookup_->PushRows({1});  // the footers F01, F02
  form->F2Lookup(VK_F2, form->edtNoteID);
  EXPECT_EQ(form->edtNoteID->GetText(), "F02");
  EXPECT_EQ(form->EnteredSchemeCode, "F02");
  EXPECT_EQ(form->edtNote1->GetText(), "本报价单经电子签核后生效。"_gb);
  EXPECT_EQ(form->edtNote3->GetText(), "");
  lookup_->PushRows({2});  // the sign-offs QUORVN, S01, S02
  form->F2Lookup(VK_F2, form->edtSignInID);
  EXPECT_EQ(form->edtSignInID->GetText(), "S02");
  EXPECT_EQ(form->edtSignIn2->GetText(), "品保："_gb);
  lookup_->PushCancel();
  form->F2Lookup(VK_F2, form->edtSignInID);
  EXPECT_EQ(form->edtSignInID->GetText(), "S02");
}

}  // namespace
