/*
 * Checks that a band report described in form text becomes working design objects, survives being
 * written out again, and generates pages. One sample layout feeds the first three tests: it is
 * read into a form whose empty handlers satisfy the event names, then inspected, rewritten, or run
 * over rows built in memory. Generation is judged by the printer object's placed bands and
 * recorded text, so no paper or preview is involved. The last two tests build their objects in
 * code and cover page units and the life of child bands.
 */
#include "platform/qrep/QuickRpt.h"

#include <gtest/gtest.h>

#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/qrep/QRCtrls.h"
#include "platform/text/Gb.h"
#include "platform/ui/Forms.h"

namespace {

// The form class the layout text names on its first line. Its handlers have empty bodies, so the
// by-reference arguments (whether to print, the text to print) keep the value the engine passed
// in.
class TLayoutForm : public TForm {
  QX_CLASS(TLayoutForm, TForm)
  using TForm::TForm;
  void QuickRep1BeforePrint(TQuickRep*, bool&) {}
  void DetailBand1BeforePrint(TQRCustomBand*, bool&) {}
  void GroupFooter1AfterPrint(TQRCustomBand*, bool) {}
  void txtTA010Print(TObject*, std::string&) {}
};

// Makes the handlers findable by name: a line such as "AfterPrint = GroupFooter1AfterPrint" in the
// text is matched against these strings, so the two must stay spelled alike.
QX_PUBLISHED(TLayoutForm) {
  p.Method<&TLayoutForm::QuickRep1BeforePrint>("QuickRep1BeforePrint");
  p.Method<&TLayoutForm::DetailBand1BeforePrint>("DetailBand1BeforePrint");
  p.Method<&TLayoutForm::GroupFooter1AfterPrint>("GroupFooter1AfterPrint");
  p.Method<&TLayoutForm::txtTA010Print>("txtTA010Print");
}

// A voucher-like layout with every kind of band and control (936 bytes).
std::string LayoutText() {
  // The order of lines matters. Page.Units comes before the page values, since changing units
  // converts what is already there, and PaperSize before Length and Width, since a named paper
  // sets both. The report names its four page bands before their objects appear, so those
  // references can only be resolved later. The Tops stack the bands without gaps: 60, 60 + 38 =
  // 98, 98 + 490 = 588. QRGroup1 and ChildBand1 carry no BandType.
  return "object frmLayout: TLayoutForm\n"
         "  object ClientDataSet1: TClientDataSet\n"
         "  end\n"
         "  object QuickRep1: TQuickRep\n"
         "    Width = 816\n"
         "    Height = 1056\n"
         "    DataSet = ClientDataSet1\n"
         "    Page.Units = MM\n"
         "    Page.PaperSize = Letter\n"
         "    Page.BottomMargin = 10\n"
         "    Page.Length = 279.4\n"
         "    Page.LeftMargin = 12.5\n"
         "    Page.Width = 215.9\n"
         "    Page.RightMargin = 10\n"
         "    Page.TopMargin = 10\n"
         "    PrinterSettings.PrinterIndex = 2\n"
         "    PrinterSettings.Copies = 3\n"
         "    Options = [FirstPageHeader]\n"
         "    Zoom = 80\n"
         "    PrintIfEmpty = False\n"
         "    ReportTitle = '" + "一般叫修单"_gb + "'\n"
         "    Functions.Strings = (\n"
         "      'TOTALQTY=SUM(ClientDataSet1.QTY)')\n"
         "    PageStyle = 2\n"
         "    PrintPicture = True\n"
         "    PageStartBand = QRGroup1\n"
         "    PageDetailBand = DetailBand1\n"
         "    PageAttachBand = GroupFooter1\n"
         "    PageEndBand = ChildBand1\n"
         "    BeforePrint = QuickRep1BeforePrint\n"
         "    object QRGroup1: TQRGroup\n"
         "      Height = 60\n"
         "      Expression = 'ClientDataSet1.TA001+ClientDataSet1.TA002'\n"
         "      FooterBand = GroupFooter1\n"
         "      ReprintOnNewPage = True\n"
         "      object lblTitle: TQRLabel\n"
         "        Left = 200\n"
         "        Caption = '" + "叫修报价单"_gb + "'\n"
         "        Font.Height = -24\n"
         "        Font.Name = '" + "宋体"_gb + "'\n"
         "        Font.Style = [fsBold]\n"
         "        ParentFont = False\n"
         "        Alignment = taCenter\n"
         "        AlignToBand = True\n"
         "        Frame.DrawBottom = True\n"
         "        Frame.Width = 2\n"
         "      end\n"
         "    end\n"
         "    object DetailBand1: TQRBand\n"
         "      Top = 60\n"
         "      Height = 38\n"
         "      BandType = rbDetail\n"
         "      BeforePrint = DetailBand1BeforePrint\n"
         "      object txtTA010: TQRDBText\n"
         "        Width = 300\n"
         "        AutoSize = False\n"
         "        AutoStretch = True\n"
         "        DataSet = ClientDataSet1\n"
         "        DataField = 'TA010'\n"
         "        OnPrint = txtTA010Print\n"
         "      end\n"
         "      object txtTA031: TQRDBIDText\n"
         "        Left = 320\n"
         "        DataSet = ClientDataSet1\n"
         "        DataField = 'TA031'\n"
         "        Items.Strings = (\n"
         "          '0=" + "未处理"_gb + "'\n"
         "          '1=" + "维修中"_gb + "')\n"
         "      end\n"
         "    end\n"
         "    object GroupFooter1: TQRBand\n"
         "      Top = 98\n"
         "      Height = 490\n"
         "      BandType = rbGroupFooter\n"
         "      AfterPrint = GroupFooter1AfterPrint\n"
         "      object qrTotal: TQRExpr\n"
         "        Alignment = taRightJustify\n"
         "        Expression = 'TOTALQTY'\n"
         "        ResetAfterPrint = True\n"
         "      end\n"
         "      object memNote: TQRMemo\n"
         "        Top = 20\n"
         "        Lines.Strings = (\n"
         "          'one'\n"
         "          'two')\n"
         "      end\n"
         "    end\n"
         "    object ChildBand1: TQRChildBand\n"
         "      Top = 588\n"
         "      ParentBand = GroupFooter1\n"
         "      object sysPage: TQRSysData\n"
         "        Data = qrsPageNumber\n"
         "        Text = 'Page '\n"
         "      end\n"
         "      object shpLine: TQRShape\n"
         "        Top = 20\n"
         "        Shape = qrsHorLine\n"
         "        Pen.Width = 2\n"
         "      end\n"
         "      object imgLogo: TQRImage\n"
         "        Left = 400\n"
         "        Stretch = True\n"
         "      end\n"
         "    end\n"
         "  end\n"
         "end\n";
}

// Looks a component up by name and checks its class; a missing name and a wrong class both record
// a failure and give null. EXPECT does not stop the test, so the null reaches the caller.
template <class T>
T* Find(TComponent* root, const char* name) {
  auto* found = dynamic_cast<T*>(root->FindComponent(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Keeps the forms a test reads alive until the test ends, so pointers into them stay valid
// throughout, also when a test reads two forms.
class LayoutTextTest : public ::testing::Test {
 protected:
  TLayoutForm* Read(const std::string& text) {
    auto* form = new TLayoutForm(nullptr);
    // Owned before the reading starts, so a form is freed even when ReadComponentText throws. It
    // has no component owner that would delete it as well.
    forms_.emplace_back(form);
    ReadComponentText(form, text);
    return form;
  }
  std::vector<std::unique_ptr<TLayoutForm>> forms_;
};

TEST_F(LayoutTextTest, ReadsEveryDesignObject) {
  TLayoutForm* form = Read(LayoutText());
  auto* report = Find<TQuickRep>(form, "QuickRep1");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->DataSet(), form->FindComponent("ClientDataSet1"));
  EXPECT_EQ(report->Page()->PaperSize(), TQRPaperSize::Letter);
  EXPECT_DOUBLE_EQ(report->Page()->Values(pvLeftMargin), 12.5);
  EXPECT_DOUBLE_EQ(report->Page()->Values(pvLength), 279.4);
  // 215.9 mm times 10 tenths per millimetre.
  EXPECT_DOUBLE_EQ(report->Page()->TenthMM(pvWidth), 2159);
  EXPECT_EQ(report->PrinterSettings()->PrinterIndex(), 2);
  EXPECT_EQ(report->PrinterSettings()->Copies(), 3);
  // A report starts with both options set; the set in the text replaces that default instead of
  // adding to it.
  EXPECT_EQ(report->Options(), TQuickRepOptions{FirstPageHeader});
  EXPECT_EQ(report->Zoom(), 80);
  EXPECT_FALSE(report->PrintIfEmpty());
  EXPECT_EQ(report->ReportTitle(), "一般叫修单"_gb);
  EXPECT_EQ(report->Functions()->Values("TOTALQTY"), "SUM(ClientDataSet1.QTY)");
  EXPECT_EQ(report->PageStyle(), 2);
  EXPECT_TRUE(report->PrintPicture());
  EXPECT_TRUE(report->BeforePrint.Assigned());

  auto* group = Find<TQRGroup>(form, "QRGroup1");
  auto* detail = Find<TQRBand>(form, "DetailBand1");
  auto* footer = Find<TQRBand>(form, "GroupFooter1");
  auto* child = Find<TQRChildBand>(form, "ChildBand1");
  // The text names these bands ahead of their objects; comparing pointers shows that the names
  // were resolved to the bands of this form.
  EXPECT_EQ(report->PageStartBand(), group);
  EXPECT_EQ(report->PageDetailBand(), detail);
  EXPECT_EQ(report->PageAttachBand(), footer);
  EXPECT_EQ(report->PageEndBand(), child);
  EXPECT_EQ(group->FooterBand(), footer);
  EXPECT_TRUE(group->ReprintOnNewPage());
  // Not stated in the text: the base class starts as rbTitle, so the group has to set its own type
  // when constructed. The same holds for rbChild below.
  EXPECT_EQ(group->BandType(), rbGroupHeader);
  EXPECT_EQ(detail->BandType(), rbDetail);
  // Only the child stores the link, through its ParentBand; the footer's side is found from it.
  EXPECT_EQ(footer->ChildBand(), child);
  EXPECT_TRUE(footer->HasChild());
  EXPECT_EQ(child->BandType(), rbChild);
  EXPECT_EQ(report->Bands(), (std::vector<TQRCustomBand*>{group, detail, footer, child}));
  EXPECT_TRUE(detail->BeforePrint.Assigned());
  EXPECT_TRUE(footer->AfterPrint.Assigned());

  auto* title = Find<TQRLabel>(form, "lblTitle");
  // Follows from the nesting of the objects in the text, not from a property.
  EXPECT_EQ(title->ParentBand(), group);
  EXPECT_EQ(title->ParentReport(), report);
  EXPECT_EQ(title->Caption(), "叫修报价单"_gb);
  EXPECT_EQ(title->Alignment(), taCenter);
  EXPECT_TRUE(title->AlignToBand());
  EXPECT_TRUE(title->Frame()->DrawBottom);
  EXPECT_EQ(title->Frame()->Width, 2);
  EXPECT_TRUE(title->Font()->Style().Contains(fsBold));
  auto* memo = Find<TQRDBText>(form, "txtTA010");
  EXPECT_TRUE(memo->AutoStretch());
  EXPECT_FALSE(memo->AutoSize());
  EXPECT_EQ(memo->DataField(), "TA010");
  EXPECT_TRUE(memo->OnPrint.Assigned());
  auto* status = Find<TQRDBIDText>(form, "txtTA031");
  EXPECT_EQ(status->Items()->Values("1"), "维修中"_gb);
  auto* total = Find<TQRExpr>(form, "qrTotal");
  EXPECT_EQ(total->Expression(), "TOTALQTY");
  EXPECT_TRUE(total->ResetAfterPrint());
  EXPECT_EQ(Find<TQRMemo>(form, "memNote")->Lines()->Count(), 2);
  auto* page = Find<TQRSysData>(form, "sysPage");
  EXPECT_EQ(page->Data(), qrsPageNumber);
  // Without generation only the fixed prefix is returned; the page number joins it when printed,
  // as in "Page 1".
  EXPECT_EQ(page->GetText(), "Page ");
  EXPECT_EQ(Find<TQRShape>(form, "shpLine")->Shape(), qrsHorLine);
  EXPECT_EQ(Find<TQRShape>(form, "shpLine")->Pen()->Width(), 2);
  EXPECT_TRUE(Find<TQRImage>(form, "imgLogo")->Stretch());
}

TEST_F(LayoutTextTest, WrittenTextReadsBackToTheSameText) {
  TLayoutForm* form = Read(LayoutText());
  const std::string written = WriteComponentText(form);
  EXPECT_NE(written.find("PageAttachBand = GroupFooter1"), std::string::npos);
  EXPECT_NE(written.find("ParentBand = GroupFooter1"), std::string::npos);
  // The child is written as an object of its own that names its parent, and setting HasChild while
  // reading would create a band.
  EXPECT_EQ(written.find("HasChild"), std::string::npos);
  TLayoutForm* copy = Read(written);
  // Compared with the first written text, not with LayoutText(), whose order and choice of
  // properties the writer need not repeat.
  EXPECT_EQ(WriteComponentText(copy), written);
  // The reference must lead to the copy's own band, not to the one in the first form.
  EXPECT_EQ(Find<TQuickRep>(copy, "QuickRep1")->PageEndBand(), copy->FindComponent("ChildBand1"));
}

// The layout read from form text generates over rows filled here: a document per page
// pair (half-page sheets), its memo stretching, the status by its code, the total.
TEST_F(LayoutTextTest, GeneratesFromTheFormText) {
  TLayoutForm* form = Read(LayoutText());
  auto* data = Find<TClientDataSet>(form, "ClientDataSet1");
  TDataPacketBuilder b;
  for (const char* field : {"TA001", "TA002", "TA010", "TA031"}) b.AddField(field, ftString);
  b.AddField("QTY", ftInteger);
  // The group expression joins TA001 and TA002, so the first two rows form one group and the third
  // starts another. The 400 characters cannot fit on one line of a field 300 pixels wide, which
  // makes the stretching field grow.
  b.AddRow({Variant("E101"), Variant("0001"), Variant(std::string(400, 'x')), Variant("1"), Variant(2)});
  b.AddRow({Variant("E101"), Variant("0001"), Variant("short"), Variant("0"), Variant(3)});
  b.AddRow({Variant("E101"), Variant("0002"), Variant("next"), Variant("9"), Variant(4)});
  data->SetData(b.Build());
  auto* report = Find<TQuickRep>(form, "QuickRep1");
  report->BeforePrint = nullptr;
  // Everything below reads the generated pages, so the test stops here if there are none.
  ASSERT_TRUE(report->Prepare());
  TQRPrinter& printer = *report->QRPrinter();
  ASSERT_EQ(printer.PageCount(), 1);  // two documents, two report pages, one sheet
  std::vector<std::string> texts, bands;
  for (const TMetafileRecord& r : printer.Page(1).Metafile().Records())
    if (r.Op == TMetafileOp::TextOut) texts.push_back(r.Text);
  // Prefixes the band name with its report page, which tells the two halves of the single sheet
  // apart.
  for (const TQRPlacedBand& band : printer.Page(1).Bands()) bands.push_back(std::to_string(band.ReportPage) + band.Name);
  EXPECT_EQ(bands, (std::vector<std::string>{"1QRGroup1", "1DetailBand1", "1DetailBand1", "1GroupFooter1",
                                             "1ChildBand1", "2QRGroup1", "2DetailBand1", "2GroupFooter1",
                                             "2ChildBand1"}));
  // The totals are 2 + 3 = 5 and then 4; without ResetAfterPrint the second would run on to 9. The
  // "9" expected here is the third row's status code, which has no entry in Items and so prints as
  // it is.
  for (const char* expected : {"维修中", "未处理", "5", "4", "Page 1", "Page 2", "9"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), Gb(expected)), texts.end()) << expected;
  // Indexes 1 and 2 are the two detail rows of the first document, the long text and "short".
  EXPECT_GT(printer.Page(1).Bands()[1].Height, printer.Page(1).Bands()[2].Height);  // the long memo grew
}

TEST_F(LayoutTextTest, PagePaperSizesAndUnits) {
  TQRPage page;
  EXPECT_EQ(page.PaperSize(), TQRPaperSize::A4);
  page.SetPaperSize(TQRPaperSize::Letter);
  EXPECT_DOUBLE_EQ(page.Values(pvWidth), 215.9);
  EXPECT_DOUBLE_EQ(page.Values(pvLength), 279.4);
  page.SetUnits(TQRUnit::Inches);
  // 215.9 / 25.4 = 8.5; the comparison allows for rounding in the conversion.
  EXPECT_NEAR(page.Values(pvWidth), 8.5, 1e-9);
  // The margin was never set here: a new page starts with 10 mm, and choosing a paper leaves it
  // alone.
  EXPECT_NEAR(page.Values(pvTopMargin), 10 / 25.4, 1e-9);
  page.SetValues(pvLength, 5.5);
  page.SetPaperSize(TQRPaperSize::Custom);
  EXPECT_DOUBLE_EQ(page.Values(pvLength), 5.5);
  // Custom kept the 5.5 inches, and 5.5 times 254 tenths of a millimetre is 1397.
  EXPECT_DOUBLE_EQ(page.TenthMM(pvLength), 1397);
  // 7 is pvCount, the first index past the end.
  EXPECT_THROW(page.Values(7), EListError);
  EXPECT_THROW(page.SetValues(-1, 0), EListError);
  // The names in the order the dialogs list them.
  EXPECT_STREQ(PaperSizeName(TQRPaperSize::Default), "Default");
  EXPECT_STREQ(PaperSizeName(TQRPaperSize::A4), "A4");
  EXPECT_STREQ(PaperSizeName(TQRPaperSize::Custom), "Custom");
  // Pins the position of the last name, so a paper inserted or dropped anywhere before it shows up
  // here.
  EXPECT_EQ(static_cast<int>(TQRPaperSize::Custom), 27);
  EXPECT_EQ(static_cast<int>(TQRUnit::Native), 4);
}

TEST_F(LayoutTextTest, ChildBandsComeAndGoWithHasChild) {
  // Owns the components made below and frees those still alive at the end; the band deleted by
  // hand has left it by then.
  TComponent owner(nullptr);
  auto* report = new TQuickRep(&owner);
  auto* band = new TQRBand(&owner);
  band->SetParent(report);
  band->SetHasChild(true);
  ASSERT_NE(band->ChildBand(), nullptr);
  EXPECT_EQ(band->ChildBand()->ParentBand(), band);
  // A new child is placed directly under its parent band.
  EXPECT_EQ(band->ChildBand()->Top(), band->Top() + band->Height());
  band->SetHasChild(false);
  EXPECT_EQ(band->ChildBand(), nullptr);
  auto* group = new TQRGroup(&owner);
  group->SetParent(report);
  group->SetFooterBand(band);
  report->SetPageAttachBand(band);
  // Both holders asked to be notified when they took the reference, so the deletion clears their
  // pointers; band itself must not be used after this.
  delete band;
  EXPECT_EQ(group->FooterBand(), nullptr);
  EXPECT_EQ(report->PageAttachBand(), nullptr);
  // A group cannot be its own footer; the setter refuses it with an exception.
  EXPECT_THROW(group->SetFooterBand(group), EInvalidOperation);
}

}  // namespace
