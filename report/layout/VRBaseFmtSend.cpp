// The send-out of TfrmVRBaseFmt: each receiver's pages written as pictures and sent as
// one e-mail through the mail client or one fax through the fax server, a row of the
// send log per receiver, and the documents' counts raised once their receiver's mail
// was accepted or fax queued.
#include "report/layout/VRBaseFmtSend.h"

#include <unistd.h>

#include <algorithm>

#include "foundation/LibStrs.h"
#include "platform/automation/Automation.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "report/layout/VRBaseFmtF.h"
#include "report/layout/VRConvPicF.h"
#include "report/layout/VREmailSubjectF.h"
#include "report/layout/VRSendOutF.h"
#include "report/options/BaseGene.h"

QX_PUBLISHED(TSendRegistry) {}

// ---- the registry ---------------------------------------------------------------------

std::string TSendRegistry::EntryText(const TSendEntry& entry) {
  // Page 3 with table T, column C and condition X=1 becomes "3,T;C;X=1;". The closing semicolon
  // lets entries follow each other without a further separator.
  return IntToStr(entry.Page) + "," + entry.Table + ";" + entry.CountColumn + ";" + entry.Condition + ";";
}

// Keeps each page twice: as an entry in receivers_, which the sending code reads, and as text in
// the string list. Pages with the same key are gathered under one receiver, whose e-mail and fax
// number are those of the first call; later ones for that key are not used.
void TSendRegistry::AddPage(const std::string& key, const std::string& email, const std::string& faxNumber,
                            const TSendEntry& entry) {
  for (TSendReceiver& receiver : receivers_) {
    if (receiver.Key != key) continue;
    receiver.Entries.push_back(entry);
    // Line is the index the text got when the receiver was added. If the list has become shorter
    // than that, only the text is skipped, and the entry above still counts.
    if (receiver.Line < Count()) SetStrings(receiver.Line, Strings(receiver.Line) + EntryText(entry));
    return;
  }
  const int line = Add(key + "=" + email + "|" + faxNumber + "|" + EntryText(entry));
  receivers_.push_back(TSendReceiver{key, email, faxNumber, {entry}, line});
}

// Both forms must be emptied together, or the Line of an old receiver would point into a new list.
void TSendRegistry::Clear() {
  receivers_.clear();
  TStringList::Clear();
}

namespace {

constexpr const char* kAlertLog = "VRBASE";
constexpr const char* kMailClient = "Outlook.Application";
constexpr const char* kFaxServer = "RIDIDI.APP";
constexpr int kInbox = 6;

// Every address of a To text: ";" or "," separate several; none may hold a control
// character and each must have an "@".
bool UsableAddresses(const std::string& text) {
  // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and count as
  // control characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  // Stays false for a text of separators and blanks only, such as "; ;". Empty parts between
  // addresses are passed over.
  bool any = false;
  std::string rest = text;
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of(";,");
    const std::string one = Trim(rest.substr(0, cut));
    rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
    if (one.empty()) continue;
    if (one.find('@') == std::string::npos) return false;
    any = true;
  }
  return any;
}

std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
  return text;
}

}  // namespace

// What became of the receivers of one send.
struct TfrmVRBaseFmt::TSendTally {
  std::vector<std::string> Sent, Failed, Left;
  bool Stop = false;  // no further receiver is processed
};

// ---- SendOut --------------------------------------------------------------------------

