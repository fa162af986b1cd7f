/*
 * Implements the report component with its page settings, printer settings, frames and bands.
 * Bands are child controls of the report and print in the order of their tops; child bands and
 * group footers are tied to others by references that are dropped when the other component goes.
 * Prepare, Preview and Print set the printer's title and run a layouter over the report, which
 * fills the page store in the report's own TQRPrinter. Preview then shows those pages, while Print
 * sends them to the printer chosen in PrinterSettings.
 */
#include "platform/qrep/QuickRpt.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/qrep/QRLayout.h"
#include "platform/qrep/QRPreview.h"
#include "platform/qrep/QRPrnSu.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/ui/Publish.h"

namespace {

// A row of the paper table, found by using the TQRPaperSize value as the index.
struct TPaperEntry {
  const char* Name;
  TQRPaperDims Dims;
};

// Portrait sizes in tenths of a millimetre, in TQRPaperSize order.
constexpr TPaperEntry kPapers[] = {
    {"Default", {2100, 2970}},  {"Letter", {2159, 2794}},  {"LetterSmall", {2159, 2794}},
    {"Tabloid", {2794, 4318}},  {"Ledger", {4318, 2794}},  {"Legal", {2159, 3556}},
    {"Statement", {1397, 2159}}, {"Executive", {1842, 2667}}, {"A3", {2970, 4200}},
    {"A4", {2100, 2970}},       {"A4Small", {2100, 2970}}, {"A5", {1480, 2100}},
    {"B4", {2500, 3540}},       {"B5", {1820, 2570}},      {"Folio", {2159, 3302}},
    {"Quarto", {2150, 2750}},   {"qr10X14", {2540, 3556}}, {"qr11X17", {2794, 4318}},
    {"Note", {2159, 2794}},     {"Env9", {984, 2254}},     {"Env10", {1048, 2413}},
    {"Env11", {1143, 2635}},    {"Env12", {1207, 2794}},   {"Env14", {1270, 2921}},
    {"CSheet", {4318, 5588}},   {"DSheet", {5588, 8636}},  {"ESheet", {8636, 11176}},
    {"Custom", {2100, 2970}},
};
// A paper size added to the enumeration before Custom without a row here stops the build. Only the
// count is checked; the order of the rows has to be kept by hand.
static_assert(std::size(kPapers) == static_cast<std::size_t>(TQRPaperSize::Custom) + 1);

}  // namespace

// This factor is the common base for conversions: dividing tenths of a millimetre by it gives the
// unit, multiplying a value in the unit gives tenths.
double TenthMMPerUnit(TQRUnit unit) {
  switch (unit) {
    case TQRUnit::MM: return 10.0;
    case TQRUnit::Inches: return 254.0;
    case TQRUnit::Pixels: return 254.0 / ScreenPixelsPerInch;
    // Ten characters make an inch: 254 / 25.4 = 10.
    case TQRUnit::Characters: return 25.4;
    case TQRUnit::Native: return 1.0;
  }
  // Reached only by a value outside the enumeration, which is treated as millimetres.
  return 10.0;
}

// The value is used as an array index without a check, so it must be one of the enumeration's own.
TQRPaperDims PaperDimensions(TQRPaperSize size) { return kPapers[static_cast<int>(size)].Dims; }
const char* PaperSizeName(TQRPaperSize size) { return kPapers[static_cast<int>(size)].Name; }

// --- TQRPage -------------------------------------------------------------------------

QX_PUBLISHED(TQRPage) {
  p.Property("Units", &TQRPage::Units, &TQRPage::SetUnits).Default(TQRUnit::MM);
  p.Property("PaperSize", &TQRPage::PaperSize, &TQRPage::SetPaperSize).Default(TQRPaperSize::A4);
  p.Property("Columns", &TQRPage::Columns, &TQRPage::SetColumns).Default(1);
  // The measures share one array; the template argument picks the slot, which gives each property
  // its own accessor pair.
  p.Property("BottomMargin", &TQRPage::Value<pvBottomMargin>, &TQRPage::SetValue<pvBottomMargin>);
  p.Property("Length", &TQRPage::Value<pvLength>, &TQRPage::SetValue<pvLength>);
  p.Property("LeftMargin", &TQRPage::Value<pvLeftMargin>, &TQRPage::SetValue<pvLeftMargin>);
  p.Property("Width", &TQRPage::Value<pvWidth>, &TQRPage::SetValue<pvWidth>);
  p.Property("RightMargin", &TQRPage::Value<pvRightMargin>, &TQRPage::SetValue<pvRightMargin>);
  p.Property("TopMargin", &TQRPage::Value<pvTopMargin>, &TQRPage::SetValue<pvTopMargin>);
  p.Property("ColumnSpace", &TQRPage::Value<pvColumnSpace>, &TQRPage::SetValue<pvColumnSpace>).Default(0.0);
}

