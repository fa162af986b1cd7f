#pragma once
// Panels, radio groups and splitters.
#include <memory>

#include "platform/ui/StdCtrls.h"

QX_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace);

class TCustomPanel : public TCustomControl {
  QX_CLASS(TCustomPanel, TCustomControl)
  explicit TCustomPanel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value) { bevelInner_ = value; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value) { bevelOuter_ = value; }
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value) { bevelWidth_ = value; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value) { borderWidth_ = value; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value) { borderStyle_ = value == bsNone ? bsNone : bsSingle; }

 private:
  TAlignment alignment_ = taCenter;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TBorderStyle borderStyle_ = bsNone;
};

class TPanel : public TCustomPanel {
  QX_CLASS(TPanel, TCustomPanel)
  using TCustomPanel::TCustomPanel;
};

// A group of choices (Items) of which ItemIndex is chosen; the choices are not
// separate controls here.
class TCustomRadioGroup : public TCustomGroupBox {
  QX_CLASS(TCustomRadioGroup, TCustomGroupBox)
  explicit TCustomRadioGroup(TComponent* owner);
  ~TCustomRadioGroup() override;

  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* items) { items_->Assign(items); }
  // Clamped to -1..Items.Count-1; a change fires OnClick.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // 1..16.
  int Columns() const { return columns_; }
  void SetColumns(int value) { columns_ = std::clamp(value, 1, 16); }
  void Loaded() override;

 private:
  std::unique_ptr<TItemStrings> items_;
  int itemIndex_ = -1;
  int loadedItemIndex_ = -1;
  int columns_ = 1;
};

class TRadioGroup : public TCustomRadioGroup {
  QX_CLASS(TRadioGroup, TCustomRadioGroup)
  using TCustomRadioGroup::TCustomRadioGroup;
};

// A bar between two aligned controls that the user drags to share the space between
// them; here it only keeps its settings and the control's minimum size.
class TSplitter : public TGraphicControl {
  QX_CLASS(TSplitter, TGraphicControl)
  explicit TSplitter(TComponent* owner);

  bool Beveled() const { return beveled_; }
  void SetBeveled(bool value) { beveled_ = value; }
  int MinSize() const { return minSize_; }
  void SetMinSize(int value) { minSize_ = value < 1 ? 1 : value; }

 private:
  bool beveled_ = false;
  int minSize_ = 30;
};
