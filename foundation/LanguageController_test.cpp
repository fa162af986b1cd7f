/*
 * Checks how language packages are found, opened, parsed and applied, running the real controller
 * and reader against packages the tests write themselves. One fixture builds a scratch install
 * tree with registry and ini files, so folder lookup, file names and the alert log take part. A
 * second feeds package text straight into the controller and looks only at how elements reach
 * components. A third builds on the first with a form made from a resource, whose showing applies
 * the packages of its class chain. Fixtures must put the system code page back and free the form,
 * because the tests run in one process.
 */
#include "foundation/LanguageController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/AlertLogFixture_testsupport.h"
#include "foundation/CodeConverter.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

namespace fs = std::filesystem;

// A component with a few published properties of the kinds packages set.
class TLangSample : public TComponent {
  QX_CLASS(TLangSample, TComponent)
  explicit TLangSample(TComponent* owner) : TComponent(owner) {}
  std::string Caption;
  std::string Hint;
  // Zero means "not set" to the tests: a value that is no number, or one in an element that must
  // not be read, has to leave it at 0.
  int Tag2 = 0;
  TStringList Items;
  TStrings* GetItems() { return &Items; }
};

}  // namespace

// The reader finds properties by these names, so a member missing here could not be reached from a
// package. Items goes through a getter because the list belongs to the component and is changed in
// place, by paths such as Items_3.
QX_PUBLISHED(TLangSample) {
  p.Property("Caption", &TLangSample::Caption);
  p.Property("Hint", &TLangSample::Hint);
  p.Property("Tag2", &TLangSample::Tag2);
  p.Property("Items", &TLangSample::GetItems);
}

namespace {

// The owner takes the new component and frees it, so callers keep the pointer just for checking.
// The name is what ties it to a package element and must match that element's name exactly, case
// included.
TLangSample* NewSample(TComponent* owner, const std::string& name) {
  auto* sample = new TLangSample(owner);
  sample->SetName(name);
  return sample;
}

// The host is installed in C:\Halvorant\Client and C:\Halvorant\Server of a scratch
// drive C:; language folders are created in lower case, as a case-blind copy would.
class LanguageControllerTest : public AlertLogFixture {
 protected:
  void SetUp() override {
    AlertLogFixture::SetUp();
    SetSystemCodePage(936);
    fs::create_directories(root_ + "/Halvorant/Client");
    fs::create_directories(root_ + "/Halvorant/Server");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads the registry.
    std::ofstream(root_ + "/registry.txt") << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\n"
                                              "ClientPath=C:\\Halvorant\\Client\n"
                                              "ServerPath=C:\\Halvorant\\Server\n";
    // The two sides get different code pages on purpose: 950 leads to CHT and 936 to CHS, so
    // mixing up the design types would show as a wrong folder.
    SetUICodePage("Client", "950");
    SetUICodePage("Server", "936");
  }
  // Undoes SetUp in reverse: the code page set for the test is reset first, so that it does not
  // carry over to the next test, then the base fixture cleans up.
  void TearDown() override {
    SetSystemCodePage(0);
    AlertLogFixture::TearDown();
  }

  // Builds the ini name from the first letter of the side, "Client" giving HalvorantC.ini. The
  // file is written anew on each call, so a test may change the interface code page midway and the
  // next folder lookup must follow it.
  void SetUICodePage(const std::string& side, const std::string& codePage) {
    std::string file = root_ + "/Halvorant/" + side + "/Halvorant" + side.substr(0, 1) + ".ini";
    std::ofstream(file) << "[CodePage]\r\nUICodePage=" << codePage << "\r\n";
  }
  // Writes a package file (bytes as they stand) into a language folder of the client.
  void WritePackage(const std::string& word, const std::string& name, const std::string& bytes,
                    const std::string& side = "Client") {
    // Folder and extension are in lower case while the controller asks for MultiLanguage and .Lng,
    // so each package written here also exercises the lookup without regard to case. Binary mode
    // keeps the bytes unchanged, which Big5 and GB2312 packages need.
    fs::path folder = fs::path(root_) / "Halvorant" / side / "multilanguage" / word;
    fs::create_directories(folder);
    std::ofstream(folder / (name + ".lng"), std::ios::binary) << bytes;
  }
  // The body must be UTF-8, as the declaration put before it says; it goes to the CHT folder,
  // which matches the client's code page 950 from SetUp.
  void WriteChtPackage(const std::string& name, const std::string& utf8Body) {
    WritePackage("cht", name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + utf8Body);
  }
  // The day in the file name is fixed, so checks on the log hold only while the fixture makes
  // logging use that day.
  std::string AlertLog() const {
    return ReadFile(root_ + "/Halvorant/Client/Log/Alert_LanguageController_20240305.log");
  }

