// Lookups through the host: the lookup window into condition panels, the date picker
// of the print date, the phrase picker and the lookup requests of the form's buttons.
#include <gtest/gtest.h>

#include "platform/automation/Automation.h"
#include "platform/rtl/DateTime.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "platform/ui/Input.h"
#include "report/options/BaseGene_testsupport.h"

namespace {

// A lookup window that answers every request with the same reply.
class TFixedLookupWindow : public TAutoObject {
 public:
  explicit TFixedLookupWindow(Variant reply) {
    // The reply is captured by value, so the handler keeps its own copy after the constructor's
    // argument is gone; the request is ignored.
    DefineMethod("F2GetData", [reply](std::vector<Variant>&) { return reply; });
  }
};

class LookupTest : public OptionFormTest {
 protected:
  // Needs at least one recorded lookup, as back() on an empty list is undefined.
  const TLookupRecord& LastLookup() const { return host_->LookupRecords().back(); }
  std::vector<std::vector<std::string>> ListRows(TSelectPanel* panel) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < panel->Items()->Count(); ++i) {
      TListItem* item = panel->Items()->Item(i);
      // The caption is the first column and the sub-items are the rest, so a row of five columns
      // gives one caption and four sub-items.
      std::vector<std::string> row = {item->Caption()};
      for (int j = 0; j < item->SubItems()->Count(); ++j) row.push_back(item->SubItems()->Strings(j));
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(LookupTest, ListLookupTakesFourColumnsOrAll) {
  TfrmQxtFixture* form = InitializedForm();
  form->F2LookupSelectPanel(form->splList->ListView(), "CMSMS", false, "", Variant::Of({"1"}), "01");
  EXPECT_TRUE(LastLookup().Request.MultiSelect);
  std::vector<std::vector<std::string>> rows = ListRows(form->splList);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), 4u);  // of five
  // Lookups append to the list, so without clearing it at(0) would still be the four-column row of
  // the first lookup.
  form->splList->ListView()->ClearRows();
  form->F2LookupSelectPanel(form->splList->ListView(), "CMSMS", true, "", Variant::Of({"1"}), "01");
  EXPECT_EQ(ListRows(form->splList).at(0).size(), 5u);
}

// One reply of three elements covers three cases: a normal row, a text that is not a row and is
// skipped, and a row with an array for its middle cell. That cell turns into empty text but keeps
// its separators, hence D--F and not D-F.
TEST_F(LookupTest, DiscardJoinsTheColumnsOfARow) {
  TfrmQxtFixture* form = InitializedForm();
  form->splList->UseDiscard = true;
  form->splList->Discard = "-";
  form->F2Window = Variant(DispatchPtr(std::make_shared<TFixedLookupWindow>(
      Variant::Of({Variant::Of({"A", "B", "C"}), "not a row", Variant::Of({"D", Variant::Of({"x"}), "F"})}))));
  form->F2LookupSelectPanel(form->splList->ListView(), "CMSMQ", false, "", Variant(), "06");
  EXPECT_EQ(ListRows(form->splList), (std::vector<std::vector<std::string>>{{"A-B-C"}, {"D--F"}}));
  form->F2LookupSelectPanel(form->splList->FinalEdit(), "CMSMQ", false, "", Variant(), "06");
  EXPECT_EQ(form->splList->FinalEdit()->GetText(), "A-B-C");  // the first row only
  // Without joining, an edit takes the bare first column, so the same reply gives A instead of
  // A-B-C.
  form->splList->UseDiscard = false;
  form->F2LookupSelectPanel(form->splList->BeginEdit(), "CMSMQ", false, "", Variant(), "06");
  EXPECT_EQ(form->splList->BeginEdit()->GetText(), "A");
}

TEST_F(LookupTest, EditLookupTakesTheFirstColumnOfTheFirstRow) {
  TfrmQxtFixture* form = InitializedForm();
  lookup_->PushRows({2});
  form->F2LookupSelectPanel(form->splDate->BeginEdit(), "CMSMQ", false, "E1", Variant::Of({"E1"}), "06");
  EXPECT_FALSE(LastLookup().Request.MultiSelect);
  EXPECT_EQ(form->splDate->BeginEdit()->GetText(), "E103");
}