TQRPage::TQRPage() {
  SetPaperSize(TQRPaperSize::A4);
  // The margins are plain numbers in the current unit, so 10 means 10 mm under millimetres.
  for (int i : {pvBottomMargin, pvLeftMargin, pvRightMargin, pvTopMargin}) values_[i] = 10;
}

void TQRPage::SetPaperSize(TQRPaperSize size) {
  paperSize_ = size;
  // A custom size has no fixed dimensions, so the present width and length stay.
  if (size == TQRPaperSize::Custom) return;
  const TQRPaperDims dims = PaperDimensions(size);
  // The table holds tenths of a millimetre; A4's 2100 becomes 210 in millimetres or about 8.27 in
  // inches.
  values_[pvWidth] = dims.Width / TenthMMPerUnit(units_);
  values_[pvLength] = dims.Length / TenthMMPerUnit(units_);
}

void TQRPage::SetUnits(TQRUnit units) {
  // Both factors are needed while units_ is still the old unit. From millimetres to inches this is
  // 10 / 254, which turns a width of 210 into about 8.27.
  const double factor = TenthMMPerUnit(units_) / TenthMMPerUnit(units);
  // Every measure is scaled, margins and column space included, so the physical layout stays the
  // same.
  for (double& v : values_) v *= factor;
  units_ = units;
}

double TQRPage::Values(int index) const {
  if (index < 0 || index >= pvCount) throw EListError("Page value index out of bounds (" + IntToStr(index) + ")");
  return values_[index];
}

// Reading the old value first serves as the range check: a bad index throws before anything is
// written.
void TQRPage::SetValues(int index, double value) {
  (void)Values(index);
  values_[index] = value;
}

void TQRPage::Assign(TPersistent* source) {
  auto* page = dynamic_cast<TQRPage*>(source);
  if (page == nullptr) return TPersistent::Assign(source);
  // The fields are copied directly. Going through SetUnits and SetPaperSize would rescale the
  // measures or replace them with table values.
  paperSize_ = page->paperSize_;
  units_ = page->units_;
  columns_ = page->columns_;
  std::copy(std::begin(page->values_), std::end(page->values_), std::begin(values_));
}

// --- TQRPrinterSettings, TQRFrame -----------------------------------------------------

QX_PUBLISHED(TQRPrinterSettings) {
  p.Property("PrinterIndex", &TQRPrinterSettings::PrinterIndex, &TQRPrinterSettings::SetPrinterIndex).Default(-1);
  p.Property("Copies", &TQRPrinterSettings::Copies, &TQRPrinterSettings::SetCopies).Default(1);
  p.Property("OutputFile", &TQRPrinterSettings::OutputFile, &TQRPrinterSettings::SetOutputFile);
}

void TQRPrinterSettings::Assign(TPersistent* source) {
  auto* settings = dynamic_cast<TQRPrinterSettings*>(source);
  // A source of another class is left to the base class.
  if (settings == nullptr) return TPersistent::Assign(source);
  printerIndex_ = settings->printerIndex_;
  copies_ = settings->copies_;
  outputFile_ = settings->outputFile_;
}

QX_PUBLISHED(TQRFrame) {
  p.Property("Color", &TQRFrame::Color).Type("TColor").Default(clBlack);
  p.Property("DrawTop", &TQRFrame::DrawTop).Default(false);
  p.Property("DrawBottom", &TQRFrame::DrawBottom).Default(false);
  p.Property("DrawLeft", &TQRFrame::DrawLeft).Default(false);
  p.Property("DrawRight", &TQRFrame::DrawRight).Default(false);
  p.Property("Style", &TQRFrame::Style).Default(psSolid);
  p.Property("Width", &TQRFrame::Width).Default(1);
}