  // Spelled as the controller composes the path, not as the folder is spelled on disk, since the
  // tests compare FileName and log text with it literally.
  static constexpr const char* kCht = "C:\\Halvorant\\Client\\MultiLanguage\\CHT\\";
};

// ---- folders and file names ------------------------------------------------------

TEST_F(LanguageControllerTest, LangFolderByInterfaceCodePage) {
  // The names on disk differ in case from the folder words, yet the expected results carry the
  // composed spelling, CHT and ENG: the lookup tells whether a folder exists but does not take
  // over its spelling.
  fs::create_directories(root_ + "/Halvorant/Client/multilanguage/cht");
  fs::create_directories(root_ + "/Halvorant/Client/multilanguage/Eng");
  fs::create_directories(root_ + "/Halvorant/Server/MultiLanguage/CHS");
  struct Case {
    const char* codePage;
    std::string folder;
  } cases[] = {
      {"950", kCht},
      {"437", "C:\\Halvorant\\Client\\MultiLanguage\\ENG\\"},
      {"936", ""},   // no CHS folder on the client
      {"1252", ""},  // no folder word
  };
  for (const Case& c : cases) {
    SetUICodePage("Client", c.codePage);
    EXPECT_EQ(LangFolder(dtClient), c.folder) << c.codePage;
  }
  // The client's last code page in the loop was 1252, which has no folder; the server still gives
  // CHS because each design type reads its own settings.
  EXPECT_EQ(LangFolder(dtServer), "C:\\Halvorant\\Server\\MultiLanguage\\CHS\\");
}

TEST_F(LanguageControllerTest, PackageNameGivesTheFileInTheLanguageFolder) {
  fs::create_directories(root_ + "/Halvorant/Client/multilanguage/cht");
  TQwLangController controller(nullptr);
  controller.SetLangPackageName("TfrmDemo");
  EXPECT_EQ(controller.FileName(), std::string(kCht) + "TfrmDemo.Lng");
  // 1252 has no folder word, so the language folder comes out empty and the file name is left
  // relative. The folder is worked out when the name is set, which is why a new name is needed to
  // see the change.
  SetUICodePage("Client", "1252");
  controller.SetLangPackageName("TfrmOther");
  EXPECT_EQ(controller.FileName(), "TfrmOther.Lng");
}

TEST_F(LanguageControllerTest, WithoutLanguageFolderPackagesComeFromTheCurrentDirectory) {
  SetUICodePage("Client", "1252");
  fs::path previous = fs::current_path();
  // The current directory belongs to the whole process. The package must be applied while it
  // points at the scratch root, and it is put back before the caption is checked.
  fs::current_path(root_);
  std::ofstream("tfrmdemo.LNG") << "<TfrmDemo><btnOk Caption=\"here\"/></TfrmDemo>";
  TQwLangController controller(nullptr);
  TComponent owner(nullptr);
  TLangSample* button = NewSample(&owner, "btnOk");
  // EXPECT, not ASSERT: a failing ASSERT would leave the test here, before the directory is
  // restored, and disturb the tests after it.
  EXPECT_TRUE(controller.ApplyPackage("TfrmDemo", &owner));
  fs::current_path(previous);
  EXPECT_EQ(button->Caption, "here");
}

TEST(LangPackageChainTest, BaseClassFirstStoppingBeforeTheNamedClasses) {
  // The stop class is written in lower case to show that case does not matter. The walk goes up
  // from TQwLangController, halts before TObject, and the result is turned round so that
  // TPersistent comes first.
  std::vector<std::string> whole = LangPackageChain(TQwLangController::StaticClass(), {"tobject"});
  EXPECT_EQ(whole, (std::vector<std::string>{"TPersistent", "TComponent", "TLanguageController", "TQwLangController"}));
  // With two stop classes the nearer one decides: going up, TLanguageController is met before
  // TPersistent, so a single name is left.
  EXPECT_EQ(LangPackageChain(TQwLangController::StaticClass(), {"TPersistent", "TLanguageController"}),
            (std::vector<std::string>{"TQwLangController"}));
  // TForm is no ancestor of TComponent, so nothing stops the walk and the root class itself is
  // part of the chain.
  EXPECT_EQ(LangPackageChain(TComponent::StaticClass(), {"TForm"}).front(), "TObject");
}

// ---- opening and closing ----------------------------------------------------------

struct EventLog : TObject {
  std::vector<std::string> Events;
  void BeforeOpen(TObject*) { Events.push_back("BeforeOpen"); }
  void AfterOpen(TObject*) { Events.push_back("AfterOpen"); }
  void BeforeClose(TObject*) { Events.push_back("BeforeClose"); }
  void AfterClose(TObject*) { Events.push_back("AfterClose"); }
  // The events hold the address of this log, so it must be alive whenever the controller raises
  // one.
  void Hook(TLanguageController& c) {
    c.BeforeOpen = MakeMethod<&EventLog::BeforeOpen>(this);
    c.AfterOpen = MakeMethod<&EventLog::AfterOpen>(this);
    c.BeforeClose = MakeMethod<&EventLog::BeforeClose>(this);
    c.AfterClose = MakeMethod<&EventLog::AfterClose>(this);
  }
};

TEST_F(LanguageControllerTest, OpensAndClosesWithEvents) {
  WriteChtPackage("TfrmDemo", "<TfrmDemo/>");
  auto controller = std::make_unique<TQwLangController>(nullptr);
  EventLog log;
  log.Hook(*controller);
  controller->SetLangPackageName("TfrmDemo");
  controller->SetActive(true);
  // Setting the state it already has does nothing: each repeated call here and below would
  // otherwise add another pair of events to the list.
  controller->SetActive(true);
  EXPECT_TRUE(controller->GetActive());
  EXPECT_NE(controller->GetReader(), nullptr);
  controller->SetActive(false);
  controller->SetActive(false);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose"}));

  // A new package name and a change of the text close; destroying does not.
  controller->SetActive(true);
  controller->SetLangPackageName("TfrmOther");
  EXPECT_FALSE(controller->GetActive());
  // No file exists for TfrmOther, so the opening that follows can only succeed from this text.
  controller->XMLText()->Add("<Root/>");
  controller->SetActive(true);
  // A comment after the root element keeps the text well formed. The package closes because the
  // text changed, not because it is bad, and it can be opened again at once.
  controller->XMLText()->Add("<!-- more -->");
  EXPECT_FALSE(controller->GetActive());
  controller->SetActive(true);
  // Drops the events of the reopenings above, so that whatever is in the list afterwards comes
  // from the destructor.
  log.Events.clear();
  controller.reset();
  EXPECT_TRUE(log.Events.empty());
}

// The cases are no source at all, a file with an unclosed btnOk, and a file that does not exist.
// All must raise the same exception type and leave the controller closed, so that GetReader then
// fails too.
TEST_F(LanguageControllerTest, OpeningFailures) {
  WriteChtPackage("TfrmBroken", "<TfrmBroken><btnOk Caption='x'></TfrmBroken>");
  struct Case {
    const char* packageName;  // '' leaves the file name empty
    const char* message;      // '' : the parser's reason, whatever it says
  } cases[] = {
      {"", "Cannot Find File !"},
      {"TfrmBroken", ""},
      {"TfrmMissing", ""},
  };
  for (const Case& c : cases) {
    TQwLangController controller(nullptr);
    if (*c.packageName) controller.SetLangPackageName(c.packageName);
    try {
      controller.SetActive(true);
      ADD_FAILURE() << c.packageName << " opened";
    } catch (const LanguageControllerError& failure) {
      // Only the missing source has a fixed message; the other reasons come from the parser, so it
      // is enough that they are not empty.
      if (*c.message) EXPECT_EQ(failure.Message(), c.message);
      else EXPECT_FALSE(failure.Message().empty());
    }
    EXPECT_FALSE(controller.GetActive()) << c.packageName;
    EXPECT_THROW(controller.GetReader(), LanguageControllerError);
  }
  TQwLangController closed(nullptr);
  try {
    closed.GetReader();
  } catch (const LanguageControllerError& failure) {
    EXPECT_EQ(failure.Message(), "No active LanguageController!");
  }
}

TEST_F(LanguageControllerTest, XMLTextIsParsedInsteadOfTheFile) {
  WriteChtPackage("TfrmDemo", "<TfrmDemo><btnOk Caption='file'/></TfrmDemo>");
  TQwLangController controller(nullptr);
  controller.SetLangPackageName("TfrmDemo");
  // The root element opens in one line and ends in the next, so the package parses only if the
  // lines are joined into one document. The file says 'file' and the text 'text', which tells the
  // two sources apart.
  controller.XMLText()->Add("<TfrmDemo>");
  controller.XMLText()->Add("<btnOk Caption='text'/></TfrmDemo>");
  TComponent owner(nullptr);
  TLangSample* button = NewSample(&owner, "btnOk");
  controller.SetActive(true);
  controller.GetReader()->ReadComponent(&owner);
  EXPECT_EQ(button->Caption, "text");
}

TEST_F(LanguageControllerTest, ActiveFromFormTextOpensWhenLoaded) {
  WriteChtPackage("TfrmDemo", "<TfrmDemo/>");
  TComponent root(nullptr);
  // Active stands before the package name and the excluded names. Opening at once would fail for
  // want of a file name, so the value has to wait until the whole component is loaded.
  ReadComponentText(&root,
                    "object Root: TComponent\n"
                    "  object LangController: TQwLangController\n"
                    "    Active = True\n"
                    "    LangPackageName = 'TfrmDemo'\n"
                    "    ExcludeControls.Strings = (\n"
                    "      'btnOk')\n"
                    "  end\n"
                    "end\n");
  auto* controller = dynamic_cast<TQwLangController*>(root.FindComponent("LangController"));
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->GetActive());
  EXPECT_TRUE(controller->GetReader()->IsExcluded(" BTNOK "));
}

