#include "services/mail/MailClient.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/automation/Automation.h"
#include "platform/net/SmtpTestSink_testsupport.h"

namespace {

class MailClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_mail.XXXXXX";
    dir_ = std::string(mkdtemp(pattern)) + "/";
    RegisterMailClient();
  }
  void TearDown() override {
    unsetenv(kMailConfigVariable);
    std::filesystem::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0600) {
    const std::string path = dir_ + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  std::string Config(const std::string& extra = "") {
    return Write("mail.ini", "[SMTP]\nUrl=" + sink_.Url() + "\nStartTls=N\nSender=erp@demo.example\n" + extra);
  }

  TSmtpTestSink sink_;
  std::string dir_;
};

TEST_F(MailClientTest, AMailItemGoesThroughTheServerOfTheSettings) {
  setenv(kMailConfigVariable, Config().c_str(), 1);
  const std::string picture = Write("page1.gif", "GIF89a-picture");
  Variant app(CreateOleObject(kMailClientProgId));
  Variant ns = OleCall(app, "GetNamespace", {Variant("MAPI")});
  Variant mail = OleCall(OleGet(OleCall(ns, "GetDefaultFolder", {Variant(6)}), "Items"), "Add");
  OleSet(mail, "To", Variant("a@customer.example; b@customer.example"));
  OleSet(mail, "Subject", Variant(std::u16string(u"报价")));
  OleCall(OleGet(mail, "Attachments"), "Add", {Variant(picture)});
  OleCall(mail, "Send");

  const auto mails = sink_.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].To, (std::vector<std::string>{"a@customer.example", "b@customer.example"}));
  const TSinkMessage message = TSinkMessage::Read(mails[0].Data);
  EXPECT_EQ(message.Header("Subject"), "=?UTF-8?B?5oql5Lu3?=");
  ASSERT_EQ(message.FileNames(), std::vector<std::string>{"page1.gif"});
  EXPECT_EQ(message.Parts[0].Bytes, "GIF89a-picture");
}

TEST_F(MailClientTest, ARefusedMailRaisesWithTheServersReply) {
  setenv(kMailConfigVariable, Config().c_str(), 1);
  sink_.RefuseReceiver("a@customer.example");
  Variant app(CreateOleObject(kMailClientProgId));
  Variant ns = OleCall(app, "GetNamespace", {Variant("MAPI")});
  Variant mail = OleCall(OleGet(OleCall(ns, "GetDefaultFolder", {Variant(6)}), "Items"), "Add");
  OleSet(mail, "To", Variant("a@customer.example"));
  try {
    OleCall(mail, "Send");
    ADD_FAILURE() << "sent";
  } catch (const EOleError& e) {
    EXPECT_NE(e.Message().find("550 no such mailbox"), std::string::npos) << e.Message();
  }
}

TEST_F(MailClientTest, WithoutUsableSettingsNoObjectIsCreated) {
  struct Case {
    const char* name;
    std::string ini;  // '' no variable at all
    const char* reason;
  };
  const std::string open = Write("open.pw", "secret-open\n", 0644);
  const std::string closed = Write("closed.pw", "secret-closed\n", 0600);
  const Case cases[] = {
      {"no variable", "", "QX_MAIL_CONFIG"},
      {"no url", "[SMTP]\nSender=erp@demo.example\n", "smtp://"},
      {"plain to another machine", "[SMTP]\nUrl=smtp://mail.example\nStartTls=N\nSender=erp@demo.example\n", "TLS"},
      {"no sender", "[SMTP]\nUrl=smtp://mail.example\n", "sender"},
      {"user without password file", "[SMTP]\nUrl=smtp://mail.example\nSender=e@d.example\nUser=erp\n", "PasswordFile"},
      {"password readable by others",
       "[SMTP]\nUrl=smtp://mail.example\nSender=e@d.example\nUser=erp\nPasswordFile=" + open + "\n", "owner only"},
      {"missing password file",
       "[SMTP]\nUrl=smtp://mail.example\nSender=e@d.example\nUser=erp\nPasswordFile=" + dir_ + "none\n", "opened"},
      {"timeout out of range", "[SMTP]\nUrl=smtp://mail.example\nSender=e@d.example\nTotalTimeout=0\n", "TotalTimeout"},
      {"good, with a login",
       "[SMTP]\nUrl=smtps://mail.example\nSender=e@d.example\nUser=erp\nPasswordFile=" + closed + "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ini.empty())
      unsetenv(kMailConfigVariable);
    else
      setenv(kMailConfigVariable, Write("case.ini", c.ini).c_str(), 1);
    try {
      CreateOleObject(kMailClientProgId);
      EXPECT_EQ(std::string(c.reason), "") << "created";
    } catch (const EOleError& e) {
      EXPECT_NE(std::string(c.reason), "") << e.Message();
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find("secret"), std::string::npos) << "the password shows";
    }
  }
}

TEST_F(MailClientTest, TheSettingsCarryTheirDefaultsAndThePasswordsFirstLine) {
  const std::string pw = Write("pw", "s3cret\nignored\n", 0400);
  const TSmtpSettings s = MailSettingsFromFile(
      Write("m.ini", "[SMTP]\nUrl=smtp://mail.example:587\nSender=e@d.example\nUser=erp\nPasswordFile=" + pw + "\n"));
  EXPECT_TRUE(s.StartTls);
  EXPECT_EQ(s.Password, "s3cret");
  EXPECT_EQ(s.Bounds.ConnectSeconds, 10);
  EXPECT_EQ(s.Bounds.TotalSeconds, 60);
}

}  // namespace
