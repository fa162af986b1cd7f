/*
 * Publishes the properties and events of panels, radio groups and splitters and gives new controls
 * their starting size. Beyond that, the radio group keeps its chosen index in line with its item
 * list. Changes to the list shift the index through a callback, SetItemIndex clamps it and reports
 * a change, and Loaded settles it once the whole control has been read.
 */
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include "platform/ui/Publish.h"

QX_PUBLISHED(TCustomPanel) {}

QX_PUBLISHED(TPanel) {
  PublishStd(p, "Align Caption Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  // The defaults given here equal the initial values of the TCustomPanel fields; change both
  // together.
  p.Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
  p.Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
  p.Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
  p.Property("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Type("TBevelWidth").Default(1);
  p.Property("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).Type("TBorderWidth").Default(0);
  p.Property("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).Type("TBorderStyle").Default(bsNone);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp OnResize");
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 41); }

QX_PUBLISHED(TCustomRadioGroup) {}

QX_PUBLISHED(TRadioGroup) {
  PublishStd(p, "Align Caption Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns).Default(1);
  p.Property("Items", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems);
  p.Property("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex).Default(-1);
  PublishStd(p, "OnClick OnEnter OnExit");
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TItemStrings>([this](int index, int delta) {
        // The index follows the items that come or go and is capped at the last one, which is -1
        // for an empty list. It is set directly, so editing the list does not cause a click.
        itemIndex_ = std::min(ShiftedIndex(itemIndex_, index, delta), items_->Count() - 1);
      })) {}

TCustomRadioGroup::~TCustomRadioGroup() = default;

void TCustomRadioGroup::SetItemIndex(int index) {
  // While loading, the wanted index is remembered before clamping: with no items yet, 2 would
  // become -1 and the choice would be lost.
  if (HasState(csLoading)) loadedItemIndex_ = index;
  index = std::clamp(index, -1, items_->Count() - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  // Loading must not look like a choice by the user, so it fires no click.
  if (!HasState(csLoading)) Click();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  // The items are complete now, so the remembered index is clamped again, and again without a
  // click. Resetting it afterwards keeps a later Loaded from bringing an old choice back.
  if (loadedItemIndex_ >= 0) itemIndex_ = std::clamp(loadedItemIndex_, -1, items_->Count() - 1);
  loadedItemIndex_ = -1;
}

// Splitters.

QX_PUBLISHED(TSplitter) {
  PublishStd(p, "Color ParentColor Visible");
  p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alLeft);
  p.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
  p.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Type("NaturalNumber").Default(30);
}

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 3, 100);
  // Matches the default published for Align above.
  SetAlign(alLeft);
}
