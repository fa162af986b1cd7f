#include "platform/qrep/QRPrinters.h"

#include <cups/cups.h>

#include <cstdio>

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
    int count = cupsAddOption("copies", std::to_string(copies < 1 ? 1 : copies).c_str(), 0, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destination.c_str(), title.c_str(), count, options);
    if (job == 0) {
      cupsFreeOptions(count, options);
      Fail("The print job for " + destination + " was refused");
    }
    cupsFreeOptions(count, options);
    const bool sent = Send(destination, job, file);
    if (!sent) {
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
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, destination.c_str()) == IPP_STATUS_OK && ok;
  }
};

std::shared_ptr<TQRPrintSystem>& Installed() {
  static std::shared_ptr<TQRPrintSystem> system;
  return system;
}

}  // namespace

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
