/*
 * Builds a PDF in memory from bitmaps and saves it in one go. BeginDoc clears the state and writes
 * the header and Info object, DrawBitmap collects drawing commands and RGB pixels, and EndDoc
 * turns these into objects, adds the cross-reference table and writes the file. Objects refer to
 * each other by numbers worked out in advance: 1 to 20 are fixed, then come the images, the page
 * and the catalog. Each object must therefore be appended in exactly the order of its number.
 */
#include "report/layout/libPDF.h"

#include <cstdio>

#include "platform/graphics/Colors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Controls.h"

QX_PUBLISHED(TPrintPDF) {
  p.Property("FileName", &TPrintPDF::FileName);
  p.Property("TITLE", &TPrintPDF::TITLE);
  p.Property("Author", &TPrintPDF::Author);
  p.Property("Creator", &TPrintPDF::Creator);
  p.Property("Producer", &TPrintPDF::Producer);
  p.Property("Keywords", &TPrintPDF::Keywords);
  p.Property("Subject", &TPrintPDF::Subject);
  // 612 by 792 points is 8.5 by 11 inches at 72 points per inch.
  p.Property("PageWidth", &TPrintPDF::PageWidth).Default(612);
  p.Property("PageHeight", &TPrintPDF::PageHeight).Default(792);
  p.Property("PageNumber", &TPrintPDF::PageNumber);
  p.Property("LineWidth", &TPrintPDF::LineWidth).Default(1);
  p.Property("Compress", &TPrintPDF::Compress).Default(false);
  p.Property("FitToPage", &TPrintPDF::FitToPage).Default(false);
}

