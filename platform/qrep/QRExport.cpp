/*
 * Keeps a table of exporters by name and supplies the two built-in ones. RegisterQRExports must
 * have run before QRExport can find "PDF" or "PNG". Both exporters check the page range before
 * they create output, then go through the printer's stored metafiles page by page, into one PDF
 * document or into a bitmap and file for each page.
 */
#include "platform/qrep/QRExport.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/graphics/CairoRender.h"
#include "platform/graphics/PngFile.h"
#include "platform/qrep/QRPrinters.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"

namespace {

// A function-local static exists from its first use, so registration also works during static
// initialisation.
std::map<std::string, TQRExportFunction>& Exports() {
  static std::map<std::string, TQRExportFunction> exports;
  return exports;
}

void CheckRange(const TQRPrinter& printer, int first, int last) {
  if (first < 1 || last > printer.PageCount() || first > last)
    throw EQRPrintError("Pages " + std::to_string(first) + " to " + std::to_string(last) + " are not among the " +
                        std::to_string(printer.PageCount()) + " pages");
}

void ExportPdf(const TQRPrinter& printer, const std::string& fileName, int first, int last) {
  CheckRange(printer, first, last);
  TPdfWriter writer(fileName);
  writer.SetTitle(CPToUtf8(printer.Title(), SystemCodePage()));
  // Paper sizes are in tenths of a millimetre, 254 to the inch, and PDF points are 72 to the inch:
  // 2100 becomes about 595.3.
  const double width = printer.PaperWidth() / 254.0 * 72, height = printer.PaperLength() / 254.0 * 72;
  for (int page = first; page <= last; ++page) writer.AddPage(printer.Page(page).Metafile(), width, height);
  writer.Close();
}

std::string NumberedName(const std::string& fileName, int page) {
  const std::size_t dot = fileName.rfind('.');
  const std::size_t slash = fileName.rfind('/');
  char number[16];
  std::snprintf(number, sizeof number, "-%04d", page);
  // A dot before the last slash belongs to a directory: "out.d/quote" becomes "out.d/quote-0002",
  // while "quote.png" becomes "quote-0002.png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + number;
  return fileName.substr(0, dot) + number + fileName.substr(dot);
}

void ExportPng(const TQRPrinter& printer, const std::string& fileName, int first, int last) {
  CheckRange(printer, first, last);
  for (int page = first; page <= last; ++page) {
    TBitmap bitmap;
    bitmap.SetSize(static_cast<int>(std::lround(printer.PaperWidth() / 254.0 * ScreenPixelsPerInch)),
                   static_cast<int>(std::lround(printer.PaperLength() / 254.0 * ScreenPixelsPerInch)));
    RenderMetafile(printer.Page(page).Metafile(), bitmap);
    SavePngFile(bitmap, first == last ? fileName : NumberedName(fileName, page));
  }
}

}  // namespace

void RegisterQRExport(const std::string& name, TQRExportFunction exporter) { Exports()[name] = std::move(exporter); }

const TQRExportFunction& QRExport(const std::string& name) {
  auto it = Exports().find(name);
  if (it == Exports().end()) throw EQRPrintError("No exporter named " + name);
  return it->second;
}

void RegisterQRExports() {
  // The static's initialiser runs once, so later calls don't overwrite an exporter registered
  // since under the same name.
  static const bool registered = [] {
    RegisterQRExport("PDF", ExportPdf);
    RegisterQRExport("PNG", ExportPng);
    return true;
  }();
  (void)registered;
}