TEST_F(LanguageControllerTest, MalformedPackageIsSkippedWithAnAlertLogLine) {
  WriteChtPackage("TfrmBroken", "<TfrmBroken><btnOk Caption='x'>");
  TQwLangController controller(nullptr);
  TComponent owner(nullptr);
  TLangSample* button = NewSample(&owner, "btnOk");
  // A broken package and a missing one both give false, but only the broken one leaves a log line:
  // having no package for a class is the normal case.
  EXPECT_FALSE(controller.ApplyPackage("TfrmBroken", &owner));
  EXPECT_FALSE(controller.ApplyPackage("TfrmMissing", &owner));
  EXPECT_FALSE(controller.GetActive());
  EXPECT_EQ(button->Caption, "");
  std::string log = AlertLog();
  EXPECT_NE(log.find("Language package " + std::string(kCht) + "TfrmBroken.Lng skipped: "), std::string::npos)
      << log;
  EXPECT_EQ(log.find("TfrmMissing"), std::string::npos);
}

TEST_F(LanguageControllerTest, APackageNameIsOneFileName) {
  WriteChtPackage("TfrmDemo", "<TfrmDemo><btnOk Caption='ok'/></TfrmDemo>");
  // The first two names would lead back to the package written above if they were used as paths,
  // so the untouched caption shows that the name was refused and not merely that no file was
  // found. The last one holds a control character.
  for (const char* bad : {"../CHT/TfrmDemo", "..\\CHT\\TfrmDemo", "sub/TfrmDemo", "C:TfrmDemo", "..", "", "Tfrm\nDemo"}) {
    EXPECT_FALSE(IsLangPackageName(bad)) << bad;
    TQwLangController controller(nullptr);
    TComponent owner(nullptr);
    TLangSample* button = NewSample(&owner, "btnOk");
    EXPECT_FALSE(controller.ApplyPackage(bad, &owner)) << bad;
    EXPECT_EQ(controller.FileName(), "") << bad;
    EXPECT_EQ(button->Caption, "") << bad;
  }
  EXPECT_NE(AlertLog().find("Language package \"../CHT/TfrmDemo\" skipped: the name is not one file name"),
            std::string::npos)
      << AlertLog();
  // A single dot is allowed, as in Form.v2; two in a row are not.
  for (const char* good : {"TfrmDemo", "TfrmQxtr17Fmt_1", "Form.v2"}) EXPECT_TRUE(IsLangPackageName(good)) << good;
  std::string text;
  GetLangMsg(dtClient, "../CHT/TfrmDemo", "btnOk", text, "default");
  EXPECT_EQ(text, "default");
}