bool TfrmVRBaseFmt::SendOut(int way, int kind, const std::string& faxServer) {
  // Generates the report if no finished one is there, then sends by e-mail for way 1 and by fax
  // for way 2. True means that the send was carried out, not that each receiver was reached:
  // failures show in SendFailed, the send log and the closing message. The held counts are dropped
  // on each way out, so none can reach a later send.
  SendFailed = false;
  RunMode = 2;
  TQRPrinter* printer = QuickRep1->QRPrinter();
  heldCounts_.clear();
  if (printer == nullptr || printer->Status() != mpFinished) {
    // The counts the layouts ask for while generating wait for their receiver's send.
    if (!PrepareHoldingCounts()) {
      heldCounts_.clear();
      return false;
    }
    // Read again because the pointer may have been null before the report was generated.
    printer = QuickRep1->QRPrinter();
  }
  if (printer == nullptr || printer->Status() != mpFinished || SendRegistry->Receivers().empty()) {
    heldCounts_.clear();
    return false;
  }
  try {
    if (way == 1) {
      SendByEmail(kind);
    } else if (way == 2) {
      // The address is what stands in the brackets: "Main (host)" gives "host". Without an opening
      // bracket it is empty, and without a closing one it runs to the end of the text.
      const std::size_t open = faxServer.find('('), close = faxServer.find(')', open);
      const std::string address =
          open == std::string::npos ? "" : faxServer.substr(open + 1, close == std::string::npos ? close : close - open - 1);
      SendByFax(kind, address);
    }
  } catch (...) {
    heldCounts_.clear();
    throw;
  }
  heldCounts_.clear();
  return way == 1 || way == 2;
}

// ---- files and rows -------------------------------------------------------------------

void TfrmVRBaseFmt::MakeTempFileBase(std::string& base) {
  // The folder is made once and kept in sendFolder_ until the guard of the running send resets it.
  // If the system's temporary folder cannot be used, one below RootDir is tried.
  if (!sendFolder_) {
    try {
      sendFolder_ = std::make_unique<TPrivateFolder>(TempFolder(), "qxsend");
    } catch (const EInOutError&) {
      const std::string folder = IncludeTrailingPathDelimiter(RootDir) + "C_DATA\\C_TEMP\\";
      try {
        if (!ForceDirectories(folder)) throw EInOutError(folder, 0);
        sendFolder_ = std::make_unique<TPrivateFolder>(ToLocalPath(folder), "qxsend");
      } catch (const EInOutError&) {
        // Both senders call this outside their own try blocks, so the exception passes through
        // SendOut, which drops the held counts and throws it on.
        throw Exception("Can not create directory :" + folder);
      }
    }
  }
  // Callers add the page number to the base, and SavePageAsPicture adds the extension after that.
  base = sendFolder_->Path() + ProgramId + "_" + FormatDateTime("yyyymmddhhnnss", Now()) + "_";
}

void TfrmVRBaseFmt::WriteSendLog(const std::string& text, bool failed) {
  // The text has the form "key|message", so a key must not hold a "|" itself.
  const std::string key = GetToken(text, "|", 1), message = GetToken(text, "|", 2);
  TfrmBaseGene* options = OptionForm();
  const std::string today = FormatDateByType(1, "", Now());
  // The eleven values stand in the order of the column list below; a column added in one place
  // needs its value in the other.
  const std::vector<std::string> values = {options ? options->CompanyId : CompanyId,
                                           options ? options->UserId : UserId,
                                           options ? options->UserGroup : "",
                                           today,
                                           "1",
                                           ProgramId,
                                           key,
                                           failed ? "N" : "Y",
                                           message,
                                           FormatDateTime("hh:nn:ss", Now()),
                                           today};
  std::string sql = std::string(TablePrefixMark) +
                    "ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,TA005,TA006) VALUES (";
  // QuotedStr doubles the quotes inside a value, so an apostrophe in a key does not end the
  // literal.
  for (std::size_t i = 0; i < values.size(); ++i) sql += (i ? "," : "") + QuotedStr(values[i]);
  sql = "INSERT INTO " + sql + ")";
  try {
    RunFreeSQL(sql);
  } catch (const Exception& e) {
    // A row that cannot be stored is only logged. By then the mail or fax may already be out, and
    // the other receivers still have their turn.
    WriteAlertLog(kAlertLog, "WriteSendLog: " + e.Message() + ": " + text, "D");
  }
}

void TfrmVRBaseFmt::DeleteFiles(TStringList* files) {
  // The result of unlink is not looked at, so a file that is already gone does no harm. Clearing
  // the list makes a second call do nothing.
  for (int i = 0; i < files->Count(); ++i) ::unlink(ToLocalPath(files->Strings(i)).c_str());
  files->Clear();
}