namespace {

constexpr const char* kEol = "\r\n";

// The standard fonts every document declares, /F1 to /F14.
constexpr const char* kFontNames[] = {"Helvetica",     "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                                      "Courier",       "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
                                      "Times-Roman",   "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
                                      "Symbol",        "ZapfDingbats"};
// Must equal the number of names above; the loops index by it and the later object numbers are
// derived from it.
constexpr int kFontCount = 14;
// Objects before the fonts: Info, content, its length, Outlines.
constexpr int kFirstFont = 5;
constexpr int kPagesObject = kFirstFont + kFontCount;  // 19
constexpr int kResourcesObject = kPagesObject + 1;     // 20
constexpr int kOutlinesObject = 4;
constexpr int kContentObject = 2;
constexpr int kLengthObject = 3;

// One set of texts for all writers, built on first use and so independent of the order in which
// static objects are initialised.
TPDFWriterTexts& WriterTexts() {
  static TPDFWriterTexts texts;
  return texts;
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kEol;
  return text;
}

std::string ObjectLine(int number) { return std::to_string(number) + " 0 obj"; }
std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

// A literal string: 7-bit text as it stands, text with bytes above 127 (the system's
// code page) as UTF-16BE after a byte-order mark; delimiters and control bytes escaped.
std::string Literal(const std::string& text) {
  std::string bytes = text;
  bool wide = false;
  // Read as unsigned char, because a plain char may be signed and would then never exceed 127.
  for (unsigned char c : text) wide = wide || c > 127;
  if (wide) {
    bytes = "\xFE\xFF";
    for (char16_t unit : AnsiToWide(text)) {
      bytes += static_cast<char>(unit >> 8);
      bytes += static_cast<char>(unit & 0xFF);
    }
  }
  std::string out = "(";
  for (unsigned char c : bytes) {
    // Escaping runs over the final bytes, after any widening, because half of a UTF-16 unit can
    // look like a delimiter: U+4E28 has the low byte 0x28, which is "(".
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char escaped[8];
      // Three octal digits are always written, so a digit that follows cannot be read as part of
      // the escape; byte 254 becomes \376.
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

// Trunc(size * page / (divisor * ppi)), with the divisor given as num / den, in integers
// so that a page-sized image comes out whole.
int Scaled(int size, int page, long long num, long long den, int ppi) {
  // Widened before multiplying so that the product cannot overflow an int. At 96 ppi and page
  // width 612, 768 pixels give 768 * 612 / (8 * 96) = 612; for the height, 1020 pixels give 1020 *
  // 792 * 8 / (85 * 96) = 792.
  const long long n = static_cast<long long>(size) * page * den;
  const long long d = num * ppi;
  return static_cast<int>(n / d);
}

}  // namespace

// The texts are read only by the constructor, so they must be set before a writer is created.
void SetPDFWriterTexts(const TPDFWriterTexts& texts) { WriterTexts() = texts; }

TPrintPDF::TPrintPDF(TComponent* owner) : TComponent(owner), font_(std::make_unique<TPDFFont>()) {
  Author = WriterTexts().Author;
  Creator = WriterTexts().Creator;
  Producer = WriterTexts().Producer;
}

TPrintPDF::~TPrintPDF() = default;

void TPrintPDF::AppendObject(const std::string& body) {
  // The offset is taken before the body is added and so points at its first byte. Entry i belongs
  // to object i + 1, which ties the order of calls to the numbers.
  offsets_.push_back(file_.size());
  file_ += body;
}

// Starting again drops whatever was collected, so one writer can produce several files in turn.
// The Info object is written at once, so title, author and the other texts must be set before this
// call.
void TPrintPDF::BeginDoc() {
  file_.clear();
  content_.clear();
  images_.clear();
  offsets_.clear();
  pageNumber_ = 1;
  open_ = true;
  file_ = Lines({"%PDF-1.4"});
  WriteInfo();
}

void TPrintPDF::WriteInfo() {
  // In this format nn stands for minutes, since mm is the month.
  const std::string now = FormatDateTime("yyyymmddhhnnss", Now());
  AppendObject(Lines({ObjectLine(1), "<<", "/Producer " + Literal(Producer), "/Author " + Literal(Author),
                      "/CreationDate (D:" + now + ")", "/Creator " + Literal(Creator),
                      "/Keywords " + Literal(Keywords), "/Subject " + Literal(Subject), "/Title " + Literal(TITLE),
                      "/ModDate ()", ">>", "endobj"}));
}

void TPrintPDF::DrawBitmap(int x, int y, const TBitmap* bitmap) {
  if (!open_) throw EInvalidOperation("DrawBitmap outside BeginDoc and EndDoc");
  if (bitmap == nullptr || bitmap->Empty()) throw EInvalidGraphic("The bitmap to place is empty");
  const int ppi = ScreenPixelsPerInch;
  const int w = FitToPage ? PageWidth : Scaled(bitmap->Width(), PageWidth, 8, 1, ppi);
  const int h = FitToPage ? PageHeight : Scaled(bitmap->Height(), PageHeight, 85, 8, ppi);
  // Counted from 1 and taken before the image is stored, so /Im1 is images_[0], the same pairing
  // WriteImages uses.
  const int number = static_cast<int>(images_.size()) + 1;
  // The q and Q pair keeps this placement from affecting the next image. PDF measures y upwards
  // from the bottom edge while callers give it from the top: on a page 792 high, y = 100 and h =
  // 200 give 492.
  content_ += Lines({"q",
                     std::to_string(w) + " 0 0 " + std::to_string(h) + " " + std::to_string(x) + " " +
                         std::to_string(PageHeight - y - h) + " cm",
                     "/Im" + std::to_string(number) + " Do", "Q"});
  TImage image{bitmap->Width(), bitmap->Height(), {}};
  image.Data.reserve(static_cast<std::size_t>(image.Width) * image.Height * 3);
  for (int row = 0; row < image.Height; ++row)
    for (int col = 0; col < image.Width; ++col) {
      // System colours are resolved to real ones first. Rows run from the top and each pixel adds
      // red, green and blue, as DeviceRGB with 8 bits per component expects.
      const TColor c = ColorToRGB(bitmap->Pixel(col, row));
      image.Data += static_cast<char>(GetRValue(c));
      image.Data += static_cast<char>(GetGValue(c));
      image.Data += static_cast<char>(GetBValue(c));
    }
  images_.push_back(std::move(image));
}

void TPrintPDF::EndDoc() {
  if (!open_) throw EInvalidOperation("EndDoc without BeginDoc");
  // Closed before anything is written, so after a failure further work has to begin with BeginDoc.
  open_ = false;
  WriteContent();
  WriteFontsAndPages();
  WriteImages();
  // The page's number must match the one already listed in /Kids: with two images, objects 21 and
  // 22 are the images and this is 23.
  AppendObject(Lines({ObjectLine(NextObject()), "<< /Type /Page", "/Parent " + Ref(kPagesObject),
                      "/MediaBox [ 0 0 " + std::to_string(PageWidth) + " " + std::to_string(PageHeight) + "]",
                      "/Contents " + Ref(kContentObject), "/Resources " + Ref(kResourcesObject), ">>", "endobj"}));
  // The catalog has to be the last object, because the trailer takes the highest number as /Root.
  const int catalog = NextObject();
  AppendObject(Lines({ObjectLine(catalog), "<< /Type /Catalog", "/Pages " + Ref(kPagesObject),
                      "/Outlines " + Ref(kOutlinesObject), ">>", "endobj"}));
  WriteTrailer();
  images_.clear();
  WriteFileAtomically(FileName, file_);
}

void TPrintPDF::WriteContent() {
  // The length is given as a reference to object 3, which follows directly. It counts content_
  // alone, without the stream and endstream lines.
  AppendObject(Lines({ObjectLine(kContentObject), "<< /Length " + Ref(kLengthObject), " >>", "stream"}) + content_ +
               Lines({"endstream", "endobj"}));
  AppendObject(Lines({ObjectLine(kLengthObject), std::to_string(content_.size()), "endobj"}));
}

void TPrintPDF::WriteFontsAndPages() {
  AppendObject(Lines({ObjectLine(kOutlinesObject), "<< /Type /Outlines", "/Count 0", ">>", "endobj"}));
  // Font n becomes object 4 + n, so /F1 is 5 and /F14 is 18.
  for (int n = 1; n <= kFontCount; ++n)
    AppendObject(Lines({ObjectLine(kFirstFont - 1 + n), "<< /Type /Font", "/Subtype /Type1",
                        "/Name /F" + std::to_string(n), std::string("/BaseFont /") + kFontNames[n - 1],
                        "/Encoding /WinAnsiEncoding", ">>", "endobj"}));
  const int images = static_cast<int>(images_.size());
  std::string kids;
  // Points ahead to objects not yet written: past Pages, Resources and all images. With one page
  // and two images, 19 + 1 + 2 + 1 = 23.
  for (int page = 1; page <= pageNumber_; ++page) kids += Ref(kPagesObject + page + images + 1) + kEol;
  AppendObject(Lines({ObjectLine(kPagesObject), "<< /Type /Pages", "/Kids ["}) + kids +
               Lines({"]", "/Count " + std::to_string(pageNumber_), ">>", "endobj"}));
  std::string resources = Lines({ObjectLine(kResourcesObject), "<< /ProcSet [ /PDF /Text /ImageC]", "/XObject << "});
  // Image i will be object 20 + i, which holds only if WriteImages runs directly after this
  // method.
  for (int i = 1; i <= images; ++i) resources += "/Im" + std::to_string(i) + " " + Ref(kResourcesObject + i) + kEol;
  resources += Lines({">>", "/Font << "});
  for (int n = 1; n <= kFontCount; ++n) resources += "/F" + std::to_string(n) + " " + Ref(kFirstFont - 1 + n) + " " + kEol;
  AppendObject(resources + Lines({">>", ">>", "endobj"}));
}

std::string TPrintPDF::ImageObject(const TImage& image, int number) const {
  // /Length covers the pixel bytes only; the line end added after them merely puts endstream on
  // its own line.
  return Lines({ObjectLine(NextObject()), "<< /Type /XObject", "/Subtype /Image", "/Width " + std::to_string(image.Width),
                "/Height " + std::to_string(image.Height), "/ColorSpace /DeviceRGB", "/BitsPerComponent 8",
                "/Length " + std::to_string(image.Data.size()), "/Name /Im" + std::to_string(number), ">>", "stream"}) +
         image.Data + kEol + Lines({"endstream", "endobj"});
}

void TPrintPDF::WriteImages() {
  for (std::size_t i = 0; i < images_.size(); ++i) AppendObject(ImageObject(images_[i], static_cast<int>(i) + 1));
}

void TPrintPDF::WriteTrailer() {
  // Taken before the table is added, so startxref points at the word xref.
  const std::size_t xref = file_.size();
  // One more than the objects written, for the free entry 0. With one image there are 23 objects,
  // so the size is 24 and the catalog is 23.
  const int size = static_cast<int>(offsets_.size()) + 1;
  std::string table = Lines({"xref", "0 " + std::to_string(size), "0000000000 65535 f"});
  for (std::size_t offset : offsets_) {
    char entry[32];
    // Readers find entries by position, so each must be exactly 20 bytes: ten digits, a space,
    // five digits, a space, the letter and the two-byte line end.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
    table += entry;
  }
  // Added after the size and the table are done, so it does not become an object entry; the next
  // BeginDoc clears it.
  offsets_.push_back(xref);
  file_ += table + Lines({"trailer", "<< /Size " + std::to_string(size), "/Root " + Ref(size - 1), "/Info 1 0 R", ">>",
                          "startxref", std::to_string(xref), "%%EOF"});
}
