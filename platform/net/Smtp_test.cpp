/*
 * Sends mails with SendMail to a small server on a thread of the test and compares what the server
 * kept with what was asked for. The fixture gives each of its tests a server of its own and a
 * fresh directory for attachments. A kept message goes through TSinkMessage::Read and, for its
 * subject, DecodeHeader, so the checks see decoded text and bytes instead of the wire form.
 * Settings refusals and header encoding are checked by direct calls, with no server.
 */
#include "platform/net/Smtp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "platform/net/SmtpTestSink_testsupport.h"

namespace {

// The UTF-8 text of a header written as encoded words (or plain).
std::string DecodeHeader(const std::string& value) {
  // Only what stands inside encoded words is collected. The line folds and blanks between two
  // words are skipped, since RFC 2047 does not count them as text.
  std::string out;
  std::size_t pos = 0;
  if (value.find("=?") == std::string::npos) return value;
  while ((pos = value.find("=?UTF-8?B?", pos)) != std::string::npos) {
    // The opening mark "=?UTF-8?B?" is 10 characters long, so the base64 text starts 10 after it
    // and runs up to "?=".
    const std::size_t start = pos + 10, end = value.find("?=", start);
    out += TSinkMessage::Unbase64(value.substr(start, end - start));
    pos = end + 2;
  }
  return out;
}

class SmtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array. The
    // slash added to the result lets File simply append a name.
    char pattern[] = "/tmp/qx_smtp.XXXXXX";
    dir_ = std::string(mkdtemp(pattern)) + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before its path is handed out.
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
    return dir_ + name;
  }
  TSmtpSettings Settings() const {
    TSmtpSettings s;
    s.Url = sink_.Url();
    s.StartTls = false;
    s.Sender = "erp@demo.example";
    s.Bounds.ConnectSeconds = 5;
    // Short, because the silent server case only ends when the client gives up.
    s.Bounds.TotalSeconds = 2;
    s.Bounds.LowSpeedSeconds = 2;
    return s;
  }

  TSmtpTestSink sink_;
  std::string dir_;
};

TEST_F(SmtpTest, AMessageArrivesWithItsAttachmentsInOrderAndItsSubjectInUtf8) {
  std::string picture(3000, '\0');
  // Steps of 7 run through all 256 byte values, zero, CR and LF among them, so damage by text
  // handling would show.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7);
  TMailMessage message;
  message.To = {"a@customer.example", "b@customer.example"};
  // The subject is 67 bytes, 92 characters in base64, which is more than the 75 that RFC 2047
  // allows one encoded word. It therefore has to be split and joined again.
  message.Subject = "Vimbe-ERP 报价单 " + std::string(40, 'x') + " 维修";
  // The names are deliberately not in alphabetical order, so sorted attachments would fail the
  // test.
  message.Attachments = {File("p_3.gif", picture), File("p_1.jpg", "second")};
  SendMail(Settings(), message);

  const std::vector<TSinkMail> mails = sink_.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].From, "erp@demo.example");
  EXPECT_EQ(mails[0].To, message.To);
  const TSinkMessage read = TSinkMessage::Read(mails[0].Data);
  EXPECT_EQ(DecodeHeader(read.Header("Subject")), message.Subject);
  EXPECT_EQ(read.Header("To"), "a@customer.example, b@customer.example");
  EXPECT_EQ(read.Header("From"), "erp@demo.example");
  EXPECT_FALSE(read.Header("Date").empty());
  // Two parts and no third: the body is empty, so no text part is expected. The test must stop
  // here on another count, as the parts are indexed below.
  ASSERT_EQ(read.Parts.size(), 2u);
  EXPECT_EQ(read.FileNames(), (std::vector<std::string>{"p_3.gif", "p_1.jpg"}));
  EXPECT_EQ(read.Parts[0].Bytes, picture);
  EXPECT_EQ(read.Parts[0].ContentType, "image/gif");
  EXPECT_EQ(read.Parts[1].ContentType, "image/jpeg");
}