// ---- reading components ----------------------------------------------------------

class LangReaderTest : public ::testing::Test {
 protected:
  // Setting the text closes a package that is open, so a test may call this again. The returned
  // reader belongs to the controller and ends with the open package, so a reference from an
  // earlier call must not be used any more.
  TLangReader& Open(const std::string& utf8) {
    controller_.XMLText()->SetText(utf8);
    controller_.SetActive(true);
    return *controller_.GetReader();
  }
  TQwLangController controller_{nullptr};
  TComponent owner_{nullptr};
};

TEST_F(LangReaderTest, FirstElementOfTheNameAnywhereWins) {
  TLangSample* button = NewSample(&owner_, "btnOk");
  // BTNOK differs in case and is passed over. The nested btnOk comes first in document order and
  // is taken, although the second one lies nearer the root; attributes of the two are not merged,
  // so Tag2 stays 0.
  Open("<Root><BTNOK Caption='upper'/><Panel><Deeper><btnOk Caption='first' Hint='tip'/></Deeper></Panel>"
       "<btnOk Caption='second' Tag2='5'/></Root>")
      .ReadComponent(&owner_);
  EXPECT_EQ(button->Caption, "first");
  EXPECT_EQ(button->Hint, "tip");
  EXPECT_EQ(button->Tag2, 0);
}

TEST_F(LangReaderTest, UnknownPropertiesAndBadValuesAreSkipped) {
  TLangSample* button = NewSample(&owner_, "btnOk");
  // Items starts empty, so Items_3 fills positions 0 to 2 with empty lines and makes the count 4.
  // Index 10000 must not grow the list, and 99999999999 does not fit a 32-bit integer; either one
  // taken would change the count.
  Open("<Root><btnOk NoSuch='1' Tag2='many' Caption='set' Items_-1='x' Hint.Deep='x' Items_3='fourth'"
       " Items_10000='far' Items_99999999999='farther'/></Root>")
      .ReadComponent(&owner_);
  EXPECT_EQ(button->Caption, "set");
  EXPECT_EQ(button->Tag2, 0);
  ASSERT_EQ(button->Items.Count(), 4);
  EXPECT_EQ(button->Items.Strings(3), "fourth");
}

TEST_F(LangReaderTest, ExcludedComponentsAreSkippedButNotWhatTheyOwn) {
  TLangSample* panel = NewSample(&owner_, "pnlTop");
  // Owned by the panel, not by the outer owner, so it is reached only when the reader goes on into
  // an excluded component.
  TLangSample* inner = NewSample(panel, "btnInner");
  TLangSample* kept = NewSample(&owner_, "btnKept");
  controller_.ExcludeControls()->Add("  PNLTOP ");
  TLangReader& reader = Open("<Root><pnlTop Caption='p'/><btnInner Caption='i'/><btnKept Caption='k'/></Root>");
  reader.ReadComponent(&owner_);
  EXPECT_EQ(panel->Caption, "");
  EXPECT_EQ(inner->Caption, "i");
  EXPECT_EQ(kept->Caption, "k");
  // A change of the list reaches the open reader.
  controller_.ExcludeControls()->Clear();
  // The same reader without reopening: the controller passes changes of its list on to it, so the
  // panel now gets its caption.
  reader.ReadComponent(&owner_);
  EXPECT_EQ(panel->Caption, "p");
}

