#pragma once
// Image lists: images of one size kept by index, for list views and tool bars. An
// added bitmap of another size is centred on an image of the list's size.
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Controls.h"

class TCustomImageList : public TComponent {
  QX_CLASS(TCustomImageList, TComponent)
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;

  // Changing the size clears the list.
  int Width() const { return width_; }
  void SetWidth(int value);
  int Height() const { return height_; }
  void SetHeight(int value);
  int Count() const { return static_cast<int>(images_.size()); }
  // The index of the new image; EInvalidOperation for a null or empty bitmap.
  int Add(const TBitmap* image);
  // A copy of image `index` into `target`; false outside 0..Count-1.
  bool GetBitmap(int index, TBitmap* target) const;
  void Clear() { images_.clear(); }

 private:
  int width_ = 16;
  int height_ = 16;
  std::vector<std::unique_ptr<TBitmap>> images_;
};

class TImageList : public TCustomImageList {
  QX_CLASS(TImageList, TCustomImageList)
  using TCustomImageList::TCustomImageList;
};
