// The voucher option form's print formats against the demo installation: the format
// list and its filter, the defaults of the program and the user, deleting a format, the
// designer button, the printer and the paper-size message, and the rights.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/qrep/QRPrinters.h"
#include "platform/text/Gb.h"
#include "report/options/UserDefINI.h"
#include "report/options/VROpt_testsupport.h"

namespace {

using Log = std::vector<std::string>;

// Covers the print formats as the user meets them on the option form. Rows for formats and
// defaults are mostly written to the demo database before a form is opened, because the form reads
// them during its initialization; the tests then call the handlers directly and compare the combo,
// the dialogs, the stored rows and the fake format's log.
class VRBaseOptFormatsTest : public VROptFormTest {
 protected:
  TfrmQxtVRTest* Form(const char* user = "DS") { return VoucherForm<TfrmQxtVRTest>(user); }
  // A stored format of the fake format class.
  void StoreFormat(const std::string& name, const std::string& condition = "") {
    // NT001 has to be the name of the form's current format class, otherwise the format is not
    // listed. NT006 holds the condition lines that decide whether the format fits the state of the
    // form.
    Sql("INSERT INTO WARRANT (NT001, NT002, NT003, NT004, NT006) VALUES ('TfrmFakeFormat', '" + name +
        "', '1', 'x', '" + condition + "')");
  }
  static Log Items(const TComboBox& combo) {
    Log items;
    for (int i = 0; i < combo.Items()->Count(); ++i) items.push_back(combo.Items()->Strings(i));
    return items;
  }
  // Reads the database file itself and not the form's list, so a deletion is checked where it has
  // to take effect.
  int StoredRows(const std::string& name) const {
    const Variant params[] = {Variant(name)};
    return static_cast<int>(TSqliteDb(inst_.DatabaseFile).Query("SELECT 1 FROM WARRANT WHERE NT002 = ?", params).size());
  }
};

// ---- the format list ---------------------------------------------------------------------

TEST_F(VRBaseOptFormatsTest, TheListShowsTheStoredFormatsWhoseConditionsMatch) {
  StoreFormat("B");
  // Both lines must hold for the format to be listed, and they do for a fresh form, whose date
  // layout and send type stand at item 0.
  StoreFormat("A", "cboDateType:1=0\r\nrgSendType:2=0");
  StoreFormat("C", "cboDateType:1=1");          // another date layout
  StoreFormat("D", "cboNoSuchControl:1=0");     // a control the form lacks
  StoreFormat("E", "edtFaxEmailData:1=");       // an edit has no state to compare
  // A condition of nothing but blanks and line breaks counts as no condition.
  StoreFormat("F", "  \r\n ");
  Sql("INSERT INTO WARRANT (NT001, NT002, NT003, NT004, NT006) VALUES ('TfrmOther', 'G', '1', 'x', '')");
  TfrmQxtVRTest* form = Form();
  // The names come out sorted although "B" was stored before "A", and the format stored under
  // another class is left out.
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"<New>", "A", "B", "F"}));
  EXPECT_EQ(form->cboFormStyleName->ItemIndex(), -1) << "the program's default format is empty";

  form->cboFormStyleName->SetItemIndex(2);
  // Layout 1 excludes "A" and admits "C". Opening the drop-down rebuilds the list, so a changed
  // condition takes effect without any other step.
  form->cboDateType->SetItemIndex(1);
  form->cboFormStyleNameDropDown(form->cboFormStyleName);
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"<New>", "B", "C", "F"}));
  EXPECT_EQ(form->cboFormStyleName->GetText(), "B") << "the choice stays where it is listed";

  form->cboFormStyleName->SetItemIndex(2);  // C
  // Without "<New>" the items move up by one, from index 2 to 1 for "C". The selection is
  // therefore restored by text and not by index.
  form->cboFormStyleName->SetEnabled(false);
  form->RefreshFormatList();
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"B", "C", "F"})) << "no <New> while the combo is disabled";
  EXPECT_EQ(form->cboFormStyleName->GetText(), "C");
  form->cboDateType->SetItemIndex(0);
  form->RefreshFormatList();
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"A", "B", "F"}));
  EXPECT_EQ(form->cboFormStyleName->ItemIndex(), 0) << "C is no longer listed";
}

