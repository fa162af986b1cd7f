/*
 * Provides a small component tree that exercises many kinds of property a form text can carry:
 * plain values, enums, sets, a nested object, a string list, a collection, component references,
 * binary data and events. A control has an owner, passed to its constructor, and a parent, which
 * decides inside which object it is written; the two may differ. The class bodies hold the state,
 * and the QX_PUBLISHED blocks at the end say which of it a text can name and with which defaults.
 * RegisterTestClasses() has to run before a text with child objects is read, as the reader creates
 * them by class name.
 */
#pragma once
// Small component classes for the tests, the fuzz target and the benchmark of the form
// text. One source file per program defines QX_DEFINE_TEST_CLASSES before including it.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"

QX_ENUM(TTestAlign, taNone, taTop, taClient);
QX_ENUM(TTestStyle, tsBold, tsItalic, tsUnderline);
QX_SET(TTestStyles, TTestStyle);

class TTestControl;

class TTestFont : public TPersistent {
  QX_CLASS(TTestFont, TPersistent)
  std::string Name = "Tahoma";
  int Size = 9;
  TTestStyles Style;
  int Color = 0;
  void Assign(TPersistent* source) override {
    auto* font = dynamic_cast<TTestFont*>(source);
    // The cast gives null for a null source as well as for one of another class; both go to the
    // base's Assign.
    if (font == nullptr) return TPersistent::Assign(source);
    Name = font->Name;
    Size = font->Size;
    Style = font->Style;
    Color = font->Color;
  }
};

class TTestColumn : public TCollectionItem {
  QX_CLASS(TTestColumn, TCollectionItem)
  using TCollectionItem::TCollectionItem;
  std::string Caption;
  int Width = 64;
  TTestControl* Link = nullptr;  // a component reference inside a collection item
};

// A visual control: written inside its parent.
class TTestControl : public TComponent {
  QX_CLASS(TTestControl, TComponent)
  explicit TTestControl(TComponent* owner) : TComponent(owner) {}
  ~TTestControl() override {
    // Clears parent_ directly, since SetParent(nullptr) on a child would erase from controls_
    // while this loop walks it. The children are detached, not deleted.
    for (TTestControl* child : controls_) child->parent_ = nullptr;
    SetParent(nullptr);
  }

  TTestControl* Parent() const { return parent_; }
  void SetParent(TTestControl* parent) {
    if (parent == parent_) return;
    // Runs before anything is changed, so a refused call leaves the tree as it was. With B inside
    // A, A.SetParent(&B) visits B, then A, which is this, and throws.
    for (TTestControl* p = parent; p != nullptr; p = p->parent_)
      if (p == this) throw EComponentError("A control cannot be its own parent");
    if (parent_ != nullptr) std::erase(parent_->controls_, this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->controls_.push_back(this);
  }
  const std::vector<TTestControl*>& Controls() const { return controls_; }
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return parent_; }
  void SetParentComponent(TComponent* parent) override {
    auto* control = dynamic_cast<TTestControl*>(parent);
    if (parent != nullptr && control == nullptr) throw EComponentError("Control has no parent window");
    SetParent(control);
  }
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override {
    // Indexes and re-reads size(), so a proc that appends a control does not invalidate the loop.
    // Controls with another owner than root are passed over.
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i]->Owner() == root) proc(controls_[i]);
  }
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCount;
  }

  TTestFont* Font() const { return font_.get(); }

  int Left = 0;
  int Top = 0;
  std::string Caption;
  bool Visible = true;
  TTestAlign Align = taNone;
  TNotifyEvent OnClick;
  int LoadedCount = 0;

 private:
  TTestControl* parent_ = nullptr;
  std::vector<TTestControl*> controls_;
  std::unique_ptr<TTestFont> font_ = std::make_unique<TTestFont>();
};

// A container with a string list, a collection, a component reference, binary data
// and the other property kinds.
class TTestPanel : public TTestControl {
  QX_CLASS(TTestPanel, TTestControl)
  explicit TTestPanel(TComponent* owner) : TTestControl(owner) {}
  TStrings* Items() const { return items_.get(); }
  TCollection* Columns() const { return columns_.get(); }
  TTestControl* Buddy() const { return buddy_; }
  void SetBuddy(TTestControl* buddy) { buddy_ = buddy; }
  void DefineProperties(TFiler& filer) override {
    TTestControl::DefineProperties(filer);
    auto* ancestor = dynamic_cast<TTestPanel*>(filer.Ancestor());
    // With an ancestor of this class any difference counts, even Data emptied against a filled
    // ancestor; without one, empty Data counts as nothing to write.
    bool hasData = ancestor ? ancestor->Data != Data : !Data.empty();
    filer.DefineBinaryProperty(
        "Data", [this](const std::string& bytes) { Data = bytes; }, [this] { return Data; }, hasData);
  }

  double Ratio = 0;
  std::int64_t Big = 0;
  char Hotkey = '\0';
  std::string Data;

 private:
  std::unique_ptr<TStringList> items_ = std::make_unique<TStringList>();
  std::unique_ptr<TCollection> columns_ = std::make_unique<TCollection>(TTestColumn::StaticClass(), this);
  // Reads null once the referenced component is deleted, which a plain pointer would not.
  TComponentRef<TTestControl> buddy_{this};
};

