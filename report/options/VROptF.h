#pragma once
// Unit VROptF: TfrmVROpt, the option form of document reports. It adds what a printed
// voucher takes from the document type: its print settings (format, page-footer and
// sign-off schemes with their switches, every-page switches, voucher name), the
// program's defaults where the type has none, the choice and check of the footer and
// sign-off schemes, and the hand-over of all of it to a voucher layout before a run.
#include <string>

#include "report/options/VRBaseOptF.h"

class TfrmVROpt : public TfrmVRBaseOpt {
  QX_CLASS(TfrmVROpt, TfrmVRBaseOpt)
  explicit TfrmVROpt(TComponent* owner);

  void SetupOptions() override;
  // Keys[0] is the document type; False without a format form when it is not found.
  bool PrintDocuments(const Variant& keys, bool preview) override;
  bool ExportPictures(const Variant& keys, int kind, int dpi, const std::string& filePrefix,
                      const std::string& text) override;
  // Hands the page's settings to a voucher layout; other formats get nothing.
  void PrepareFormat(IVRFormat& format) override;
  void F2Lookup(Word key, TControl* control) override;

  // Loads a document type's settings into the page. Row := its settings row, Unassigned
  // when the type was not found (an empty text for an empty type without program
  // defaults, the defaults row with them).
  void LoadDocTypeSettings(const std::string& docType, bool showSchemeMessages, Variant& row);
  // Fill a scheme's code and three lines; an empty code clears them. False only when the
  // scheme was not found and ShowMessage asked for the message.
  bool LoadNoteScheme(const std::string& code, bool showMessage);
  bool LoadSignOffScheme(const std::string& code, bool showMessage);

  // ---- published handlers
  void FormClose(TObject* sender, TCloseAction& action);
  void edtNoteIDEnter(TObject* sender);
  void edtNoteIDExit(TObject* sender);
  void edtSignInIDEnter(TObject* sender);
  void edtSignInIDExit(TObject* sender);
  void tsOption2Show(TObject* sender);

  // ---- components of the form resource
  TBitCheckBox* chkTotalPrint = nullptr;
  TGroupBox* grpNote = nullptr;
  TLabel* lblNoteID = nullptr;
  TEdit* edtNoteID = nullptr;
  TF2Button* btnNote = nullptr;
  TLabel *lblNote1 = nullptr, *lblNote2 = nullptr, *lblNote3 = nullptr;
  TEdit *edtNote1 = nullptr, *edtNote2 = nullptr, *edtNote3 = nullptr;
  TBitCheckBox* chkNoteEPPrint = nullptr;
  TGroupBox* grpSignIn = nullptr;
  TLabel* lblSignInID = nullptr;
  TEdit* edtSignInID = nullptr;
  TF2Button* btnSignIn = nullptr;
  TLabel *lblSignIn1 = nullptr, *lblSignIn2 = nullptr, *lblSignIn3 = nullptr;
  TEdit *edtSignIn1 = nullptr, *edtSignIn2 = nullptr, *edtSignIn3 = nullptr;
  TBitCheckBox* chkSignInEPPrint = nullptr;

  // ---- fields
  std::string DocTypeKind;        // the category of the interactive document-type query
  std::string EnteredSchemeCode;  // a scheme edit's code when it got the focus
  std::string VoucherName;
  bool HostCall = false;          // settings loaded for a host command
  std::string DocType;            // the type last loaded
  bool HostExport = false;        // that host command is a picture export

 private:
  // One of the two schemes: its type key, the host text naming it, and its controls.
  struct TScheme {
    const char* Type;
    const char* NameRef;
    TGroupBox* Group;
    TEdit* Code;
    TF2Button* Button;
    TEdit* Lines[3];
    TBitCheckBox* EveryPage;
  };
  TScheme NoteScheme() const;
  TScheme SignOffScheme() const;
  bool LoadScheme(const TScheme& scheme, const std::string& code, bool showMessage);
  // Whether the scheme prints: the type's code and switch, else the program's defaults.
  bool ApplyTypeScheme(const TScheme& scheme, const Variant& row, int codeColumn, const Variant& defaults,
                       int defaultColumn, bool showMessages);
  bool ApplyDefaultScheme(const TScheme& scheme, const Variant& defaults, int defaultColumn, bool showMessages);
  void ShowSchemeState(const TScheme& scheme);
  void LookupScheme(const TScheme& scheme);
  void SchemeExit(const TScheme& scheme);
  bool ProgramDefaults(Variant& row);
};
