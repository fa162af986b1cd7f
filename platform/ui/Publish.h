#pragma once
// Publishing the standard control properties by name, so that each control class
// publishes the set its familiar namesake publishes (form conversion and language packages
// test for a property by name and type):
//   QX_PUBLISHED(TLabel) { PublishStd(p, "Align Caption Color Font OnClick"); }
#include <string_view>
#include <type_traits>

#include "platform/text/Dbcs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

// The identifier tables of the widget set's integer types (TCursor) and of the graphics
// beneath; TControl's table calls it as it is built, RegisterUiClasses too.
void RegisterUiIdents();

namespace qx_detail {

template <class T>
void PublishStdEvent(TPublisher<T>& p, std::string_view name) {
  if (name == "OnClick") p.Property("OnClick", &TControl::OnClick);
  else if (name == "OnDblClick") p.Property("OnDblClick", &TControl::OnDblClick);
  else if (name == "OnMouseDown") p.Property("OnMouseDown", &TControl::OnMouseDown);
  else if (name == "OnMouseMove") p.Property("OnMouseMove", &TControl::OnMouseMove);
  else if (name == "OnMouseUp") p.Property("OnMouseUp", &TControl::OnMouseUp);
  else if (name == "OnResize") p.Property("OnResize", &TControl::OnResize);
  else if constexpr (std::is_base_of_v<TWinControl, T>) {
    if (name == "OnEnter") p.Property("OnEnter", &TWinControl::OnEnter);
    else if (name == "OnExit") p.Property("OnExit", &TWinControl::OnExit);
    else if (name == "OnKeyDown") p.Property("OnKeyDown", &TWinControl::OnKeyDown);
    else if (name == "OnKeyPress") p.Property("OnKeyPress", &TWinControl::OnKeyPress);
    else if (name == "OnKeyUp") p.Property("OnKeyUp", &TWinControl::OnKeyUp);
    else throw EComponentError("Unknown standard event " + std::string(name));
  } else {
    throw EComponentError("Unknown standard event " + std::string(name));
  }
}

template <class T>
void PublishStdProperty(TPublisher<T>& p, std::string_view name) {
  if (name == "Align") p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  else if (name == "Caption") p.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type("TCaption");
  else if (name == "Text") p.Property("Text", &TControl::GetText, &TControl::SetText).Type("TCaption");
  else if (name == "Color") p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clWindow);
  else if (name == "Enabled") p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  else if (name == "Font") p.Property("Font", &TControl::Font, &TControl::SetFont);
  else if (name == "ParentColor") p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
  else if (name == "ParentFont") p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  else if (name == "ParentShowHint")
    p.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  else if (name == "PopupMenu") p.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  else if (name == "ShowHint") p.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
  else if (name == "Visible") p.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  else if constexpr (std::is_base_of_v<TWinControl, T>) {
    if (name == "TabOrder")
      p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Type("TTabOrder").Default(-1);
    else if (name == "TabStop") p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    else PublishStdEvent(p, name);
  } else {
    PublishStdEvent(p, name);
  }
}

}  // namespace qx_detail

// The published defaults of controls that take input (SetInputDefaults), after PublishStd
// has published Color, ParentColor and TabStop.
template <class T>
void PublishInputDefaults(TPublisher<T>& p) {
  p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clWindow);
  p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
}

// `names`: blank-separated property and event names.
template <class T>
void PublishStd(TPublisher<T>& p, std::string_view names) {
  while (!names.empty()) {
    std::size_t blank = DbcsFind(names, " ");
    std::string_view name = names.substr(0, blank);
    if (!name.empty()) qx_detail::PublishStdProperty(p, name);
    names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
  }
}
