/*
 * Publishes the navigator's properties for form text and gives a new navigator its starting size
 * and an empty hint list.
 */
#include "platform/dbctrls/DBCtrls.h"

#include "platform/ui/Publish.h"

QX_PUBLISHED(TDBNavigator) {
  PublishStd(p, "Align Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("ConfirmDelete", &TDBNavigator::ConfirmDelete, &TDBNavigator::SetConfirmDelete).Default(true);
  p.Property("Flat", &TDBNavigator::Flat, &TDBNavigator::SetFlat).Default(false);
  p.Property("Hints", &TDBNavigator::Hints, &TDBNavigator::SetHints);
  // The default lists the same buttons as the initial value of visibleButtons_; change both
  // together, or a new navigator no longer holds its declared default.
  p.Property("VisibleButtons", &TDBNavigator::VisibleButtons, &TDBNavigator::SetVisibleButtons)
      .Default(TButtonSet{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
  PublishStd(p, "OnClick OnEnter OnExit OnResize");
}

TDBNavigator::TDBNavigator(TComponent* owner) : TCustomPanel(owner), hints_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 240, 25);
}

TDBNavigator::~TDBNavigator() = default;
