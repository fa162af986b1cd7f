// Property access by name.
#include "foundation/LibRTTI.h"

#include <gtest/gtest.h>

#include "platform/classes/Classes.h"

QX_ENUM(TRttiTestKind, rkNone, rkEdit, rkPanel);
QX_ENUM(TRttiTestOption, roBold, roItalic);
QX_SET(TRttiTestOptions, TRttiTestOption);

// Test component with properties of string, ordinal, set, floating-point and event types, so that
// each accessor meets both kinds it serves and kinds it must refuse.
class TRttiTestControl : public TComponent {
  QX_CLASS(TRttiTestControl, TComponent)
  explicit TRttiTestControl(TComponent* owner) : TComponent(owner) {}
  void Clicked(TObject*) { ++Clicks; }
  // The extra char& parameter is the point: it makes the signature unfit for the TNotifyEvent
  // property OnEnter.
  void KeyPressed(TObject*, char&) {}
  std::string ImeName = "Chinese";
  int Color = 0;
  bool Enabled = true;
  char PasswordChar = '*';
  TRttiTestKind Kind = rkNone;
  TRttiTestOptions Options;
  // Neither string, ordinal nor method, so it exists for HasPropByName while GetOrdPropByName must
  // still give 0.
  double Ratio = 0;
  TNotifyEvent OnEnter;
  int Clicks = 0;
};
QX_PUBLISHED(TRttiTestControl) {
  // Lookups match these registered names. Clicks is left out and is read directly as a plain
  // counter.
  p.Property("ImeName", &TRttiTestControl::ImeName).Type("TImeName");
  p.Property("Color", &TRttiTestControl::Color).Type("TColor");
  p.Property("Enabled", &TRttiTestControl::Enabled).Default(true);
  p.Property("PasswordChar", &TRttiTestControl::PasswordChar);
  p.Property("Kind", &TRttiTestControl::Kind);
  p.Property("Options", &TRttiTestControl::Options);
  p.Property("Ratio", &TRttiTestControl::Ratio);
  p.Property("OnEnter", &TRttiTestControl::OnEnter);
  // Publishing the method is what lets MethodAddress("Clicked") find it by name in the event test.
  p.Method<&TRttiTestControl::Clicked>("Clicked");
}

namespace {

QX_EVENT_TYPE(TKeyEvent, void(TObject* Sender, char& Key));

TEST(LibRTTITest, StringPropertiesByName) {
  TRttiTestControl control(nullptr);
  EXPECT_EQ(GetStrPropByName(&control, "imename"), "Chinese");
  // An empty string is an ordinary value to store, not a request to leave the property alone.
  SetStrPropByName(&control, "IMENAME", "");
  EXPECT_EQ(control.ImeName, "");
  SetStrPropByName(&control, "Name", "edtTA001");  // inherited from TComponent
  EXPECT_EQ(control.Name(), "edtTA001");
}

TEST(LibRTTITest, OrdinalPropertiesByName) {
  TRttiTestControl control(nullptr);
  // Each value differs from the field's initial one, so a setter that did nothing would fail.
  // Options 3 is the mask of both elements: roBold is bit 0 (1) and roItalic is bit 1 (2).
  struct Case {
    const char* Name;
    int Value;
  } cases[] = {{"Color", 11534335}, {"Enabled", 0}, {"PasswordChar", '#'}, {"Kind", rkPanel}, {"Options", 3}};
  for (const Case& c : cases) {
    SetOrdPropByName(&control, c.Name, c.Value);
    EXPECT_EQ(GetOrdPropByName(&control, c.Name), c.Value) << c.Name;
  }
  // Reading the fields directly catches a setter and getter that are wrong in the same way and
  // would still agree with each other.
  EXPECT_EQ(control.Color, 11534335);
  EXPECT_FALSE(control.Enabled);
  EXPECT_EQ(control.PasswordChar, '#');
  EXPECT_EQ(control.Options, (TRttiTestOptions{roBold, roItalic}));
}

TEST(LibRTTITest, MethodPropertiesByName) {
  TRttiTestControl control(nullptr), handler(nullptr);
  EXPECT_FALSE(GetMethodPropByName(&control, "OnEnter").Assigned());
  // The handler object is separate from the control that owns the event, so its click count proves
  // that the call reaches the object stored in the TMethod.
  TMethod clicked{handler.MethodAddress("Clicked"), &handler};
  SetMethodPropByName(&control, "onenter", clicked);
  TMethod current = GetMethodPropByName(&control, "OnEnter");
  EXPECT_EQ(current, clicked);
  control.OnEnter(&control);
  EXPECT_EQ(handler.Clicks, 1);
  // Assigning an empty TMethod is how a handler is removed.
  SetMethodPropByName(&control, "OnEnter", TMethod{});
  EXPECT_FALSE(control.OnEnter);
  TMethod wrong = MakeMethod<&TRttiTestControl::KeyPressed>(&handler);
  EXPECT_THROW(SetMethodPropByName(&control, "OnEnter", wrong), EInvalidCast);
}

TEST(LibRTTITest, MissingInstancesNamesAndPropertiesGiveEmptyValues) {
  TRttiTestControl control(nullptr);
  // Crosses a null and a live instance with an empty and an unknown name. The setters have nothing
  // to check afterwards but must return without throwing.
  for (TObject* instance : {static_cast<TObject*>(nullptr), static_cast<TObject*>(&control)}) {
    for (const char* name : {"", "NoSuchProperty"}) {
      EXPECT_EQ(GetStrPropByName(instance, name), "");
      EXPECT_EQ(GetOrdPropByName(instance, name), 0);
      EXPECT_FALSE(GetMethodPropByName(instance, name).Assigned());
      EXPECT_FALSE(HasPropByName(instance, name));
      SetStrPropByName(instance, name, "x");
      SetOrdPropByName(instance, name, 1);
      SetMethodPropByName(instance, name, TMethod{});
    }
  }
  EXPECT_TRUE(HasPropByName(&control, "ratio"));
  // Each routine serves its own kind: other kinds give the empty value and are not set.
  EXPECT_EQ(GetStrPropByName(&control, "Color"), "");
  EXPECT_EQ(GetOrdPropByName(&control, "ImeName"), 0);
  EXPECT_EQ(GetOrdPropByName(&control, "Ratio"), 0);
  // Kind is ordinal, so the string setter refuses it; the enumeration name is not converted to its
  // value.
  SetStrPropByName(&control, "Kind", "rkEdit");
  EXPECT_EQ(control.Kind, rkNone);
  EXPECT_EQ(control.ImeName, "Chinese");
}

}  // namespace