TEST_F(VRBaseOptFormatsTest, FormatConditionsCompareControlStates) {
  TfrmQxtVRTest* form = Form();
  // The form is the owner of the box, which lets the condition find it by its name and frees it
  // together with the form.
  auto* check = new TCheckBox(form);
  check->SetName("chkTest");
  check->SetChecked(true);
  form->rgSendType->SetItemIndex(1);
  // A line is compared by control name and state; a checked box counts as 1 and a radio group as
  // its item index. The number between colon and equals sign does not change the outcome here:
  // rgSendType matches with 3 as it does with 2 in the list test. For a repeated key the first
  // value is used for both lines, so the contradicting second line does no harm.
  struct Case {
    const char* text;
    bool matches;
  } cases[] = {
      {"", true},
      {"chkTest:1=1", true},
      {"chkTest:1=0", false},
      {"rgSendType:3=1\nchkTest:1=1", true},
      {"rgSendType:3=0", false},
      {"rgSendType:3=1\nrgSendType:3=0", true},  // the first line of a key holds its value
      {"chkTest", false},                        // no "=": the expected state is empty
      {"nothing:1=1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(form->MatchFormatCondition(c.text), c.matches) << c.text;
}

TEST_F(VRBaseOptFormatsTest, TheProgramsDefaultFormatIsSelected) {
  StoreFormat("A");
  StoreFormat("B");
  // MT014 of the program's own row names the default format. It is read when the form is
  // initialized, hence a new form after each change.
  Sql("UPDATE CMSMT SET MT014 = 'B' WHERE MT001 = 'QXTR17'");
  TfrmQxtVRTest* form = Form();
  EXPECT_EQ(form->cboFormStyleName->GetText(), "B");
  form->Free();

  Sql("UPDATE CMSMT SET MT014 = 'Z' WHERE MT001 = 'QXTR17'");
  form = Form();
  EXPECT_EQ(form->cboFormStyleName->ItemIndex(), -1) << "a default that is not stored selects nothing";
  form->Free();

  // A missing program row is no error: the combo is just empty and stays usable.
  Sql("DELETE FROM CMSMT WHERE MT001 = 'QXTR17'");
  form = Form();
  EXPECT_EQ(form->cboFormStyleName->GetText(), "");
  EXPECT_TRUE(form->cboFormStyleName->Enabled());
}

TEST_F(VRBaseOptFormatsTest, FormatNameKeysCountTheSelection) {
  TfrmQxtVRTest* form = Form();
  form->cboFormStyleName->SetText(std::string(20, 'a'));
  // Selected characters are replaced by the key, so they do not count: 20 characters less 1
  // selected plus the new one is still 20.
  form->cboFormStyleName->SetSelLength(1);
  char key = 'b';
  form->cboFormStyleNameKeyPress(form->cboFormStyleName, key);
  EXPECT_EQ(key, 'b') << "the key replaces the selection";
  form->cboFormStyleName->SetSelLength(0);
  form->cboFormStyleNameKeyPress(form->cboFormStyleName, key);
  EXPECT_EQ(key, 0);
}

// ---- the user's defaults -------------------------------------------------------------------

TEST_F(VRBaseOptFormatsTest, UserDefaultsByProgramAndDocumentKey) {
  TfrmQxtVRTest* form = Form();
  // This default comes from the UserDef.ini of the demo installation, which the test replaces
  // right below.
  EXPECT_EQ(form->GetUserDefaultFormat("E104"), "返厂格式"_gb);
  // An entry counts only in the section VoucherFormatDef, under the program id, an underscore and
  // the document key. An equals sign in the key would end the name in an INI file, so it is
  // written as $EQUAL$: "A=B=" is looked up as QXTR17_A$EQUAL$B$EQUAL$.
  std::ofstream(inst_.ClientPath + "UserDef.ini", std::ios::trunc)
      << "[Other]\r\nQXTR17_E101=Wrong\r\n[VoucherFormatDef]\r\nqxtr17_e101=Lower\r\nQXTR17_A$EQUAL$B$EQUAL$=Eq\r\n"
         "QXTR17_1=One\r\n";
  EXPECT_EQ(form->GetUserDefaultFormat("E101"), "Lower") << "names compared without regard to case";
  EXPECT_EQ(form->GetUserDefaultFormat("A=B="), "Eq");
  // The whole name has to match: QXTR17_11 does not find the entry QXTR17_1.
  EXPECT_EQ(form->GetUserDefaultFormat("11"), "<New>");
  // This default was found before the file was rewritten; the new answer shows that the file is
  // read again for each request.
  EXPECT_EQ(form->GetUserDefaultFormat("E104"), "<New>");
  EXPECT_EQ(EscapeEqualSign("a==b"), "a$EQUAL$$EQUAL$b");
  std::filesystem::remove(inst_.ClientPath + "UserDef.ini");
  // A missing file gives "<New>", the same as a missing entry.
  EXPECT_EQ(form->GetUserDefaultFormat("E101"), "<New>");
  EXPECT_EQ(TUserDefIni().Defaults().Count(), 0);
}

// ---- deleting a format -------------------------------------------------------------------------

TEST_F(VRBaseOptFormatsTest, DeletingTheChosenFormat) {
  StoreFormat("A");
  StoreFormat("B");
  TfrmQxtVRTest* form = Form();

  // "<New>" is no stored format, so the click ends before the question is asked.
  form->cboFormStyleName->SetItemIndex(0);  // <New>
  form->btnDelFormStypeClick(form->btnDelFormStype);
  EXPECT_EQ(dialogs_.Count(), 0);

  form->cboFormStyleName->SetItemIndex(1);  // A
  // Answering No must leave the row in place.
  dialogs_.Answer(mbNo);
  form->btnDelFormStypeClick(form->btnDelFormStype);
  EXPECT_EQ(dialogs_.Last().Text, "确认删除选中的凭证格式吗?"_gb);
  EXPECT_EQ(dialogs_.Last().Type, mtWarning);
  EXPECT_EQ(StoredRows("A"), 1);

  dialogs_.Clear();
  dialogs_.Answer(mbYes);
  form->btnDelFormStypeClick(form->btnDelFormStype);
  // Exactly two dialogs, the question and the result; the clear above keeps the earlier question
  // out of the count.
  ASSERT_EQ(dialogs_.Count(), 2);
  EXPECT_EQ(dialogs_.Last().Text, "删除成功!"_gb);
  EXPECT_EQ(StoredRows("A"), 0);
  // After a deletion the list comes from RefillFormatList, which writes "<NEW>" in capitals and
  // leaves the selection to the click handler.
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"<NEW>", "B"}));
  EXPECT_EQ(form->cboFormStyleName->ItemIndex(), 0);

  dialogs_.Clear();
  // A typed name that is not stored is still asked about; that it does not exist is reported only
  // after the confirmation.
  form->cboFormStyleName->SetText("Z");
  dialogs_.Answer(mbYes);
  form->btnDelFormStypeClick(form->btnDelFormStype);
  EXPECT_EQ(dialogs_.Last().Text, "格式档不存在!"_gb);
  EXPECT_EQ(dialogs_.Last().Type, mtError);
}

