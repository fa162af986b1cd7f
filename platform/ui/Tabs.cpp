/*
 * Keeps the selected index of a tab row within -1..Count-1. A direct change asks OnChange first,
 * whereas an edit of the strings or the end of loading moves the index without asking. The string
 * list reports its edits through TabsChanged, which the destructor disconnects before the list
 * goes.
 */
#include "platform/ui/Tabs.h"

#include <algorithm>

#include "platform/ui/Publish.h"

QX_PUBLISHED(TTabSet) {
  PublishStd(p, "Align Enabled Font ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  p.Property("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs);
  p.Property("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex).Default(-1);
  p.Property("OnChange", &TTabSet::OnChange);
  PublishStd(p, "OnClick OnEnter OnExit");
}

TTabSet::TTabSet(TComponent* owner) : TCustomControl(owner), tabs_(std::make_unique<TStringList>()) {
  tabs_->OnChange = MakeMethod<&TTabSet::TabsChanged>(this);
  SetBounds(0, 0, 185, 21);
  SetTabStop(true);
}

TTabSet::~TTabSet() { tabs_->OnChange = nullptr; }

void TTabSet::TabsChanged(TObject*) { tabIndex_ = std::min(tabIndex_, tabs_->Count() - 1); }

void TTabSet::SetTabIndex(int index) {
  // Tabs may still be empty here and would clamp 1 to -1, so the index waits for Loaded.
  if (HasState(csLoading)) {
    loadedTabIndex_ = index;
    return;
  }
  index = std::clamp(index, -1, tabs_->Count() - 1);
  if (index == tabIndex_) return;
  bool allow = true;
  OnChange(this, index, allow);
  if (allow) tabIndex_ = index;
}

void TTabSet::Loaded() {
  TCustomControl::Loaded();
  if (loadedTabIndex_ >= 0) tabIndex_ = std::min(loadedTabIndex_, tabs_->Count() - 1);
  loadedTabIndex_ = -1;
}
