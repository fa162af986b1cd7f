// The send-out of the print-format form over the demo database: e-mail through the
// mail client to an SMTP sink of the test, fax through a fax server double, the send
// log rows, the counts of documents sent, cancel and the private folder of a send.
#include "report/layout/VRBaseFmtSend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/net/SmtpTestSink_testsupport.h"
#include "platform/text/Gb.h"
#include "report/layout/VREmailSubjectF.h"
#include "report/layout/VRLayout_testsupport.h"
#include "services/sqlite/SqliteDb.h"

// The test layout with pictures written as small files: page N becomes "page N"; a
// page may be made to fail, and a page may cancel the send after it is written.
class TfrmSendTest : public TfrmLayoutTest {
  QX_CLASS(TfrmSendTest, TfrmLayoutTest)
  using TfrmLayoutTest::TfrmLayoutTest;

  // A failing page returns before the suffix is added and leaves no file, whereas a cancelling
  // page is written in full and reports success.
  bool SavePageAsPicture(std::string& fileName, int kind, int page) override {
    if (page == FailingPage) return false;
    fileName += kind == 1 ? ".jpg" : ".gif";
    std::ofstream(fileName, std::ios::binary) << "page " << page;
    if (page == CancellingPage) Cancelled = true;
    return true;
  }
  // Pages count from 1, so 0 means that no page fails or cancels.
  int FailingPage = 0, CancellingPage = 0;
};

inline TClass TfrmSendTest::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmSendTest>{}, "TfrmSendTest");
  return &info;
}
inline void TfrmSendTest::Publish(TPublisher<TfrmSendTest>&) {}