void TQRFrame::Assign(TPersistent* source) {
  auto* frame = dynamic_cast<TQRFrame*>(source);
  if (frame == nullptr) return TPersistent::Assign(source);
  // The frame's fields are public and copied one by one, so a new field needs a line here as well.
  DrawTop = frame->DrawTop;
  DrawBottom = frame->DrawBottom;
  DrawLeft = frame->DrawLeft;
  DrawRight = frame->DrawRight;
  Color = frame->Color;
  Style = frame->Style;
  Width = frame->Width;
}

// --- Bands ---------------------------------------------------------------------------

namespace {

// Publishes what the band classes share; the default band type is a parameter because each class
// starts with a different one.
template <class T>
void PublishBand(TPublisher<T>& p, TQRBandType defaultType) {
  PublishStd(p, "Color Enabled Font ParentFont Visible");
  p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clWhite);
  p.Property("BandType", &TQRCustomBand::BandType, &TQRCustomBand::SetBandType).Default(defaultType);
  p.Property("Frame", &TQRCustomBand::Frame, &TQRCustomBand::SetFrame);
  p.Property("ForceNewPage", &TQRCustomBand::ForceNewPage, &TQRCustomBand::SetForceNewPage).Default(false);
  p.Property("TransparentBand", &TQRCustomBand::TransparentBand, &TQRCustomBand::SetTransparentBand).Default(true);
  // Not stored, because the child band is a component of its own whose ParentBand property carries
  // the link.
  p.Property("HasChild", &TQRCustomBand::HasChild, &TQRCustomBand::SetHasChild).Stored(false);
  p.Property("BeforePrint", &TQRCustomBand::BeforePrint);
  p.Property("AfterPrint", &TQRCustomBand::AfterPrint);
}

}  // namespace

QX_PUBLISHED(TQRCustomBand) {}

TQRCustomBand::TQRCustomBand(TComponent* owner) : TCustomControl(owner), frame_(std::make_unique<TQRFrame>()) {
  SetBounds(0, 0, 600, 40);
  SetColor(clWhite);
}

TQRCustomBand::~TQRCustomBand() = default;

void TQRCustomBand::SetBounds(int left, int top, int width, int height) {
  // The height is also kept in the band's own field, which is set before the base class acts on
  // the new bounds.
  height_ = height;
  TCustomControl::SetBounds(left, top, width, height);
}

// Null while the band has no parent or sits on something other than a report.
TQuickRep* TQRCustomBand::ParentReport() const { return dynamic_cast<TQuickRep*>(Parent()); }

// The link is held by the child alone, so it is found by searching the siblings for a child band
// that names this one as its parent. With several, the first in control order is returned.
TQRChildBand* TQRCustomBand::ChildBand() const {
  TWinControl* parent = Parent();
  if (parent == nullptr) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TQRChildBand*>(parent->Controls(i)); child && child->ParentBand() == this)
      return child;
  return nullptr;
}

void TQRCustomBand::SetHasChild(bool value) {
  // While the form is loading the value is ignored, and setting the present value must not create
  // a second child or delete anything.
  if (HasState(csLoading) || value == HasChild()) return;
  if (!value) {
    delete ChildBand();
    return;
  }
  if (Parent() == nullptr) throw EInvalidOperation("Band '" + Name() + "' is not on a report");
  // The child gets the same owner as this band, so it lives as a sibling component and not as part
  // of the band.
  auto* child = new TQRChildBand(Owner());
  child->SetParent(Parent());
  // Placed directly under this band: a top of 80 and a height of 40 put the child at 120, which
  // sorts it after this band in Bands.
  child->SetTop(Top() + Height());
  // From here on ChildBand finds the new band.
  child->SetParentBand(this);
}

QX_PUBLISHED(TQRBand) { PublishBand(p, rbTitle); }

QX_PUBLISHED(TQRChildBand) {
  PublishBand(p, rbChild);
  p.Property("ParentBand", &TQRChildBand::ParentBand, &TQRChildBand::SetParentBand);
}

