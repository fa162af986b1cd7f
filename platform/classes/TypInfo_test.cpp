// Published property tables, property access, method values.
#include <gtest/gtest.h>

#include "platform/classes/FormTestClasses_testsupport.h"

// Publishes Caption again with a default: it keeps the inherited place.
class TTestLabel : public TTestControl {
  // Visitors to this class's property table start from the inherited entries of TTestControl, and
  // the registration below then changes or extends them.
  QX_CLASS(TTestLabel, TTestControl)
  explicit TTestLabel(TComponent* owner) : TTestControl(owner) {}
  // Writes through the reference, so a caller that passed 'a' finds 'x' and knows that the event
  // really arrived.
  void KeyPress(TObject*, char& key) { key = 'x'; }
  int ReadOnlyValue() const { return 42; }
};
// A name already present in the inherited table, such as Caption, takes over that entry with a new
// declarer and default, while a new name, such as Fixed, goes to the end.
QX_PUBLISHED(TTestLabel) {
  p.Property("Caption", &TTestLabel::Caption).Type("TCaption").Default("Label");
  // With a getter alone the property cannot be written, which the access test relies on.
  p.Property("Fixed", &TTestLabel::ReadOnlyValue);
  // Publishing the method makes it reachable by name through MethodAddress.
  p.Method<&TTestLabel::KeyPress>("KeyPress");
}

