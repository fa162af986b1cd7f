/*
 * Stores private copies of added bitmaps, each drawn on a canvas of the list's current size, and
 * hands them out again by index. Add returns the index that GetBitmap takes, which stays valid
 * until the list is cleared, as a change of width or height does.
 */
#include "platform/ui/ImgList.h"

QX_PUBLISHED(TCustomImageList) {}

QX_PUBLISHED(TImageList) {
  p.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
  p.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int value) {
  if (value == width_) return;
  if (value < 1) throw EInvalidOperation("Invalid image size");
  width_ = value;
  // The stored images still have the old width. Setting the same width returns earlier and keeps
  // them.
  Clear();
}

void TCustomImageList::SetHeight(int value) {
  if (value == height_) return;
  if (value < 1) throw EInvalidOperation("Invalid image size");
  height_ = value;
  Clear();
}

int TCustomImageList::Add(const TBitmap* image) {
  if (image == nullptr || image->Empty()) throw EInvalidOperation("Invalid image");
  auto copy = std::make_unique<TBitmap>();
  copy->SetSize(width_, height_);
  const TColor background = image->TransparentColor();
  // The margin around a smaller image gets the source's transparent colour.
  copy->Canvas()->Brush()->SetColor(background);
  copy->Canvas()->FillRect(TRect{0, 0, width_, height_});
  // A 10 pixel wide image in a 16 pixel list starts at 3; a 20 pixel one starts at -2, so its
  // middle is what shows.
  copy->Canvas()->Draw((width_ - image->Width()) / 2, (height_ - image->Height()) / 2, image);
  images_.push_back(std::move(copy));
  return Count() - 1;
}

bool TCustomImageList::GetBitmap(int index, TBitmap* target) const {
  if (target == nullptr || index < 0 || index >= Count()) return false;
  target->Assign(images_[static_cast<std::size_t>(index)].get());
  return true;
}