struct LoadLog : TObject {
  std::vector<std::string> Events;
  void Before(TComponent* c, TDOMNode node) { Events.push_back("before " + c->Name() + " " + node.nodeNameUtf8()); }
  void After(TComponent* c, TDOMNode node) { Events.push_back("after " + c->Name() + " " + node.nodeNameUtf8()); }
};

TEST_F(LangReaderTest, LoadEventsAreTakenWhenThePackageOpens) {
  NewSample(&owner_, "btnOk");
  LoadLog log;
  controller_.BeforeLoadComponent = MakeMethod<&LoadLog::Before>(&log);
  controller_.AfterLoadComponent = MakeMethod<&LoadLog::After>(&log);
  TLangReader& reader = Open("<Root><btnOk Caption='x'/></Root>");
  // Cleared after opening, yet the "before" event still arrives, because the reader took its
  // handlers when the package opened. The owner is no form and has no name, so it raises no events
  // and exactly two are expected.
  controller_.BeforeLoadComponent = nullptr;
  reader.ReadComponent(&owner_);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"before btnOk btnOk", "after btnOk btnOk"}));
}

TEST_F(LangReaderTest, ReadAttributeByPositionOrName) {
  TLangSample* button = NewSample(&owner_, "btnOk");
  TDOMNode node = Open("<Root><btnOk Caption='c' Hint='h' Tag2='3'/></Root>").FindNode("btnOk");
  TComponentRead read(button, node);
  // None of these may set anything: 5 and -1 are out of range and no attribute is called None.
  // True and 1.0 would both convert to 1, the position of Hint, so an empty Hint proves that only
  // real integers count as positions.
  for (const Variant& index : {Variant(5), Variant(-1), Variant(true), Variant(1.0), Variant::Null(), Variant("None")})
    read.ReadAttribute(index);
  EXPECT_EQ(button->Caption + button->Hint, "");
  // Positions count from 0, so 1 is Hint, the second attribute. Caption must stay empty, since one
  // call applies one attribute.
  read.ReadAttribute(1);
  read.ReadAttribute("Tag2");
  EXPECT_EQ(button->Hint, "h");
  EXPECT_EQ(button->Tag2, 3);
  EXPECT_EQ(button->Caption, "");
}

// ---- messages ------------------------------------------------------------------

TEST_F(LanguageControllerTest, MessagesWithDefaults) {
  // The first sOption has no Msg, so the search must go on to the second. An empty Msg is still a
  // message and gives "", whereas an element without the attribute, such as Group, gives the
  // default.
  WriteChtPackage("TfrmDemo",
                  "<TfrmDemo><sEmpty Msg=''/><Group><sOption/><sOption Msg='選擇條件'/></Group>"
                  "<sCount Msg='共 %d 筆'/><sBad Msg='%d %s %x'/></TfrmDemo>");
  // The message stands before the point where the document breaks off, yet the default is
  // expected: nothing is taken from a package that does not parse as a whole.
  WriteChtPackage("TfrmBroken", "<TfrmBroken><sOption Msg='x'>");
  struct Case {
    const char* package;
    const char* key;
    std::string expected;
  } cases[] = {
      {"TfrmDemo", "sOption", Utf8ToCP("選擇條件", LangTextCodePage)},
      {"TfrmDemo", "sEmpty", ""},
      {"TfrmDemo", "sAbsent", "default"},
      {"TfrmDemo", "Group", "default"},
      {"TfrmDemo", "s Option", "default"},
      {"TfrmBroken", "sOption", "default"},
      {"TfrmMissing", "sOption", "default"},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that a call which leaves the text alone is noticed, also where the
    // expected message is empty.
    std::string text = "stale";
    GetLangMsg(dtClient, c.package, c.key, text, "default");
    EXPECT_EQ(text, c.expected) << c.package << " " << c.key;
  }
  std::string text;
  FormatLangMsg(dtClient, "TfrmDemo", "sCount", text, {3}, "%d rows");
  EXPECT_EQ(text, Utf8ToCP("共 3 筆", LangTextCodePage));
  FormatLangMsg(dtClient, "TfrmDemo", "sAbsent", text, {3}, "%d rows");
  EXPECT_EQ(text, "3 rows");
  // The package text asks for three arguments and gets one, so the default is formatted in its
  // place: "%d rows" with 3 gives "3 rows".
  FormatLangMsg(dtClient, "TfrmDemo", "sBad", text, {3}, "%d rows");
  EXPECT_EQ(text, "3 rows");
}

}  // namespace

// ---- forms ------------------------------------------------------------------------

