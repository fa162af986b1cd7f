// The preview over generated pages: the zoom and page boxes, the export button's
// switch, page pictures of the page on view and where they go, and a picture of the
// first page for a person to look at.
#include "report/layout/VRPreviewF.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db/DataPacket.h"
#include "platform/graphics/PngFile.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Shell.h"
#include "platform/text/Gb.h"
#include "platform/ui/Input.h"
#include "report/layout/VRLayout_testsupport.h"

namespace {

// The test layout over rows of its own; the pictures it is asked for are written as
// small files (or refused, for the pages a test names).
class TfrmPictureLayout : public TfrmLayoutTest {
  QX_CLASS(TfrmPictureLayout, TfrmLayoutTest)
  using TfrmLayoutTest::TfrmLayoutTest;

  // The page is recorded before the refusal check, so Asked also lists pages that failed. On
  // success the extension is appended to the caller's fileName, which is how the preview learns
  // the final name; on failure the name stays bare and LastPictureError carries the reason. Only
  // kind 3 gives .pdf, so a JPEG request also ends in .bmp here.
  bool SavePageAsPicture(std::string& fileName, int kind, int page) override {
    Asked.push_back(page);
    if (std::find(Refused.begin(), Refused.end(), page) != Refused.end()) {
      LastPictureError = "disk full";
      return false;
    }
    fileName += kind == 3 ? ".pdf" : ".bmp";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the caller hears of success.
    std::ofstream(ToLocalPath(fileName)) << "page " << page;
    return true;
  }
  // Refused is filled by a test before exporting; Asked grows over calls until a test clears it.
  std::vector<int> Asked, Refused;
};

TClass TfrmPictureLayout::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmPictureLayout>{}, "TfrmPictureLayout");
  return &info;
}
void TfrmPictureLayout::Publish(TPublisher<TfrmPictureLayout>&) {}

class VRPreviewTest : public LayoutFixture {
 protected:
  // The preview goes first because it is created with the layout as owner and shows that layout's
  // printer. The shell opener may hold a lambda that captured this fixture, so it is removed
  // before the fixture goes away.
  void TearDown() override {
    if (preview_ != nullptr) preview_->Free();
    if (layout_ != nullptr) layout_->Free();
    SetShellOpener(nullptr);
    LayoutFixture::TearDown();
  }

  // `documents` one-page documents generated, the preview bound as the format form
  // binds it.
  TfrmVRPreview* PreviewOf(int documents, int pageStyle = qrPageStyleNormal) {
    // Both pointers are overwritten here, so a test that calls this twice must free and null them
    // in between, as the export test does.
    layout_ = CreateForm<TfrmPictureLayout>(nullptr);
    // User and program end up in the export path, which the export test looks for as
    // "/DS/QXTR17_".
    layout_->UserId = "DS";
    layout_->ProgramId = "QXTR17";
    layout_->QuickRep1->SetPageStyle(pageStyle);
    TDataPacketBuilder b;
    for (const char* field : {"TA001", "MQ002", "TA002", "MA002", "TA010", "TA031", "TB004"}) b.AddField(field, ftString);
    b.AddField("TB007", ftInteger);
    // Values follow the order of the AddField calls. TA002 differs in each row ("20241", "20242"
    // and so on), which makes every row a document, and so a page, of its own.
    for (int i = 1; i <= documents; ++i)
      b.AddRow({Variant("E101"), Variant("一般叫修单"_gb), Variant("2024" + std::to_string(i)), Variant("customer"),
                Variant("noise"), Variant("1"), Variant("ITEM"), Variant(i)});
    layout_->ClientDataSet1->SetData(b.Build());
    EXPECT_TRUE(layout_->PrepareReport());
    preview_ = CreateForm<TfrmVRPreview>(layout_);
    preview_->ShownReport = layout_->QuickRep1;
    // The printer must be bound before GotoPage, which clamps to the pages there are.
    preview_->QRPreview->SetQRPrinter(layout_->QuickRep1->QRPrinter());
    preview_->SetZoom(100);
    preview_->GotoPage(1);
    return preview_;
  }
  std::vector<std::string> Opened() const { return opened_; }
  void RecordOpened() {
    // Returning true reports a successful opening, so no real viewer is started and the paths can
    // be compared afterwards.
    SetShellOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
  }

  TfrmPictureLayout* layout_ = nullptr;
  TfrmVRPreview* preview_ = nullptr;
  std::vector<std::string> opened_;
};

