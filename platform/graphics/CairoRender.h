#pragma once
// The one renderer of recorded pages and of the bitmap canvas's shapes and text, on
// cairo: onto bitmaps at any size, and onto the pages of a PDF file with the text kept
// as text (its Unicode goes with the glyphs, so the text can be extracted again).
#include <cstdio>
#include <memory>
#include <string>

#include "platform/graphics/Metafile.h"

class TAtomicFile;

// `page` scaled to fill `dest` of `target`, drawn over what is there.
void RenderMetafile(const TMetafile& page, TBitmap& target, const TRect& dest);
// `page` over the whole of `target`.
void RenderMetafile(const TMetafile& page, TBitmap& target);
// One call drawn onto `target` in its own pixels (what a bitmap's canvas draws with).
void PaintRecord(TBitmap& target, const TMetafileRecord& record);

struct _cairo_surface;

// A PDF file written page by page. It is written to a temporary file beside its name and
// takes that name only when closed complete; a writer destroyed before Close leaves no
// file behind and an existing file of that name as it was.
class TPdfWriter {
 public:
  // EFCreateError when the temporary file cannot be made.
  explicit TPdfWriter(std::string fileName);
  ~TPdfWriter();
  TPdfWriter(const TPdfWriter&) = delete;
  TPdfWriter& operator=(const TPdfWriter&) = delete;

  const std::string& FileName() const { return fileName_; }
  // Document information; UTF-8. Set before the first page.
  void SetTitle(const std::string& title) { title_ = title; }
  // A page of the recorded page's own size (its width and height at its resolution).
  void AddPage(const TMetafile& page);
  // A page of the size given in points (1/72 inch), the recorded page scaled to fill it.
  void AddPage(const TMetafile& page, double widthPoints, double heightPoints);
  int PageCount() const { return pages_; }
  // Finishes the file and gives it its name; EWriteError naming the file when it could
  // not be written whole or has no page.
  void Close();

 private:
  void Discard();
  void Check(const char* when);
  std::string fileName_;
  std::string title_;
  std::unique_ptr<TAtomicFile> file_;
  _cairo_surface* surface_ = nullptr;
  int pages_ = 0;
};
