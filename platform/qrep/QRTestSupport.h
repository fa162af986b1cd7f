#pragma once
// For the tests: an object whose handlers forward the report's events to functions the
// test sets, and the text of PDF files.
#include <cstdio>
#include <functional>
#include <string>

#include "platform/qrep/QuickRpt.h"

class TQRTestEvents : public TObject {
 public:
  std::function<void(TQRCustomBand*, bool&)> Before;
  std::function<void(TQRCustomBand*, bool)> After;
  std::function<void(TQuickRep*)> PageStarted;
  std::function<void(TObject*, std::string&)> Printing;
  std::function<void(TObject*)> Previewing;
  std::function<void(TObject*, int)> PageAvailable;

  void BandBefore(TQRCustomBand* band, bool& print) {
    if (Before) Before(band, print);
  }
  void BandAfter(TQRCustomBand* band, bool printed) {
    if (After) After(band, printed);
  }
  void StartPage(TQuickRep* report) {
    if (PageStarted) PageStarted(report);
  }
  void Print(TObject* sender, std::string& value) {
    if (Printing) Printing(sender, value);
  }
  void Preview(TObject* sender) {
    if (Previewing) Previewing(sender);
  }
  void Available(TObject* sender, int page) {
    if (PageAvailable) PageAvailable(sender, page);
  }
};

// The text pdftotext reads from a PDF file ('' when it cannot).
inline std::string PdfText(const std::string& file) {
  std::string text;
  if (FILE* pipe = popen(("pdftotext -layout '" + file + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}