namespace {

// A fax server whose jobs keep what they were given.
struct TFaxLog {
  bool Accept = true;
  std::string RefusedNumber;             // SendFax raises for it, as for a bad number or a full spool
  std::function<void()> WhileAddingFile;  // runs in each AddFaxFile
  // The lists grow at different steps: Addresses at each connect, Files at each page, and the
  // other three only for a fax that was accepted. Their sizes therefore differ when a receiver is
  // refused.
  std::vector<std::string> Addresses, Files, Numbers, Receivers, Users;
  int Disconnects = 0;
};

class TFaxJobDouble : public TAutoObject {
 public:
  // The handlers keep a reference to the log, so it must outlive the job; the fixture holds it as
  // a member.
  explicit TFaxJobDouble(TFaxLog& log) {
    DefineMethod("ConnectFaxServer", [&log](std::vector<Variant>& a) {
      // Noted before the answer is given, so a refused connection still shows which address was
      // tried.
      log.Addresses.push_back(VarToStr(Arg(a, 0)));
      return Variant(log.Accept);
    });
    DefineMethod("AddFaxFile", [&log](std::vector<Variant>& a) {
      // The file is read during the call, because the send removes its folder before the test can
      // look. An entry is the file name, a colon and the contents, such as a name ending in
      // "_1.jpg" followed by ":page 1".
      log.Files.push_back(ExtractFileName(VarToStr(Arg(a, 0))) + ":" + ReadFileBytes(VarToStr(Arg(a, 0))));
      if (log.WhileAddingFile) log.WhileAddingFile();
      return Variant();
    });
    DefineMethod("SendFax", [&log](std::vector<Variant>& a) {
      // Raised before anything is noted, so Numbers, Receivers and Users hold accepted faxes only
      // and stay in step with each other.
      if (VarToStr(Arg(a, 0)) == log.RefusedNumber) throw EOleError("the spool is full");
      log.Numbers.push_back(VarToStr(Arg(a, 0)));
      log.Receivers.push_back(VarToStr(Arg(a, 1)));
      log.Users.push_back(VarToStr(Arg(a, 2)));
      return Variant(true);
    });
    DefineMethod("DisconnectFaxServer", [&log](std::vector<Variant>&) {
      ++log.Disconnects;
      return Variant();
    });
  }
};

// Runs each send against the real database tables while the mail sink and the fax log stand at the
// far end. Tests arrange customers and documents first, then build the layout with SendLayout(),
// call SendOut(), and compare the log rows, the counts and what arrived.
class VRSendOutTest : public LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    // The form class is not unregistered in TearDown, so from the second test on it is already
    // known.
    if (GetClass("TfrmSendTest") == nullptr) RegisterClass(TfrmSendTest::StaticClass());
    tmp_ = work_ + "tmp/";
    std::filesystem::create_directories(tmp_);
    setenv("TMPDIR", tmp_.c_str(), 1);
    const std::string ini = work_ + "mail.ini";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // variable names it. TotalTimeout bounds the wait for the case in which the sink stalls.
    std::ofstream(ini) << "[SMTP]\nUrl=" << sink_.Url() << "\nStartTls=N\nSender=erp@demo.example\nTotalTimeout=3\n";
    setenv(kMailConfigVariable, ini.c_str(), 1);
    // SendFax exists on two levels: on the server it hands out a new job, and on the job it sends
    // the fax. Every job writes to the same fax_.
    RegisterOleClass("RIDIDI.APP", [this]() -> DispatchPtr {
      struct TServer : TAutoObject {
        explicit TServer(TFaxLog& log) {
          DefineMethod("SendFax", [&log](std::vector<Variant>&) {
            return Variant(DispatchPtr(std::make_shared<TFaxJobDouble>(log)));
          });
        }
      };
      return std::make_shared<TServer>(fax_);
    });
    // Three documents: the first two of one customer, the third of another.
    keys_ = Column("SELECT TA001||'-'||TA002 AS K FROM $$RMATA ORDER BY TA001,TA002", "K");
    Customer("QA1", "a@customer.example", "0211");
    Customer("QA2", "b@customer.example", "0222");
    // No document belongs to QA3 at first; tests that need a third receiver assign one.
    Customer("QA3", "c@customer.example", "0233");
    Assign({"QA1", "QA1", "QA2"});
  }
  void TearDown() override {
    UnregisterOleClass("RIDIDI.APP");
    unsetenv(kMailConfigVariable);
    unsetenv("TMPDIR");
    LayoutFixture::TearDown();
  }

  void Customer(const std::string& id, const std::string& mail, const std::string& fax) {
    // Deleting first makes the call repeatable, which the failure cases use to restore an address
    // that SetMail changed.
    Query("DELETE FROM $$COPMA WHERE MA001=" + QuotedStr(id));
    Query("INSERT INTO $$COPMA (MA001,MA002,MA007,MA009) VALUES (" + QuotedStr(id) + "," + QuotedStr(id) + "," +
          QuotedStr(fax) + "," + QuotedStr(mail) + ")");
  }
  void SetMail(const std::string& id, const std::string& mail) {
    // The address is quoted and may hold any characters, even a line break; `id` is put in as it
    // stands and must hold no quote.
    Query("UPDATE $$COPMA SET MA009=" + QuotedStr(mail) + " WHERE MA001='" + id + "'");
  }
  // The customer of each document, in document order.
  void Assign(const std::vector<std::string>& customers) {
    // Stops at the shorter of the two lists, so documents beyond the given customers keep theirs.
    // The names are put in as they stand; the test with a quote in the key writes its own
    // statement with the quote doubled.
    for (std::size_t i = 0; i < keys_.size() && i < customers.size(); ++i)
      Query("UPDATE $$RMATA SET TA004='" + customers[i] + "' WHERE TA001||'-'||TA002='" + keys_[i] + "'");
  }

  TfrmSendTest* SendLayout(int sendMode, const char* addressField) {
    // This method hides the template of the same name in the base class, so the call has to name
    // the base class.
    return LayoutFixture::SendLayout<TfrmSendTest>(sendMode, addressField);
  }

  std::vector<std::string> LogRows() {
    return Column("SELECT TA001||'|'||TA002||'|'||TA003||'|'||TA004 AS R FROM $$ADMTA ORDER BY rowid", "R");
  }
  std::vector<std::string> SentCounts() {
    return Column("SELECT TA040||'/'||TA019 AS C FROM $$RMATA ORDER BY TA001,TA002", "C");
  }
  // "sent/printed" counts each raised by one.
  static std::vector<std::string> EachRaised(const std::vector<std::string>& counts) {
    std::vector<std::string> raised;
    // std::stoi stops at the slash, so the whole string yields the first number and the part after
    // the slash the second: "3/12" becomes "4/13".
    for (const std::string& c : counts)
      raised.push_back(std::to_string(std::stoi(c) + 1) + "/" + std::to_string(std::stoi(c.substr(c.find('/') + 1)) + 1));
    return raised;
  }
  // Folders count too, so a send that deletes its pictures but keeps its folder fails the check.
  bool TempIsEmpty() const { return std::filesystem::is_empty(tmp_); }
  // Builds the form that LogRows() reads back: report, receiver key, Y or N, and message.
  static std::string Row(const std::string& key, const char* flag, const char* message) {
    return "QXTR17|" + key + "|" + flag + "|" + message;
  }

  TSmtpTestSink sink_;
  TFaxLog fax_;
  std::string tmp_;
  std::vector<std::string> keys_;
};

