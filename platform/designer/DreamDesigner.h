#pragma once
// The run-time designer of a form (its owner), as a model driven by calls. While Active,
// the user's edits arrive as calls: selecting, moving, resizing, aligning, sizing,
// scaling, z-order, deleting, creating a registered class at a point, dropping what is
// dragged, and editing published properties by text in the inspector, each allowed by
// AllowedActions. StartStopKey (Ctrl+F12) pressed on the form toggles Active.
//
// Leaving design with changes fires OnSaveChanges; an EAbort from it keeps design on.
// A designer read with a form that has an owner posts a message when it is loaded, and
// its delivery fires OnLoadChanges: an ownerless instance of the form (the ancestor a
// save compares against) never loads a format.
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

QX_ENUM(TAllowedAction, atSelect, atDelete, atInsert, atMove, atResize, atShow, atEdit);
QX_SET(TAllowedActions, TAllowedAction);
QX_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);
QX_ENUM(THorzAlignment, haNone, haLeft, haCenter, haRight, haSpaceEqually, haCenterInWindow);
QX_ENUM(TVertAlignment, vaNone, vaTop, vaCenter, vaBottom, vaSpaceEqually, vaCenterInWindow);
QX_ENUM(TSizeMode, smNone, smShrink, smGrow, smValue);

// What a drag carries when it is neither a list view nor a tool button: the control
// it was started from.
class TDragObject : public TObject {
  QX_CLASS(TDragObject, TObject)
  explicit TDragObject(TControl* control = nullptr) : control_(control) {}
  TControl* Control() const { return control_; }

 private:
  TControl* control_;
};

QX_EVENT_TYPE(TDesignerDragOverEvent, void(TObject* Sender, TObject* Source, TComponent* Target, int X, int Y,
                                           TDragState State, bool& Accept));
QX_EVENT_TYPE(TDesignerDragDropEvent, void(TObject* Sender, TObject* Source, TComponent* Target, int X, int Y));
QX_EVENT_TYPE(TDesignerComponentEvent, void(TObject* Sender, TComponent* Component));
QX_EVENT_TYPE(TDesignerChangesEvent, void(TObject* Sender, bool& Handled));

// A call the designer does not allow now (not active, or its action not allowed).
QX_EXCEPTION(EDesignError, Exception);

// One line of the inspector: a published property (a sub-object's as "Font.Size") and
// its value as text.
struct TInspectorLine {
  std::string Name;
  std::string Value;
  friend bool operator==(const TInspectorLine&, const TInspectorLine&) = default;
};

class TDreamDesigner : public TComponent {
  QX_CLASS(TDreamDesigner, TComponent)
  explicit TDreamDesigner(TComponent* owner);
  ~TDreamDesigner() override;

  bool Active() const { return active_; }
  void SetActive(bool value);
  TAllowedActions AllowedActions() const { return allowed_; }
  void SetAllowedActions(TAllowedActions value) { allowed_ = value; }
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
  bool ShowEvents() const { return showEvents_; }
  void SetShowEvents(bool value) { showEvents_ = value; }
  bool SnapToGrid() const { return snapToGrid_; }
  void SetSnapToGrid(bool value) { snapToGrid_ = value; }
  int GridSize() const { return gridSize_; }
  void SetGridSize(int value) { gridSize_ = value < 1 ? 1 : value; }
  int StartStopKey() const { return startStopKey_; }
  void SetStartStopKey(int value) { startStopKey_ = value; }
  bool StoreChanges() const { return storeChanges_; }
  void SetStoreChanges(bool value) { storeChanges_ = value; }
  bool Modified() const { return modified_; }
  bool InspectorVisible() const { return inspectorVisible_; }

  TNotifyEvent OnActiveChanged;
  TDesignerComponentEvent OnDeleteComponent;
  TDesignerComponentEvent OnShowProperty;
  TDesignerDragOverEvent OnDragOver;
  TDesignerDragDropEvent OnDragDrop;
  TDesignerChangesEvent OnSaveChanges;
  TDesignerChangesEvent OnLoadChanges;

  // The form designed: the owner.
  TComponent* Form() const { return Owner(); }

  // Selection (atSelect); selecting shows the control in the inspector (OnShowProperty).
  const std::vector<TControl*>& Selection() const { return selection_; }
  void Select(TControl* control, bool add = false);
  void ClearSelection();

  // Edits of the selection.
  void MoveSelection(int dx, int dy);                                        // atMove
  void ResizeSelection(int dw, int dh);                                      // atResize
  void AlignSelected(THorzAlignment horizontal, TVertAlignment vertical);    // atMove
  void SizeSelection(TSizeMode widthMode, int width, TSizeMode heightMode, int height);  // atResize
  void ScaleSelection(int percent);                                          // atResize
  void AlignToGrid();                                                        // atMove
  void BringToFront();                                                       // atMove
  void SendToBack();                                                         // atMove
  // Each selected control but the form: OnDeleteComponent, then freed (atDelete).
  void DeleteSelectedComponents();
  // A registered control class's component, named after it, on `parent` at x, y (atInsert); it
  // becomes the selection.
  TComponent* CreateComponent(TClass cls, TWinControl* parent, int x, int y, int width, int height);

  // A drag over or dropped on `target` (a control of the form) at x, y in it.
  bool DragOver(TObject* source, TComponent* target, int x, int y, TDragState state = dsDragMove);
  bool DragDrop(TObject* source, TComponent* target, int x, int y);

  // The inspector (atShow to show it, atEdit to edit); events never appear in it.
  void ShowInspector();
  std::vector<TInspectorLine> InspectorLines(TObject* instance) const;
  void SetPropertyText(TComponent* component, const std::string& name, const std::string& text);

  // Whether a key pressed on the form is the start and stop key (and toggled design).
  bool HandleShortCut(Word key, TShiftState shift);

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Require(TAllowedAction action, const char* what) const;
  void Changed() { modified_ = true; }
  void HookForm();
  bool FormMessage(TMessage& message);
  void LoadChanges();
  std::vector<TControl*> Edited() const;  // the selection without the form

  bool active_ = false;
  TAllowedActions allowed_{atSelect, atMove, atResize, atShow, atEdit};
  TComponentRef<TPopupMenu> popupMenu_{this};
  bool showEvents_ = true;
  bool snapToGrid_ = false;
  int gridSize_ = 8;
  int startStopKey_ = scCtrl | VK_F12;
  bool storeChanges_ = false;
  bool modified_ = false;
  bool inspectorVisible_ = false;
  std::vector<TControl*> selection_;
  TWinControl* hooked_ = nullptr;
  TWndMethod formProc_;
};
