// The controller driven through dlopen as a host drives it: the test program links only
// the platform and reaches the plug-in through its public header.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "plugin/DLLBaseCtrller.h"

namespace {

// Members are initialized in the order written, so handle must stay first: the dlsym calls below
// it use it.
struct TPluginLib {
  // RTLD_LOCAL keeps the plug-in's symbols out of the global scope, so the tests have to go
  // through dlsym as a host would.
  void* handle = dlopen(PLUGIN_TESTLIB, RTLD_NOW | RTLD_LOCAL);
  TGetControllerFunc getController = reinterpret_cast<TGetControllerFunc>(dlsym(handle, "GetController"));
  using TTakeLog = const char* (*)();
  TTakeLog takeLog = reinterpret_cast<TTakeLog>(dlsym(handle, "QxPluginTestTakeLog"));
  using TAnswer = void (*)(bool);
  TAnswer answerInitialize = reinterpret_cast<TAnswer>(dlsym(handle, "QxPluginTestAnswerInitialize"));
  using TSetClasses = void (*)(bool, bool);
  TSetClasses setClasses = reinterpret_cast<TSetClasses>(dlsym(handle, "QxPluginTestSetClasses"));
};

TPluginLib& Lib() {
  static TPluginLib lib;  // never unloaded: its classes stay registered in the process
  return lib;
}

// Keeps each event code together with the ResultCode the controller held at that moment, at the
// same index in both vectors. This lets a test tell whether the result was copied before the event
// or after it.
struct TEvents {
  std::vector<std::int32_t> codes;
  std::vector<std::int32_t> resultCodeAtEvent;
  static void Record(void* data, std::int32_t code, TDLLBaseController* sender) {
    // data is the pointer stored in OnEvent, here the fixture's events_.
    auto* self = static_cast<TEvents*>(data);
    self->codes.push_back(code);
    self->resultCodeAtEvent.push_back(sender->ResultCode);
  }
};

// The test form reads elements 0 and 1, as UserId and CompanyId; the rest only fills the array.
Variant HostParams() { return Variant::Of({"DS", "DEMO", "DEMO", 0, Variant::Of({Variant()})}); }

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    ASSERT_NE(Lib().getController, nullptr);
    // The library is shared by all tests, so the answer and the log left by an earlier one are
    // reset before a new controller is made.
    Lib().answerInitialize(true);
    Lib().takeLog();
    controller_.reset(Lib().getController());
    controller_->OnEvent = {&events_, &TEvents::Record};
  }
  std::string TakeLog() { return Lib().takeLog(); }

  // Declared before controller_ so that it is destroyed after it: deleting the controller frees a
  // living form, which still records evFormDestroy here.
  TEvents events_;
  std::unique_ptr<TDLLBaseController> controller_;
};

TEST_F(PluginTest, WithoutAFormEveryCallAnswersItsNoFormValue) {
  EXPECT_TRUE(controller_->IsEmpty());
  EXPECT_EQ(controller_->ShowModal().AsInteger(), 2);
  EXPECT_EQ(controller_->GetHandle(), 0);
  EXPECT_EQ(controller_->GetVisible(), WordFalse);
  EXPECT_EQ(controller_->GetVersion(), u"");
  // The value set beforehand shows that a failing GetInfo leaves its argument alone.
  Variant info = "untouched";
  EXPECT_EQ(controller_->GetInfo(info), -1);
  EXPECT_EQ(info.AsString(), "untouched");
  EXPECT_EQ(controller_->DoCommand(cmdPrintConditions, 0, Variant::Of({true})), -1);
  EXPECT_EQ(controller_->SetParams(Variant::Of({Variant()})), -1);
  controller_->SetVisible(WordTrue);
  controller_->CloseChild();
  controller_->FreeForm();
  // None of the calls above may reach a form or raise an event.
  EXPECT_EQ(TakeLog(), "");
  EXPECT_TRUE(events_.codes.empty());
}

TEST_F(PluginTest, EventsOfOneLifeComeInOrderWithTheResultCopiedBeforeDestroy) {
  ASSERT_EQ(controller_->Initialize(HostParams()), 0);
  EXPECT_FALSE(controller_->IsEmpty());
  controller_->SetVisible(WordTrue);
  EXPECT_EQ(controller_->GetVisible(), WordTrue);
  // Hiding and showing again must give one event each, which shows that the hooks stay in place
  // after the first show.
  controller_->SetVisible(WordFalse);
  controller_->SetVisible(WordTrue);
  controller_->FreeForm();
  EXPECT_TRUE(controller_->IsEmpty());
  // Freeing a shown form destroys it without hiding it first.
  EXPECT_EQ(events_.codes,
            (std::vector<std::int32_t>{evFormCreated, evFormShow, evFormHide, evFormShow, evFormDestroy}));
  // The form's 7 was already in the controller when evFormDestroy came, and ResultValue can still
  // be read after the form is gone.
  EXPECT_EQ(events_.resultCodeAtEvent.back(), 7);
  EXPECT_EQ(controller_->ResultValue.AsString(), "result");
}