// A form class chain below TForm, as the system's forms have it: TQWForm applies the
// packages of the chain when it is shown.
namespace langtest {

class TQWForm : public TForm {
  QX_CLASS(TQWForm, TForm)
  explicit TQWForm(TComponent* owner) : TForm(owner) {
    LangController = new TQwLangController(this);
    LangController->SetName("LangController");
  }
  TQwLangController* LangController;

 protected:
  void DoShow() override {
    TForm::DoShow();
    // For TfrmLangDemo the chain is TQWForm, TfrmLangBase, TfrmLangDemo. One controller opens them
    // in turn, so later packages overwrite what earlier ones set.
    LangController->ApplyClassPackages(this, {"TForm"});
  }
};

class TfrmLangBase : public TQWForm {
  QX_CLASS(TfrmLangBase, TQWForm)
  using TQWForm::TQWForm;
};

class TfrmLangDemo : public TfrmLangBase {
  QX_CLASS(TfrmLangDemo, TfrmLangBase)
  using TfrmLangBase::TfrmLangBase;
};

// A grid whose Columns are a collection of items with a Title.
class TLangTitle : public TPersistent {
  QX_CLASS(TLangTitle, TPersistent)
  std::string Caption;
};

class TLangColumn : public TCollectionItem {
  QX_CLASS(TLangColumn, TCollectionItem)
  using TCollectionItem::TCollectionItem;
  // Held by value and published through a getter, so a path can step through the title to its
  // Caption.
  TLangTitle Title;
  TLangTitle* GetTitle() { return &Title; }
};

class TLangGrid : public TWinControl {
  QX_CLASS(TLangGrid, TWinControl)
  explicit TLangGrid(TComponent* owner) : TWinControl(owner), Columns(TLangColumn::StaticClass(), this) {}
  // A plain collection with TLangColumn items, addressed in packages as Columns.Items_1, unlike
  // the list view's shorter Columns_1.
  TCollection Columns;
  TCollection* GetColumns() { return &Columns; }
};

// The InfoPower combo box, known to the readers by its class name only.
class TwwDBCustomComboBox : public TWinControl {
  QX_CLASS(TwwDBCustomComboBox, TWinControl)
  using TWinControl::TWinControl;
  TStringList Items;
  int ItemIndex = -1;
  TStrings* GetItems() { return &Items; }
};

// The form gets this descendant, so recognising the combo box by name must also look at the names
// of its ancestors.
class TwwDBComboBox : public TwwDBCustomComboBox {
  QX_CLASS(TwwDBComboBox, TwwDBCustomComboBox)
  using TwwDBCustomComboBox::TwwDBCustomComboBox;
};

QX_PUBLISHED(TQWForm) {}
QX_PUBLISHED(TfrmLangBase) {}
QX_PUBLISHED(TfrmLangDemo) {}
QX_PUBLISHED(TLangTitle) { p.Property("Caption", &TLangTitle::Caption); }
QX_PUBLISHED(TLangColumn) { p.Property("Title", &TLangColumn::GetTitle); }
QX_PUBLISHED(TLangGrid) { p.Property("Columns", &TLangGrid::GetColumns); }
// The class is declared only in these tests, so the reader can reach the list and the selection by
// their published names alone.
QX_PUBLISHED(TwwDBCustomComboBox) {
  p.Property("Items", &TwwDBCustomComboBox::GetItems);
  p.Property("ItemIndex", &TwwDBCustomComboBox::ItemIndex);
}
QX_PUBLISHED(TwwDBComboBox) {}

}  // namespace langtest

namespace {

using langtest::TfrmLangDemo;

// Tests depend on the sizes here: lvDocs has three columns, lvOne has one and no items to test
// indexes out of range, and memNote has a second line that must survive a change of the first.
const char* const kDemoResource =
    "object frmLangDemo: TfrmLangDemo\n"
    "  Caption = 'Design'\n"
    "  object btnOk: TButton\n"
    "    Caption = 'OK'\n"
    "  end\n"
    "  object cboKind: TComboBox\n"
    "    Items.Strings = (\n"
    "      'first')\n"
    "  end\n"
    "  object lvDocs: TListView\n"
    "    Columns = <\n"
    "      item\n"
    "        Caption = 'a'\n"
    "      end\n"
    "      item\n"
    "        Caption = 'b'\n"
    "      end\n"
    "      item\n"
    "        Caption = 'c'\n"
    "      end>\n"
    "  end\n"
    "  object lvOne: TListView\n"
    "    Columns = <\n"
    "      item\n"
    "        Caption = 'only'\n"
    "      end>\n"
    "  end\n"
    "  object tvTree: TTreeView\n"
    "  end\n"
    "  object memNote: TMemo\n"
    "    Lines.Strings = (\n"
    "      'one'\n"
    "      'two')\n"
    "  end\n"
    "end\n";

// The demo form from its resource, with what form text does not hold added in code.
class LangFormTest : public LanguageControllerTest {
 protected:
  void SetUp() override {
    LanguageControllerTest::SetUp();
    // The resource must be registered before the form is created from it. The form is not shown
    // yet, so each test can still write its packages before Show applies them.
    RegisterFormResource("TfrmLangDemo", kDemoResource);
    form_ = CreateForm<TfrmLangDemo>(nullptr);
    // Selects the first item, so that a selection lost while item texts are replaced would show.
    Combo()->SetItemIndex(0);
    List("lvDocs")->Items()->Add()->SetCaption("item 0");
    List("lvDocs")->Items()->Add()->SetCaption("item 1");
    TTreeNodes* nodes = Tree()->Items();
    TTreeNode* top = nodes->AddChild(nullptr, "r0");
    // The inner call adds c1 below r0 and the outer one g2 below c1. Tree items are numbered from
    // top to bottom over all levels: r0 is 0, c1 1, g2 2, c3 3 and r4 4.
    nodes->AddChild(nodes->AddChild(top, "c1"), "g2");
    nodes->AddChild(top, "c3");
    nodes->AddChild(nullptr, "r4");
    auto* grid = new langtest::TLangGrid(form_);
    grid->SetName("grdDocs");
    grid->Columns.Add();
    grid->Columns.Add();
    auto* wwCombo = new langtest::TwwDBComboBox(form_);
    wwCombo->SetName("wwKind");
    wwCombo->Items.Add("alpha");
    wwCombo->ItemIndex = 0;
  }
  void TearDown() override {
    // The form and the controller it owns go first, while the scratch folders and the code page
    // they were made with are still in place.
    delete form_;
    LanguageControllerTest::TearDown();
  }

