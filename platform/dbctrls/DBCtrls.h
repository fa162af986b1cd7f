#pragma once
// The data navigator, as far as forms hold it: its buttons and their hints (it is bound
// to no data here).
#include <memory>

#include "platform/ui/ExtCtrls.h"

QX_ENUM(TNavigateBtn, nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh);
QX_SET(TButtonSet, TNavigateBtn);

class TDBNavigator : public TCustomPanel {
  QX_CLASS(TDBNavigator, TCustomPanel)
  explicit TDBNavigator(TComponent* owner);
  ~TDBNavigator() override;

  // One hint per button in TNavigateBtn order; empty until a form gives them.
  TStrings* Hints() const { return hints_.get(); }
  void SetHints(TStrings* hints) { hints_->Assign(hints); }
  TButtonSet VisibleButtons() const { return visibleButtons_; }
  void SetVisibleButtons(TButtonSet value) { visibleButtons_ = value; }
  bool Flat() const { return flat_; }
  void SetFlat(bool value) { flat_ = value; }
  bool ConfirmDelete() const { return confirmDelete_; }
  void SetConfirmDelete(bool value) { confirmDelete_ = value; }

 private:
  std::unique_ptr<TStringList> hints_;
  TButtonSet visibleButtons_{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};
  bool flat_ = false;
  bool confirmDelete_ = true;
};