// A non-visual component.
class TTestTimer : public TComponent {
  QX_CLASS(TTestTimer, TComponent)
  explicit TTestTimer(TComponent* owner) : TComponent(owner) {}
  int Interval = 1000;
  bool Enabled = true;
  TNotifyEvent OnTimer;
};

// A form: non-visual components and controls, published handlers and fields.
class TTestForm : public TTestControl {
  QX_CLASS(TTestForm, TTestControl)
  explicit TTestForm(TComponent* owner) : TTestControl(owner) {}
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override {
    // Goes first so that what the base reports precedes the controls: in FullText() of the form
    // text tests, Timer1 stands before Panel1.
    TComponent::GetChildren(proc, root);
    TTestControl::GetChildren(proc, root);
  }
  void ButtonClick(TObject* sender) { Calls.push_back("TTestForm.ButtonClick:" + Sender(sender)); }
  void FormCreate(TObject* sender) { Calls.push_back("TTestForm.FormCreate:" + Sender(sender)); }
  static std::string Sender(TObject* sender) {
    auto* c = dynamic_cast<TComponent*>(sender);
    return c ? c->Name() : std::string("nil");
  }

  TTestPanel* Panel1 = nullptr;
  TTestControl* Button1 = nullptr;
  std::vector<std::string> Calls;
};

// Publishes a handler of the base's name: it takes the base's place for every binding.
class TTestDerivedForm : public TTestForm {
  QX_CLASS(TTestDerivedForm, TTestForm)
  explicit TTestDerivedForm(TComponent* owner) : TTestForm(owner) {}
  void ButtonClick(TObject* sender) {
    Calls.push_back("TTestDerivedForm.ButtonClick:" + Sender(sender));
    // ButtonClick is not virtual, so the base's version has to be called by name; one click leaves
    // two entries, the derived one first.
    TTestForm::ButtonClick(sender);
  }
};

inline void RegisterTestClasses() {
  // TTestFont and TTestColumn are left out because no object line creates them: the control makes
  // its own font, the collection its items.
  RegisterClasses({TTestControl::StaticClass(), TTestPanel::StaticClass(), TTestTimer::StaticClass(),
                   TTestForm::StaticClass(), TTestDerivedForm::StaticClass()});
  static const TIdentMapEntry colors[] = {{0, "clBlack"}, {0xFF, "clRed"}, {-2147483643, "clBtnFace"}};
  RegisterIntegerConsts("TColor", colors);
}

#ifdef QX_DEFINE_TEST_CLASSES
// The Default values repeat the member initializers. A value equal to its default is left out of
// the text, so a mismatch would make a fresh object read back with another value.
QX_PUBLISHED(TTestFont) {
  p.Property("Name", &TTestFont::Name).Type("TFontName").Default("Tahoma");
  p.Property("Size", &TTestFont::Size).Default(9);
  p.Property("Style", &TTestFont::Style).Default(TTestStyles{});
  p.Property("Color", &TTestFont::Color).Type("TColor").Default(0);
}
QX_PUBLISHED(TTestColumn) {
  p.Property("Caption", &TTestColumn::Caption);
  p.Property("Width", &TTestColumn::Width).Default(64);
  p.Property("Link", &TTestColumn::Link);
}
QX_PUBLISHED(TTestControl) {
  // Left and Top have no Default and are written even when 0, as FullText() expects.
  p.Property("Left", &TTestControl::Left);
  p.Property("Top", &TTestControl::Top);
  p.Property("Caption", &TTestControl::Caption).Type("TCaption");
  p.Property("Visible", &TTestControl::Visible).Default(true);
  p.Property("Align", &TTestControl::Align).Default(taNone);
  // There is no setter: Font.Size and the like are read into the font the control already has.
  p.Property("Font", &TTestControl::Font);
  p.Property("OnClick", &TTestControl::OnClick);
}
QX_PUBLISHED(TTestPanel) {
  p.Property("Items", &TTestPanel::Items);
  p.Property("Columns", &TTestPanel::Columns);
  p.Property("Buddy", &TTestPanel::Buddy, &TTestPanel::SetBuddy);
  p.Property("Ratio", &TTestPanel::Ratio);
  p.Property("Big", &TTestPanel::Big).Default(0);
  p.Property("Hotkey", &TTestPanel::Hotkey).Default('\0');
}
QX_PUBLISHED(TTestTimer) {
  p.Property("Interval", &TTestTimer::Interval).Default(1000);
  p.Property("Enabled", &TTestTimer::Enabled).Default(true);
  p.Property("OnTimer", &TTestTimer::OnTimer);
}
QX_PUBLISHED(TTestForm) {
  p.Method<&TTestForm::ButtonClick>("ButtonClick");
  p.Method<&TTestForm::FormCreate>("FormCreate");
  p.Field("Panel1", &TTestForm::Panel1);
  p.Field("Button1", &TTestForm::Button1);
}
QX_PUBLISHED(TTestDerivedForm) { p.Method<&TTestDerivedForm::ButtonClick>("ButtonClick"); }
#endif