TEST_F(VRPreviewTest, ZoomBoxKeepsItsRangeAndFallsBackTo100) {
  TfrmVRPreview* preview = PreviewOf(2);
  struct Case {
    const char* typed;
    int zoom;
    int item;
  };
  // Numbers are clamped to 20..200, so "500" gives 200 and "5" gives 20; text that is no number,
  // or none at all, gives 100. 120 lies in the range but is not in the list, hence item -1.
  for (const Case& c : {Case{"500", 200, 0}, Case{"5", 20, 5}, Case{"abc", 100, 2}, Case{"75", 75, 3},
                        Case{"120", 120, -1}, Case{"", 100, 2}}) {
    SCOPED_TRACE(c.typed);
    preview->QRPreview->SetHorzPosition(40);
    preview->cboZoom->SetText(c.typed);
    preview->cboZoomExit(preview->cboZoom);
    EXPECT_EQ(preview->QRPreview->Zoom(), c.zoom);
    EXPECT_EQ(preview->cboZoom->ItemIndex(), c.item);
  }
  // Item 1 is 150, between 200 at item 0 and 100 at item 2.
  preview->cboZoom->SetItemIndex(1);
  preview->cboZoomClick(preview->cboZoom);
  EXPECT_EQ(preview->QRPreview->Zoom(), 150);
  EXPECT_EQ(preview->QRPreview->HorzPosition(), 0) << "a new zoom starts at the top left";
}

TEST_F(VRPreviewTest, PageBoxIsClampedAndTheButtonsFollowThePage) {
  TfrmVRPreview* preview = PreviewOf(5);
  struct Case {
    const char* typed;
    int page;
    bool back, forward;
  };
  // The order of the cases matters: "x" is no number and leaves the page where the case before it
  // put it, at 3. "9" is cut to the last page, 5, while "0" and "-3" are raised to 1.
  for (const Case& c : {Case{"9", 5, true, false}, Case{"0", 1, false, true}, Case{"-3", 1, false, true},
                        Case{"3", 3, true, true}, Case{"x", 3, true, true}}) {
    SCOPED_TRACE(c.typed);
    preview->edtPageNo->SetText(c.typed);
    preview->edtPageNoExit(preview->edtPageNo);
    EXPECT_EQ(preview->QRPreview->PageNumber(), c.page);
    EXPECT_EQ(preview->edtPageNo->GetText(), std::to_string(c.page));
    EXPECT_EQ(preview->StatusBar->Panels()->Items(0)->Text(), std::to_string(c.page) + " / 5");
    EXPECT_EQ(preview->btnFirstPage->Enabled(), c.back);
    EXPECT_EQ(preview->btnPreviousPage->Enabled(), c.back);
    EXPECT_EQ(preview->btnNextPage->Enabled(), c.forward);
    EXPECT_EQ(preview->btnLastPage->Enabled(), c.forward);
  }
  preview->btnLastPageClick(nullptr);
  EXPECT_EQ(preview->QRPreview->PageNumber(), 5);
  preview->btnPreviousPageClick(nullptr);
  EXPECT_EQ(preview->QRPreview->PageNumber(), 4);
  // The height comes first: 11 by 8.5 inches times 25.4 is 279.4 by 215.9 mm.
  EXPECT_EQ(preview->StatusBar->Panels()->Items(1)->Text(), " 纸张格式 : "_gb + "Letter ( 279.4 x 215.9 / MM ) ");
}

TEST_F(VRPreviewTest, WithoutPagesThePageBoxShowsZeroAndNavigationIsOff) {
  // Kept in a local variable, so TearDown does not know this form and the test frees it itself.
  TfrmVRPreview* preview = CreateForm<TfrmVRPreview>(nullptr);
  EXPECT_EQ(preview->edtPageNo->GetText(), "0");
  EXPECT_EQ(preview->QRPreview->Zoom(), 100);
  preview->UpdatePageInfo();
  EXPECT_FALSE(preview->btnNextPage->Enabled());
  EXPECT_EQ(preview->StatusBar->Panels()->Items(0)->Text(), "");
  preview->Free();
}

TEST_F(VRPreviewTest, CtrlF11InTheZoomBoxShowsAndHidesTheExportButton) {
  TfrmVRPreview* preview = PreviewOf(1);
  EXPECT_TRUE(preview->btnSaveBMP->Visible());
  // 0x7A is the virtual key code of F11. The handler takes it by reference and the same variable
  // serves all three calls, so the second switch relies on the first leaving it unchanged.
  Word key = 0x7A;
  preview->cboZoomKeyDown(preview->cboZoom, key, TShiftState{ssCtrl});
  EXPECT_FALSE(preview->btnSaveBMP->Visible());
  preview->cboZoomKeyDown(preview->cboZoom, key, TShiftState{ssCtrl});
  EXPECT_TRUE(preview->btnSaveBMP->Visible());
  preview->cboZoomKeyDown(preview->cboZoom, key, TShiftState{});
  EXPECT_TRUE(preview->btnSaveBMP->Visible());
}

