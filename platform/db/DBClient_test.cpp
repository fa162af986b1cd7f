/*
 * Tests the client data set and its socket connection against a small server object that echoes
 * its arguments back as rows, so a test reads from the fields what the provider was asked. The
 * parameterised tests run once with the object in process and once over a loopback transport, and
 * expect the same results from both. The remaining tests build their own connections to check
 * connecting on demand, releasing, in-process creation and failure. The server object keeps the
 * last SQL and a call counter, which lets tests tell whether two calls reached the same object.
 */
#include "platform/db/DBClient.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/automation/Automation.h"
#include "platform/automation/Transport.h"
#include "platform/db/DataPacket.h"
#include "platform/db/ProviderProtocol.h"

namespace {

// A small application server: "pvdConSave" answers with the rows its last call was
// asked for, "Provider1" runs the SQL handed over by AS_DataRequest.
class TTestAppServer : public TAutoObject {
 public:
  // Both handlers take the provider name as argument 0, matching the order in which TClientDataSet
  // passes them. The SQL of a data request is argument 1 and is kept for a later GetRecords.
  TTestAppServer() {
    DefineMethod(std::string(kGetRecordsMethod), [this](std::vector<Variant>& args) { return GetRecords(args); });
    DefineMethod(std::string(kDataRequestMethod), [this](std::vector<Variant>& args) {
      requestedSql_ = args.at(1).AsString();
      return Variant(1);
    });
  }

 private:
  Variant GetRecords(std::vector<Variant>& args) {
    const std::string provider = args.at(0).AsString();
    std::string sql = args.at(1).AsString();
    // The stored SQL is used only when "Provider1" is asked without command text; command text
    // that is given wins. Any other provider name except "pvdConSave" throws.
    if (provider == "Provider1" && sql.empty()) sql = requestedSql_;
    else if (provider != "pvdConSave" && provider != "Provider1") throw EDatabaseError("Unknown provider " + provider);
    TDataPacketBuilder b;
    b.AddField("PROVIDER", ftString);
    b.AddField("SQL", ftString);
    b.AddField("PARAMS", ftInteger);
    b.AddField("CALL", ftInteger);
    // The parameters arrive as an array counted from 0, so a high bound of 0 means one parameter.
    // A value that is no array counts as none.
    const int params = args.at(2).IsArray() ? args.at(2).HighBound(1) + 1 : 0;
    b.AddRow({Variant(provider), Variant(sql), Variant(params), Variant(++calls_)});
    // The second row shows the first parameter, its name under PROVIDER and its value under SQL.
    // It repeats calls_ without raising it, as both rows belong to one call.
    if (params > 0) b.AddRow({args.at(2)[0][0], args.at(2)[0][1], Variant(params), Variant(calls_)});
    return b.Build();
  }
  std::string requestedSql_;
  int calls_ = 0;
};

enum class TMode { InProcess, Loopback };

// Gives each test a connection and a data set already set to "pvdConSave", but not yet opened.
// Both modes run the same test bodies, so a test must not depend on how the server is reached.
class ClientDataSetTest : public ::testing::TestWithParam<TMode> {
 protected:
  void SetUp() override {
    if (GetParam() == TMode::InProcess) {
      connection_->SetAppServer(Variant(DispatchPtr(std::make_shared<TTestAppServer>())));
    } else {
      // The server has to be running before its port is read, as the connection is pointed at that
      // port.
      server_.Start();
      connection_->SetAddress("localhost");  // "127.0.0.1" would mean in process
      connection_->SetPort(server_.Port());
      connection_->SetTimeouts(5000, 5000);
    }
    cds_->SetName("ClientDataSet1");
    cds_->SetRemoteServer(connection_);
    cds_->SetProviderName("pvdConSave");
  }
  std::string Field(const char* name) { return cds_->FieldByName(name)->AsString(); }

