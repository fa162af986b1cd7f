/*
 * Keeps a label placed beside the control it serves and, if AutoCaption is on, captioned with that
 * control's field label. Binding checks that no sibling label serves the control, then hooks it in
 * a designer, takes the caption and aligns. The caption comes first because it can change the
 * label's size, from which the position is worked out. Later changes of the properties, and
 * messages seen by the hook, run the same two steps through RefreshLabel. Outside a designer no
 * hook is installed, so the label stays put when the control moves.
 */
#include "controls/DBLabel.h"

#include <algorithm>

#include "foundation/LibRTTI.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DB.h"
#include "platform/text/Gb.h"
#include "platform/ui/LabelSize.h"
#include "platform/ui/Publish.h"

namespace {

// The label's own refresh request; nothing else reacts to it.
constexpr unsigned CM_REFRESHLABEL = WM_USER + 0x0F00;

// Looks the property up by its published name, so a control class needs no common base to be
// served. A missing property, one that is no object or an object of another class gives null.
TDataSource* DataSourceOf(TObject* control) {
  const TPropInfo* prop = GetPropInfo(control, "DataSource");
  if (prop == nullptr || prop->Kind != tkClass) return nullptr;
  return dynamic_cast<TDataSource*>(GetObjectProp(control, *prop));
}

}  // namespace

QX_PUBLISHED(TDBLabel) {
  p.Property("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign).Default(true);
  p.Property("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption).Default(true);
  p.Property("FocusControl", &TCustomLabel::FocusControl, &TDBLabel::SetFocusControl);
  p.Property("Gap", &TDBLabel::Gap, &TDBLabel::SetGap).Default(4);
  p.Property("Pos", &TDBLabel::Pos, &TDBLabel::SetPos).Default(psLeft);
}

TDBLabel::TDBLabel(TComponent* owner) : TLabel(owner) {
  SetCaption("挂靠标签"_gb);
  Perform(CM_REFRESHLABEL);
}

TDBLabel::~TDBLabel() { hook_.Remove(); }

void TDBLabel::SetFocusControl(TWinControl* control) {
  // A refused control leaves the old binding and its hook untouched. Binding the same control
  // again also ends here, without a message when no other label serves it.
  if (control != nullptr && !CanBindLabel(control)) return;
  hook_.Remove();
  TLabel::SetFocusControl(control);
  if (control == nullptr) return;
  HookControl();
  TakeFieldCaption();
  AlignToFocusControl();
}

bool TDBLabel::CanBindLabel(TWinControl* control) const {
  return CanServe<TDBLabel>(this, control, [](const TDBLabel& l) { return l.FocusControl(); },
                            "不能同时有两个 DBLabel 指到同一个 Control."_gb);
}

// In a designer the label follows the control as it moves, resizes or changes its text.
void TDBLabel::HookControl() {
  hook_.Remove();
  if (FocusControl() == nullptr || !HasState(csDesigning)) return;
  hook_.Install(FocusControl(), [this](const TMessage& message) {
    if (message.Msg == WM_MOVE || message.Msg == WM_SIZE || message.Msg == CM_TEXTCHANGED) RefreshLabel();
  });
}

void TDBLabel::SetAutoAlign(bool value) {
  autoAlign_ = value;
  HookControl();
  RefreshLabel();
}

void TDBLabel::SetAutoCaption(bool value) {
  autoCaption_ = value;
  RefreshLabel();
}

void TDBLabel::SetGap(std::uint8_t gap) {
  if (gap == gap_) return;
  gap_ = gap;
  RefreshLabel();
}

void TDBLabel::SetPos(TPos pos) {
  if (pos == pos_) return;
  pos_ = pos;
  RefreshLabel();
}

void TDBLabel::RefreshLabel() {
  TakeFieldCaption();
  AlignToFocusControl();
}

void TDBLabel::TakeFieldCaption() {
  if (!autoCaption_ || FocusControl() == nullptr) return;
  // The control may have a DataSource but no readable DataField, and a failure while reading must
  // not stop the binding or the alignment that follows.
  try {
    TDataSource* source = DataSourceOf(FocusControl());
    if (source == nullptr || source->DataSet() == nullptr) return;
    TField* field = source->DataSet()->FindField(GetStrPropByName(FocusControl(), "DataField"));
    if (field == nullptr) return;
    SetCaption(field->DisplayLabel());
    AdjustLabelSize(*this);
  } catch (const std::exception&) {
    // An unreadable binding keeps the caption.
  }
}

void TDBLabel::AlignToFocusControl() {
  TWinControl* f = FocusControl();
  if (!autoAlign_ || f == nullptr) return;
  int w = Width(), h = Height();
  // Centres the label on the control: with Top 150 and Height 21, a label 13 high gets 150 + 10 -
  // 6 = 154. Like the other coordinates worked out here, it stops at 0.
  int middle = std::max(0, f->Height() == h ? f->Top() : f->Top() + f->Height() / 2 - h / 2);
  switch (pos_) {
    case psTop: return SetBounds(f->Left(), std::max(0, f->Top() - h - gap_), w, h);
    case psLeft: return SetBounds(std::max(0, f->Left() - w - gap_), middle, w, h);
    case psRight: return SetBounds(std::max(0, f->Left() + f->Width() + gap_), middle, w, h);
    case psBottom: return SetBounds(f->Left(), std::max(0, f->Top() + f->Height() + gap_), w, h);
  }
}

void TDBLabel::WndProc(TMessage& message) {
  if (message.Msg == CM_REFRESHLABEL) return RefreshLabel();
  TLabel::WndProc(message);
}

void TDBLabel::Notification(TComponent* component, TOperation operation) {
  // The control is being destroyed, so its procedure must not be put back. The test comes before
  // the base call, which may clear FocusControl.
  if (operation == opRemove && component == FocusControl()) hook_.Forget();
  TLabel::Notification(component, operation);
}