// The subject dialog answered with OK and `subject`.
void AnswerSubject(const std::string& subject) {
  // The responder runs later, when the dialog opens, so it keeps its own copy of the subject.
  // Forms of other types are left without an answer.
  SetModalResponder([subject](TCustomForm& form) {
    if (auto* dialog = dynamic_cast<TfrmEmailSubject*>(&form)) {
      dialog->edtSubject->SetText(subject);
      dialog->BitBtn1->Click();
      dialog->SetModalResult(mrOk);
    }
  });
}

TEST_F(VRSendOutTest, DocumentsOfOneCustomerGoAsOneMailWithTheirPagesInOrder) {
  // Taken from the data rather than assumed, so the test does not depend on the counts the demo
  // database starts with.
  const std::vector<std::string> before = SentCounts();
  TfrmSendTest* layout = SendLayout(1, "MA009");
  AnswerSubject("报价单"_gb);
  // The first argument is the way, 1 for e-mail and 2 for fax; the second reaches
  // SavePageAsPicture as `kind`, so 2 gives .gif attachments here and the fax tests with 1 get
  // .jpg.
  ASSERT_TRUE(layout->SendOut(1, 2, ""));

  const auto mails = sink_.Mails();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].To, std::vector<std::string>{"a@customer.example"});
  EXPECT_EQ(mails[1].To, std::vector<std::string>{"b@customer.example"});
  const TSinkMessage first = TSinkMessage::Read(mails[0].Data);
  ASSERT_EQ(first.Parts.size(), 2u);
  EXPECT_EQ(first.Parts[0].Bytes, "page 1");
  EXPECT_EQ(first.Parts[1].Bytes, "page 2");
  // Only the last six characters are compared, since the rest of the name is up to the send. They
  // carry the page number, which ties the attachment to its page.
  EXPECT_EQ(first.FileNames()[0].substr(first.FileNames()[0].size() - 6), "_1.gif");
  // The subject is given as a _gb literal and must be converted for the header. Its three
  // characters take three UTF-8 bytes each, and nine bytes make twelve base64 letters without
  // padding.
  EXPECT_EQ(first.Header("Subject"), "=?UTF-8?B?5oql5Lu35Y2V?=") << "the subject as UTF-8";
  // With at(), a mail without attachments raises an exception instead of reading past the end.
  EXPECT_EQ(TSinkMessage::Read(mails[1].Data).Parts.at(0).Bytes, "page 3");

  EXPECT_EQ(LogRows(), (std::vector<std::string>{Row("QA1", "Y", "Send e-Mail Complete !"),
                                                 Row("QA2", "Y", "Send e-Mail Complete !")}));
  // The counts go by document, not by mail: QA1 gets one mail for two documents and both are
  // raised. The comparison covers the whole table, so no document may lie outside the send.
  EXPECT_EQ(SentCounts(), EachRaised(before)) << "each document's sent and print count once";
  EXPECT_FALSE(layout->SendFailed);
  EXPECT_TRUE(TempIsEmpty()) << "the send's folder is gone";
  ASSERT_GE(dialogs_.Count(), 1);
  // Counts receivers, not the three pages.
  EXPECT_NE(dialogs_.Last().Text.find("Sent: 2"), std::string::npos) << dialogs_.Last().Text;
  layout->Free();
}

