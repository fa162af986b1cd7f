// "RIDIDI.APP" against faxspoold run as a process on a free loopback port.
#include "services/fax/FaxServer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "demo/DemoInstall.h"
#include "platform/automation/Automation.h"
#include "platform/automation/Transport.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "services/fax/FaxSpoolDaemon_testsupport.h"

namespace {

// The explicit length 11 keeps the zero bytes inside the literal, which would otherwise end at the
// first one. The whole page is 3013 bytes.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(3000, '\xA5') + "\xFF\xD9";
// The 500 zero bytes in the middle would show a page that was cut off at a zero on its way.
const std::string kGif = std::string("GIF89a\x10\0\x10\0\x80\0\0", 13) + std::string(500, '\0') + ";";

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete when this
  // returns; an existing file is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets a fresh fixture, and with it its own folder for settings, pages and spool.
class FaxServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFaxServer();
    // Narrow text is widened by this code page before it goes to the server, so the GB2312
    // literals need it.
    SetSystemCodePage(cp::GB2312);
  }
  void TearDown() override {
    ::unsetenv("QX_FAX_CONFIG");
    // The variable and the code page belong to the whole process and would carry over into the
    // next test.
    SetSystemCodePage(0);
  }

  // The object as the send-out creates it, with settings naming `daemon`.
  Variant FaxServerFor(const TFaxSpoolDaemon& daemon) {
    ::setenv("QX_FAX_CONFIG", daemon.WriteConfig(temp_.Path()).c_str(), 1);
    // The object reads the variable while it is created, so the variable has to be set first.
    return Variant(CreateOleObject("RIDIDI.APP"));
  }
  // The address written back ends in the local vector and is lost; tests that check it make the
  // call themselves.
  static bool Connect(const Variant& job, std::string address) {
    std::vector<Variant> args = {Variant(std::move(address))};
    return OleCall(job, "ConnectFaxServer", args).AsBoolean();
  }
  std::string Page(const std::string& name, const std::string& bytes) {
    WriteBytes(temp_.Path() + name, bytes);
    return temp_.Path() + name;
  }
  // The user is always "DS" and the extra text empty; only the number and receiver vary.
  static Variant SendFax(const Variant& job, const std::string& number, const std::string& receiver) {
    std::vector<Variant> args = {Variant(number), Variant(receiver), Variant("DS"), Variant("")};
    return OleCall(job, "SendFax", args);
  }

  TPrivateFolder temp_{TempFolder(), "faxserver"};
  // Only names the folder, inside temp_; nothing is created here.
  std::string Spool() const { return temp_.Path() + "spool"; }
};

TEST_F(FaxServerTest, QueuesTheJobWithByteEqualPagesNumberReceiverAndUser) {
  TFaxSpoolDaemon daemon(Spool());
  ASSERT_GT(daemon.Port(), 0);
  Variant server = FaxServerFor(daemon);
  Variant job = OleCall(server, "SendFax");
  // Kept in a named vector so that the address written back can be compared below.
  std::vector<Variant> address = {Variant(daemon.Address())};
  ASSERT_TRUE(OleCall(job, "ConnectFaxServer", address).AsBoolean()) << VarToStr(OleGet(job, "LastError"));
  EXPECT_EQ(VarToStr(address[0]), daemon.Address());
  OleCall(job, "AddFaxFile", {Variant(Page("QX_1.jpg", kJpeg))});
  OleCall(job, "AddFaxFile", {Variant(Page("QX_2.gif", kGif))});
  EXPECT_EQ(VarToStr(SendFax(job, "021-5856 0000", "C001客户"_gb)), "job000001");
  // Disconnecting after the send must not take the queued job away, as the checks below show.
  OleCall(job, "DisconnectFaxServer");

  ASSERT_EQ(daemon.Jobs(), std::vector<std::string>{"job000001"});
  const std::string folder = Spool() + "/job000001/";
  // AddFaxFile sends the bytes without the file name, so the extensions .jpg and .gif here must
  // come from the content.
  EXPECT_EQ(ReadFileBytes(folder + "page001.jpg"), kJpeg);
  EXPECT_EQ(ReadFileBytes(folder + "page002.gif"), kGif);
  TIniFile ini = daemon.JobIni("job000001");
  EXPECT_EQ(ini.ReadString("Job", "Number", ""), "021-5856 0000");
  // The receiver went in as GB2312, travelled as wide text and is stored as UTF-8.
  EXPECT_EQ(ini.ReadString("Job", "Receiver", ""), "C001客户") << "written as UTF-8";
  EXPECT_EQ(ini.ReadString("Job", "User", ""), "DS");
  EXPECT_EQ(ini.ReadString("Job", "Status", ""), "queued");
  EXPECT_EQ(ini.ReadInteger("Job", "Pages", 0), 2);
  EXPECT_TRUE(daemon.Incoming().empty());
}

