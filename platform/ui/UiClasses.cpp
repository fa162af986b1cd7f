/*
 * Hands the class descriptors of the widget set to the class registry in one list, after
 * registering the identifiers that stand for integer values. Form text names classes by string,
 * and reading an unregistered name ends in EClassNotFound, so a new control that forms may hold
 * needs both its header above and an entry in the list below.
 */
#include "platform/ui/UiClasses.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Publish.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Tabs.h"
#include "platform/ui/ToolBar.h"

void RegisterUiClasses() {
  // Covers symbolic values such as clRed or crHandPoint, which IdentToInt turns into numbers.
  RegisterUiIdents();
  // TToolBar and TToolButton are separate entries: registering a container doesn't register what
  // it holds.
  RegisterClasses({TForm::StaticClass(),        TLabel::StaticClass(),        TEdit::StaticClass(),
                   TMemo::StaticClass(),        TButton::StaticClass(),       TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(), TComboBox::StaticClass(),     TListBox::StaticClass(),
                   TGroupBox::StaticClass(),    TPanel::StaticClass(),        TRadioGroup::StaticClass(),
                   TSpeedButton::StaticClass(), TBitBtn::StaticClass(),       TListView::StaticClass(),
                   TTreeView::StaticClass(),    TStatusBar::StaticClass(),    TPageControl::StaticClass(),
                   TTabSheet::StaticClass(),    TDrawGrid::StaticClass(),     TStringGrid::StaticClass(),
                   TTabSet::StaticClass(),      TMainMenu::StaticClass(),     TPopupMenu::StaticClass(),
                   TMenuItem::StaticClass(),    TMaskEdit::StaticClass(),     TSpinEdit::StaticClass(),
                   TToolBar::StaticClass(),     TToolButton::StaticClass(),   TProgressBar::StaticClass(),
                   TScrollBox::StaticClass(),
                   TSplitter::StaticClass(),    TImageList::StaticClass()});
}