TEST_F(VRSendOutTest, AReceiverThatFailsGetsItsRowWhileTheOthersAreSentAndCounted) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  };
  // QA1 is made to fail in a different way each time. A missing address has a message of its own,
  // while every failure found later, from a malformed address to a silent server, ends in the same
  // one.
  const Case cases[] = {
      {"no address", [this] { SetMail("QA1", ""); }, "Not assign e-Mail address!"},
      {"refused at RCPT", [this] { sink_.RefuseReceiver("a@customer.example"); }, "Send e-Mail error!"},
      {"refused at DATA", [this] { sink_.RefuseDataFor("a@customer.example"); }, "Send e-Mail error!"},
      {"silent server", [this] { sink_.StallAt("a@customer.example"); }, "Send e-Mail error!"},
      {"CR LF in the address", [this] { SetMail("QA1", "a@customer.example\r\nRCPT TO:<x@y.example>"); },
       "Send e-Mail error!"},
      {"no at sign", [this] { SetMail("QA1", "customer"); }, "Send e-Mail error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Query("DELETE FROM $$ADMTA");
    // Order matters here: the address is restored and the sink reset before arrange() runs, since
    // either step done afterwards would undo the failure the case sets up.
    Customer("QA1", "a@customer.example", "0211");
    registeredDocs_.clear();
    // The failing receiver stands in the middle, so the row of QA3 proves that the send goes on
    // after a failure.
    Assign({"QA2", "QA1", "QA3"});
    sink_.Reset();
    c.arrange();
    const std::vector<std::string> before = SentCounts();
    TfrmSendTest* layout = SendLayout(1, "MA009");
    ASSERT_TRUE(layout->SendOut(1, 2, ""));
    EXPECT_EQ(LogRows(), (std::vector<std::string>{Row("QA2", "Y", "Send e-Mail Complete !"),
                                                   Row("QA1", "N", c.message),
                                                   Row("QA3", "Y", "Send e-Mail Complete !")}));
    const std::vector<std::string> after = SentCounts();
    // The index is the document's place in key order, matching Assign: 0 is QA2, 1 is QA1 and 2 is
    // QA3.
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]) << "the failed receiver's document is not counted";
    EXPECT_NE(after[2], before[2]);
    EXPECT_TRUE(layout->SendFailed);
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_NE(dialogs_.Last().Text.find("Failed: 1 (QA1)"), std::string::npos) << dialogs_.Last().Text;
    layout->Free();
  }
}

TEST_F(VRSendOutTest, ADocumentOnTwoPagesSendsBothAndCountsOnce) {
  const std::vector<std::string> before = SentCounts();
  TfrmSendTest* layout = SendLayout(1, "MA009");
  // Copied before the member is replaced. A wrapper that called DuringGroup itself would call
  // itself without end.
  auto firstPage = layout->DuringGroup;
  layout->DuringGroup = [firstPage](TfrmLayoutTest& l) {
    // The document's own page, which carries the condition, is registered first. The added page
    // gets a number past the page count, so it is a further entry of the same receiver.
    firstPage(l);
    // A later page of the same document: no condition of its own.
    l.AddReceiverPage("$$RMATA", "TA040", l.PageCount + 100, "", "", l.ClientDataSet1->FieldByName("TA004")->AsString(), "");
  };
  ASSERT_TRUE(layout->SendOut(1, 2, ""));
  ASSERT_EQ(sink_.Mails().size(), 2u);
  // Two documents of QA1 with two pages each make four attachments in one mail.
  EXPECT_EQ(TSinkMessage::Read(sink_.Mails()[0].Data).Parts.size(), 4u);
  // An entry without a condition names no document to count, so the second page does not raise the
  // counts again.
  EXPECT_EQ(SentCounts(), EachRaised(before));
  layout->Free();
}