// Gives all pictures or none: true leaves one name for each entry in `files`, while a failed page,
// a cancel or an exception deletes the pictures listed so far and empties the list.
bool TfrmVRBaseFmt::BuildReceiverAttachments(const std::vector<TSendEntry>& entries, const std::string& base, int kind,
                                             TStringList* files) {
  files->Clear();
  const bool wasEnabled = Enabled();
  SetEnabled(false);
  // Cleared for each receiver, because WriteReceiverPages reads it afterwards to tell a cancel
  // from a page that could not be written.
  Cancelled = false;
  const int pages = static_cast<int>(entries.size());
  ConvPicDialog = CreateForm<TfrmVRConvPic>(this);
  auto release = [&] {
    ConvPicDialog->Free();
    ConvPicDialog = nullptr;
    SetEnabled(wasEnabled);
  };
  bool result = true;
  try {
    ConvPicDialog->ProgressBar->SetMin(1);
    // Without entries the maximum would be 0, below the minimum of 1.
    ConvPicDialog->ProgressBar->SetMax(std::max(pages, 1));
    ConvPicDialog->ConvertLanguage();
    ConvPicDialog->Show();
    for (int i = 0; i < pages && result; ++i) {
      ConvPicDialog->ProgressBar->SetPosition(i + 1);
      ConvPicDialog->lblState->SetCaption(IntToStr(i + 1) + "/" + IntToStr(pages));
      // Built anew for each page since SavePageAsPicture extends it. The name added to `files` is
      // thus the one with the extension.
      std::string name = base + IntToStr(entries[i].Page);
      if (!SavePageAsPicture(name, kind, entries[i].Page)) {
        result = false;
        break;
      }
      files->Add(name);
      Application->ProcessMessages();
      // This also holds after the last page: a cancel there discards the receiver's pictures
      // although all were written.
      if (Cancelled) result = false;
    }
  } catch (...) {
    release();
    DeleteFiles(files);
    throw;
  }
  release();
  if (!result) DeleteFiles(files);
  return result;
}

// The receiver's documents were sent: the counts of their first pages rise, and so do
// the requests the layouts held while generating for this send, matched by condition.
void TfrmVRBaseFmt::RaiseSentCounts(const TSendReceiver& receiver) {
  std::vector<std::string> conditions;
  try {
    for (const TSendEntry& entry : receiver.Entries) {
      // An entry without a condition raises nothing and releases no held request.
      if (Trim(entry.Condition).empty()) continue;
      conditions.push_back(entry.Condition);
      if (!Trim(entry.Table).empty() && !Trim(entry.CountColumn).empty())
        UpdatePrintCount(Variant::Of({entry.Table, entry.CountColumn, entry.Condition}));
    }
    for (auto held = heldCounts_.begin(); held != heldCounts_.end();) {
      // A held request is an array whose third element, index 2, is the condition; the bound is
      // tested before that element is read.
      const bool ours = held->IsArray() && held->HighBound(1) >= 2 &&
                        std::find(conditions.begin(), conditions.end(), VarToStr((*held)[2])) != conditions.end();
      if (!ours) {
        ++held;
        continue;
      }
      const Variant params = *held;
      // The request is copied and taken out before it is sent. Should SendPrintCount throw, the
      // same request is not tried again for a later receiver.
      held = heldCounts_.erase(held);
      SendPrintCount(params);
    }
  } catch (const Exception& e) {
    // The receiver has its mail or fax; the count is what failed.
    WriteAlertLog(kAlertLog, "UpdatePrintCount: " + receiver.Key + ": " + e.Message(), "D");
  }
}

// Messages start with "|", so that key + message is already the text WriteSendLog splits.
void TfrmVRBaseFmt::FailReceiver(const std::string& key, const char* message, TSendTally& tally) {
  SendFailed = true;
  tally.Failed.push_back(key);
  WriteSendLog(key + message, true);
}

