// The print-format form over the demo database: a layout generated headless and
// printed to PDF, preview and print from the preview with their print counts, the
// send buttons, a cancelled generation, and the form's small services.
#include "report/layout/VRBaseFmtF.h"

#include <gtest/gtest.h>

#include "platform/qrep/QRPrnSu.h"
#include "platform/text/Gb.h"
#include "report/layout/VRLayout_testsupport.h"
#include "report/layout/VRPreviewF.h"

namespace {

// Runs a demo layout from loaded data to PDF, preview or send registry, with no user at the
// screen. A test notes the print counts, opens a layout, sets the run mode (0 previews, 1 prints),
// starts the run and then compares counts, files and captions. A responder answers the modal
// forms; it captures locals of the test by reference, so it is reset to null before these go away.
// The interface's code page and the fax object are set up before the layout opens. The test that
// asks for a layout also frees it.
class VRBaseFmtTest : public LayoutFixture {
 protected:
  void PrintAndReadBack(const char* docType, const char* status, bool names);
  // Returns a connected layout with its data loaded and its output directed to out.pdf; the caller
  // frees it. The load is checked with EXPECT because the ASSERT macros need a function that
  // returns void.
  TfrmLayoutTest* OpenLayout(int sendMode = 0) {
    TfrmLayoutTest* layout = ConnectedLayout<TfrmLayoutTest>(sendMode);
    EXPECT_EQ(layout->OpenData(Variant(LayoutTestSQL())), 1);
    layout->QuickRep1->PrinterSettings()->SetOutputFile(printDir_ + "/out.pdf");
    return layout;
  }
};

// A fax server object with the servers a test gives it.
class TFaxServerStub : public TAutoObject {
 public:
  explicit TFaxServerStub(std::vector<std::pair<std::string, std::string>> servers) : servers_(std::move(servers)) {
    DefineMethod("RefreshFaxServerInfo", [](std::vector<Variant>&) { return Variant(); });
    DefineProperty("FaxServerCount", [this] { return Variant(static_cast<int>(servers_.size())); });
    // args[0] is the zero-based server index; args[1] and args[2] are filled with the name and the
    // address as wide text. An index past the end throws from at().
    DefineMethod("GetFaxServerInfo", [this](std::vector<Variant>& args) {
      const auto& server = servers_.at(static_cast<std::size_t>(args[0].AsInteger()));
      args[1] = Variant(Utf8ToWide(server.first));
      args[2] = Variant(Utf8ToWide(server.second));
      return Variant();
    });
  }

 private:
  std::vector<std::pair<std::string, std::string>> servers_;
};

std::string Utf8(const std::string& gb) { return CPToUtf8(gb, cp::GB2312); }
std::string Big5(const char* utf8) { return Utf8ToCP(utf8, cp::Big5); }

// ---- printing to PDF ------------------------------------------------------------------

// Prints the test layout and reads the PDF back: the document type, the status by its
// item, the page numbers (and on a GB2312 interface every customer's name, as stored).
void VRBaseFmtTest::PrintAndReadBack(const char* docType, const char* status, bool names) {
  // One type for the three documents, one status.
  Query("UPDATE $$RMATB SET TB001='E101'");
  Query("UPDATE $$RMATA SET TA001='E101', TA031='1'");
  // The baseline for CountsRaisedBy below, so it has to be taken before the run.
  RememberCounts();
  TfrmLayoutTest* layout = OpenLayout();
  layout->SetRunMode(1);
  ASSERT_TRUE(layout->PrintReport());
  const std::string text = PdfText(printDir_ + "/out.pdf");
  EXPECT_NE(text.find(docType), std::string::npos) << text;
  EXPECT_NE(text.find(status), std::string::npos) << text;
  for (const char* page : {"Page 1", "Page 2", "Page 3"}) EXPECT_NE(text.find(page), std::string::npos) << page;
  TClientDataSet* data = layout->ClientDataSet1;
  // With names false the loop ends before its first row, so a Big5 run looks for no GB2312 name.
  for (data->First(); names && !data->Eof(); data->Next()) {
    const std::string name = Utf8(data->FieldByName("MA002")->AsString());
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(PrintCounts(), CountsRaisedBy(1)) << "once per document";
  layout->Free();
}

TEST_F(VRBaseFmtTest, PrintsTheLayoutToAPdfThatReadsBack) { PrintAndReadBack("一般叫修单", "维修中", true); }

TEST_F(VRBaseFmtTest, OnABig5InterfaceThePdfHoldsTheTraditionalTexts) {
  UseBig5Interface();
  PrintAndReadBack("一般叫修單", "維修中", false);
}

// ---- preview, and printing from it ---------------------------------------------------------

TEST_F(VRBaseFmtTest, APreviewRaisesNoCountAndPrintingFromItGeneratesAgainInPrintMode) {
  struct Case {
    const char* what;
    TModalResult setup;
    int raised;
  };
  for (const Case& c : {Case{"print confirmed", mrOk, 1}, Case{"print set-up cancelled", mrCancel, 0}}) {
    SCOPED_TRACE(c.what);
    RememberCounts();
    // Both cases share the path; a PDF left by the first would make the cancelled case look
    // printed.
    std::filesystem::remove(printDir_ + "/out.pdf");
    TfrmLayoutTest* layout = OpenLayout();
    std::vector<std::string> seen;
    // Answers two forms: the preview, and the print set-up that opens inside the click on its
    // print button. The responder is thus entered a second time before the preview gets its own
    // modal result.
    SetModalResponder([&](TCustomForm& form) {
      if (auto* preview = dynamic_cast<TfrmVRPreview*>(&form)) {
        seen.push_back("preview of " + std::to_string(preview->QRPreview->PageCount()) + " pages");
        // The preview pages exist by now, so this shows that generating them counted nothing.
        EXPECT_EQ(PrintCounts(), CountsRaisedBy(0));
        preview->btnPrint->Click();
        form.SetModalResult(mrCancel);
      } else if (dynamic_cast<TQRPrinterSetup*>(&form) != nullptr) {
        seen.push_back("print set-up");
        form.SetModalResult(c.setup);
      }
    });
    layout->SetRunMode(0);
    EXPECT_TRUE(layout->ShowPreview());
    SetModalResponder(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"preview of 3 pages", "print set-up"}));
    EXPECT_EQ(layout->QuickRep1->Tag(), c.setup == mrOk ? 0 : 1);
    EXPECT_EQ(layout->ReportPrinterIndex(), c.setup == mrOk ? 0 : -1) << "the printer chosen stays with the report";
    EXPECT_EQ(PrintCounts(), CountsRaisedBy(c.raised));
    EXPECT_EQ(std::filesystem::exists(printDir_ + "/out.pdf"), c.raised == 1);
    EXPECT_EQ(layout->Preview(), nullptr);
    layout->Free();
  }
}