TEST_F(VRSendOutTest, WithoutMailSettingsOneRowTellsThatNoMailClientCouldBeMade) {
  unsetenv(kMailConfigVariable);
  const std::vector<std::string> before = SentCounts();
  TfrmSendTest* layout = SendLayout(1, "MA009");
  ASSERT_TRUE(layout->SendOut(1, 2, ""));
  // The row is filed under the fixed key "Email" and not under a receiver, so two waiting
  // receivers still leave a single row.
  EXPECT_EQ(LogRows(), std::vector<std::string>{Row("Email", "N", "Create Outlook error!")});
  EXPECT_EQ(SentCounts(), before);
  EXPECT_TRUE(sink_.Mails().empty());
  EXPECT_TRUE(TempIsEmpty());
  layout->Free();
}

TEST_F(VRSendOutTest, AKeyWithAQuoteIsStoredUnchanged) {
  // All documents move to one customer, so one mail with three attachments is expected. The
  // doubled quote is SQL for a single one, and the log must show the key with just that one.
  Query("UPDATE $$RMATA SET TA004='O''NEIL'");
  Customer("O'NEIL", "o'neil@customer.example", "");
  TfrmSendTest* layout = SendLayout(1, "MA009");
  ASSERT_TRUE(layout->SendOut(1, 2, ""));
  EXPECT_EQ(LogRows(), std::vector<std::string>{Row("O'NEIL", "Y", "Send e-Mail Complete !")});
  ASSERT_EQ(sink_.Mails().size(), 1u);
  EXPECT_EQ(TSinkMessage::Read(sink_.Mails()[0].Data).Parts.size(), 3u);
  EXPECT_EQ(TSinkMessage::Read(sink_.Mails()[0].Data).Header("Subject"), "") << "no subject given: sent without";
  layout->Free();
}

TEST_F(VRSendOutTest, ARowThatCannotBeInsertedGoesToTheAlertLog) {
  // Dropped in the database file before the layout is made, so each insert of a log row fails
  // while the mails themselves are unaffected.
  TSqliteDb(inst_.DatabaseFile).ExecScript("DROP TABLE ADMTA");
  TfrmSendTest* layout = SendLayout(1, "MA009");
  ASSERT_TRUE(layout->SendOut(1, 2, ""));
  EXPECT_EQ(sink_.Mails().size(), 2u) << "the mails go out all the same";
  std::string log;
  // Only the start of the file name is fixed, so the text of every matching file is joined; rfind
  // with position 0 tests whether the name begins with the prefix.
  for (const auto& entry : std::filesystem::directory_iterator(inst_.ClientPath + "Log"))
    if (entry.path().filename().string().rfind("Alert_VRBASE_", 0) == 0) log += ReadText(entry.path().string());
  EXPECT_NE(log.find("WriteSendLog"), std::string::npos) << log;
  EXPECT_NE(log.find("QA2|Send e-Mail Complete !"), std::string::npos) << log;
  layout->Free();
}

TEST_F(VRSendOutTest, NothingRegisteredSendsNothingAndWritesNoRow) {
  // Mode 0 is neither e-mail nor fax, so no page is registered and both ways return false before
  // any server is contacted.
  TfrmSendTest* layout = SendLayout(0, "MA009");
  EXPECT_FALSE(layout->SendOut(1, 2, ""));
  EXPECT_FALSE(layout->SendOut(2, 1, "Local(127.0.0.1)"));
  EXPECT_TRUE(LogRows().empty());
  EXPECT_TRUE(sink_.Mails().empty());
  EXPECT_TRUE(fax_.Addresses.empty());
  layout->Free();
}