TEST_F(FaxServerTest, AnEmptyAddressOrOneWithoutPortReachesTheLocalServer) {
  TFaxSpoolDaemon daemon(Spool());
  Variant server = FaxServerFor(daemon);
  for (const char* given : {"", "127.0.0.1", " 127.0.0.1 "}) {
    Variant job = OleCall(server, "SendFax");
    std::vector<Variant> address = {Variant(given)};
    ASSERT_TRUE(OleCall(job, "ConnectFaxServer", address).AsBoolean()) << given;
    EXPECT_EQ(VarToStr(address[0]), daemon.Address());
    OleCall(job, "AddFaxFile", {Variant(Page("p.jpg", kJpeg))});
    SendFax(job, "5856", "C001");
    OleCall(job, "DisconnectFaxServer");
  }
  // One job for each of the three spellings proves that every connection reached this daemon.
  EXPECT_EQ(daemon.Jobs().size(), 3u);
}

TEST_F(FaxServerTest, ARefusedConnectionAnswersFalseAndTellsWhy) {
  std::uint16_t gone = 0;
  {
    // Started and stopped only to obtain a port on which nothing listens any more.
    TFaxSpoolDaemon stopped(Spool());
    gone = stopped.Port();
    stopped.Stop();
  }
  TFaxSpoolDaemon daemon(Spool(), {"--max-jobs", "1"});
  Variant server = FaxServerFor(daemon);
  Variant job = OleCall(server, "SendFax");
  EXPECT_FALSE(Connect(job, "127.0.0.1:" + std::to_string(gone)));
  EXPECT_NE(VarToStr(OleGet(job, "LastError")).find("Cannot connect"), std::string::npos);
  // The failed connection left server_ empty, so the call is refused before anything is sent.
  EXPECT_THROW(OleCall(job, "AddFaxFile", {Variant(Page("p.jpg", kJpeg))}), EOleException) << "not connected";
  // Without a connection there is nothing to cancel, and the call simply returns.
  EXPECT_NO_THROW(OleCall(job, "DisconnectFaxServer"));
  // 0 and 99999 lie outside 1 to 65535 and "x" is no number, so each is refused while the address
  // is split, before a connection is tried.
  for (const char* bad : {"127.0.0.1:0", "127.0.0.1:99999", "127.0.0.1:x"}) {
    EXPECT_FALSE(Connect(job, bad)) << bad;
    EXPECT_NE(VarToStr(OleGet(job, "LastError")).find("port"), std::string::npos) << bad;
  }

  // A full spool refuses the connection's job.
  ASSERT_TRUE(Connect(job, daemon.Address()));
  OleCall(job, "AddFaxFile", {Variant(Page("p.jpg", kJpeg))});
  SendFax(job, "5856", "C001");
  OleCall(job, "DisconnectFaxServer");
  // The job just queued fills the limit of one, so OpenJob is refused although the connection
  // itself succeeds.
  Variant next = OleCall(server, "SendFax");
  EXPECT_FALSE(Connect(next, daemon.Address()));
  EXPECT_NE(VarToStr(OleGet(next, "LastError")).find("spool is full"), std::string::npos)
      << VarToStr(OleGet(next, "LastError"));
  EXPECT_EQ(daemon.Jobs().size(), 1u);
}

TEST_F(FaxServerTest, RefusalsRaiseAndADisconnectedJobLeavesNothing) {
  TFaxSpoolDaemon daemon(Spool(), {"--max-pages", "2"});
  Variant server = FaxServerFor(daemon);
  Variant job = OleCall(server, "SendFax");
  ASSERT_TRUE(Connect(job, ""));
  // The file exists and is small, so the job object passes it on and the refusal comes from the
  // daemon.
  EXPECT_THROW(OleCall(job, "AddFaxFile", {Variant(Page("page.pdf", "%PDF-1.4\n"))}), EOleException);
  // This one is refused by the job object, which finds no such file.
  EXPECT_THROW(OleCall(job, "AddFaxFile", {Variant(temp_.Path() + "missing.jpg")}), EOleException);
  // The two refused files must not count towards the limit of two pages, or the next two calls
  // would fail.
  OleCall(job, "AddFaxFile", {Variant(Page("1.jpg", kJpeg))});
  OleCall(job, "AddFaxFile", {Variant(Page("2.jpg", kJpeg))});
  EXPECT_THROW(OleCall(job, "AddFaxFile", {Variant(Page("3.jpg", kJpeg))}), EOleException) << "a third page";
  // An empty number, one with a letter and one with a line break are each refused.
  for (const std::string& number : {std::string(""), std::string("C001"), std::string("5856\r\n")})
    EXPECT_THROW(SendFax(job, number, "C001"), EOleException) << number;
  // The job is stored as an INI file, where the line feed would start a Status line of its own.
  EXPECT_THROW(SendFax(job, "5856", "C001\nStatus=sent"), EOleException);
  EXPECT_EQ(daemon.Incoming().size(), 1u) << "the job stays open after a refusal";
  OleCall(job, "DisconnectFaxServer");
  // No waiting loop is needed, because DisconnectFaxServer sends Cancel and waits for the answer.
  EXPECT_TRUE(daemon.Jobs().empty());
  EXPECT_TRUE(daemon.Incoming().empty()) << "dropped at once";
}

