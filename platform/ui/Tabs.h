#pragma once
// The tab set: a row of tabs named by Tabs, one of which (TabIndex) is selected.
#include <memory>

#include "platform/ui/Controls.h"

QX_EVENT_TYPE(TTabChangeEvent, void(TObject* sender, int newTab, bool& allowChange));

class TTabSet : public TCustomControl {
  QX_CLASS(TTabSet, TCustomControl)
  explicit TTabSet(TComponent* owner);
  ~TTabSet() override;

  TStrings* Tabs() const { return tabs_.get(); }
  void SetTabs(TStrings* tabs) { tabs_->Assign(tabs); }
  // -1..Tabs.Count-1; a change asks OnChange first, which may refuse it.
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int index);
  void Loaded() override;

  TTabChangeEvent OnChange;

 private:
  void TabsChanged(TObject* sender);
  std::unique_ptr<TStringList> tabs_;
  int tabIndex_ = -1;
  int loadedTabIndex_ = -1;
};
