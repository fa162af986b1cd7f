// The query-condition panel's step of the form conversion (GB2312 to Big5).
#include "controls/SelectPnl.h"
#include "foundation/CodeConverter.h"
#include "foundation/FormConvertHooks.h"

namespace {

// The entries converted into a new list, assigned through the property's setter.
template <class Set>
void ConvertWords(TSelectPanel& panel, const TStrings& words, const TCodeConverter& converter, Set set) {
  TStringList converted;
  for (int i = 0; i < words.Count(); ++i) converted.Add(converter.GBToBig5(words.Strings(i)));
  (panel.*set)(&converted);
}

}  // namespace

void ConvertSelectPanelTexts(TSelectPanel& panel, const TFormConvertContext& context) {
  const TCodeConverter& converter = context.Converter;
  if (converter.UIKind() != ckGBToBig5) return;
  TStrings* hints = panel.ChildHints();
  for (int i = 0; i < hints->Count(); ++i) hints->SetStrings(i, converter.GBToBig5(hints->Strings(i)));
  ConvertWords(panel, *panel.BeginWords(), converter, &TSelectPanel::SetBeginWords);
  ConvertWords(panel, *panel.FinalWords(), converter, &TSelectPanel::SetFinalWords);
  panel.SetHintWord(converter.GBToBig5(panel.HintWord()));
  if (context.ConvertListView) context.ConvertListView(panel.ListView());
}
