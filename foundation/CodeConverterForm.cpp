// The code converter's work on the widget set: fonts, the message dialog and the
// conversion of a whole form for the user interface.
#include <memory>

#include "foundation/CodeConverter.h"
#include "foundation/FormConvertHooks.h"
#include "foundation/LangCommon.h"
#include "foundation/LibRTTI.h"
#include "platform/classes/TypInfo.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/ComCtrls.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Tabs.h"

void TCodeConverter::SetChineseFont(TConvertKind kind, TFont* font) {
  // ConvertFont and ConvertTitleFont pass the result of a dynamic_cast, which can be null.
  if (font == nullptr) return;
  switch (kind) {
    case ckNone:
    case ckBig5ToGB:
    case ckFontsOnly:
      font->SetName("SimSun");
      font->SetCharset(GB2312_CHARSET);
      return;
    case ckGBToBig5:
      font->SetName("SimSun");
      font->SetCharset(CHINESEBIG5_CHARSET);
      return;
  }
}

int TCodeConverter::MessageDialog(const std::string& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons) const {
  if (msg.empty()) return 0;
  std::string text = msg;
  // Either code page is enough, so a Big5 interface on a GB2312 system still gets the six spaces.
  if (uiCodePage_ == cp::GB2312 || sysCodePage_ == cp::GB2312) text += "      ";
  std::unique_ptr<TForm> dialog(CreateMessageDialog(text, dlgType, buttons));
  // Without an owner, or with one that is no form, the cast gives null and the dialog keeps its
  // own caption. A minimized owner is restored before the dialog appears.
  if (auto* ownerForm = dynamic_cast<TCustomForm*>(Owner())) {
    if (ownerForm->WindowState() == wsMinimized) ownerForm->SetWindowState(wsNormal);
    dialog->SetCaption(ownerForm->Caption());
  }
  SetChineseFont(uiKind_, dialog->Font());
  // ShowModal returns only when the dialog is closed, so caption and font have to be set before
  // it. The dialog is freed on return.
  return dialog->ShowModal();
}

// ---- property steps --------------------------------------------------------------

namespace {

TStrings* StringsProp(TObject* component, std::string_view name) {
  return dynamic_cast<TStrings*>(GetClassProp(component, name));
}

// `change` on the component; a combo box with items keeps its selection through it.
template <class Change>
void KeepingItemIndex(TComponent* component, Change change) {
  auto* combo = dynamic_cast<TComboBox*>(component);
  // -1 means there is nothing to restore: no combo box, an empty one, or one without a selection.
  // Any other value implies that combo is not null.
  int itemIndex = combo != nullptr && combo->Items()->Count() > 0 ? combo->ItemIndex() : -1;
  change();
  // If entry 2 was selected and the change left -1, 2 is set again; an unchanged selection is not
  // touched.
  if (itemIndex != -1 && combo->ItemIndex() != itemIndex) combo->SetItemIndex(itemIndex);
}

}  // namespace

bool TCodeConverter::IsPropOfType(TObject* component, std::string_view name, std::string_view typeName) {
  // A component without the property gives null and so false. This lets the property steps run on
  // any component and ask for the value only once its type is known.
  const TPropInfo* prop = GetPropInfo(component, name);
  return prop != nullptr && DbcsSameText(prop->TypeName(), typeName);
}

void TCodeConverter::ConvertFont(TComponent* component) const {
  if (IsPropOfType(component, "Font", "TFont"))
    SetChineseFont(uiKind_, dynamic_cast<TFont*>(GetClassProp(component, "Font")));
}

void TCodeConverter::ConvertTitleFont(TComponent* component) const {
  if (IsPropOfType(component, "TitleFont", "TFont"))
    SetChineseFont(uiKind_, dynamic_cast<TFont*>(GetClassProp(component, "TitleFont")));
}

namespace {

// A published text property, converted for display when it is not empty.
void ConvertTextProp(const TCodeConverter& converter, TComponent* component, std::string_view name) {
  // Components that lack the property, or publish it with another type, are passed over. An empty
  // text is not written back, so its setter does not run.
  if (!PropIsType(component, name, tkString)) return;
  std::string text = GetStrPropByName(component, name);
  if (!text.empty()) SetStrPropByName(component, name, converter.SourceToUI(text));
}

}  // namespace