TEST_F(VRBaseOptFormatsTest, AFailedDeletionStillRefillsTheList) {
  StoreFormat("A");
  // RAISE(IGNORE) makes SQLite skip the row without an error. The statement succeeds and the row
  // stays, so a failure has to be recognised by its effect and not by an exception.
  Sql("CREATE TRIGGER keep_formats BEFORE DELETE ON WARRANT BEGIN SELECT RAISE(IGNORE); END");
  TfrmQxtVRTest* form = Form();
  form->cboFormStyleName->SetItemIndex(1);
  dialogs_.Answer(mbYes);
  form->btnDelFormStypeClick(form->btnDelFormStype);
  EXPECT_EQ(dialogs_.Last().Text, "删除失败!"_gb);
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"<NEW>", "A"}));
  EXPECT_EQ(form->cboFormStyleName->ItemIndex(), 0);
}

TEST_F(VRBaseOptFormatsTest, NamesRoundTripUnderABig5Interface) {
  // The code page has to be changed before the form is opened, since it decides which encoding the
  // combo shows.
  ReplaceInClientIni("UICodePage=936", "UICodePage=950");
  StoreFormat("标准"_gb);
  StoreFormat("备用"_gb);
  TfrmQxtVRTest* form = Form();
  const TCodeConverter& converter = *form->QwConverter;
  const std::string shown = converter.GBToBig5("标准"_gb);
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"<New>", converter.GBToBig5("备用"_gb), shown}));
  form->cboFormStyleName->SetItemIndex(2);
  // The paper-size button opens a format form without any data, a short way to see which name it
  // is given: the shown Big5 text converted back to GB.
  form->btnPaperSizeClick(form->btnPaperSize);
  EXPECT_EQ(FakeFormat().FormatName, "标准"_gb) << "the format form gets the stored name";
  dialogs_.Answer(mbYes);
  // Blanks around the typed name must be cut off and the rest converted back, otherwise no stored
  // row would match.
  form->cboFormStyleName->SetText(" " + shown + " ");
  form->btnDelFormStypeClick(form->btnDelFormStype);
  EXPECT_EQ(StoredRows("标准"_gb), 0);
  EXPECT_EQ(StoredRows("备用"_gb), 1);
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"<NEW>", converter.GBToBig5("备用"_gb)}));
}

