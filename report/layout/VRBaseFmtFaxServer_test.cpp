// The preview's fax server menu filled from the fax server object "RIDIDI.APP" and its
// settings, in the interface's code page.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/automation/Automation.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "report/layout/VRLayout_testsupport.h"
#include "report/layout/VRPreviewF.h"
#include "services/fax/FaxServer.h"

namespace {

class VRFaxServerMenuTest : public LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    RegisterFaxServer();
  }
  void TearDown() override {
    UnregisterOleClass(kFaxServerProgId);
    unsetenv("QX_FAX_CONFIG");
    LayoutFixture::TearDown();
  }

  // The captions of the fax menu and whether the fax button could be used.
  std::vector<std::string> FaxMenu(bool& faxEnabled) {
    TfrmLayoutTest* layout = ConnectedLayout<TfrmLayoutTest>(2);
    EXPECT_EQ(layout->OpenData(Variant(LayoutTestSQL())), 1);
    std::vector<std::string> items;
    SetModalResponder([&](TCustomForm& form) {
      auto* preview = dynamic_cast<TfrmVRPreview*>(&form);
      if (preview == nullptr) return;
      faxEnabled = preview->btnFax->Enabled();
      TMenuItem* menu = preview->PopupMenuSendFax->Items();
      for (int i = 0; i < menu->Count(); ++i) items.push_back(menu->Items(i)->Caption());
      form.SetModalResult(mrCancel);
    });
    EXPECT_TRUE(layout->ShowPreview());
    SetModalResponder(nullptr);
    layout->Free();
    return items;
  }
};

TEST_F(VRFaxServerMenuTest, TheSettingsServersBecomeMenuItemsInTheInterfacesCodePage) {
  std::ofstream(inst_.FaxConfigFile, std::ios::binary | std::ios::trunc)
      << "[Fax]\nPort=7170\n[Server1]\nName=总部传真\nAddress=10.0.0.1:7170\n[Server2]\nName=Plant\n"
         "Address=fax.example\n";
  ::setenv("QX_FAX_CONFIG", inst_.FaxConfigFile.c_str(), 1);
  SetSystemCodePage(cp::GB2312);  // the object's wide names reach the form as system text
  bool enabled = false;
  EXPECT_EQ(FaxMenu(enabled), (std::vector<std::string>{"总部传真"_gb + "(10.0.0.1:7170)", "Plant(fax.example)"}));
  EXPECT_TRUE(enabled);

  UseBig5Interface();
  EXPECT_EQ(FaxMenu(enabled), (std::vector<std::string>{Utf8ToCP("總部傳真", cp::Big5) + "(10.0.0.1:7170)",
                                                        "Plant(fax.example)"}));
}

TEST_F(VRFaxServerMenuTest, WithoutFaxSettingsThePreviewOpensWithTheSendButtonsOff) {
  ::unsetenv("QX_FAX_CONFIG");
  bool enabled = true;
  EXPECT_TRUE(FaxMenu(enabled).empty());
  EXPECT_FALSE(enabled);
}

}  // namespace