TQRChildBand::TQRChildBand(TComponent* owner) : TQRCustomBand(owner) { SetBandType(rbChild); }

void TQRChildBand::SetParentBand(TQRCustomBand* band) {
  // Checked before the reference changes, so a refused call keeps the old parent band.
  if (band == this) throw EInvalidOperation("A band cannot be its own parent band");
  SetComponentRef(this, parentBand_, band);
}

void TQRChildBand::Notification(TComponent* component, TOperation operation) {
  TQRCustomBand::Notification(component, operation);
  // Drops the pointer when the parent band is removed; otherwise ChildBand would go on comparing
  // against a deleted band.
  if (operation == opRemove) ForgetComponentRef(parentBand_, component);
}

QX_PUBLISHED(TQRGroup) {
  PublishBand(p, rbGroupHeader);
  p.Property("Expression", &TQRGroup::Expression, &TQRGroup::SetExpression);
  p.Property("FooterBand", &TQRGroup::FooterBand, &TQRGroup::SetFooterBand);
  p.Property("ReprintOnNewPage", &TQRGroup::ReprintOnNewPage, &TQRGroup::SetReprintOnNewPage).Default(false);
}

TQRGroup::TQRGroup(TComponent* owner) : TQRCustomBand(owner) { SetBandType(rbGroupHeader); }

void TQRGroup::SetFooterBand(TQRCustomBand* band) {
  // The footer must be another band; the old one stays when the call is refused.
  if (band == this) throw EInvalidOperation("A group cannot be its own footer");
  SetComponentRef(this, footerBand_, band);
}

void TQRGroup::Notification(TComponent* component, TOperation operation) {
  TQRCustomBand::Notification(component, operation);
  // The footer may be deleted before the group, and its pointer must not survive it.
  if (operation == opRemove) ForgetComponentRef(footerBand_, component);
}

// --- TQuickRep -----------------------------------------------------------------------

QX_PUBLISHED(TQuickRep) {
  PublishStd(p, "Color Enabled Font ParentFont Visible");
  p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clWhite);
  p.Property("DataSet", &TQuickRep::DataSet, &TQuickRep::SetDataSet);
  p.Property("Page", &TQuickRep::Page, &TQuickRep::SetPage);
  p.Property("PrinterSettings", &TQuickRep::PrinterSettings, &TQuickRep::SetPrinterSettings);
  // A new report is expected to have the page header on its first page and the page footer on its
  // last.
  p.Property("Options", &TQuickRep::Options, &TQuickRep::SetOptions)
      .Default(TQuickRepOptions{FirstPageHeader, LastPageFooter});
  p.Property("Zoom", &TQuickRep::Zoom, &TQuickRep::SetZoom).Default(100);
  p.Property("PrintIfEmpty", &TQuickRep::PrintIfEmpty, &TQuickRep::SetPrintIfEmpty).Default(true);
  p.Property("ReportTitle", &TQuickRep::ReportTitle, &TQuickRep::SetReportTitle);
  p.Property("Functions", &TQuickRep::Functions, &TQuickRep::SetFunctions);
  p.Property("PageStyle", &TQuickRep::PageStyle, &TQuickRep::SetPageStyle).Default(0);
  p.Property("Background", &TQuickRep::Background, &TQuickRep::SetBackground);
  p.Property("PrintPicture", &TQuickRep::PrintPicture, &TQuickRep::SetPrintPicture).Default(false);
  p.Property("PageStartBand", &TQuickRep::PageStartBand, &TQuickRep::SetPageStartBand);
  p.Property("PageDetailBand", &TQuickRep::PageDetailBand, &TQuickRep::SetPageDetailBand);
  p.Property("PageAttachBand", &TQuickRep::PageAttachBand, &TQuickRep::SetPageAttachBand);
  p.Property("PageEndBand", &TQuickRep::PageEndBand, &TQuickRep::SetPageEndBand);
  p.Property("BeforePrint", &TQuickRep::BeforePrint);
  p.Property("AfterPrint", &TQuickRep::AfterPrint);
  p.Property("OnStartPage", &TQuickRep::OnStartPage);
  p.Property("OnEndPage", &TQuickRep::OnEndPage);
  p.Property("OnPreview", &TQuickRep::OnPreview);
}