// Called only after the mail's Send has returned or the fax job was accepted, since the counts
// must not rise for documents that did not go out.
void TfrmVRBaseFmt::CompleteReceiver(const TSendReceiver& receiver, const char* message, TSendTally& tally) {
  RaiseSentCounts(receiver);
  tally.Sent.push_back(receiver.Key);
  WriteSendLog(receiver.Key + message, false);
}

// The receiver's pictures; false when the send ends here: a page that could not be
// written (logged) or a cancel (no row).
bool TfrmVRBaseFmt::WriteReceiverPages(const TSendReceiver& receiver, const std::string& base, int kind,
                                       TStringList* files, TSendTally& tally) {
  if (BuildReceiverAttachments(receiver.Entries, base, kind, files)) return true;
  // A page that cannot be written ends the whole send, unlike a missing address, which fails only
  // its own receiver.
  tally.Stop = true;
  if (Cancelled)
    tally.Left.push_back(receiver.Key);
  else
    FailReceiver(receiver.Key, "|Generate attach file error!", tally);
  return false;
}

// ---- e-mail ---------------------------------------------------------------------------

std::string TfrmVRBaseFmt::AskSubject() {
  if (SubjectDialog == nullptr) SubjectDialog = CreateForm<TfrmEmailSubject>(this);
  std::string subject;
  try {
    TfrmBaseGene* options = OptionForm();
    SubjectDialog->SetSubject(ConvertText("Vimbe-ERP " + (options ? options->ProgramName : std::string())));
    // If the dialog is closed in another way than OK, the subject stays empty and SendByEmail goes
    // on with it.
    if (SubjectDialog->ShowModal() == mrOk) subject = SubjectDialog->edtSubject->GetText();
  } catch (...) {
    SubjectDialog->Free();
    SubjectDialog = nullptr;
    throw;
  }
  SubjectDialog->Free();
  SubjectDialog = nullptr;
  return subject;
}

void TfrmVRBaseFmt::SendByEmail(int kind) {
  Variant app;
  try {
    // The mail client comes first, so that without it no folder is made and no subject is asked
    // for. The failure concerns all receivers, so its row carries "Email" in place of a key.
    app = Variant(CreateOleObject(kMailClient));
  } catch (const Exception& e) {
    SendFailed = true;
    WriteAlertLog(kAlertLog, std::string("SendByEmail: ") + e.Message(), "D");
    WriteSendLog("Email|Create Outlook error!", true);
    return;
  }
  TSendTally tally;
  // Declared before the folder is made, so that sendFolder_ is reset on the early return, after
  // the loop and when an exception passes.
  struct TFolderGuard {
    std::unique_ptr<TPrivateFolder>& folder;
    ~TFolderGuard() { folder.reset(); }
  } guard{sendFolder_};
  std::string base;
  MakeTempFileBase(base);
  Variant nameSpace;
  std::string subject;
  try {
    nameSpace = OleCall(app, "GetNamespace", {Variant("MAPI")});
    subject = AskSubject();
  } catch (const Exception& e) {
    SendFailed = true;
    WriteAlertLog(kAlertLog, std::string("SendByEmail: ") + e.Message(), "D");
    WriteSendLog("Email|Send e-Mail error!", true);
    return;
  }
  for (const TSendReceiver& receiver : SendRegistry->Receivers()) {
    if (tally.Stop) {
      tally.Left.push_back(receiver.Key);
      continue;
    }
    SendMailTo(nameSpace, receiver, subject, base, kind, tally);
  }
  TellSendOutcome(tally);
}