// Puts the same text into an edit and a list, then sends several unusable answers their way: two
// cancels, a text, a number, a two-dimensional array and finally no window. The odd replies go to
// the alert log, so the dialog count has to stay 0 as well.
TEST_F(LookupTest, CancelNoWindowAndOddRepliesChangeNothing) {
  TfrmQxtFixture* form = InitializedForm();
  form->splDate->BeginEdit()->SetText("keep");
  form->splList->ListView()->AddRow({"keep"});
  lookup_->PushCancel();
  form->F2LookupSelectPanel(form->splDate->BeginEdit(), "CMSMQ", false, "", Variant::Of({"E1"}), "06");
  lookup_->PushCancel();
  form->F2LookupSelectPanel(form->splList->ListView(), "CMSMQ", false, "", Variant::Of({"E1"}), "06");
  for (const Variant& reply : {Variant("text"), Variant(7), Variant::CreateArray({0, 0, 0, 0})}) {
    form->F2Window = Variant(DispatchPtr(std::make_shared<TFixedLookupWindow>(reply)));
    form->F2LookupSelectPanel(form->splDate->BeginEdit(), "CMSMQ", false, "", Variant(), "06");
    form->F2LookupSelectPanel(form->splList->ListView(), "CMSMQ", false, "", Variant(), "06");
  }
  form->F2Window = Variant();
  form->F2LookupSelectPanel(form->splDate->BeginEdit(), "CMSMQ", false, "", Variant::Of({"E1"}), "06");
  Variant rows("unchanged");
  form->F2GetData("CMSMQ", "06", rows, false, "", Variant::Of({"E1"}));
  // F2GetData clears Rows before it looks for the window, so the old text is gone even though no
  // request was made.
  EXPECT_TRUE(rows.IsEmpty());
  EXPECT_EQ(form->splDate->BeginEdit()->GetText(), "keep");
  EXPECT_EQ(ListRows(form->splList), (std::vector<std::vector<std::string>>{{"keep"}}));
  EXPECT_EQ(dialogs_.Count(), 0);
}

TEST_F(LookupTest, OnlyAConditionPanelsPartsTakeAPanelLookup) {
  TfrmQxtFixture* form = InitializedForm();
  // edtCode is not owned by a panel, so the message has to come before any request; the empty
  // record list at the end proves that.
  form->F2LookupSelectPanel(form->edtCode, "CMSMQ", false, "", Variant(), "06");
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Type, mtError);
  EXPECT_EQ(dialogs_.Last().Text, "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!"_gb);
  EXPECT_TRUE(host_->LookupRecords().empty());
}

// A Big5 interface over the GB2312 database.
class Big5LookupTest : public LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    // The code page has to change before a test creates its form, which then starts with Converted
    // set.
    ReplaceInClientIni("UICodePage=936", "UICodePage=950");
  }
};

TEST_F(Big5LookupTest, RequestIsConvertedBeforeAndRowsAfter) {
  TfrmQxtFixture* form = ShownForm();
  ASSERT_TRUE(form->Converted);
  const TCodeConverter& converter = *form->QwConverter;
  std::string big5Key = converter.GBToBig5("叫修"_gb), big5Condition = converter.GBToBig5("条件"_gb);
  Variant rows;
  // Key and condition go in as Big5 and must appear in the request as GB2312, so the expected
  // array holds the unconverted literals.
  form->F2GetData("CMSMQ", "06", rows, true, big5Condition, Variant::Of({big5Key}));
  const Variant& request = LastLookup().Request.Request;
  ASSERT_EQ(request.HighBound(), 18);
  // Listed in the order of request elements 0 to 18, so a field that moves in F2GetData fails here
  // with its index.
  const Variant expected[] = {"CMSMQ", "06", Variant::Of({"叫修"_gb}), true, "条件"_gb, "DEMO", "DEMO",
                              Variant(static_cast<std::int64_t>(form->Handle())), 1, false, 3, "", "", "",
                              WideToAnsi(form->BaseLimited), form->LookupRight8, form->LookupRight7, Variant(), "DS"};
  for (int i = 0; i <= 18; ++i) EXPECT_EQ(request[i], expected[i]) << i;

  // The rows come back in the interface's character set.
  lookup_->PushRows({0});
  form->F2GetData("CMSMS", "01", rows, false, "", Variant::Of({"1"}));
  Variant shown;
  converter.DBToUI(LastLookup().Answer, shown);
  ASSERT_TRUE(rows.IsArray());
  EXPECT_EQ(rows, shown);
  // Without this check the comparison above would also pass if the answer had no character that
  // differs between the two sets.
  EXPECT_NE(rows, LastLookup().Answer);
}