TEST_F(VRSendOutTest, ACancelEndsTheSendWithoutARowAndLeavesNoFile) {
  for (int way : {1, 2}) {
    SCOPED_TRACE(way == 1 ? "e-mail" : "fax");
    Query("DELETE FROM $$ADMTA");
    registeredDocs_.clear();
    const std::vector<std::string> before = SentCounts();
    TfrmSendTest* layout = SendLayout(way, way == 1 ? "MA009" : "MA007");
    // Page 2 is the second page of QA1, so one picture is already on disk when the cancel comes
    // and has to be removed as well.
    layout->CancellingPage = 2;
    ASSERT_TRUE(layout->SendOut(way, 2, "Local(127.0.0.1)"));
    EXPECT_TRUE(LogRows().empty());
    EXPECT_TRUE(sink_.Mails().empty());
    EXPECT_TRUE(fax_.Numbers.empty()) << "no fax sent";
    EXPECT_EQ(SentCounts(), before);
    EXPECT_TRUE(TempIsEmpty());
    // QA1 is listed too, although its pictures were written, because nothing was delivered to it.
    EXPECT_NE(dialogs_.Last().Text.find("Not sent: 2 (QA1, QA2)"), std::string::npos) << dialogs_.Last().Text;
    layout->Free();
  }
}

TEST_F(VRSendOutTest, APageThatCannotBeWrittenStopsTheSend) {
  TfrmSendTest* layout = SendLayout(1, "MA009");
  layout->FailingPage = 1;
  ASSERT_TRUE(layout->SendOut(1, 2, ""));
  // Unlike a failed delivery, a page that cannot be written ends the whole send: QA2 gets neither
  // a mail nor a row.
  EXPECT_EQ(LogRows(), std::vector<std::string>{Row("QA1", "N", "Generate attach file error!")});
  EXPECT_TRUE(sink_.Mails().empty());
  EXPECT_TRUE(TempIsEmpty());
  layout->Free();
}

TEST_F(VRSendOutTest, FaxesGoToTheFaxServerOneJobPerReceiver) {
  const std::vector<std::string> before = SentCounts();
  TfrmSendTest* layout = SendLayout(2, "MA007");
  ASSERT_TRUE(layout->SendOut(2, 1, "Local(127.0.0.1)"));
  EXPECT_EQ(fax_.Addresses, (std::vector<std::string>{"", ""})) << "127.0.0.1 is the local server";
  EXPECT_EQ(fax_.Numbers, (std::vector<std::string>{"0211", "0222"}));
  EXPECT_EQ(fax_.Receivers, (std::vector<std::string>{"QA1", "QA2"}));
  EXPECT_EQ(fax_.Users, (std::vector<std::string>{"DS", "DS"}));
  ASSERT_EQ(fax_.Files.size(), 3u);
  // Thirteen characters cover "_1.jpg", the colon and "page 1", so name and contents are checked
  // together.
  EXPECT_EQ(fax_.Files[0].substr(fax_.Files[0].size() - 13), "_1.jpg:page 1");
  EXPECT_EQ(fax_.Files[2].substr(fax_.Files[2].size() - 13), "_3.jpg:page 3");
  EXPECT_EQ(fax_.Disconnects, 2);
  EXPECT_EQ(LogRows(), (std::vector<std::string>{Row("QA1", "Y", "Send Fax Complete !"),
                                                 Row("QA2", "Y", "Send Fax Complete !")}));
  EXPECT_NE(SentCounts(), before);
  EXPECT_EQ(layout->Dpi, 96);
  EXPECT_TRUE(TempIsEmpty());
  layout->Free();
}

TEST_F(VRSendOutTest, ARefusedFaxConnectionIsAFailedReceiver) {
  fax_.Accept = false;
  const std::vector<std::string> before = SentCounts();
  TfrmSendTest* layout = SendLayout(2, "MA007");
  ASSERT_TRUE(layout->SendOut(2, 1, "Remote(10.0.0.9)"));
  EXPECT_EQ(fax_.Addresses, (std::vector<std::string>{"10.0.0.9", "10.0.0.9"}));
  EXPECT_TRUE(fax_.Numbers.empty());
  EXPECT_EQ(LogRows(),
            (std::vector<std::string>{Row("QA1", "N", "Send Fax error!"), Row("QA2", "N", "Send Fax error!")}));
  EXPECT_EQ(SentCounts(), before);
  EXPECT_TRUE(TempIsEmpty());
  layout->Free();
}