TEST_F(SmtpTest, FailuresRaiseWithTheServersReplyAndNothingIsKept) {
  struct Case {
    const char* name;
    std::function<void(TSmtpTestSink&, TMailMessage&)> arrange;
    const char* reason;  // in the message
  };
  // An empty reason accepts whatever message the error has, because an empty string is found in
  // every string.
  const Case cases[] = {
      {"receiver refused", [](TSmtpTestSink& s, TMailMessage&) { s.RefuseReceiver("a@customer.example"); }, "550"},
      {"data refused", [](TSmtpTestSink& s, TMailMessage&) { s.RefuseDataFor("a@customer.example"); }, "554"},
      {"silent server", [](TSmtpTestSink& s, TMailMessage&) { s.BeSilent(); }, "Sending the mail"},
      {"CR LF in the subject", [](TSmtpTestSink&, TMailMessage& m) { m.Subject = "hi\r\nBcc: x@evil.example"; },
       "control character"},
      {"CR LF in an address", [](TSmtpTestSink&, TMailMessage& m) { m.To = {"a@customer.example\r\nRCPT TO:<x@y>"}; },
       "control character"},
      {"no at sign", [](TSmtpTestSink&, TMailMessage& m) { m.To = {"customer"}; }, "no address"},
      {"no receiver", [](TSmtpTestSink&, TMailMessage& m) { m.To.clear(); }, "no receiver"},
      {"missing attachment", [](TSmtpTestSink&, TMailMessage& m) { m.Attachments = {"/nonexistent/p.gif"}; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sink for each case, so a refusal arranged for one does not act on the next.
    TSmtpTestSink sink;
    TSmtpSettings settings = Settings();
    settings.Url = sink.Url();
    TMailMessage message;
    message.To = {"a@customer.example"};
    message.Subject = "quotation";
    message.Attachments = {File("p1.gif", "GIF89a")};
    // Runs after the valid defaults are filled in, so a case states only what it spoils.
    c.arrange(sink, message);
    try {
      SendMail(settings, message);
      ADD_FAILURE() << "sent";
    } catch (const ENetError& e) {
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(sink.Mails().empty());
  }
}

TEST_F(SmtpTest, AServerThatCannotTurnToTlsGetsNoMailWhenTlsIsAskedFor) {
  TSmtpSettings settings = Settings();
  // The sink's EHLO reply offers 8BITMIME but no STARTTLS, so the connection cannot be turned to
  // TLS. User and password are set to check that the error text does not repeat the password.
  settings.StartTls = true;
  settings.User = "erp";
  settings.Password = "pw-never-shown";
  TMailMessage message;
  message.To = {"a@customer.example"};
  try {
    SendMail(settings, message);
    ADD_FAILURE() << "sent in clear";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.Message().find("pw-never-shown"), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(sink_.Mails().empty());
}

TEST(SmtpSettings, UnusableSettingsAreRefusedWithTheirReason) {
  struct Case {
    const char* url;
    bool startTls;
    const char* sender;
    const char* reason;
  };
  for (const Case& c : {Case{"smtp://mail.example", true, "erp@demo.example", ""},
                        Case{"smtps://mail.example:465", false, "erp@demo.example", ""},
                        Case{"smtp://127.0.0.1:2525", false, "erp@demo.example", ""},
                        Case{"smtp://mail.example", false, "erp@demo.example", "over TLS only"},
                        Case{"http://mail.example", true, "erp@demo.example", "no smtp://"},
                        Case{"mail.example", true, "erp@demo.example", "no smtp://"},
                        Case{"smtp://mail.example", true, "", "sender"},
                        Case{"smtp://mail.example", true, "erp\n@demo.example", "sender"}}) {
    SCOPED_TRACE(c.url);
    TSmtpSettings s;
    s.Url = c.url;
    s.StartTls = c.startTls;
    s.Sender = c.sender;
    const std::string why = SmtpSettingsRefusal(s);
    // A usable setting needs an exact comparison: searching for an empty reason would succeed in
    // any refusal too.
    if (c.reason[0] == '\0')
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(SmtpHeader, PlainTextStaysAndOtherTextBecomesWordsOfWholeCharacters) {
  EXPECT_EQ(EncodeHeaderText("Vimbe-ERP quotation"), "Vimbe-ERP quotation");
  std::string chinese;
  // 120 bytes make 160 base64 characters, too many for one word. Every word must then decode to a
  // multiple of three bytes, or a character was split between two.
  for (int i = 0; i < 40; ++i) chinese += "报";  // three bytes each
  const std::string encoded = EncodeHeaderText(chinese);
  EXPECT_EQ(DecodeHeader(encoded), chinese);
  std::size_t pos = 0;
  while ((pos = encoded.find("=?UTF-8?B?", pos)) != std::string::npos) {
    const std::size_t start = pos + 10, end = encoded.find("?=", start);
    EXPECT_EQ(TSinkMessage::Unbase64(encoded.substr(start, end - start)).size() % 3, 0u) << "a character cut";
    pos = end;
  }
  EXPECT_THROW(EncodeHeaderText("a\rb"), EConvertError);
  // The length is given because a string built from the bare literal would end at the zero byte.
  EXPECT_THROW(EncodeHeaderText(std::string("a\0b", 3)), EConvertError);
}

}  // namespace