// ---- the print date and the phrase picker ---------------------------------------------

TEST_F(LookupTest, PrintDatePickerStartsAtAnEightDigitDateOrToday) {
  // A fixed clock makes today 20240305 in the first request; it is reset further down so that it
  // does not reach into other tests.
  SetClock([] { return EncodeDate(2024, 3, 5); });
  TfrmQxtFixture* form = ShownForm();
  form->edPrintDate->SetText("2024/06/30");  // ten characters: today
  lookup_->PushDate("20240101");
  form->F2Lookup(VK_F2, form->edPrintDate);
  EXPECT_EQ(LastLookup().Request.Request, Variant::Of({false, "20240305", "DEMO"}));
  EXPECT_EQ(form->edPrintDate->GetText(), "2024/01/01");

  // Eight digits are a start date of their own, so the picker gets this text and not today; the
  // empty answer then leaves it in place.
  form->edPrintDate->SetText("20230707");
  lookup_->PushDate("");  // cancelled
  form->F2Lookup(VK_F2, form->edPrintDate);
  EXPECT_EQ(LastLookup().Request.Condition, "20230707");
  EXPECT_EQ(form->edPrintDate->GetText(), "20230707");

  lookup_->PushDate("2024-13-01");  // no date: the text stays
  form->F2Lookup(VK_F2, form->edPrintDate);
  EXPECT_EQ(form->edPrintDate->GetText(), "20230707");

  form->SysInfoCache.SetValues("Sys001", "4");  // the Minguo calendar
  lookup_->PushDate("20240101");
  form->F2Lookup(VK_F2, form->edPrintDate);
  EXPECT_TRUE(LastLookup().Request.Request[0].AsBoolean());
  // The Minguo year is the Gregorian year less 1911, so 2024 gives 113.
  EXPECT_EQ(form->edPrintDate->GetText(), "113/01/01");
  SetClock({});

  form->F2Window = Variant();
  std::string picked;
  // picked starts empty, so the equal text proves that PickDate hands the input back before it
  // looks for the window.
  form->PickDate("2024/06/30", picked);
  EXPECT_EQ(picked, "2024/06/30");  // without a picker nothing changes
}

TEST_F(LookupTest, PhrasePickerFillsTheControl) {
  TfrmQxtFixture* form = InitializedForm();
  form->PickPhrase(form->memNote);
  EXPECT_EQ(form->memNote->GetText(), "客户要求上门维修"_gb);
  EXPECT_EQ(LastLookup().Request.Request,
            Variant::Of({"DS", "DEMO", Variant(static_cast<std::int64_t>(form->Handle()))}));
  lookup_->PushPhrase("");
  // An empty phrase must not erase the text set by the first call.
  form->PickPhrase(form->memNote);
  EXPECT_EQ(form->memNote->GetText(), "客户要求上门维修"_gb);
}

TEST_F(LookupTest, LookupButtonsAskTheFormThroughTheirMessage) {
  TfrmQxtFixture* form = ShownForm();
  form->pgOption->SetActivePage(form->tsOption2);
  form->btnPrintDate->Click();
  form->pgOption->SetActivePage(form->tsOption1);
  MouseClick(form->edtStaff->Button());
  form->edtCode->SetFocus();
  PressKey(VK_F2);
  // The buttons must report the edit they belong to and not themselves, in the order in which they
  // were pressed; F2 reports the focused control.
  EXPECT_EQ(form->Lookups, (std::vector<TControl*>{form->edPrintDate, form->edtStaff, form->edtCode}));
  EXPECT_EQ(host_->LookupRecords().at(0).Kind, TLookupRecord::Date);
  form->F2Lookup(VK_F2, nullptr);  // nothing to look up
}

}  // namespace