// The printer is created as a component with the report as owner, which is why it is held by a
// plain pointer while the other parts are in unique_ptrs.
TQuickRep::TQuickRep(TComponent* owner)
    : TCustomControl(owner),
      page_(std::make_unique<TQRPage>()),
      printerSettings_(std::make_unique<TQRPrinterSettings>()),
      functions_(std::make_unique<TStringList>()),
      background_(std::make_unique<TBitmap>()),
      printer_(new TQRPrinter(this)) {
  SetBounds(0, 0, 794, 1123);
  SetColor(clWhite);
}

TQuickRep::~TQuickRep() = default;

// The contents are copied into the report's own list; the caller keeps its object.
void TQuickRep::SetFunctions(TStrings* functions) { functions_->Assign(functions); }

void TQuickRep::SetBackground(TBitmap* picture) { background_->Assign(picture); }

// Stores a copy of the metafile and replaces an earlier one.
void TQuickRep::SetBackgroundPage(const TMetafile& page) { backgroundPage_ = std::make_unique<TMetafile>(page); }

void TQuickRep::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  ForgetComponentRef(dataSet_, component);
  // One band may fill several of these four roles, so each reference is looked at.
  for (TQRCustomBand** ref : {&pageStart_, &pageDetail_, &pageAttach_, &pageEnd_}) ForgetComponentRef(*ref, component);
}

std::vector<TQRCustomBand*> TQuickRep::Bands() const {
  std::vector<TQRCustomBand*> bands;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* band = dynamic_cast<TQRCustomBand*>(Controls(i))) bands.push_back(band);
  // The sort is stable, so bands with equal tops keep their control order. Tops of 80, 0 and 80
  // give the second band, then the first, then the third.
  std::stable_sort(bands.begin(), bands.end(), [](auto* a, auto* b) { return a->Top() < b->Top(); });
  return bands;
}

// Without an open data set the record number and the count are both 0, which is also what REPORT
// expressions on RECORDNUMBER and RECORDCOUNT see.
int TQuickRep::RecordNumber() const { return dataSet_ && dataSet_->Active() ? dataSet_->RecNo() : 0; }
int TQuickRep::RecordCount() const { return dataSet_ && dataSet_->Active() ? dataSet_->RecordCount() : 0; }

bool TQuickRep::Prepare() {
  // The title is handed over before the run, because the printer later names the PDF file or the
  // job after it.
  printer_->SetTitle(reportTitle_);
  TQRLayouter layouter(*this);
  return layouter.Run();
}

void TQuickRep::Preview() {
  printer_->SetTitle(reportTitle_);
  TQRLayouter layouter(*this);
  // With a handler the built-in window is not used; the layouter gets a callback that passes the
  // report's printer to it.
  if (OnPreview) {
    layouter.Run([this] { OnPreview(printer_); });
    return;
  }
  // A run that returns false opens no window.
  if (!layouter.Run()) return;
  auto* preview = CreateForm<TQRStandardPreview>(nullptr);
  try {
    // The preview reads the report's own page store, so the printer must be attached before the
    // window opens and the report must live until it closes.
    preview->QRPreview->SetQRPrinter(printer_);
    preview->ShowModal();
  } catch (...) {
    // The form has no owner, so it has to be freed on this path too before the exception goes on.
    preview->Free();
    throw;
  }
  preview->Free();
}

bool TQuickRep::Print() {
  // Cleared first, so a false result with an empty error text means that preparation returned
  // false, not that printing failed.
  printError_.clear();
  // This stands outside the try block: an exception during layout reaches the caller, whereas one
  // from the printer becomes a false result and a message.
  if (!Prepare()) return false;
  try {
    printer_->Print(*printerSettings_);
  } catch (const Exception& e) {
    printError_ = e.Message();
    return false;
  }
  return true;
}

void TQuickRep::PrinterSetup() {
  auto* dialog = CreateForm<TQRPrinterSetup>(nullptr);
  bool confirmed = false;
  try {
    confirmed = dialog->Execute(*printerSettings_);
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
  // The outcome is reported through Tag: 0 after OK, 1 after a cancel. When the dialog throws, Tag
  // keeps its former value.
  SetTag(confirmed ? 0 : 1);
}
