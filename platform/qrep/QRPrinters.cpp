/*
 * Finds the printers that reports can use, sends PDF files to them through CUPS, and makes the
 * names of print files. Callers reach the print system through QRPrintSystem, which gives the
 * installed replacement or else the CUPS one, so the name lookups follow whatever is installed. A
 * CUPS job is created first, then its document is sent in pieces, and a job whose document fails
 * is cancelled. Failures are thrown as EQRPrintError.
 */
#include "platform/qrep/QRPrinters.h"

#include <cups/cups.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/rtl/DateTime.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"

namespace {

class TCupsPrintSystem : public TQRPrintSystem {
 public:
  std::vector<std::string> Destinations() const override {
    std::vector<std::string> names;
    ForEachDest([&](const cups_dest_t& dest) { names.emplace_back(dest.name); });
    return names;
  }

  std::string DefaultDestination() const override {
    std::string name;
    ForEachDest([&](const cups_dest_t& dest) {
      if (dest.is_default && name.empty()) name = dest.name;
    });
    return name;
  }

  int SubmitPdf(const std::string& destination, const std::string& file, const std::string& title,
                int copies) override {
    cups_option_t* options = nullptr;
    // Counts below 1 are sent as 1. The option list is allocated by CUPS, so both paths below free
    // it, the failing one before Fail throws.
    int count = cupsAddOption("copies", std::to_string(copies < 1 ? 1 : copies).c_str(), 0, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destination.c_str(), title.c_str(), count, options);
    if (job == 0) {
      cupsFreeOptions(count, options);
      Fail("The print job for " + destination + " was refused");
    }
    cupsFreeOptions(count, options);
    const bool sent = Send(destination, job, file);
    if (!sent) {
      // The job already exists at this point, so it is cancelled and does not stay in the queue
      // without its document.
      cupsCancelJob2(CUPS_HTTP_DEFAULT, destination.c_str(), job, 0);
      Fail("The print job for " + destination + " could not be sent");
    }
    return job;
  }

 private:
  template <class F>
  static void ForEachDest(F&& f) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i)
      if (dests[i].instance == nullptr) f(dests[i]);
    cupsFreeDests(count, dests);
  }

  [[noreturn]] static void Fail(const std::string& what) {
    const char* reason = cupsLastErrorString();
    throw EQRPrintError(what + (reason && *reason ? std::string(": ") + reason : std::string()));
  }

  static bool Send(const std::string& destination, int job, const std::string& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return false;
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, destination.c_str(), job, "document", CUPS_FORMAT_PDF, 1) ==
              HTTP_STATUS_CONTINUE;
    char buffer[65536];
    std::size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
      ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, n) == HTTP_STATUS_CONTINUE;
    std::fclose(in);
    // The finishing call stands before `&& ok` so that it also runs after a failed write and the
    // request is closed; the result is true only if both went well.
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, destination.c_str()) == IPP_STATUS_OK && ok;
  }
};

std::shared_ptr<TQRPrintSystem>& Installed() {
  static std::shared_ptr<TQRPrintSystem> system;
  return system;
}

}  // namespace

// The reference is good until the next SetQRPrintSystem, which may release the installed object.
// Installing null brings the CUPS system back.
TQRPrintSystem& QRPrintSystem() {
  static TCupsPrintSystem cups;
  return Installed() ? *Installed() : cups;
}

void SetQRPrintSystem(std::shared_ptr<TQRPrintSystem> system) { Installed() = std::move(system); }

std::vector<std::string> QRPrinterNames() {
  std::vector<std::string> names = QRPrintSystem().Destinations();
  names.emplace_back(qrPdfPrinter);
  return names;
}

// With the destinations Office and Laser, 0 and 1 name them, 2 is PDF and 3 throws. For -1 the
// default is asked for, and PDF stands in when there is none.
std::string QRPrinterName(int index) {
  if (index == -1) {
    std::string name = QRPrintSystem().DefaultDestination();
    return name.empty() ? qrPdfPrinter : name;
  }
  const std::vector<std::string> names = QRPrinterNames();
  if (index < 0 || index >= static_cast<int>(names.size()))
    throw EQRPrintError("Printer " + std::to_string(index) + " is not installed (there are " +
                        std::to_string(names.size()) + " printers)");
  return names[static_cast<std::size_t>(index)];
}

namespace {

// No path separators, control characters or leading dots; at most 100 bytes, cut at a
// character's start.
std::string FileNamePart(const std::string& title) {
  std::string name;
  // Converted before the bytes are checked: in code pages such as 936 the second byte of a
  // character can equal a backslash, while in UTF-8 the bytes of a longer character are all 0x80
  // or above.
  for (char c : CPToUtf8(title, SystemCodePage())) {
    const auto b = static_cast<unsigned char>(c);
    name += (b < 0x20 || c == '/' || c == '\\' || c == 0x7F) ? '_' : c;
  }
  std::size_t first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  if (name.size() > 100) {
    // Steps back while the first byte to be dropped continues a character. With 40 characters of
    // three bytes, byte 100 is inside the 34th, so the cut moves to 99 and 33 whole characters
    // stay.
    std::size_t cut = 100;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name.empty() ? "report" : name;
}

std::string PrintFolder() {
  const char* folder = std::getenv("QX_PRINT_DIR");
  // An empty variable counts as unset, which also keeps the path from being empty when back() is
  // called.
  std::string path = folder && *folder ? folder : TempFolder();
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string NewPrintFileName(const std::string& title) {
  const std::string stem = PrintFolder() + FileNamePart(title) + "_" + FormatDateTime("yyyymmddhhnnss", Now());
  std::string name = stem + ".pdf";
  // Numbering starts at 2, so names run stem.pdf, stem_2.pdf, stem_3.pdf until one is free. The
  // file itself is not created here.
  for (int n = 2; FileExists(name); ++n) name = stem + "_" + std::to_string(n) + ".pdf";
  return name;
}

std::string TempPrintFileName() {
  std::string name = TempFolder() + "qxprint-XXXXXX.pdf";
  // The 4 is the length of ".pdf", which mkstemps leaves in place after the X characters. It
  // creates the file, so the name is already reserved when the descriptor is closed, and removing
  // the file is up to the caller.
  const int fd = mkstemps(name.data(), 4);
  if (fd < 0) throw EQRPrintError("No temporary file for the print job in " + TempFolder());
  close(fd);
  return name;
}