void TfrmVRBaseFmt::SendMailTo(const Variant& nameSpace, const TSendReceiver& receiver, const std::string& subject,
                               const std::string& base, int kind, TSendTally& tally) {
  const std::string& key = receiver.Key;
  auto fail = [&](const char* message) { FailReceiver(key, message, tally); };
  const std::string address = Trim(receiver.Email);
  // Both address checks come before any page is drawn, so a receiver without a usable address
  // costs no pictures and the next one is tried.
  if (address.empty()) return fail("|Not assign e-Mail address!");
  if (!UsableAddresses(address)) return fail("|Send e-Mail error!");
  TStringList files;
  try {
    if (!WriteReceiverPages(receiver, base, kind, &files, tally)) return;
    Variant mail = OleCall(OleGet(OleCall(nameSpace, "GetDefaultFolder", {Variant(kInbox)}), "Items"), "Add");
    OleSet(mail, "To", Variant(address));
    OleSet(mail, "Subject", Variant(StrToWideCP(subject, static_cast<int>(UICodePage()))));
    Variant attachments = OleGet(mail, "Attachments");
    // The files must exist until Send has returned, which is why they are deleted only after the
    // try block or in its handler.
    for (int i = 0; i < files.Count(); ++i) OleCall(attachments, "Add", {Variant(files.Strings(i))});
    OleCall(mail, "Send");
  } catch (const Exception& e) {
    // Covers errors from the pages as well as from the mail client. Stop is left alone, so one
    // refused mail does not keep the others back.
    DeleteFiles(&files);
    WriteAlertLog(kAlertLog, "SendByEmail: " + key + ": " + e.Message(), "D");
    return fail("|Send e-Mail error!");
  }
  DeleteFiles(&files);
  // Stands outside the try block, so that trouble in the counting or logging cannot mark a mail
  // that went out as failed.
  CompleteReceiver(receiver, "|Send e-Mail Complete !", tally);
}

// ---- fax ------------------------------------------------------------------------------

void TfrmVRBaseFmt::SendByFax(int kind, const std::string& serverAddress) {
  if (SendRegistry->Receivers().empty()) return;
  Cancelled = false;
  // Fax pages are drawn at 200 dpi, so a Letter page has 1700 by 2200 pixels. The guard below sets
  // 96 again, whatever the value was before.
  Dpi = 200;
  TSendTally tally;
  const bool wasEnabled = Enabled();
  // Undoes the send's changes to the form however SendByFax is left, also by an exception from
  // MakeTempFileBase, when the dialog does not exist yet.
  struct TFaxGuard {
    TfrmVRBaseFmt& form;
    bool enabled;
    ~TFaxGuard() {
      if (form.SendOutDialog != nullptr) form.SendOutDialog->Free();
      form.SendOutDialog = nullptr;
      form.SetEnabled(enabled);
      form.sendFolder_.reset();
      form.Dpi = 96;
    }
  } guard{*this, wasEnabled};
  std::string base;
  MakeTempFileBase(base);
  // BuildReceiverAttachments notes this disabled state and puts it back after each receiver, so
  // the form stays disabled until the guard runs.
  SetEnabled(false);
  SendOutDialog = CreateForm<TfrmVRSendOut>(this);
  SendOutDialog->ProgressBar1->SetMin(1);
  SendOutDialog->ProgressBar1->SetMax(std::max(PageCount, 1));
  SendOutDialog->ProgressBar1->SetPosition(0);
  SendOutDialog->ConvertLanguage();
  SendOutDialog->Show();
  // A copy that FaxTo may change: once a loopback address is emptied for one receiver, it stays
  // empty for those after it.
  std::string address = serverAddress;
  const std::vector<TSendReceiver>& receivers = SendRegistry->Receivers();
  for (std::size_t i = 0; i < receivers.size(); ++i) {
    if (tally.Stop) {
      tally.Left.push_back(receivers[i].Key);
      continue;
    }
    SendOutDialog->txtReceiver->SetCaption(receivers[i].Key);
    SendOutDialog->txtReceiveCnt->SetCaption(IntToStr(static_cast<int>(i + 1)) + "/" +
                                             IntToStr(static_cast<int>(receivers.size())));
    FaxTo(receivers[i], address, base, kind, tally);
  }
  // The guard has not run yet, so the message appears while the form is still disabled and the
  // send dialog still exists.
  TellSendOutcome(tally);
}