  // Null when no component has the name or it is of another type; the accessors below pass that on
  // unchecked, so their names must match the resource and SetUp.
  template <class T>
  T* Find(const char* name) const {
    return dynamic_cast<T*>(form_->FindComponent(name));
  }
  TButton* Button() const { return Find<TButton>("btnOk"); }
  TComboBox* Combo() const { return Find<TComboBox>("cboKind"); }
  TListView* List(const char* name) const { return Find<TListView>(name); }
  TTreeView* Tree() const { return Find<TTreeView>("tvTree"); }
  TMemo* Memo() const { return Find<TMemo>("memNote"); }
  langtest::TLangGrid* Grid() const { return Find<langtest::TLangGrid>("grdDocs"); }
  langtest::TwwDBComboBox* WwCombo() const { return Find<langtest::TwwDBComboBox>("wwKind"); }
  TQwLangController* Controller() const { return form_->LangController; }

  static std::string Cp(const char* utf8) { return Utf8ToCP(utf8, LangTextCodePage); }
  static std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
  }

  TfrmLangDemo* form_ = nullptr;
};

struct OpenLog : TObject {
  TQwLangController* Controller = nullptr;
  std::vector<std::string> Names;
  // Notes the package name at the moment of opening, which records the order of the chain;
  // afterwards the controller shows just the last name.
  void Opened(TObject*) { Names.push_back(Controller->LangPackageName()); }
};

TEST_F(LangFormTest, ClassChainIsAppliedFromTheBaseClassDown) {
  WriteChtPackage("TQWForm", "<TQWForm Caption='base'><btnOk Caption='base' Hint='base hint'/></TQWForm>");
  WriteChtPackage("TfrmLangBase", "<TfrmLangBase><btnOk Caption='middle'/></TfrmLangBase>");
  WriteChtPackage("TfrmLangDemo", "<TfrmLangDemo><btnOk Caption='own'/></TfrmLangDemo>");
  OpenLog log;
  log.Controller = Controller();
  Controller()->AfterOpen = MakeMethod<&OpenLog::Opened>(&log);
  form_->Show();
  // The button's caption goes from base to middle to own, while its hint, given in the first
  // package alone, is kept. The last package stays open after the form is shown.
  EXPECT_EQ(log.Names, (std::vector<std::string>{"TQWForm", "TfrmLangBase", "TfrmLangDemo"}));
  EXPECT_EQ(form_->Caption(), "base");
  EXPECT_EQ(Button()->Caption(), "own");
  EXPECT_EQ(Button()->Hint(), "base hint");
  EXPECT_TRUE(Controller()->GetActive());
  EXPECT_EQ(Controller()->FileName(), std::string(kCht) + "TfrmLangDemo.Lng");
}

