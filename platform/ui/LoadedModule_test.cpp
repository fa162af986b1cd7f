// A module loaded with dlopen shares the process's platform: classes it creates by name
// are the ones registered here, with the same type identities, and its dialogs reach the
// responder installed here.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/DialogRecorder_testsupport.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

using TReadForm = TComponent* (*)(const char*, const char*, const char*, int*);

struct TModuleCloser {
  void operator()(void* handle) const { dlclose(handle); }
};

TEST(LoadedModule, CreatesRegisteredClassesAndAnswersThroughTheProcessResponder) {
  std::unique_ptr<void, TModuleCloser> module(dlopen(LOADEDMODULE_TESTLIB_PATH, RTLD_NOW | RTLD_LOCAL));
  ASSERT_NE(module, nullptr) << dlerror();
  auto read = reinterpret_cast<TReadForm>(dlsym(module.get(), "QxModuleReadForm"));
  ASSERT_NE(read, nullptr) << dlerror();

  TDialogRecorder dialogs;
  dialogs.Answer(mbNo);
  int answer = 0;
  TComponent* root = read("TForm", "object frmLoaded: TForm\n  object edtName: TEdit\n    Text = 'abc'\n  end\nend\n",
                          "Save the changes?", &answer);
  ASSERT_NE(root, nullptr);
  auto* form = dynamic_cast<TForm*>(root);
  ASSERT_NE(form, nullptr);
  auto* edit = dynamic_cast<TEdit*>(form->FindComponent("edtName"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->ClassType(), TEdit::StaticClass());
  EXPECT_EQ(edit->GetText(), "abc");
  EXPECT_EQ(answer, mrNo);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().Text, "Save the changes?");
  EXPECT_EQ(Screen->FindForm("frmLoaded"), form);
  form->Free();
}

}  // namespace