TEST_F(PluginTest, ASecondInitializeNeitherCreatesNorHooksAgain) {
  ASSERT_EQ(controller_->Initialize(HostParams()), 0);
  Lib().answerInitialize(false);
  EXPECT_EQ(controller_->Initialize(HostParams()), -1);  // the form's own answer decides
  controller_->SetVisible(WordTrue);
  // A second creation would add another evFormCreated, and a second hooking would disturb the
  // single evFormShow.
  EXPECT_EQ(events_.codes, (std::vector<std::int32_t>{evFormCreated, evFormShow}));
  std::string log = TakeLog();
  // Two Initialize calls log one line each; showing the form logs nothing.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_NE(log.find("module=" PLUGIN_TESTLIB), std::string::npos) << log;  // the library's path, uncut
}

TEST_F(PluginTest, TwoControllersHaveTheirOwnForms) {
  std::unique_ptr<TDLLBaseController> second(Lib().getController());
  ASSERT_EQ(controller_->Initialize(HostParams()), 0);
  EXPECT_TRUE(second->IsEmpty());
  ASSERT_EQ(second->Initialize(HostParams()), 0);
  EXPECT_NE(controller_->GetHandle(), second->GetHandle());
  // Deleting a controller frees its own form and must leave the other one's alone.
  second.reset();
  EXPECT_FALSE(controller_->IsEmpty());
}

TEST_F(PluginTest, CommandsReachTheFormWithTheirArguments) {
  ASSERT_EQ(controller_->Initialize(HostParams()), 0);
  TakeLog();
  // Each row holds a command, its arguments, the expected return and the expected log. The export
  // rows cover the resolution: left out or given as "abc" it is 96, given as 200 it is 200.
  // Command 7 is not handled, so it returns -1 and logs nothing.
  struct TCase {
    std::int32_t command;
    Variant args;
    std::int32_t result;
    std::string log;
  } cases[] = {
      {cmdPrintConditions, Variant::Of({true}), 0, "RunReport preview\n"},
      {cmdPrintConditions, Variant::Of({false}), 0, "RunReport print\n"},
      {cmdPrintDocuments, Variant::Of({false, Variant::Of({"E101", "0001"})}), 0, "PrintDocuments E101,0001 print\n"},
      {cmdExportPictures, Variant::Of({Variant::Of({"E101", ""}), 1, "out"}), 0,
       "ExportPictures E101 kind=1 dpi=96 prefix=out text=\n"},
      {cmdExportPictures, Variant::Of({Variant::Of({"E101", ""}), 2, "p", "abc"}), 0,
       "ExportPictures E101 kind=2 dpi=96 prefix=p text=\n"},
      {cmdExportPictures, Variant::Of({Variant::Of({"E101", ""}), 3, "p", 200, "read and ignored"}), 0,
       "ExportPictures E101 kind=3 dpi=200 prefix=p text=read and ignored\n"},
      {7, Variant::Of({true}), -1, ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(controller_->DoCommand(c.command, 0, c.args), c.result) << c.command;
    // Taking the log also empties it, so each row is compared with its own call alone.
    EXPECT_EQ(TakeLog(), c.log) << c.command;
  }
}

TEST_F(PluginTest, InfoAndCloseChildGoToTheForm) {
  ASSERT_EQ(controller_->Initialize(HostParams()), 0);
  Variant info;
  ASSERT_EQ(controller_->GetInfo(info), 0);
  // The first two values come from HostParams, the last two are set by the test form's Initialize.
  EXPECT_EQ(info, Variant::Of({"DS", "DEMO", "QXTR17", "Test"}));
  TakeLog();
  controller_->CloseChild();
  EXPECT_EQ(TakeLog(), "CloseDesigner\n");
  // A null preset is refused even though a form exists.
  EXPECT_EQ(controller_->SetParams(Variant::Null()), -1);
}

TEST_F(PluginTest, AFormThatFreesItselfLeavesTheControllerEmpty) {
  ASSERT_EQ(controller_->Initialize(HostParams()), 0);
  TCustomForm* form = nullptr;
  // The controller's public header gives no access to the form, so it is looked up by class name
  // on the Screen that program and plug-in share.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->ClassName() == "TfrmPluginTest") form = Screen->Forms(i);
  ASSERT_NE(form, nullptr);
  // Freed without the controller's FreeForm, so only the destroy hook can tell the controller that
  // its form is gone.
  form->Free();
  EXPECT_TRUE(controller_->IsEmpty());
  Variant info;
  EXPECT_EQ(controller_->GetInfo(info), -1);
  EXPECT_EQ(events_.codes.back(), evFormDestroy);
  // A later Initialize makes a new form.
  EXPECT_EQ(controller_->Initialize(HostParams()), 0);
  EXPECT_FALSE(controller_->IsEmpty());
}

TEST_F(PluginTest, UnsetClassReferencesRaiseTheLibrarysInternalError) {
  // The controller already exists from SetUp, so only the form's class reference is missing and
  // Initialize has to raise before a form is made.
  Lib().setClasses(true, false);
  try {
    controller_->Initialize(HostParams());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.Message(), "QWL DLL Internal Error :\rNot Assign \"frmVRBaseOptClass\" varible");
  }
  EXPECT_TRUE(controller_->IsEmpty());
  Lib().setClasses(false, true);
  try {
    // The delete runs only if GetController wrongly returns, so that a failing test does not leak
    // the controller.
    delete Lib().getController();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.Message(), "QWL DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
  }
  // The references live in the shared library, so they are put back for the tests that follow.
  Lib().setClasses(true, true);
}

}  // namespace
