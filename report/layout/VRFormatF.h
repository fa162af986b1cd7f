#pragma once
// Unit VRFormatF: TfrmVRFormat, the base of the voucher layouts, in which each document
// (one header row and its lines) prints as a voucher of its own: the group band starts
// every page, a detail band per line, the group footer holds the space left on the page
// and its child band the notes, sign-off lines and "continued" label at the bottom.
// Page number and count, the row number and the totals are counted per document.
//
// A document whose rows were pushed past the page count shown on its first page makes
// the generation run once more with the actual counts, so every page shows them.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/qrep/QRExpr.h"
#include "report/layout/VRBaseFmtF.h"
#include "report/layout/VRFormatSignOff.h"

class TfrmVRFormat : public TfrmVRBaseFmt, public IVRVoucherFormat {
  QX_CLASS(TfrmVRFormat, TfrmVRBaseFmt)
  explicit TfrmVRFormat(TComponent* owner);
  ~TfrmVRFormat() override;

  // ---- overrides
  void OnAsteriskPrint(TObject* sender, std::string& value) override;
  // The base's step, then the company's name (the second company line) as caption.
  void ConnectData() override;

  // ---- setters of the option form, called after the data are open
  // Kind 0 voucher name, 1 create date (YMDText), 2 the blank-below note, 3 "continued".
  void SetHeaderText(int kind, const std::string& text) override;
  void SetNoteLines(const TStrings& lines) override;
  void SetSignOffLines(const TStrings& lines) override;
  void SetSignOffEveryPage(bool value) override { SignOffEveryPage = value; }
  void SetNotesEveryPage(bool value) override { NotesEveryPage = value; }
  void SetTotalsEveryPage(bool value) override { TotalsEveryPage = value; }
  void SetDocType(const std::string& value) override { DocType = value; }
  void SetQuorvaneSignOff(bool value) override { QuorvaneSignOff = value; }

  // ---- workflow sign-off (VRFormatSignOff.cpp)
  // The gate, the request of every document of the data and the one server call; a
  // failing call is a warning and the run goes on without sign-off data.
  void RequestSignOffData(const std::string& programId, const std::string& company) override;
  // A document's first page: its sign-off lines from the stored reply.
  void LoadSignOff(const std::string& expression);
  // keys [n, key 1, ..., key n]; info [found 0 or 1, line 1, line 2, line 3].
  void GetSignOffInfo(const Variant& keys, Variant& info);
  static constexpr int kSignOffTextCount = 27;  // sDefine0 to sDefine26

  // A YMDText in the company's date style; '' when it is no date.
  std::string FormatYMDText(const std::string& text) const;

  // ---- published handlers
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void DreamDesigner1LoadChanges(TObject* sender, bool& handled);
  void QuickRep1BeforePrint(TQuickRep* sender, bool& printReport);
  void QuickRep1StartPage(TQuickRep* sender);
  void QRGroupBeforePrint(TQRCustomBand* sender, bool& printBand);
  void QRDetailBandBeforePrint(TQRCustomBand* sender, bool& printBand);
  void QRDetailBandAfterPrint(TQRCustomBand* sender, bool bandPrinted);
  void QRGroupFooterBeforePrint(TQRCustomBand* sender, bool& printBand);
  void lblCreateDate1Print(TObject* sender, std::string& value);

  // ---- components of the form resource
  TQRGroup* QRGroup = nullptr;
  TQRLabel* lblCompany = nullptr;
  TQRLabel* lblVoucherName = nullptr;
  TQRLabel* lblCreateDate1 = nullptr;
  TQRLabel* lblPageNo = nullptr;
  TQRLabel* lblTotalPage = nullptr;
  TQRLabel* lblPrintDate1 = nullptr;
  TQRLabel* lblPrintTime1 = nullptr;
  TQRBand* QRDetailBand = nullptr;
  TQRLabel* lblSeq = nullptr;
  TQRBand* QRGroupFooter = nullptr;
  TQRLabel* lblNoData = nullptr;
  TQRChildBand* GroupFooterChildBand = nullptr;
  TQRLabel* lblNote1 = nullptr;
  TQRLabel* lblNote2 = nullptr;
  TQRLabel* lblNote3 = nullptr;
  TQRLabel* lblSignIn1 = nullptr;
  TQRLabel* lblSignIn2 = nullptr;
  TQRLabel* lblSignIn3 = nullptr;
  TQRLabel* lblCreateDate2 = nullptr;
  TQRLabel* lblNextPage = nullptr;
  TQRLabel* lblPrintDate2 = nullptr;
  TQRLabel* lblPrintTime2 = nullptr;

  // ---- fields
  TStringList* GroupRowCounts = nullptr;  // key=count per document
  std::string CurrentGroupKey;
  int DocPageNo = 0;
  int DocPageCount = 0;
  int DocRowCount = 0;
  int DocRowsPrinted = 0;
  int RowsPerPage = 0;
  TStringList* NoteLines = nullptr;
  TStringList* SignOffLines = nullptr;
  TStringList* EmptyLines = nullptr;
  // The Enabled state the loaded layout gives these labels.
  bool SignIn1Designed = false, SignIn2Designed = false, SignIn3Designed = false;
  bool Note1Designed = false, Note2Designed = false, Note3Designed = false;
  bool NoDataDesigned = false, NextPageDesigned = false;
  bool SignOffEveryPage = false, NotesEveryPage = false, TotalsEveryPage = false;
  std::string DocType;
  bool SignOffApplies = false, QuorvaneSignOff = false;
  std::string SignOffReplyText;
  Variant SignOffReply;

 protected:
  bool GeneratePages() override;
  // The group expression's value in the current row.
  std::string GroupValue();

 private:
  void TakeDesignFlags();
  void CountGroupRows();
  int GroupRowLine(const std::string& key);
  void StartDocument(const std::string& key);
  void ShowLines(const TStrings& lines, std::initializer_list<TQRLabel*> labels);
  int PrintedExtraHeight() const;

  bool SysYes(const char* name) const;
  bool WebServiceRoute() const;
  const std::string& SignOffText(int k);
  static std::vector<std::string> SignOffKeyFields(const std::string& expression);
  std::vector<std::string> RowKeys(const std::vector<std::string>& fields);
  std::vector<std::vector<std::string>> SignOffDocuments(const std::vector<std::string>& fields);
  void FetchSignOffReply(const std::string& request, const std::string& programId);
  const TSignOffReplies& IndexSignOffReply();
  void LookUpXml(const std::vector<std::string>& keys, Variant& info);
  void LookUpArray(const std::vector<std::string>& keys, Variant& info);
  std::string SignOffDate(const std::string& time);

  std::unique_ptr<TQREvaluator> groupEvaluator_;
  // Per document of the last generation: the count its first page showed and the
  // pages it took; the counts a second generation shows.
  std::map<std::string, int> shownCounts_, actualCounts_, knownCounts_;
  // The first line of each document in GroupRowCounts, while it has that many lines.
  std::unordered_map<std::string, int> groupRowLines_;
  int groupRowLinesCount_ = -1;
  std::unique_ptr<TSignOffReplies> signOffIndex_;  // built at the first look-up of a reply
  std::array<std::string, kSignOffTextCount> signOffTexts_;
  bool signOffTextsRead_ = false;
};