  // Members are destroyed in reverse order, so owner_ goes before server_ and takes the connection
  // and the data set with it while the server still exists. The two raw pointers below are owned
  // by owner_ and must not be deleted again. In process mode leaves this server unstarted.
  TAutomationServer server_{[] { return std::make_shared<TTestAppServer>(); }};
  TComponent owner_{nullptr};
  TSocketConnection* connection_ = new TSocketConnection(&owner_);
  TClientDataSet* cds_ = new TClientDataSet(&owner_);
};

TEST_P(ClientDataSetTest, OpenAsksTheProviderWithCommandTextAndParams) {
  cds_->SetCommandText("SELECT * FROM $$GENES");
  cds_->Params().CreateParam("CREATOR", Variant("DS"));
  cds_->Open();
  EXPECT_TRUE(connection_->Connected());
  // One row for the call itself and one more because a parameter was passed.
  ASSERT_EQ(cds_->RecordCount(), 2);
  EXPECT_EQ(Field("PROVIDER"), "pvdConSave");
  EXPECT_EQ(Field("SQL"), "SELECT * FROM $$GENES");
  EXPECT_EQ(Field("PARAMS"), "1");
  cds_->Next();
  EXPECT_EQ(Field("PROVIDER"), "CREATOR");
  EXPECT_EQ(Field("SQL"), "DS");
}

TEST_P(ClientDataSetTest, ReopeningFetchesTheRowsAgain) {
  cds_->Open();
  EXPECT_EQ(Field("CALL"), "1");
  cds_->Close();
  cds_->Open();
  // A count of 2 shows two things: the rows were fetched anew, and the same server object
  // answered, so closing the data set did not drop the connection.
  EXPECT_EQ(Field("CALL"), "2");
}

TEST_P(ClientDataSetTest, DataRequestHandsTheProviderItsSql) {
  cds_->SetProviderName("Provider1");
  cds_->DataRequest(Variant("SELECT TA001 FROM $$RMATA"));
  // Command text is empty here, so the server falls back on the SQL of the data request. This
  // works only because both calls reach the same object.
  cds_->Open();
  EXPECT_EQ(Field("SQL"), "SELECT TA001 FROM $$RMATA");
}

TEST_P(ClientDataSetTest, ProviderFailureReachesTheCallerAndLeavesTheDataSetClosed) {
  cds_->SetProviderName("pvdNone");
  try {
    cds_->Open();
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    // The server's exception arrives as an EOleException with the message unchanged and the
    // original class name in Source, in both modes.
    EXPECT_EQ(e.Message(), "Unknown provider pvdNone");
    EXPECT_EQ(e.Source, "EDatabaseError");
  }
  EXPECT_FALSE(cds_->Active());
  cds_->SetProviderName("pvdConSave");
  cds_->Open();  // the connection is still good
  // One row only, since no parameters are set.
  EXPECT_EQ(cds_->RecordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClientDataSetTest, ::testing::Values(TMode::InProcess, TMode::Loopback));

TEST(ClientDataSet, MissingProviderOrServerIsAClearError) {
  TComponent owner(nullptr);
  auto* cds = new TClientDataSet(&owner);
  cds->SetName("cds");
  // The first case lacks both provider and server and reports the provider, which is checked
  // first. The second has a provider name, so the check of the server is reached.
  const std::pair<const char*, const char*> cases[] = {{"", "cds: Missing data provider or data packet"},
                                                       {"Provider1", "cds: No remote server assigned"}};
  for (const auto& [provider, message] : cases) {
    cds->SetProviderName(provider);
    try {
      cds->Open();
      ADD_FAILURE() << "no exception for " << message;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), message);
    }
    // DataRequest passes the same checks as Open, although it does not need the data set to be
    // open.
    EXPECT_THROW(cds->DataRequest(Variant("x")), EDatabaseError);
  }
}