namespace {

// The char& parameter sets this signature apart from a notify event, which the signature checks
// below need.
QX_EVENT_TYPE(TKeyPressEvent, void(TObject* Sender, char& Key));

// Keeps the order in which the class lists its properties, since that order is what the first test
// compares.
std::vector<std::string> Names(TClass cls) {
  std::vector<std::string> names;
  for (const TPropInfo* prop : cls->Properties()) names.push_back(prop->Name);
  return names;
}

TEST(TypInfoTest, PropertiesAreInheritedInRegistrationOrder) {
  EXPECT_EQ(Names(TTestPanel::StaticClass()),
            (std::vector<std::string>{"Name", "Tag", "Left", "Top", "Caption", "Visible", "Align", "Font", "OnClick",
                                      "Items", "Columns", "Buddy", "Ratio", "Big", "Hotkey"}));
  std::vector<std::string> label = Names(TTestLabel::StaticClass());
  // Name, Tag, Left and Top come first, so Caption stays at index 4 although TTestLabel registers
  // it again.
  EXPECT_EQ(label[4], "Caption");
  EXPECT_EQ(label.back(), "Fixed");
  // The upper-case spelling shows that the lookup ignores case.
  const TPropInfo* caption = GetPropInfo(TTestLabel::StaticClass(), "CAPTION");
  EXPECT_EQ(caption->Declarer, TTestLabel::StaticClass());
  EXPECT_EQ(caption->DefaultStr, "Label");
  // The entry of the ancestor must stay untouched: the new default belongs to TTestLabel alone.
  EXPECT_EQ(GetPropInfo(TTestControl::StaticClass(), "Caption")->DefaultStr, std::nullopt);
}

TEST(TypInfoTest, KindsAndTypeNames) {
  struct Case {
    const char* Name;
    TTypeKind Kind;
    const char* TypeName;
  } cases[] = {
      {"Name", tkString, "TComponentName"}, {"Tag", tkInteger, "Integer"},     {"Caption", tkString, "TCaption"},
      {"Visible", tkEnumeration, "Boolean"}, {"Align", tkEnumeration, "TTestAlign"}, {"Font", tkClass, "TTestFont"},
      {"OnClick", tkMethod, "TNotifyEvent"}, {"Items", tkClass, "TStrings"},     {"Buddy", tkClass, "TTestControl"},
      {"Ratio", tkFloat, "Double"},          {"Big", tkInt64, "Int64"},           {"Hotkey", tkChar, "Char"},
  };
  for (const Case& c : cases) {
    const TPropInfo* prop = GetPropInfo(TTestPanel::StaticClass(), c.Name);
    // Stops the test here on an unknown name, because the next lines dereference the pointer.
    ASSERT_NE(prop, nullptr) << c.Name;
    EXPECT_EQ(prop->Kind, c.Kind) << c.Name;
    EXPECT_EQ(prop->TypeName(), c.TypeName) << c.Name;
  }
  const TPropInfo* style = GetPropInfo(TTestFont::StaticClass(), "Style");
  // A set property carries the enumeration of its elements, and the order of Idents follows the
  // ordinals: tsBold is 0, tsItalic 1, tsUnderline 2.
  EXPECT_EQ(style->Kind, tkSet);
  EXPECT_EQ(style->TypeName(), "TTestStyles");
  EXPECT_EQ(style->EnumType->Idents, (std::vector<std::string>{"tsBold", "tsItalic", "tsUnderline"}));
  EXPECT_EQ(GetPropInfo(TTestFont::StaticClass(), "Color")->TypeName(), "TColor");
}

TEST(TypInfoTest, AccessThroughPropertyRecords) {
  TTestPanel panel(nullptr);
  const TPropInfo& align = *GetPropInfo(&panel, "Align");
  SetOrdProp(&panel, align, taClient);
  EXPECT_EQ(panel.Align, taClient);
  EXPECT_THROW(SetOrdProp(&panel, align, 3), EPropertyConvertError);  // no such identifier
  // The refused ordinal 3 must leave the earlier value in place, so the check comes before the
  // write.
  EXPECT_EQ(panel.Align, taClient);
  SetOrdProp(&panel, *GetPropInfo(&panel, "Visible"), 0);
  EXPECT_FALSE(panel.Visible);
  SetStrProp(&panel, *GetPropInfo(&panel, "Caption"), "text");
  EXPECT_EQ(GetStrProp(&panel, *GetPropInfo(&panel, "caption")), "text");
  SetFloatProp(&panel, *GetPropInfo(&panel, "Ratio"), 0.25);
  EXPECT_EQ(panel.Ratio, 0.25);
  EXPECT_EQ(GetObjectProp(&panel, *GetPropInfo(&panel, "Font")), panel.Font());
  // Reading is strict about kinds: an enumeration is not turned into its identifier by the string
  // accessor.
  EXPECT_THROW(GetStrProp(&panel, align), EPropertyConvertError);
  EXPECT_THROW(SetObjectProp(&panel, *GetPropInfo(&panel, "Font"), nullptr), EPropertyConvertError);  // read-only
  TTestTimer timer(nullptr);
  // Buddy is declared as TTestControl, so an object of another class is refused instead of being
  // stored under the wrong type.
  EXPECT_THROW(SetObjectProp(&panel, *GetPropInfo(&panel, "Buddy"), &timer), EInvalidCast);

  TTestLabel label(nullptr);
  const TPropInfo& fixed = *GetPropInfo(&label, "Fixed");
  EXPECT_FALSE(fixed.Writable());
  // The ordinal accessor works through the getter, so no field has to stand behind the property.
  EXPECT_EQ(GetOrdProp(&label, fixed), 42);
}

TEST(TypInfoTest, EnumerationSetAndIntegerIdentifiers) {
  const TEnumType& styles = EnumTypeOf<TTestStyle>();
  EXPECT_EQ(GetEnumName(styles, 1), "tsItalic");
  // An ordinal without an identifier gives an empty text, and an unknown identifier gives -1;
  // neither raises.
  EXPECT_EQ(GetEnumName(styles, 7), "");
  EXPECT_EQ(GetEnumValue(styles, "TSUNDERLINE"), 2);
  EXPECT_EQ(GetEnumValue(styles, "tsNone"), -1);
  EXPECT_EQ(SetToString(styles, TTestStyles{tsBold, tsUnderline}.Bits()), "[tsBold,tsUnderline]");
  // The order of the names and the blank after the comma do not matter, but one unknown name makes
  // the whole conversion fail.
  EXPECT_EQ(StringToSet(styles, "[tsItalic, tsBold]"), (TTestStyles{tsBold, tsItalic}.Bits()));
  EXPECT_THROW(StringToSet(styles, "[tsNone]"), EPropertyConvertError);

  // The colour identifiers are looked up after this call; the enumeration checks above do not
  // depend on it.
  RegisterTestClasses();
  int value = 0;
  EXPECT_TRUE(IdentToInt("tcolor", "clRed", value));
  EXPECT_EQ(value, 0xFF);
  std::string ident;
  // Values are signed here: -2147483643 is the bit pattern 0x80000005 read as a 32-bit integer.
  EXPECT_TRUE(IntToIdent("TColor", -2147483643, ident));
  EXPECT_EQ(ident, "clBtnFace");
  EXPECT_FALSE(IntToIdent("TColor", 12345, ident));
  EXPECT_FALSE(IdentToInt("TCursor", "crDefault", value));
}

TEST(TypInfoTest, MethodValuesAreStoredComparedAndRestored) {
  TTestForm form(nullptr);
  TTestControl button(nullptr);
  button.SetName("Button1");
  button.OnClick = MakeMethod<&TTestForm::ButtonClick>(&form);
  TMethod method = button.OnClick.Method();
  // A bound event holds the same code pointer that the name lookup returns, so a method value can
  // be turned into a name and back.
  EXPECT_EQ(method.Code, form.MethodAddress("buttonclick"));
  EXPECT_EQ(method.Data, &form);
  EXPECT_EQ(form.MethodName(method.Code), "ButtonClick");

  // Stored as two objects of a string list, as the hooks of the option forms keep them.
  TStringList saved;
  // The code pointer is not an object. It is cast only to fit the object slot and must be cast
  // back before use, never called through as a TObject.
  saved.AddObject("Button1.OnClick.Code", reinterpret_cast<TObject*>(const_cast<TMethodCode*>(method.Code)));
  saved.AddObject("Button1.OnClick.Data", method.Data);
  // Clearing the event first makes sure that the call below can only come from the restored pair.
  button.OnClick = nullptr;
  EXPECT_FALSE(button.OnClick);
  TMethod restored{reinterpret_cast<const TMethodCode*>(saved.Objects(0)), saved.Objects(1)};
  EXPECT_EQ(restored, method);
  button.OnClick = restored;
  button.OnClick(&button);
  // The form logs the sender's name, which proves that both the code and the data pointer survived
  // the round trip.
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"TTestForm.ButtonClick:Button1"}));

  TTestLabel label(nullptr);
  TKeyPressEvent onKey = TMethod{label.MethodAddress("KeyPress"), &label};
  char key = 'a';
  onKey(&label, key);
  EXPECT_EQ(key, 'x');
  // Assignment compares signatures: a handler taking (TObject*, char&) cannot serve an event that
  // passes just the sender. SetMethodProp must refuse it in the same way.
  EXPECT_THROW(button.OnClick = onKey.Method(), EInvalidCast);  // another signature
  EXPECT_THROW(SetMethodProp(&button, *GetPropInfo(&button, "OnClick"), onKey.Method()), EInvalidCast);
  TNotifyEvent()(&button);  // an empty event does nothing
}

TEST(TypInfoTest, TheMostDerivedPublishedMethodWins) {
  TTestDerivedForm derived(nullptr);
  TTestForm base(nullptr);
  // The search starts at the object's own class, so the descendant's ButtonClick hides the one of
  // TTestForm.
  EXPECT_EQ(derived.MethodAddress("ButtonClick"), (MethodCodeOf<&TTestDerivedForm::ButtonClick>()));
  EXPECT_EQ(base.MethodAddress("ButtonClick"), (MethodCodeOf<&TTestForm::ButtonClick>()));
  // FormCreate resolves to the base form's method, reached through the inherited entries.
  EXPECT_EQ(derived.MethodAddress("FormCreate"), (MethodCodeOf<&TTestForm::FormCreate>()));
  EXPECT_EQ(derived.MethodAddress("Missing"), nullptr);
}

}  // namespace
