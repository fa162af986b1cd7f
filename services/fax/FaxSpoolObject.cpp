/*
 * Offers the spool to automation clients through an object that holds at most one open job.
 * OpenJob fills job_, AddPage and Submit reach it through Job(), and a successful Submit or a
 * Cancel empties it.
 */
#include "services/fax/FaxSpoolObject.h"

#include <memory>

#include "platform/automation/Automation.h"
#include "platform/text/CodePage.h"

namespace {

// A text argument as UTF-8.
std::string Utf8Arg(const std::vector<Variant>& args, std::size_t i, const char* what) {
  const Variant& v = Arg(args, i);
  // An empty fax number is then refused by CheckDialString; the other texts may be empty.
  if (v.IsEmpty() || v.IsNull()) return "";
  if (!v.IsStr()) throw EFaxRefused(std::string(what) + " must be a text");
  if (v.VarType() == varOleStr) return WideToUtf8(v.AsWide());
  bool ok = true;
  // Decoded only as a check; the text is passed on as it came.
  DecodeCP(v.AsString(), cp::Utf8, &ok);
  if (!ok) throw EFaxRefused(std::string(what) + " is not UTF-8 text");
  return v.AsString();
}

class TFaxSpoolObject : public TAutoObject {
 public:
  explicit TFaxSpoolObject(TFaxSpool& spool) : spool_(spool) {
    DefineMethod("OpenJob", [this](std::vector<Variant>&) {
      // The new job is made before the old one is dropped, so a refused OpenJob leaves the open
      // job in place.
      job_ = spool_.OpenJob();
      return Variant(true);
    });
    DefineMethod("AddPage", [this](std::vector<Variant>& a) {
      const Variant& bytes = Arg(a, 0);
      if (bytes.VarType() != varString) throw EFaxRefused("a page must be given as bytes");
      return Variant(Job().AddPage(bytes.AsString()));
    });
    DefineMethod("Submit", [this](std::vector<Variant>& a) {
      const std::string id = Job().Submit(Utf8Arg(a, 0, "the fax number"), Utf8Arg(a, 1, "the receiver"),
                                          Utf8Arg(a, 2, "the user"), Utf8Arg(a, 3, "the extra text"));
      // Not reached when Submit throws, so the client can correct a text and submit again.
      job_.reset();
      return Variant(id);
    });
    DefineMethod("Cancel", [this](std::vector<Variant>&) {
      job_.reset();
      return Variant();
    });
  }

 private:
  TFaxJob& Job() {
    if (!job_) throw EFaxRefused("no job is open");
    return *job_;
  }

  TFaxSpool& spool_;
  std::unique_ptr<TFaxJob> job_;
};

}  // namespace

DispatchPtr CreateFaxSpoolObject(TFaxSpool& spool) { return std::make_shared<TFaxSpoolObject>(spool); }