TEST(SocketConnection, ConnectsOnDemandAndReleasesOnClose) {
  // Atomic because the server calls the factory, which need not happen on the thread of the test.
  std::atomic<int> made{0};
  TAutomationServer server([&made] {
    ++made;
    return std::make_shared<TTestAppServer>();
  });
  server.Start();
  TSocketConnection connection(nullptr);
  connection.SetAddress("localhost");
  connection.SetPort(server.Port());
  EXPECT_FALSE(connection.Connected());
  Variant app = connection.AppServer();  // connects
  EXPECT_TRUE(connection.Connected());
  EXPECT_FALSE(connection.InProcess());
  EXPECT_EQ(OleCall(app, std::string(kDataRequestMethod), {"Provider1", "x"}).AsInteger(), 1);
  connection.SetConnected(false);
  EXPECT_FALSE(connection.Connected());
  connection.SetConnected(true);
  EXPECT_TRUE(connection.Connected());
  OleCall(connection.AppServer(), std::string(kDataRequestMethod), {"Provider1", "y"});
  // The first AppServer and SetConnected(true) each made a connection. The last AppServer call
  // found one open and reused it, so the count is 2 and not 3.
  EXPECT_EQ(made, 2);  // a new server object for each connection
}

TEST(SocketConnection, InProcessServerIsUsedWithoutTransport) {
  TSocketConnection connection(nullptr);
  connection.SetAddress("127.0.0.1");
  // With nobody listening, an attempt to open a transport would fail, so success shows that none
  // was opened.
  connection.SetPort(1);  // nobody listens there
  Variant app = Variant(DispatchPtr(std::make_shared<TTestAppServer>()));
  connection.SetAppServer(app);
  EXPECT_TRUE(connection.Connected());
  EXPECT_TRUE(connection.InProcess());
  EXPECT_TRUE(connection.AppServer() == app);
  connection.Close();
  EXPECT_FALSE(connection.Connected());
  // A class name as text is not accepted; SetAppServer wants the object itself.
  EXPECT_THROW(connection.SetAppServer(Variant("SlipHost.Class1")), EOleError);
}

// "127.0.0.1" means the server in process for every user of the connection: connecting
// creates the object ServerName names and opens no transport.
TEST(SocketConnection, LoopbackAddressCreatesTheServerInProcess) {
  int made = 0;
  RegisterOleClass("QxTest.AppServer", [&made] {
    ++made;
    return std::make_shared<TTestAppServer>();
  });
  TComponent owner(nullptr);
  auto* connection = new TSocketConnection(&owner);
  connection->SetAddress("127.0.0.1");
  connection->SetPort(1);  // nobody listens there
  connection->SetServerName("QxTest.AppServer");
  auto* cds = new TClientDataSet(&owner);
  cds->SetRemoteServer(connection);
  cds->SetProviderName("pvdConSave");
  cds->Open();  // connects on demand
  EXPECT_TRUE(connection->InProcess());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cds->FieldByName("PROVIDER")->AsString(), "pvdConSave");
  connection->Close();
  connection->SetConnected(true);
  EXPECT_TRUE(connection->InProcess());
  // Closing released the first object, so connecting again creates a second one.
  EXPECT_EQ(made, 2);

  connection->Close();
  connection->SetServerName("QxTest.Nobody");
  EXPECT_THROW(connection->Open(), EOleError);
  // A failed creation must leave no half-open state: neither connected nor marked as in process.
  EXPECT_FALSE(connection->Connected());
  EXPECT_FALSE(connection->InProcess());
  // The registered factory holds a reference to the local made, so it has to be removed before the
  // test returns.
  UnregisterOleClass("QxTest.AppServer");
}

TEST(SocketConnection, FailedConnectIsAnEOleError) {
  // Filled with the port of a probe server that is gone when the block ends, which gives a valid
  // port number with nobody behind it.
  std::uint16_t unused = 0;
  {
    TAutomationServer probe([] { return std::make_shared<TTestAppServer>(); });
    probe.Start();
    unused = probe.Port();
  }
  struct Case {
    const char* Address;
    int Port;
  };
  // An empty address, port 0, a port above the limit of 65535 and a port without a listener must
  // all fail with the same exception class.
  const Case cases[] = {{"", 211}, {"localhost", 0}, {"localhost", 70000}, {"localhost", unused}};
  for (const Case& c : cases) {
    TSocketConnection connection(nullptr);
    connection.SetAddress(c.Address);
    connection.SetPort(c.Port);
    connection.SetTimeouts(2000, 2000);
    EXPECT_THROW(connection.Open(), EOleError) << c.Address << ":" << c.Port;
    EXPECT_FALSE(connection.Connected());
  }
}

}  // namespace