TEST_F(FaxServerTest, AConnectionLostBeforeTheSendDropsItsJob) {
  TFaxSpoolDaemon daemon(Spool());
  {
    // Talks to the daemon without the job object, whose destructor would send Cancel; here the end
    // of the block just closes the connection.
    Variant raw(ConnectAutomation("127.0.0.1", daemon.Port()));
    OleCall(raw, "OpenJob");
    // AddPage answers the number of the page, counted from 1.
    EXPECT_EQ(OleCall(raw, "AddPage", {Variant(kJpeg)}).AsInteger(), 1);
    EXPECT_THROW(OleCall(raw, "AddPage", {Variant(u"wide text")}), EOleException);
    EXPECT_EQ(daemon.Incoming().size(), 1u);
  }
  // The daemon notices the closed connection in its own time, so the test polls for about 5
  // seconds at most (100 times 50 ms).
  for (int i = 0; i < 100 && !daemon.Incoming().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(daemon.Incoming().empty());
  EXPECT_TRUE(daemon.Jobs().empty());
}

TEST_F(FaxServerTest, TheServerListComesFromTheSettings) {
  const std::string file = temp_.Path() + "fax.ini";
  // Server3 is left out, so reading stops there and Server4 is not listed. Server2 shows that an
  // address without a port is accepted.
  WriteBytes(file,
             "[Fax]\nPort=7170\n[Server1]\nName=总部传真\nAddress=10.0.0.5:7170\n"
             "[Server2]\nName=Branch\nAddress=fax.example\n[Server4]\nName=Unlisted\nAddress=x\n");
  ::setenv("QX_FAX_CONFIG", file.c_str(), 1);
  Variant server(CreateOleObject("RIDIDI.APP"));
  OleCall(server, "RefreshFaxServerInfo");
  ASSERT_EQ(OleGet(server, "FaxServerCount").AsInteger(), 2) << "numbered without gaps";
  // The last two elements are places for the name and address that the call writes back.
  std::vector<Variant> info = {Variant(0), Variant(std::u16string()), Variant(std::u16string())};
  OleCall(server, "GetFaxServerInfo", info);
  EXPECT_EQ(info[1].VarType(), varOleStr);
  EXPECT_EQ(WideToUtf8(info[1].AsWide()), "总部传真");
  EXPECT_EQ(WideToUtf8(info[2].AsWide()), "10.0.0.5:7170");
  // With two servers the valid indexes are 0 and 1, so 2 is the first one refused.
  info[0] = Variant(2);
  EXPECT_THROW(OleCall(server, "GetFaxServerInfo", info), EOleException);

  WriteBytes(file, "[Fax]\n[Server1]\nName=Only\nAddress=127.0.0.1:7170\n");
  // The same object reads the rewritten file; its count falls from 2 to 1.
  OleCall(server, "RefreshFaxServerInfo");
  EXPECT_EQ(OleGet(server, "FaxServerCount").AsInteger(), 1);
}

TEST_F(FaxServerTest, WithoutValidSettingsTheObjectIsNotCreated) {
  // Relies on TearDown having removed the variable after earlier tests.
  EXPECT_THROW(CreateOleObject("RIDIDI.APP"), EOleError) << "QX_FAX_CONFIG unset";
  const std::string file = temp_.Path() + "fax.ini";
  ::setenv("QX_FAX_CONFIG", file.c_str(), 1);
  EXPECT_THROW(CreateOleObject("RIDIDI.APP"), EOleError) << "no such file";
  // Each text breaks one rule: a port outside 1 to 65535 or not a number, a timeout outside 1 to
  // 3600, a server without an address, or an address with parentheses.
  for (const char* text : {"[Fax]\nPort=0\n", "[Fax]\nPort=70000\n", "[Fax]\nPort=ab\n", "[Fax]\nConnectTimeout=0\n",
                           "[Fax]\nCallTimeout=-5\n", "[Server1]\nName=NoAddress\n",
                           "[Server1]\nName=A\nAddress=host(1)\n"}) {
    WriteBytes(file, text);
    EXPECT_THROW(CreateOleObject("RIDIDI.APP"), EOleError) << text;
  }
  // A bare section is valid: no servers, default timeouts and port 0.
  WriteBytes(file, "[Fax]\n");
  Variant server(CreateOleObject("RIDIDI.APP"));
  EXPECT_EQ(OleGet(server, "FaxServerCount").AsInteger(), 0);
  Variant job = OleCall(server, "SendFax");
  EXPECT_FALSE(Connect(job, "")) << "no port for the local server";
}

TEST_F(FaxServerTest, WithASecretOnlyClientsThatKnowItAreServed) {
  const std::string secret = temp_.Path() + "secret";
  WriteBytes(secret, "0123456789abcdef-fax\n");
  ::chmod(secret.c_str(), 0600);
  TFaxSpoolDaemon daemon(Spool(), {"--secret", secret});
  ASSERT_GT(daemon.Port(), 0);
  Variant server = FaxServerFor(daemon);
  EXPECT_FALSE(Connect(OleCall(server, "SendFax"), "")) << "no secret";
  std::ofstream(temp_.Path() + "fax.ini", std::ios::app) << "[Fax]\nSecret=" << secret << "\n";
  // The first object keeps the settings it read at creation, so a new one is needed to pick up the
  // secret.
  Variant knowing(CreateOleObject("RIDIDI.APP"));
  EXPECT_TRUE(Connect(OleCall(knowing, "SendFax"), ""));
}

TEST_F(FaxServerTest, TheDemoSettingsReachFaxspooldOnTheirPort) {
  // The spool lies where the demo installation expects it, and the daemon starts first because its
  // port goes into the settings.
  TFaxSpoolDaemon daemon(temp_.Path() + "work/Fax/spool");
  TDemoInstallOptions options;
  options.FaxPort = daemon.Port();
  options.Data.RepairCalls = 1;
  options.Force = true;  // the daemon made the spool folder first
  const TDemoInstallation inst = LayOutDemoInstallation(temp_.Path() + "work", options);
  ::setenv("QX_FAX_CONFIG", inst.FaxConfigFile.c_str(), 1);
  Variant server(CreateOleObject("RIDIDI.APP"));
  OleCall(server, "RefreshFaxServerInfo");
  ASSERT_EQ(OleGet(server, "FaxServerCount").AsInteger(), 1);
  std::vector<Variant> info = {Variant(0), Variant(std::u16string()), Variant(std::u16string())};
  OleCall(server, "GetFaxServerInfo", info);
  EXPECT_EQ(WideToUtf8(info[1].AsWide()), "本机传真");
  // The listed address and the empty one must both lead to the daemon; the empty one depends on
  // the Port setting.
  for (std::string address : {WideToUtf8(info[2].AsWide()), std::string()}) {
    Variant job = OleCall(server, "SendFax");
    EXPECT_TRUE(Connect(job, address)) << address << ": " << VarToStr(OleGet(job, "LastError"));
  }
}

TEST(FaxSpoolDaemon, RefusesBadArgumentsAndAnUnusableSpool) {
  TPrivateFolder temp(TempFolder(), "faxspoold");
  // A plain file, so that "file/spool" below cannot be made as a folder.
  WriteBytes(temp.Path() + "file", "x");
  const struct {
    std::vector<std::string> args;
    // 2 stands for arguments that are refused (no spool, port 70000, a limit of 0), 1 for a start
    // that fails (a bind beyond loopback without a secret, an unusable spool).
    int exit;
  } cases[] = {
      {{}, 2},
      {{temp.Path() + "spool", "70000"}, 2},
      {{"--max-jobs", "0", temp.Path() + "spool"}, 2},
      {{"--bind", "0.0.0.0", temp.Path() + "spool"}, 1},
      {{temp.Path() + "file/spool"}, 1},
  };
  for (const auto& c : cases) {
    TChildProcess daemon(FAXSPOOLD_PATH, c.args);
    // Waiting for the exit first means the error text is complete when it is checked.
    EXPECT_EQ(daemon.Wait(), c.exit) << daemon.Text(TChildProcess::Err);
    EXPECT_FALSE(daemon.Text(TChildProcess::Err).empty());
  }
}

}  // namespace