// ---- designer, printer, paper ------------------------------------------------------------------

TEST_F(VRBaseOptFormatsTest, TheDesignerOpensTheChosenFormatAndCloses) {
  StoreFormat("A");
  TfrmQxtVRTest* form = Form();
  form->SetSQLBuilderMode(true);
  form->cboFormStyleName->SetItemIndex(1);
  form->btnDesignClick(form->btnDesign);
  // DesignFormat stays set as long as the designer is open; it is what CloseDesigner works on, and
  // the option form is disabled for that time.
  ASSERT_NE(form->DesignFormat, nullptr);
  EXPECT_FALSE(form->Enabled());
  EXPECT_TRUE(form->DesignFormat->FormatForm().Visible());
  // A format without SQL information of its own first gets that of the report, then the login data
  // and the builder switch. Design mode starts last, when everything it needs is in place.
  EXPECT_EQ(FakeFormat().Log, (Log{"SetFormatName A", "IsSQLNull", "SetSQLInfo 1", "InitVRInfo QXTR17 DS RMATA DEMO DEMO",
                                   "SetSQLBuilderEnabled 1", "StartDesign 1"}));
  // The report has no grouping, and the setter still turns the empty text into its keyword with
  // blanks.
  EXPECT_EQ(form->GroupByPart, " Group By  ");
  EXPECT_EQ(form->SelectPart, "SELECT TA001,TA002 ") << "the report's SQL parts are built";

  // Stored while the designer is open, so the list after closing shows whether it was read again.
  StoreFormat("New one");
  FakeFormat().Log.clear();
  // Taken before closing, because DesignFormat is null afterwards while the form object still
  // exists.
  TCustomForm* designForm = &form->DesignFormat->FormatForm();
  form->CloseDesigner();
  EXPECT_EQ(form->DesignFormat, nullptr);
  EXPECT_TRUE(form->Enabled());
  // Closing hides the form at once but frees it only when messages are processed, so the form may
  // still be on the call stack while it is being closed.
  EXPECT_FALSE(designForm->Visible());
  Application->ProcessMessages();
  EXPECT_EQ(FakeFormat().Log, (Log{"Destroyed"}));
  EXPECT_EQ(Items(*form->cboFormStyleName), (Log{"<New>", "A", "New one"}));
  EXPECT_EQ(form->cboFormStyleName->GetText(), "A");
  form->CloseDesigner();  // nothing to close

  FakeFormat().Log.clear();
  FakeFormat().SQLNull = false;
  // With builder mode off, the format is not even asked for its SQL, so neither IsSQLNull nor
  // SetSQLInfo appears in the log.
  form->SetSQLBuilderMode(false);
  form->btnDesignClick(form->btnDesign);
  EXPECT_EQ(FakeFormat().Log, (Log{"SetFormatName A", "SetSQLBuilderEnabled 0", "StartDesign 1"}));
  // Freeing the option form with the designer open must end design mode first, because the format
  // form depends on it.
  form->Free();  // design ends with the form
  EXPECT_EQ(FakeFormat().Log[3], "StartDesign 0");
}

