#pragma once
// Exporters of a report's stored pages, registered by name: "PDF" (every page, one PDF
// page each, of the paper's size) and "PNG" (one picture per page at 96 dpi). The
// printer writes its PDF files through the "PDF" exporter.
#include <functional>
#include <string>

#include "platform/qrep/QRPrntr.h"

// Writes pages first..last (1-based) of `printer` to `fileName`; the "PNG" exporter adds
// "-NNNN" (the page number) before the extension when it writes more than one page.
using TQRExportFunction =
    std::function<void(const TQRPrinter& printer, const std::string& fileName, int first, int last)>;

void RegisterQRExport(const std::string& name, TQRExportFunction exporter);
// EQRPrintError for a name nobody registered.
const TQRExportFunction& QRExport(const std::string& name);
// Registers "PDF" and "PNG" (once).
void RegisterQRExports();