void TCodeConverter::ConvertCaption(TComponent* component) const { ConvertTextProp(*this, component, "Caption"); }

void TCodeConverter::ConvertHints(TComponent* component) const {
  ConvertTextProp(*this, component, "Hint");
  ConvertTextProp(*this, component, "ButtonHint");
}

void TCodeConverter::ConvertItems(TComponent* component) const {
  if (!IsPropOfType(component, "Items", "TStrings")) return;
  TStrings* items = StringsProp(component, "Items");
  if (items == nullptr) return;
  // The list is converted as one text and set as a whole, which replaces the entries; the wrapper
  // puts the selection of a combo box back.
  KeepingItemIndex(component, [&] { items->SetText(SourceToUI(items->Text())); });
}

void TCodeConverter::ConvertLines(TComponent* component) const {
  if (!IsPropOfType(component, "Lines", "TStrings")) return;
  if (TStrings* lines = StringsProp(component, "Lines")) lines->SetText(SourceToUI(lines->Text()));
}

void TCodeConverter::ConvertStyle(TComponent* component) const {
  if (IsPropOfType(component, "Style", "TComboBoxStyle")) {
    int style = GetOrdPropByName(component, "Style");
    // A csDropDown box becomes csOwnerDrawVariable and a csDropDownList box csOwnerDrawFixed;
    // other styles are set again as they are.
    int ownerDrawn = style == csDropDown ? csOwnerDrawVariable : style == csDropDownList ? csOwnerDrawFixed : style;
    KeepingItemIndex(component, [&] { SetOrdPropByName(component, "Style", ownerDrawn); });
  } else if (IsPropOfType(component, "Style", "TListBoxStyle")) {
    // Only the standard style is changed, so a list box that already has another style keeps it.
    if (GetOrdPropByName(component, "Style") == lbStandard) SetOrdPropByName(component, "Style", lbOwnerDrawFixed);
  }
}

void TCodeConverter::ConvertPanels(TComponent* component) const {
  if (!IsPropOfType(component, "Panels", "TStatusPanels")) return;
  auto* panels = dynamic_cast<TStatusPanels*>(GetClassProp(component, "Panels"));
  if (panels == nullptr) return;
  for (int i = 0; i < panels->Count(); ++i) panels->Items(i)->SetText(SourceToUI(panels->Items(i)->Text()));
}

// ---- class steps (Big5 interface), GB2312 to Big5 ---------------------------------