TEST_F(VRBaseOptFormatsTest, PrinterSetupKeepsThePrinterForTheNextRun) {
  // Two printers with the second as default; the dialog adds "PDF" behind them as item 2.
  struct TPrinters : TQRPrintSystem {
    std::vector<std::string> Destinations() const override { return {"Office", "Laser"}; }
    std::string DefaultDestination() const override { return "Laser"; }
    int SubmitPdf(const std::string&, const std::string&, const std::string&, int) override { return 1; }
  };
  SetQRPrintSystem(std::make_shared<TPrinters>());
  TfrmQxtVRTest* form = Form();
  EXPECT_EQ(form->PrinterIndex, -1);
  SetDialogResponder([&](TDialogRequest& request) {
    EXPECT_EQ(request.Kind, TDialogKind::PrinterSetup);
    EXPECT_EQ(request.Items, (std::vector<std::string>{"Office", "Laser", "PDF"}));
    // A PrinterIndex of -1 means that none was chosen yet, and the dialog then starts at "Laser",
    // item 1. The second click checks the other branch with 2.
    EXPECT_EQ(request.ItemIndex, form->PrinterIndex < 0 ? 1 : form->PrinterIndex) << "the default at first";
    request.ItemIndex = 2;
    return mbOK;
  });
  form->btnPrintSetupClick(form->btnPrintSetup);
  EXPECT_EQ(form->PrinterIndex, 2);
  form->btnPrintSetupClick(form->btnPrintSetup);
  SetDialogResponder([&](TDialogRequest& request) {
    // The responder changes the item and still cancels, which shows that the index is taken over
    // only after OK.
    request.ItemIndex = 0;
    return mbCancel;
  });
  form->btnPrintSetupClick(form->btnPrintSetup);
  EXPECT_EQ(form->PrinterIndex, 2) << "a cancelled dialog keeps the printer";
  SetDialogResponder(nullptr);
  form->btnPrintSetupClick(form->btnPrintSetup);
  EXPECT_EQ(form->PrinterIndex, 2) << "nobody answers: cancelled";
  // The stub is removed before the run; the index kept on the form is passed on regardless.
  SetQRPrintSystem(nullptr);
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  EXPECT_EQ(FakeFormat().Log[3], "SetReportPrinterIndex 2");
}

TEST_F(VRBaseOptFormatsTest, PaperSizeMessageNamesThePaperOfTheFormat) {
  TfrmQxtVRTest* form = Form();
  form->cboFormStyleName->SetText("Std");
  // The page belongs to the fake's script and is used by the format forms created later, so it can
  // be set up in advance.
  TQRPage& page = *FakeFormat().Page;
  page.SetPaperSize(TQRPaperSize::Letter);
  form->btnPaperSizeClick(form->btnPaperSize);
  // Letter is 8.5 by 11 inches, at 25.4 mm to the inch 215.9 by 279.4.
  EXPECT_EQ(dialogs_.Last().Text, "纸张: Letter  宽: 215.9  高: 279.4  单位: MM"_gb);
  EXPECT_EQ(dialogs_.Last().Type, mtInformation);
  EXPECT_EQ(host_->FormStyleRequests().back(), "Std");
  EXPECT_EQ(FakeFormat().Log, (Log{"SetFormatName Std", "Destroyed"}));

  page.SetPaperSize(TQRPaperSize::Custom);
  // The unit is set before the sizes because these are given in the current unit: 8 and 12.5 are
  // inches here and appear unchanged in the message.
  page.SetUnits(TQRUnit::Inches);
  page.SetValues(pvWidth, 8);
  page.SetValues(pvLength, 12.5);
  form->btnPaperSizeClick(form->btnPaperSize);
  EXPECT_EQ(dialogs_.Last().Text, "纸张: Custom\t  宽: 8  高: 12.5  单位: Inches"_gb);

  FakeFormat().ThrowIn = "SetFormatName";
  // The exception reaches the caller, yet the temporary format form must be gone by then.
  EXPECT_THROW(form->btnPaperSizeClick(form->btnPaperSize), Exception);
  EXPECT_EQ(FakeFormat().Alive, 0) << "freed also on a failure";
}

// ---- saving a condition scheme -------------------------------------------------------------

// The scheme dialog and the scheme store, scripted.
class TfrmSchemeSaveTest : public TfrmQxtVRTest {
  QX_CLASS(TfrmSchemeSaveTest, TfrmQxtVRTest)
  using TfrmQxtVRTest::TfrmQxtVRTest;
  // The answer has three elements: the scheme name, the date fields and whether an existing scheme
  // is to be replaced. An empty name stands for a dialog left without a choice.
  Variant ShowGeneCondition(const std::string& dateFields, int skipCount) override {
    Calls.push_back("dialog " + dateFields + " " + std::to_string(skipCount));
    return Answer;
  }
  bool SaveCondition(const std::string& fields, const std::string& name, bool replace) override {
    Calls.push_back("save " + fields + " " + name + (replace ? " replace" : ""));
    return SaveResult;
  }
  bool RefreshConditionList() override {
    Calls.push_back("refresh");
    return true;
  }
  Variant Answer = Variant::Of({"", "", ""});
  bool SaveResult = false;
  Log Calls;
};

