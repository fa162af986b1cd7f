#pragma once
// Option forms against the demo installation: the host object in process with a
// scripted lookup window, the application server in process (or where the client INI
// is made to point), dialogs recorded.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoInstall.h"
#include "platform/sys/Registry.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "report/options/BaseGeneFixture_testsupport.h"
#include "services/appserver/SlipHostObject.h"
#include "services/host/Host.h"

class OptionFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_options_XXXXXX";
    work_ = mkdtemp(pattern);
    options_.Data.RepairCalls = 3;
    inst_ = LayOutDemoInstallation(work_, options_);
    SetRegistryFile(inst_.RegistryFile);
    setenv("QX_APPSERVER_DB", inst_.DatabaseFile.c_str(), 1);
    setenv("QX_HOST_DB", inst_.DatabaseFile.c_str(), 1);
    RegisterSlipHost();
    host_ = std::make_unique<THost>(HostConfig());
    lookup_ = std::make_shared<TScriptedLookup>();
    host_->SetLookupResponder(lookup_);
  }
  void TearDown() override {
    Application->ProcessMessages();
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (auto* form = dynamic_cast<TfrmBaseGene*>(Screen->Forms(i))) form->Free();
    SetIsLibrary(true);
    SetRegistryFile("");
    for (const char* name : {"QX_APPSERVER_DB", "QX_HOST_DB", "QX_LOGIN_USER", "QX_LOGIN_COMPANY"}) unsetenv(name);
    std::filesystem::remove_all(work_);
  }

  virtual THostConfig HostConfig() const { return THostConfig{inst_.DatabaseFile}; }

 public:
  // The client INI names this server.
  void UseServer(const std::string& address, int port) {
    TDemoInstallOptions options = options_;
    options.ServerAddress = address;
    options.ServerPort = port;
    options.CreateDatabase = false;
    LayOutDemoInstallation(work_, options);
  }
  void ReplaceInClientIni(const std::string& from, const std::string& to) {
    std::string path = inst_.ClientPath + "HalvorantC.ini";
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    std::string ini = text.str();
    ASSERT_NE(ini.find(from), std::string::npos) << from;
    ini.replace(ini.find(from), from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << ini;
  }
  void WriteRegistry(const std::string& text) { std::ofstream(inst_.RegistryFile, std::ios::trunc) << text; }

 protected:
  // A fixture form with the module path and the host object, not yet initialized.
  TfrmQxtFixture* NewForm() {
    auto* form = CreateForm<TfrmQxtFixture>(nullptr);
    form->SetModulePath(inst_.ClientPath + "C_PKG/QXTR17C.dll");
    form->Manager = Variant(host_->Manager());
    return form;
  }
  // The same, initialized as the controller does it.
  TfrmQxtFixture* InitializedForm() {
    TfrmQxtFixture* form = NewForm();
    EXPECT_TRUE(form->Initialize(Variant::Of({"DS", "DEMO", "DEMO", 0, Variant::Of({"switch"})}))) << form->ErrorTexts;
    return form;
  }
  // Initialized and shown, as the user sees it.
  TfrmQxtFixture* ShownForm() {
    TfrmQxtFixture* form = InitializedForm();
    form->Show();
    return form;
  }

  std::string work_;
  TDemoInstallOptions options_;
  // What the form wrote to its alert logs of that name.
  std::string AlertLog(const std::string& name = "BaseGene") const {
    std::string log;
    if (!std::filesystem::is_directory(inst_.ClientPath + "Log")) return log;
    for (const auto& entry : std::filesystem::directory_iterator(inst_.ClientPath + "Log"))
      if (entry.path().filename().string().rfind("Alert_" + name + "_", 0) == 0) {
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        log += text.str();
      }
    return log;
  }

  TDemoInstallation inst_;
  std::unique_ptr<THost> host_;
  std::shared_ptr<TScriptedLookup> lookup_;
  TDialogRecorder dialogs_;
};