TEST_F(VRPreviewTest, ExportWritesThePagesOnViewAndOpensWhatWasWritten) {
  struct Case {
    const char* what;
    int documents, style, page;
    std::vector<int> pages;
  };
  // Two pages share a half-page sheet, so sheet n shows pages 2n-1 and 2n: sheet 3 holds 5 and 6,
  // or 5 alone when the report ends there.
  const Case cases[] = {{"half-page sheet 3 of six pages", 6, qrPageStyleHalf, 3, {5, 6}},
                        {"half-page sheet 3 of five pages", 5, qrPageStyleHalf, 3, {5}},
                        {"one page per sheet", 3, qrPageStyleNormal, 2, {2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmVRPreview* preview = PreviewOf(c.documents, c.style);
    RecordOpened();
    opened_.clear();
    preview->GotoPage(c.page);
    dialogs_.Clear();
    // A single answer is enough because the question is asked once for the whole export, not once
    // per file.
    dialogs_.Answer(mbYes);
    preview->ExportPages(0);
    EXPECT_EQ(layout_->Asked, c.pages);
    ASSERT_EQ(dialogs_.Count(), 1);
    EXPECT_NE(dialogs_.Last().Text.find("是否打开文件？"_gb), std::string::npos);
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(opened_.size(), c.pages.size());
    for (std::size_t i = 0; i < opened_.size(); ++i) {
      EXPECT_NE(opened_[i].find("/DS/QXTR17_"), std::string::npos) << opened_[i];
      // The page is padded to three digits, so page 5 must end in "005.bmp". Only the end is
      // compared, as the middle of the name is not fixed here.
      const std::string end = IntToZeroStr(3, c.pages[i]) + ".bmp";
      EXPECT_EQ(opened_[i].substr(opened_[i].size() - end.size()), end) << "the page under its own extension";
      EXPECT_TRUE(std::filesystem::exists(opened_[i]));
    }
    preview_->Free();
    preview_ = nullptr;
    layout_->Free();
    layout_ = nullptr;
  }
  EXPECT_NE(work_.find('.'), std::string::npos) << "the client folder's path holds a dot";
}

TEST_F(VRPreviewTest, AFailedPictureIsToldAndOnlyWrittenOnesAreOffered) {
  TfrmVRPreview* preview = PreviewOf(4, qrPageStyleHalf);
  RecordOpened();
  // Sheet 2 of four half pages holds pages 3 and 4, so one picture fails and the other is written.
  layout_->Refused = {3};
  preview->GotoPage(2);
  // Answers are queued in the order of the dialogs: first the error for page 3, then the question
  // about opening page 4.
  dialogs_.Answer(mbOK);
  dialogs_.Answer(mbYes);
  preview->ExportPages(1);
  EXPECT_EQ(layout_->Asked, (std::vector<int>{3, 4}));
  ASSERT_EQ(dialogs_.Count(), 2);
  EXPECT_EQ(dialogs_.Dialogs()[0].Type, mtError);
  EXPECT_NE(dialogs_.Dialogs()[0].Text.find("003"), std::string::npos) << "names the file";
  EXPECT_NE(dialogs_.Dialogs()[0].Text.find("disk full"), std::string::npos) << "and the reason";
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].substr(opened_[0].size() - 7), "004.bmp");

  layout_->Asked.clear();
  layout_->Refused = {3, 4};
  dialogs_.Clear();
  dialogs_.Answer(mbOK);
  dialogs_.Answer(mbOK);
  preview->ExportPages(1);
  EXPECT_EQ(dialogs_.Count(), 2) << "two failures, nothing to offer";
}

TEST_F(VRPreviewTest, AUserThatIsNoFolderNameOrAFolderThatCannotBeMadeWritesNothing) {
  TfrmVRPreview* preview = PreviewOf(1);
  RecordOpened();
  // None of these can serve as a single folder name: two climb to a parent, one holds a separator
  // and one is empty.
  for (const char* user : {"../DS", "a\\b", "", ".."}) {
    SCOPED_TRACE(user);
    layout_->UserId = user;
    dialogs_.Clear();
    preview->ExportPages(0);
    ASSERT_EQ(dialogs_.Count(), 1);
    EXPECT_EQ(dialogs_.Last().Type, mtError);
    EXPECT_EQ(dialogs_.Last().Text.rfind("创建目录失败："_gb, 0), 0u) << dialogs_.Last().Text;
  }
  // The folder is settled before any page is requested, so a refused user never reaches
  // SavePageAsPicture.
  EXPECT_TRUE(layout_->Asked.empty());
  layout_->UserId = "NEWUSER";
  dialogs_.Clear();
  dialogs_.Answer(mbNo);
  preview->ExportPages(0);
  // The page is written before the question comes, so answering no only skips the opening.
  EXPECT_EQ(layout_->Asked, (std::vector<int>{1}));
  EXPECT_TRUE(opened_.empty()) << "the user said no";
}

TEST_F(VRPreviewTest, TheFirstPageAtZoom100IsALetterSheetAt96Dpi) {
  TfrmVRPreview* preview = PreviewOf(2);
  TBitmap page;
  preview->QRPreview->PaintPage(page);
  // Letter is 8.5 by 11 inches, and 8.5 * 96 = 816, 11 * 96 = 1056.
  EXPECT_EQ(page.Width(), 816);
  EXPECT_EQ(page.Height(), 1056);
  SavePngFile(page, "VRPreview_page1.png");
  EXPECT_TRUE(std::filesystem::exists("VRPreview_page1.png"));
}

}  // namespace
