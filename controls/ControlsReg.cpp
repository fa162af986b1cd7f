/*
 * Registers the control classes, after those of the foundation they are used with, and adds a form
 * conversion step for the select panel. A program calls its one function before it relies on these
 * classes being registered.
 */
#include "controls/ControlsReg.h"

#include "controls/BtChkBox.h"
#include "controls/DBLabel.h"
#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "controls/GSpdBtn.h"
#include "controls/QWForm.h"
#include "controls/QwRadioGroup.h"
#include "controls/QwSpin.h"
#include "controls/QwlEdit.h"
#include "controls/SelectPnl.h"
#include "foundation/FormConvertHooks.h"
#include "foundation/FoundationReg.h"

void RegisterControlClasses() {
  RegisterFoundationClasses();
  RegisterClasses({TQWForm::StaticClass(), TGSpeedButton::StaticClass(), TF2Button::StaticClass(),
                   TBitCheckBox::StaticClass(), TQwRadioButton::StaticClass(), TQwRadioGroup::StaticClass(),
                   TQwDBEdit::StaticClass(), TQwBtnDBEdit::StaticClass(), TDBLabel::StaticClass(),
                   TExtPageControl::StaticClass(), TQwSpinEdit::StaticClass(), TSelectPanel::StaticClass()});
  // The step is registered for TSelectPanel, which is what allows the unchecked static_cast;
  // registering it for another class would make that cast invalid.
  RegisterFormConvertStep(TSelectPanel::StaticClass(), [](TComponent* component, const TFormConvertContext& context) {
    ConvertSelectPanelTexts(*static_cast<TSelectPanel*>(component), context);
  });
}