namespace {

void ConvertEntries(const TCodeConverter& converter, TStrings* lines) {
  for (int i = 0; i < lines->Count(); ++i) lines->SetStrings(i, converter.GBToBig5(lines->Strings(i)));
}

// Column 0 is the item's caption and column c its sub-item c - 1. With three columns and an item
// holding one sub-item, c = 1 converts sub-item 0, while c = 2 fails the test 1 < 1 and is
// skipped. Sub-items beyond the last column are not reached, and without columns no item is
// converted.
void ConvertListView(const TCodeConverter& converter, TListView* view) {
  TListColumns* columns = view->Columns();
  TListItems* items = view->Items();
  for (int c = 0; c < columns->Count(); ++c) {
    TListColumn* column = columns->Items(c);
    column->SetCaption(converter.GBToBig5(column->Caption()));
    for (int i = 0; i < items->Count(); ++i) {
      TListItem* item = items->Item(i);
      if (c == 0)
        item->SetCaption(converter.GBToBig5(item->Caption()));
      else if (c - 1 < item->SubItems()->Count())
        item->SubItems()->SetStrings(c - 1, converter.GBToBig5(item->SubItems()->Strings(c - 1)));
    }
  }
}

void ConvertTabSet(const TCodeConverter& converter, TTabSet* tabSet) {
  // Replacing the text rebuilds the tabs, so the current index is saved before and set again
  // after.
  int tabIndex = tabSet->TabIndex();
  tabSet->Tabs()->SetText(converter.GBToBig5(tabSet->Tabs()->Text()));
  tabSet->SetTabIndex(tabIndex);
}

// Runs after ConvertStyle and has the last word: a csDropDown box, by then csOwnerDrawVariable,
// ends as csOwnerDrawFixed. The entries were already converted by ConvertItems, so only style and
// selection are handled here. A box without a selection gets its first entry.
void ConvertComboBox(TComboBox* combo) {
  if (combo->Style() != csSimple) combo->SetStyle(csOwnerDrawFixed);
  if (combo->ItemIndex() == -1 && combo->Items()->Count() > 0) combo->SetItemIndex(0);
}

void ConvertTreeView(const TCodeConverter& converter, TTreeView* tree) {
  TTreeNodes* nodes = tree->Items();
  for (int i = 0; i < nodes->Count(); ++i) nodes->Item(i)->SetText(converter.GBToBig5(nodes->Item(i)->Text()));
}

void ConvertStringGrid(const TCodeConverter& converter, TStringGrid* grid) {
  // Counting starts at column and row 0, so fixed heading cells are converted as well.
  for (int c = 0; c < grid->ColCount(); ++c)
    for (int r = 0; r < grid->RowCount(); ++r) grid->SetCells(c, r, converter.GBToBig5(grid->Cells(c, r)));
}

// The first class step that fits the component; menus under any kind, the others
// (texts) only under a Big5 interface. Classes above the foundation bring their own.
void ConvertByClass(const TCodeConverter& converter, TComponent* component) {
  if (auto* menu = dynamic_cast<TMenu*>(component)) {
    menu->SetOwnerDraw(true);
    return;
  }
  // The steps below call GBToBig5 directly instead of SourceToUI, which is right only for this
  // kind.
  if (converter.UIKind() != ckGBToBig5) return;
  if (auto* tabSet = dynamic_cast<TTabSet*>(component)) ConvertTabSet(converter, tabSet);
  else if (auto* view = dynamic_cast<TListView*>(component)) ConvertListView(converter, view);
  else if (auto* combo = dynamic_cast<TComboBox*>(component)) ConvertComboBox(combo);
  else if (auto* navigator = dynamic_cast<TDBNavigator*>(component)) ConvertEntries(converter, navigator->Hints());
  else if (auto* tree = dynamic_cast<TTreeView*>(component)) ConvertTreeView(converter, tree);
  else if (auto* grid = dynamic_cast<TStringGrid*>(component)) ConvertStringGrid(converter, grid);
  else {
    // The context lends the list view conversion to steps defined elsewhere, which cannot reach
    // this local function. It refers to the converter, so it must not be kept beyond the call.
    TFormConvertContext context{converter, [&converter](TComponent* listView) {
                                  if (auto* v = dynamic_cast<TListView*>(listView)) ConvertListView(converter, v);
                                }};
    RunFormConvertStep(component, context);
  }
}

}  // namespace

// Each step looks for its own property or class, so all of them can run on any component. A text
// must be reached by one step only: a second pass would read Big5 bytes as GB2312. ConvertByClass
// comes last because it may override the style set before.
void TCodeConverter::ConvertComponent(TComponent* component) const {
  ConvertFont(component);
  ConvertTitleFont(component);
  ConvertCaption(component);
  ConvertHints(component);
  ConvertItems(component);
  ConvertLines(component);
  // Text is never converted: edit texts are the user's.
  ConvertStyle(component);
  ConvertPanels(component);
  ConvertByClass(*this, component);
}

void TCodeConverter::ConvertFormCaption(TCustomForm* form) const {
  // The system code page decides, not the interface kind, so this differs from what ConvertCaption
  // would do for a component.
  if (sysCodePage_ == cp::Big5) form->SetCaption(GBToBig5(form->Caption()));
}

void TCodeConverter::ConvertForm(TCustomForm* form) const {
  // ckFontsOnly passes this test: fonts and styles are then changed while texts stay as they are.
  if (form == nullptr || uiKind_ == ckNone || !translator_) return;
  ConvertFormCaption(form);
  // The loop at the end visits only what the form owns, so the form's own hints are converted
  // here.
  ConvertHints(form);
  // These fonts belong to the screen, so converting one form changes them for the whole
  // application.
  SetChineseFont(uiKind_, Screen->IconFont());
  SetChineseFont(uiKind_, Screen->HintFont());
  SetChineseFont(uiKind_, Screen->MenuFont());
  // The hint window is made again, with the new hint font.
  Application->SetShowHint(!Application->ShowHint());
  // The second switch restores the original setting, whether hints were on or off.
  Application->SetShowHint(!Application->ShowHint());
  for (int i = 0; i < form->ComponentCount(); ++i) ConvertComponent(form->Components(i));
}
