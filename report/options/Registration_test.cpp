// A program of its own that names no class: whatever form text may create must be known
// to the class registry through the libraries' registration alone, as it is when the
// libraries are linked into a plug-in and only stored form texts name their classes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/classes/Component.h"
#include "platform/classes/FormText.h"
#include "platform/ui/Forms.h"

namespace {

// What form text reads into a form: one component of the class, inside the container
// that holds such components in forms.
std::string ChildText(const std::string& className) {
  struct Container {
    const char* Child;
    const char* Parent;
  };
  static const Container containers[] = {{"TMenuItem", "TMainMenu"}, {"TTabSheet", "TPageControl"}};
  for (const Container& c : containers)
    if (className == c.Child)
      return std::string("object frmHost: TForm\n  object Holder: ") + c.Parent + "\n    object Item: " + className +
             "\n    end\n  end\nend\n";
  return "object frmHost: TForm\n  object Item: " + className + "\n  end\nend\n";
}

TEST(Registration, EveryRegisteredClassIsCreatedByNameFromFormText) {
  std::set<std::string> created;
  for (TClass cls : RegisteredClasses()) {
    SCOPED_TRACE(cls->Name());
    if (!cls->CanCreateComponent()) continue;
    TCustomForm* form = nullptr;
    if (cls->InheritsFrom("TCustomForm")) {
      form = CreateForm(GetClass(cls->Name()), nullptr);  // reads the class's own form text
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->ClassType(), cls);
    } else {
      form = CreateForm(FindClass("TForm"), nullptr);
      ASSERT_NO_THROW(ReadComponentText(form, ChildText(cls->Name())));
      TComponent* item = form->FindComponent("Item");
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->ClassType(), cls);
    }
    created.insert(cls->Name());
    form->Free();
  }
  // The classes of every library, including those that nothing but form text names.
  for (const char* name : {"TForm", "TEdit", "TMainMenu", "TMenuItem", "TDBNavigator", "TDBEdit", "TField",
                           "TDataSource", "TClientDataSet", "TSocketConnection", "TSimpleObjectBroker",
                           "TCodeConverter", "TQwLangController", "TQWForm", "TSelectPanel", "TfrmBaseGene",
                           "TQuickRep", "TQRDBIDText", "TQRPreview"})
    EXPECT_TRUE(created.count(name)) << name;
}

}  // namespace