void TfrmVRBaseFmt::FaxTo(const TSendReceiver& receiver, std::string& address, const std::string& base, int kind,
                          TSendTally& tally) {
  const std::string& key = receiver.Key;
  auto fail = [&](const char* message) { FailReceiver(key, message, tally); };
  const std::string number = Trim(receiver.FaxNumber);
  TStringList files;
  Variant job;
  bool connected = false;
  // Deletes the pictures and, if the connection was made, closes it. An error while disconnecting
  // is only logged, so it cannot turn a queued fax into a failed one. The exits after the pages
  // are written call this first.
  auto finish = [&] {
    DeleteFiles(&files);
    if (connected) {
      try {
        OleCall(job, "DisconnectFaxServer");
      } catch (const Exception& e) {
        WriteAlertLog(kAlertLog, "DisconnectFaxServer: " + key + ": " + e.Message(), "D");
      }
    }
  };
  try {
    job = OleCall(Variant(CreateOleObject(kFaxServer)), "SendFax");
    // No finish() is needed here or on the next line: nothing is connected yet, and
    // BuildReceiverAttachments removes its own files when it fails.
    if (number.empty()) return fail("|Not assign fax number!");
    if (!WriteReceiverPages(receiver, base, kind, &files, tally)) return;
    if (IsLoopbackAddress(Trim(address))) address.clear();
    std::vector<Variant> connect = {Variant(address)};
    connected = OleCall(job, "ConnectFaxServer", connect).AsBoolean();
    if (!connected) {
      finish();
      return fail("|Send Fax error!");
    }
    // A cancel is noticed between files, because ProcessMessages below lets the click be handled.
    for (int j = 0; j < files.Count() && !Cancelled; ++j) {
      SendOutDialog->ProgressBar1->StepBy(1);
      SendOutDialog->txtPageCnt->SetCaption(IntToStr(j + 1) + "/" + IntToStr(files.Count()));
      OleCall(job, "AddFaxFile", {Variant(files.Strings(j))});
      Application->ProcessMessages();
    }
    // SendFax has not been called yet, so nothing is queued. The receiver counts as not sent, gets
    // no row in the log, and the loop in SendByFax stops with it.
    if (Cancelled) {
      finish();
      tally.Stop = true;
      tally.Left.push_back(key);
      return;
    }
    std::vector<Variant> send = {Variant(number), Variant(key), Variant(UserId), Variant(std::string())};
    const Variant queued = OleCall(job, "SendFax", send);
    // Only a Boolean false is a refusal; a result of another type counts as queued. Throwing leads
    // to the handler below, which cleans up and writes the failure row.
    if (queued.VarType() == varBoolean && !queued.AsBoolean()) throw EOleError("The fax server refused the job");
  } catch (const Exception& e) {
    finish();
    WriteAlertLog(kAlertLog, "SendByFax: " + key + ": " + e.Message(), "D");
    return fail("|Send Fax error!");
  }
  finish();
  // Outside the try block for the same reason as with mails: the job is queued, and a later error
  // must not report it as failed.
  CompleteReceiver(receiver, "|Send Fax Complete !", tally);
}

// ---- the closing message -----------------------------------------------------------------

void TfrmVRBaseFmt::TellSendOutcome(const TSendTally& tally) {
  // One fax sent, K2 failed and K3 and K4 left after a cancel gives "Sent: 1", "Failed: 1 (K2)"
  // and "Not sent: 2 (K3, K4)" on three lines. The last line is missing when nobody was left.
  std::string text = "Sent: " + IntToStr(static_cast<int>(tally.Sent.size()));
  text += "\nFailed: " + IntToStr(static_cast<int>(tally.Failed.size()));
  if (!tally.Failed.empty()) text += " (" + JoinKeys(tally.Failed) + ")";
  if (!tally.Left.empty()) text += "\nNot sent: " + IntToStr(static_cast<int>(tally.Left.size())) + " (" + JoinKeys(tally.Left) + ")";
  // A cancel without any failure still shows as a warning, because Left is then not empty.
  MessageDlg(ConvertText(text), tally.Failed.empty() && tally.Left.empty() ? mtInformation : mtWarning, {mbOK});
}