TEST_F(LangFormTest, PropertiesOfTheFormAndItsComponents) {
  WriteChtPackage("TfrmLangDemo",
                  "<TfrmLangDemo Caption='root caption'>"
                  "<frmLangDemo Caption='表單'/>"
                  "<btnOk NoSuch='x' Caption='確定' Hint='提示'/>"
                  "<cboKind Items_2='第三'/>"
                  "<lvDocs Columns_1.Caption='名稱' Items_0.Caption='第一筆'/>"
                  "<lvOne Columns_1.Caption='x' Columns_3.Visible='False' Items_0.Caption='y'/>"
                  "<tvTree Items_4.Text='第五' Items_9.Text='none'/>"
                  "<memNote Lines_0='第一行' Lines='ignored' Font.Color='clRed' Font.Style='[fsBold]'"
                  " Alignment=' taCenter '/>"
                  "<grdDocs Columns.Items_1.Title.Caption='標題二' Columns.Items_2.Title.Caption='none'/>"
                  "<wwKind Items_1='乙'/>"
                  "</TfrmLangDemo>");
  form_->Show();
  // The root element's caption is applied first, then that of the element bearing the form's own
  // name, which therefore wins.
  EXPECT_EQ(form_->Caption(), Cp("表單"));
  EXPECT_EQ(Button()->Caption(), Cp("確定"));
  EXPECT_EQ(Button()->Hint(), Cp("提示"));
  // The combo box had one item; Items_2 adds an empty one at position 1 and the new text at 2. The
  // selection stays at 0.
  EXPECT_EQ(Lines(*Combo()->Items()), (std::vector<std::string>{"first", "", Cp("第三")}));
  EXPECT_EQ(Combo()->ItemIndex(), 0);
  EXPECT_EQ(List("lvDocs")->Columns()->Items(0)->Caption(), "a");
  EXPECT_EQ(List("lvDocs")->Columns()->Items(1)->Caption(), Cp("名稱"));
  EXPECT_EQ(List("lvDocs")->Items()->Item(0)->Caption(), Cp("第一筆"));
  // Indexes beyond the lists change nothing, not even the list view itself.
  EXPECT_EQ(List("lvOne")->Columns()->Items(0)->Caption(), "only");
  EXPECT_TRUE(List("lvOne")->Visible());
  EXPECT_EQ(Tree()->Items()->Item(4)->Text(), Cp("第五"));
  EXPECT_EQ(Tree()->Items()->Item(1)->Text(), "c1");
  // Lines_0 replaces one line in place. Plain Lines is a list and not a text property, so the
  // attribute changes nothing.
  EXPECT_EQ(Lines(*Memo()->Lines()), (std::vector<std::string>{Cp("第一行"), "two"}));
  EXPECT_EQ(Memo()->Font()->Color(), clRed);
  EXPECT_EQ(Memo()->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(Memo()->Alignment(), taCenter);
  // Unlike string lists, a collection is not grown by an index beyond its end: Columns.Items_2 is
  // ignored and the two columns remain.
  EXPECT_EQ(Grid()->Columns.Count(), 2);
  EXPECT_EQ(static_cast<langtest::TLangColumn*>(Grid()->Columns.Items(1))->Title.Caption, Cp("標題二"));
  EXPECT_EQ(Lines(WwCombo()->Items), (std::vector<std::string>{"alpha", Cp("乙")}));
  EXPECT_EQ(WwCombo()->ItemIndex, 0);
}

TEST_F(LangFormTest, WithoutPackagesTheFormShowsUnchanged) {
  form_->Show();
  EXPECT_TRUE(form_->Visible());
  EXPECT_EQ(form_->Caption(), "Design");
  EXPECT_EQ(Button()->Caption(), "OK");
  EXPECT_FALSE(Controller()->GetActive());
}

TEST_F(LangFormTest, MalformedPackageDoesNotStopTheForm) {
  WriteChtPackage("TQWForm", "<TQWForm><btnOk Caption='broken'>");
  WriteChtPackage("TfrmLangDemo", "<TfrmLangDemo><btnOk Caption='own'/></TfrmLangDemo>");
  // The broken package belongs to the base class and comes first in the chain; skipping it must
  // not keep the form's own package from being applied.
  form_->Show();
  EXPECT_TRUE(form_->Visible());
  EXPECT_EQ(Button()->Caption(), "own");
  EXPECT_NE(AlertLog().find("TQWForm.Lng skipped: "), std::string::npos);
}

// Package texts end in the code page of built-in texts, so the form's one-time
// conversion, which turns every caption from GB2312 into the interface's Big5, shows
// a CHT package right; a CHS package on a GB2312 interface needs no conversion.
TEST_F(LangFormTest, PackageTextsShowRightAfterTheFormsConversion) {
  struct Case {
    const char* codePage;
    const char* word;
    int fileCodePage;
    const char* encoding;
    const char* caption;
  } cases[] = {
      {"950", "cht", cp::Big5, "Big5", "確定選擇條件"},
      {"936", "chs", cp::GB2312, "GB2312", "确定选择条件"},
  };
  for (const Case& c : cases) {
    // Must come before the form is shown, because the interface code page decides which language
    // folder the package is looked for in.
    SetUICodePage("Client", c.codePage);
    WritePackage(c.word, "TfrmLangDemo",
                 std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>" +
                     Utf8ToCP(std::string("<TfrmLangDemo><btnOk Caption='") + c.caption + "'/></TfrmLangDemo>",
                              c.fileCodePage));
    // Each case has its own form, since the conversion is made once per form and texts from the
    // first case must not reach the second.
    std::unique_ptr<TfrmLangDemo> form(CreateForm<TfrmLangDemo>(nullptr));
    form->Show();
    TCodeConverter(nullptr).ConvertForm(form.get());
    EXPECT_EQ(dynamic_cast<TButton*>(form->FindComponent("btnOk"))->Caption(),
              Utf8ToCP(c.caption, std::stoi(c.codePage)))
        << c.codePage;
  }
}

}  // namespace