TEST_F(VRSendOutTest, AFaxTheServerRefusesFailsItsReceiverAlone) {
  Assign({"QA1", "QA2", "QA3"});
  // The number of QA2, the middle receiver, so QA3 shows that the next job still goes out.
  fax_.RefusedNumber = "0222";
  TfrmSendTest* layout = SendLayout(2, "MA007");
  ASSERT_TRUE(layout->SendOut(2, 1, "Local(127.0.0.1)"));
  EXPECT_EQ(fax_.Numbers, (std::vector<std::string>{"0211", "0233"}));
  EXPECT_EQ(LogRows(), (std::vector<std::string>{Row("QA1", "Y", "Send Fax Complete !"), Row("QA2", "N", "Send Fax error!"),
                                                 Row("QA3", "Y", "Send Fax Complete !")}));
  // The refusal arrives as an exception from SendFax, and the job of QA2 must be disconnected all
  // the same.
  EXPECT_EQ(fax_.Disconnects, 3) << "every connected job is disconnected";
  EXPECT_TRUE(layout->SendFailed);
  EXPECT_TRUE(TempIsEmpty());
  layout->Free();
}

TEST_F(VRSendOutTest, ACancelWhileFaxingDisconnectsTheJobAndSendsNothingMore) {
  TfrmSendTest* layout = SendLayout(2, "MA007");
  // Runs inside the first AddFaxFile, after that file was noted. QA1 has two pages, so a single
  // entry in Files shows that the second was not handed over.
  fax_.WhileAddingFile = [layout] { layout->CancelConversion(); };
  ASSERT_TRUE(layout->SendOut(2, 1, "Local(127.0.0.1)"));
  EXPECT_EQ(fax_.Files.size(), 1u) << "the file loop ends";
  EXPECT_TRUE(fax_.Numbers.empty());
  // One connect and one disconnect: the open job of QA1 is closed, and no job is begun for QA2.
  EXPECT_EQ(fax_.Disconnects, 1);
  EXPECT_TRUE(LogRows().empty());
  EXPECT_TRUE(TempIsEmpty());
  EXPECT_EQ(layout->Dpi, 96);
  layout->Free();
}

TEST(SendRegistry, KeysMatchExactlyAndClearEmptiesLinesAndRecords) {
  TSendRegistry registry;
  registry.AddPage("c001", "a@x.example", "", {1, "$$RMATA", "TA040", "A"});
  registry.AddPage("C001", "b@x.example", "", {2, "$$RMATA", "TA040", "B"});
  registry.AddPage("c001", "a@x.example", "", {3, "$$RMATA", "TA040", ""});
  ASSERT_EQ(registry.Count(), 2);
  // The line of c001 grows although C001 was added in between. The fax number is empty, hence the
  // two bars in a row, and the empty condition of page 3 still gets its semicolon, hence the two
  // at the end.
  EXPECT_EQ(registry.Strings(0), "c001=a@x.example||1,$$RMATA;TA040;A;3,$$RMATA;TA040;;");
  EXPECT_EQ(registry.Strings(1), "C001=b@x.example||2,$$RMATA;TA040;B;");
  ASSERT_EQ(registry.Receivers().size(), 2u);
  EXPECT_EQ(registry.Receivers()[0].Entries.size(), 2u);
  // Key and condition hold the very separators the lines are written with, which would break a
  // reading from the text but cannot affect the record.
  registry.AddPage("k|1;x", "m@x.example", "", {4, "$$RMATA", "TA040", "TA002='a;b,c'"});
  EXPECT_EQ(registry.Receivers()[2].Entries[0].Condition, "TA002='a;b,c'") << "kept whole, never re-parsed";
  registry.Clear();
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_TRUE(registry.Receivers().empty());
}

}  // namespace
