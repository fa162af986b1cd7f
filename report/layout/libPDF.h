#pragma once
// Unit libPDF: TPrintPDF, a writer of one-page PDF files (version 1.4) that show
// bitmaps as uncompressed RGB images, and TPDFFont, the font it keeps. The file is built
// in memory, its cross-reference offsets counted as it grows, and written in one piece.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/graphics/Bitmap.h"

// A face number and a size; kept by the writer, not used in its output.
class TPDFFont : public TObject {
 public:
  TPDFFont() = default;
  int Face = 4;
  int Size = 12;
};

// Texts every new writer starts with as Author, Creator and Producer.
struct TPDFWriterTexts {
  std::string Author, Creator, Producer;
};
void SetPDFWriterTexts(const TPDFWriterTexts& texts);

class TPrintPDF : public TComponent {
  QX_CLASS(TPrintPDF, TComponent)
  explicit TPrintPDF(TComponent* owner);
  ~TPrintPDF() override;

  // Resets every counter and list and starts the document.
  void BeginDoc();
  // Places `bitmap` with its top-left corner at (x, y) points from the page's top-left.
  // EInvalidOperation outside BeginDoc..EndDoc; EInvalidGraphic for an empty bitmap.
  void DrawBitmap(int x, int y, const TBitmap* bitmap);
  // Finishes the document and writes it as FileName, whole or not at all (EInOutError
  // with the reason); EInvalidOperation without BeginDoc.
  void EndDoc();
  // The document as EndDoc writes it (valid after EndDoc).
  const std::string& Bytes() const { return file_; }

  int PageNumber() const { return pageNumber_; }
  TPDFFont* Font() const { return font_.get(); }

  // ---- published
  std::string FileName;
  std::string TITLE;
  std::string Author, Creator, Producer;
  std::string Keywords, Subject;
  int PageWidth = 612;   // points
  int PageHeight = 792;
  int LineWidth = 1;
  bool Compress = false;  // streams are written uncompressed whatever it holds
  // False: images are scaled as for a Letter sheet on the screen (width / 8 in, height
  // / 10.625 in); True: an image fills the page.
  bool FitToPage = false;

 private:
  struct TImage {
    int Width = 0, Height = 0;
    std::string Data;  // rows top-down, RGB
  };
  void AppendObject(const std::string& body);
  int NextObject() const { return static_cast<int>(offsets_.size()) + 1; }
  void WriteInfo();
  void WriteContent();
  void WriteFontsAndPages();
  void WriteImages();
  void WriteTrailer();
  std::string ImageObject(const TImage& image, int number) const;

  std::unique_ptr<TPDFFont> font_;
  std::string file_;
  std::string content_;  // the page's content lines
  std::vector<TImage> images_;
  std::vector<std::size_t> offsets_;  // of objects 1, 2, ...
  int pageNumber_ = 0;
  bool open_ = false;
};