TClass TfrmSchemeSaveTest::StaticClass() {
  // A static local, so the class info has one fixed address by which the class is identified.
  static const TClassInfo info(std::type_identity<TfrmSchemeSaveTest>{}, "TfrmSchemeSaveTest");
  return &info;
}
void TfrmSchemeSaveTest::Publish(TPublisher<TfrmSchemeSaveTest>&) {}

TEST_F(VRBaseOptFormatsTest, SavingASchemeAsksForItsNameFirst) {
  auto* form = VoucherForm<TfrmSchemeSaveTest>();
  form->ConditionControlList = "edtA.text;";
  const std::string dialog = "dialog " + form->DateFieldList + " 1";
  // An empty name ends the click after the dialog. With a name the scheme is saved and the list
  // read again, even when saving reports failure.
  struct Case {
    Variant answer;
    bool saved;
    Log calls;
  } cases[] = {
      {Variant::Of({"", "", ""}), false, {dialog}},
      {Variant::Of({"Mine", form->DateFieldList, true}), true, {dialog, "save edtA.text; Mine replace", "refresh"}},
      {Variant::Of({"Mine", form->DateFieldList, false}), false, {dialog, "save edtA.text; Mine", "refresh"}},
  };
  for (const Case& c : cases) {
    form->Calls.clear();
    form->Answer = c.answer;
    form->SaveResult = c.saved;
    form->btnInsertClick(nullptr);
    EXPECT_EQ(form->Calls, c.calls);
  }

  // A date that does not pass its check ends the click before the dialog.
  form->Show();
  // The panel is hidden while the form has no condition controls, and a control can take the focus
  // only when it and its parents are visible. Panel and page are therefore shown first.
  form->pnlCondition->Show();
  form->pgOption->SetActivePage(form->tsOption2);
  form->edPrintDate->SetFocus();
  form->edPrintDate->SetText("2024/13/45");
  form->Calls.clear();
  // EAbort stops the click without a message of its own. The focus stays on the date, so the user
  // can correct it straight away.
  EXPECT_THROW(form->btnInsertClick(nullptr), EAbort);
  EXPECT_TRUE(form->Calls.empty());
  EXPECT_EQ(form->ActiveControl(), form->edPrintDate);
  form->edPrintDate->SetText("2024/02/29");
  // The empty name stops the click behind the dialog, so the single call shows just that the date
  // check was passed.
  form->Answer = Variant::Of({"", "", ""});
  form->btnInsertClick(nullptr);
  EXPECT_EQ(form->Calls, Log{dialog}) << "a date that passes lets the click go on";
}

// ---- rights ------------------------------------------------------------------------------------

TEST_F(VRBaseOptFormatsTest, ShortRightsStringsGrantNothingBeyondTheirLength) {
  TfrmQxtVRTest* form = Form();
  // Position 2 of the string grants design, position 3 deletion and position 6 printing with
  // preview; only a capital Y counts. "YY" thus gives design alone, and "YYYYY" is one character
  // too short for printing.
  struct Case {
    const char* rights;
    bool design, remove, print;
  } cases[] = {{"", false, false, false},   {"Y", false, false, false},    {"YY", true, false, false},
               {"NYY", true, true, false},  {"YYYYY", true, true, false},  {"NNNNNY", false, false, true},
               {"yyyyyy", false, false, false}};
  for (const Case& c : cases) {
    form->RightsString = c.rights;
    // Called again on the same form, it has to switch buttons off as well as on: "NNNNNY" takes
    // back the design right that "YYYYY" gave.
    form->ApplyRights();
    EXPECT_EQ(form->btnDesign->Enabled(), c.design) << c.rights;
    EXPECT_EQ(form->btnDelFormStype->Enabled(), c.remove) << c.rights;
    EXPECT_EQ(form->btnOk->Enabled(), c.print) << c.rights;
    EXPECT_EQ(form->btnPreview->Enabled(), c.print) << c.rights;
  }
}

}  // namespace
