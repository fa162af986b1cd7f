#include "foundation/LanguageController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/AlertLogFixture.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

namespace fs = std::filesystem;

// A component with a few published properties of the kinds packages set.
class TLangSample : public TComponent {
  QX_CLASS(TLangSample, TComponent)
  explicit TLangSample(TComponent* owner) : TComponent(owner) {}
  std::string Caption;
  std::string Hint;
  int Tag2 = 0;
  TStringList Items;
  TStrings* GetItems() { return &Items; }
};

}  // namespace

QX_PUBLISHED(TLangSample) {
  p.Property("Caption", &TLangSample::Caption);
  p.Property("Hint", &TLangSample::Hint);
  p.Property("Tag2", &TLangSample::Tag2);
  p.Property("Items", &TLangSample::GetItems);
}

namespace {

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
    std::ofstream(root_ + "/registry.txt") << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\n"
                                              "ClientPath=C:\\Halvorant\\Client\n"
                                              "ServerPath=C:\\Halvorant\\Server\n";
    SetUICodePage("Client", "950");
    SetUICodePage("Server", "936");
  }
  void TearDown() override {
    SetSystemCodePage(0);
    AlertLogFixture::TearDown();
  }

  void SetUICodePage(const std::string& side, const std::string& codePage) {
    std::string file = root_ + "/Halvorant/" + side + "/Halvorant" + side.substr(0, 1) + ".ini";
    std::ofstream(file) << "[CodePage]\r\nUICodePage=" << codePage << "\r\n";
  }
  // Writes a package file (bytes as they stand) into a language folder of the client.
  void WritePackage(const std::string& word, const std::string& name, const std::string& bytes,
                    const std::string& side = "Client") {
    fs::path folder = fs::path(root_) / "Halvorant" / side / "multilanguage" / word;
    fs::create_directories(folder);
    std::ofstream(folder / (name + ".lng"), std::ios::binary) << bytes;
  }
  void WriteChtPackage(const std::string& name, const std::string& utf8Body) {
    WritePackage("cht", name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + utf8Body);
  }
  std::string AlertLog() const {
    return ReadFile(root_ + "/Halvorant/Client/Log/Alert_LanguageController_20240305.log");
  }

  static constexpr const char* kCht = "C:\\Halvorant\\Client\\MultiLanguage\\CHT\\";
};

// ---- folders and file names ------------------------------------------------------

TEST_F(LanguageControllerTest, LangFolderByInterfaceCodePage) {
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
  EXPECT_EQ(LangFolder(dtServer), "C:\\Halvorant\\Server\\MultiLanguage\\CHS\\");
}

TEST_F(LanguageControllerTest, PackageNameGivesTheFileInTheLanguageFolder) {
  fs::create_directories(root_ + "/Halvorant/Client/multilanguage/cht");
  TQwLangController controller(nullptr);
  controller.SetLangPackageName("TfrmDemo");
  EXPECT_EQ(controller.FileName(), std::string(kCht) + "TfrmDemo.Lng");
  SetUICodePage("Client", "1252");
  controller.SetLangPackageName("TfrmOther");
  EXPECT_EQ(controller.FileName(), "TfrmOther.Lng");
}

TEST_F(LanguageControllerTest, WithoutLanguageFolderPackagesComeFromTheCurrentDirectory) {
  SetUICodePage("Client", "1252");
  fs::path previous = fs::current_path();
  fs::current_path(root_);
  std::ofstream("tfrmdemo.LNG") << "<TfrmDemo><btnOk Caption=\"here\"/></TfrmDemo>";
  TQwLangController controller(nullptr);
  TComponent owner(nullptr);
  TLangSample* button = NewSample(&owner, "btnOk");
  EXPECT_TRUE(controller.ApplyPackage("TfrmDemo", &owner));
  fs::current_path(previous);
  EXPECT_EQ(button->Caption, "here");
}

TEST(LangPackageChainTest, BaseClassFirstStoppingBeforeTheNamedClasses) {
  std::vector<std::string> whole = LangPackageChain(TQwLangController::StaticClass(), {"tobject"});
  EXPECT_EQ(whole, (std::vector<std::string>{"TPersistent", "TComponent", "TLanguageController", "TQwLangController"}));
  EXPECT_EQ(LangPackageChain(TQwLangController::StaticClass(), {"TPersistent", "TLanguageController"}),
            (std::vector<std::string>{"TQwLangController"}));
  EXPECT_EQ(LangPackageChain(TComponent::StaticClass(), {"TForm"}).front(), "TObject");
}

