#pragma once
// The printers a report prints on: the destinations of the print system (CUPS), then
// "PDF", which writes a PDF file. Index -1 is the print system's default destination,
// or "PDF" when it has none. The print system is replaceable (tests install their own).
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"

QX_EXCEPTION(EQRPrintError, Exception);  // no such printer, a job refused, a file not written

inline constexpr const char* qrPdfPrinter = "PDF";

class TQRPrintSystem {
 public:
  virtual ~TQRPrintSystem() = default;
  virtual std::vector<std::string> Destinations() const = 0;
  virtual std::string DefaultDestination() const = 0;  // '' when none
  // Sends a whole PDF file as one job; the job's number. EQRPrintError when refused.
  virtual int SubmitPdf(const std::string& destination, const std::string& file, const std::string& title,
                        int copies) = 0;
};

// The print system in use: CUPS through libcups (its server as CUPS_SERVER says) unless
// one was installed; null restores CUPS.
TQRPrintSystem& QRPrintSystem();
void SetQRPrintSystem(std::shared_ptr<TQRPrintSystem> system);

// The destinations, then "PDF".
std::vector<std::string> QRPrinterNames();
// The printer of an index into QRPrinterNames (-1: the default); EQRPrintError for an
// index past the list.
std::string QRPrinterName(int index);

// A new file for the PDF printer: the title (in the system code page; made UTF-8 and fit
// for a file name), "_" and the time as yyyymmddhhnnss, ".pdf", in the folder QX_PRINT_DIR
// names, else the temporary folder; "_2", "_3", ... before ".pdf" when the name is taken.
std::string NewPrintFileName(const std::string& title);
// A new temporary file that holds a print job's PDF until it is sent.
std::string TempPrintFileName();