// The send mode acts as bits: 1 shows e-mail, 2 shows fax, 3 both, while 0 and -1 show neither.
// Without the fax object, mode 3 still shows both buttons, but disabled and with an empty fax
// menu.
TEST_F(VRBaseFmtTest, SendButtonsFollowTheSendModeAndTheFaxServers) {
  struct Case {
    int sendMode;
    bool faxObject;
    bool emailShown, emailEnabled, faxShown, faxEnabled;
    std::vector<std::string> faxItems;
  };
  const std::vector<std::string> three = {"Head office(10.0.0.1)", "Plant(10.0.0.2)", "Branch(fax.example)"};
  const Case cases[] = {
      {3, true, true, true, true, true, three},   {1, true, true, true, false, false, {}},
      {2, true, false, false, true, true, three}, {0, true, false, false, false, false, {}},
      {3, false, true, false, true, false, {}},   {-1, false, false, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("send mode " + std::to_string(c.sendMode) + (c.faxObject ? " with" : " without") + " fax object");
    int created = 0;
    // Registration outlives a pass of the loop, so each case sets or removes the class itself
    // before its layout opens.
    if (c.faxObject)
      RegisterOleClass("RIDIDI.APP", [&created] {
        ++created;
        return DispatchPtr(std::make_shared<TFaxServerStub>(std::vector<std::pair<std::string, std::string>>{
            {"Head office", "10.0.0.1"}, {"Plant", "10.0.0.2"}, {"Branch", "fax.example"}}));
      });
    else
      UnregisterOleClass("RIDIDI.APP");
    TfrmLayoutTest* layout = OpenLayout(c.sendMode);
    bool shown = false;
    SetModalResponder([&](TCustomForm& form) {
      auto* preview = dynamic_cast<TfrmVRPreview*>(&form);
      if (preview == nullptr) return;
      // The checks below sit in a callback; without this flag they would pass unnoticed if no
      // preview opened.
      shown = true;
      EXPECT_EQ(preview->btnEmail->Visible(), c.emailShown);
      EXPECT_EQ(preview->btnEmail->Enabled(), c.emailEnabled);
      EXPECT_EQ(preview->btnFax->Visible(), c.faxShown);
      EXPECT_EQ(preview->btnFax->Enabled(), c.faxEnabled);
      std::vector<std::string> items;
      TMenuItem* menu = preview->PopupMenuSendFax->Items();
      for (int i = 0; i < menu->Count(); ++i) items.push_back(menu->Items(i)->Caption());
      EXPECT_EQ(items, c.faxItems);
      form.SetModalResult(mrCancel);
    });
    EXPECT_TRUE(layout->ShowPreview());
    SetModalResponder(nullptr);
    EXPECT_TRUE(shown);
    // -1 has its bits all set, so -1 & 2 is 2 and the mode must be tested for being positive as
    // well. Mode 3 makes the object exactly once, mode 1 not at all.
    EXPECT_EQ(created, c.faxObject && (c.sendMode & 2) != 0 && c.sendMode > 0 ? 1 : 0) << "made only for fax";
    layout->Free();
  }
  UnregisterOleClass("RIDIDI.APP");
}

// The preview's language package is GB2312 text like the form: on a Big5 interface both
// show in Big5.
TEST_F(VRBaseFmtTest, OnABig5InterfaceThePreviewShowsItsPackageInBig5) {
  UseBig5Interface();
  // The temporary stream closes at the end of the statement, so the package is complete on disk
  // before the layout opens.
  std::ofstream(inst_.ClientPath + "MultiLanguage/CHT/TfrmVRPreview.Lng")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<frm><lblScale Caption=\"缩放比例\"/></frm>";
  TfrmLayoutTest* layout = OpenLayout();
  std::vector<std::string> seen;
  SetModalResponder([&](TCustomForm& form) {
    auto* preview = dynamic_cast<TfrmVRPreview*>(&form);
    if (preview == nullptr) return;
    // lblScale takes its text from the package; lblPageNo is not in it and shows the form's own
    // text.
    seen = {preview->lblScale->Caption(), preview->lblPageNo->Caption(), preview->Caption()};
    EXPECT_TRUE(layout->QuickRep1->QRPrinter()->ShowingPreview());
    form.SetModalResult(mrCancel);
  });
  EXPECT_TRUE(layout->ShowPreview());
  SetModalResponder(nullptr);
  // The window caption follows the system's code page, GB2312 here.
  EXPECT_EQ(seen, (std::vector<std::string>{Big5("縮放比例"), Big5("頁次"), "凭证预览"_gb}));
  layout->Free();
}

// ---- a cancelled generation ------------------------------------------------------------

TEST_F(VRBaseFmtTest, CancelOnTheProgressFormStopsTheRunWithNothingShownPrintedOrCounted) {
  RememberCounts();
  TfrmLayoutTest* layout = OpenLayout();
  int groups = 0;
  // Runs while a group is generated. Cancelling at the second one shows that a run already under
  // way is stopped, not just one about to start.
  layout->DuringGroup = [&groups](TfrmLayoutTest& form) {
    ASSERT_NE(form.ProgressForm, nullptr);
    if (++groups == 2) form.ProgressForm->btnCancel->Click();
  };
  bool previewShown = false;
  SetModalResponder([&](TCustomForm& form) {
    if (dynamic_cast<TfrmVRPreview*>(&form) != nullptr) previewShown = true;
  });
  EXPECT_FALSE(layout->PrepareReport());
  EXPECT_EQ(layout->ProgressForm, nullptr) << "freed again";
  // Back to zero so that the next run is cancelled at its second group too; counting on from 2
  // would never meet the condition again.
  groups = 0;
  EXPECT_FALSE(layout->ShowPreview());
  EXPECT_FALSE(previewShown);
  groups = 0;
  layout->SetRunMode(1);
  EXPECT_FALSE(layout->PrintReport());
  EXPECT_TRUE(PrintedFiles().empty());
  // Counts collected before the cancel must be dropped, or a later print could send them.
  EXPECT_TRUE(layout->HeldPrintCounts().empty());
  EXPECT_EQ(PrintCounts(), CountsRaisedBy(0));
  SetModalResponder(nullptr);
  layout->Free();
}

// Counts rise only once the pages are out, and a count that cannot be raised fails the run
// without taking back what was printed.
TEST_F(VRBaseFmtTest, CountsRiseOnlyForPrintedOutputAndAFailedCountFailsTheRun) {
  // printed and fileWritten differ in the second case: the PDF is out, yet PrintReport returns
  // false because a count failed.
  struct Case {
    const char* what;
    std::string outputFile;
    bool badCount;
    bool printed, fileWritten;
    int raised;
  };
  const Case cases[] = {
      {"a folder that cannot be written", "/nonexistent/folder/out.pdf", false, false, false, 0},
      {"a count the server refuses", printDir_ + "/out.pdf", true, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RememberCounts();
    TfrmLayoutTest* layout = OpenLayout();
    layout->QuickRep1->PrinterSettings()->SetOutputFile(c.outputFile);
    // The condition names a column that does not exist, so this extra count fails while the
    // layout's own counts go through.
    if (c.badCount)
      layout->DuringGroup = [](TfrmLayoutTest& form) {
        form.UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", "NOSUCHCOLUMN=1"}));
      };
    // Drops earlier messages, so that the single dialog expected below belongs to this run.
    dialogs_.Clear();
    layout->SetRunMode(1);
    EXPECT_EQ(layout->PrintReport(), c.printed);
    EXPECT_EQ(std::filesystem::exists(c.outputFile), c.fileWritten);
    EXPECT_EQ(PrintedFiles().size(), c.fileWritten ? 1u : 0u) << "no temporary file left";
    ASSERT_EQ(dialogs_.Count(), 1) << "the failure is told";
    EXPECT_EQ(dialogs_.Last().Type, mtError);
    EXPECT_EQ(PrintCounts(), CountsRaisedBy(c.raised)) << "the good counts are sent all the same";
    std::filesystem::remove(c.outputFile);
    layout->Free();
  }
}

// ---- services ---------------------------------------------------------------------------

TEST_F(VRBaseFmtTest, CreationValuesSystemValuesAndServerCalls) {
  TfrmLayoutTest* layout = ConnectedLayout<TfrmLayoutTest>();
  EXPECT_EQ(layout->Dpi, 96);
  EXPECT_TRUE(layout->KeepPageOffsetX && layout->KeepPageOffsetY);
  EXPECT_EQ(layout->MoneyWords[0], "零"_gb);
  EXPECT_EQ(layout->MoneyWords[12], "拾"_gb);
  // Index 15 is the unit of the lowest group of four digits. It is empty, so the formatter can
  // append a unit to that group like to the others.
  EXPECT_EQ(layout->MoneyWords[15], "");
  EXPECT_EQ(layout->MoneyWords[19], "整"_gb);
  EXPECT_FALSE(layout->RootDir.empty());
  EXPECT_EQ(layout->ClientDataSet1->ProviderName(), "Provider1");
  EXPECT_EQ(layout->ClientDataSet2->ProviderName(), "Provider2");
  EXPECT_EQ(layout->dsBarCode->DataSet(), layout->ClientDataSet1);

  std::string value;
  OptionForm()->SysInfoCache.SetValues("Sys060", "Y");
  layout->GetParamValue("Sys060", value);
  EXPECT_EQ(value, "Y");
  // value still holds Y here, so the empty result shows that an unknown name clears it.
  layout->GetParamValue("Sys999", value);
  EXPECT_EQ(value, "");

  // Table, count column and condition; 1=1 takes in the three rows, hence the result 3 below.
  const Variant params = Variant::Of({"$$RMATA", "TA019", "1=1"});
  RememberCounts();
  layout->SetRunMode(0);
  EXPECT_EQ(layout->UpdatePrintCount(params), 0);
  EXPECT_EQ(PrintCounts(), CountsRaisedBy(0)) << "a preview raises nothing";
  layout->SetRunMode(2);
  EXPECT_EQ(layout->UpdatePrintCount(params), 3);
  EXPECT_EQ(PrintCounts(), CountsRaisedBy(1));
  EXPECT_EQ(layout->RunFreeSQL("SELECT TA001 FROM $$RMATA"), 3);
  layout->Free();
}

// An entry reads receiver=e-mail|fax|pages: mode 1 puts the receiver in the first slot, mode 2 in
// the second, and mode 0 registers nothing. A page adds its number, a comma, then table, status
// field and status, each closed by a semicolon. Page 2 has no status and so ends in two
// semicolons.
TEST_F(VRBaseFmtTest, PagesRegisterUnderTheirReceiverBySendMode) {
  struct Case {
    int sendMode;
    const char* registry;
  };
  for (const Case& c : {Case{1, "fax@example=fax@example||1,$$RMATA;TA040;A;2,$$RMATA;TA040;;"},
                        Case{2, "fax@example=|fax@example|1,$$RMATA;TA040;A;2,$$RMATA;TA040;;"}, Case{0, ""}}) {
    SCOPED_TRACE("send mode " + std::to_string(c.sendMode));
    TfrmLayoutTest* layout = ConnectedLayout<TfrmLayoutTest>(c.sendMode);
    OptionForm()->SendStatusField = "TA040";
    OptionForm()->edtFaxEmailData->SetText("fax@example");
    // Set by hand, as no generation runs here; it supplies the page number that is registered.
    layout->PageCount = 1;
    layout->RegisterSendPage("$$RMATA", "A");
    layout->PageCount = 2;
    layout->RegisterSendPage("$$RMATA", "");
    // Both pages go to one receiver and so share one entry.
    EXPECT_EQ(layout->SendRegistry->Count(), c.registry[0] ? 1 : 0);
    if (c.registry[0]) {
      EXPECT_EQ(layout->SendRegistry->Strings(0), c.registry);
    }
    layout->Free();
  }
}

}  // namespace