// ---- opening and closing ----------------------------------------------------------

struct EventLog : TObject {
  std::vector<std::string> Events;
  void BeforeOpen(TObject*) { Events.push_back("BeforeOpen"); }
  void AfterOpen(TObject*) { Events.push_back("AfterOpen"); }
  void BeforeClose(TObject*) { Events.push_back("BeforeClose"); }
  void AfterClose(TObject*) { Events.push_back("AfterClose"); }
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
  controller->XMLText()->Add("<Root/>");
  controller->SetActive(true);
  controller->XMLText()->Add("<!-- more -->");
  EXPECT_FALSE(controller->GetActive());
  controller->SetActive(true);
  log.Events.clear();
  controller.reset();
  EXPECT_TRUE(log.Events.empty());
}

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
  EXPECT_FALSE(controller.ApplyPackage("TfrmBroken", &owner));
  EXPECT_FALSE(controller.ApplyPackage("TfrmMissing", &owner));
  EXPECT_FALSE(controller.GetActive());
  EXPECT_EQ(button->Caption, "");
  std::string log = AlertLog();
  EXPECT_NE(log.find("Language package " + std::string(kCht) + "TfrmBroken.Lng skipped: "), std::string::npos)
      << log;
  EXPECT_EQ(log.find("TfrmMissing"), std::string::npos);
}

// ---- reading components ----------------------------------------------------------

class LangReaderTest : public ::testing::Test {
 protected:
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
  Open("<Root><BTNOK Caption='upper'/><Panel><Deeper><btnOk Caption='first' Hint='tip'/></Deeper></Panel>"
       "<btnOk Caption='second' Tag2='5'/></Root>")
      .ReadComponent(&owner_);
  EXPECT_EQ(button->Caption, "first");
  EXPECT_EQ(button->Hint, "tip");
  EXPECT_EQ(button->Tag2, 0);
}

TEST_F(LangReaderTest, UnknownPropertiesAndBadValuesAreSkipped) {
  TLangSample* button = NewSample(&owner_, "btnOk");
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
  controller_.BeforeLoadComponent = nullptr;
  reader.ReadComponent(&owner_);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"before btnOk btnOk", "after btnOk btnOk"}));
}

TEST_F(LangReaderTest, ReadAttributeByPositionOrName) {
  TLangSample* button = NewSample(&owner_, "btnOk");
  TDOMNode node = Open("<Root><btnOk Caption='c' Hint='h' Tag2='3'/></Root>").FindNode("btnOk");
  TComponentRead read(button, node);
  for (const Variant& index : {Variant(5), Variant(-1), Variant(true), Variant(1.0), Variant::Null(), Variant("None")})
    read.ReadAttribute(index);
  EXPECT_EQ(button->Caption + button->Hint, "");
  read.ReadAttribute(1);
  read.ReadAttribute("Tag2");
  EXPECT_EQ(button->Hint, "h");
  EXPECT_EQ(button->Tag2, 3);
  EXPECT_EQ(button->Caption, "");
}

// ---- messages ------------------------------------------------------------------

TEST_F(LanguageControllerTest, MessagesWithDefaults) {
  WriteChtPackage("TfrmDemo",
                  "<TfrmDemo><sEmpty Msg=''/><Group><sOption/><sOption Msg='選擇條件'/></Group>"
                  "<sCount Msg='共 %d 筆'/><sBad Msg='%d %s %x'/></TfrmDemo>");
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
    std::string text = "stale";
    GetLangMsg(dtClient, c.package, c.key, text, "default");
    EXPECT_EQ(text, c.expected) << c.package << " " << c.key;
  }
  std::string text;
  FormatLangMsg(dtClient, "TfrmDemo", "sCount", text, {3}, "%d rows");
  EXPECT_EQ(text, Utf8ToCP("共 3 筆", LangTextCodePage));
  FormatLangMsg(dtClient, "TfrmDemo", "sAbsent", text, {3}, "%d rows");
  EXPECT_EQ(text, "3 rows");
  FormatLangMsg(dtClient, "TfrmDemo", "sBad", text, {3}, "%d rows");
  EXPECT_EQ(text, "3 rows");
}

}  // namespace
