/*
 * Gives tests methods to bind to report events, each passing its arguments on to a replaceable
 * function. An event whose function is unset does nothing, so a test sets only those it observes.
 */
#pragma once
// For the tests: an object whose published-style handlers forward the report's events
// to functions the test sets.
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

  // The flag is passed by reference, so the test's function can change whether the band prints.
  void BandBefore(TQRCustomBand* band, bool& print) {
    if (Before) Before(band, print);
  }
  void BandAfter(TQRCustomBand* band, bool printed) {
    if (After) After(band, printed);
  }
  void StartPage(TQuickRep* report) {
    if (PageStarted) PageStarted(report);
  }
  // The text is passed by reference, so the function can replace it.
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
