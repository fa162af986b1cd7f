#pragma once
// Unit QWForm: the base form of the system's forms. Its resource gives every form a
// code converter and a language controller; when created it prepares the components
// for the interface's code page, when shown it applies the language packages of its
// class chain, and it offers conversion, message dialogs and message lookup.
//
// A derived form: a class with QX_CLASS(TfrmX, TQWForm), a constructor taking the
// owner, QX_PUBLISHED publishing its handlers (p.Method) and component fields
// (p.Field), its resource TfrmX.dfm ("inherited frmX: TfrmX ... end") beside it,
// built in with qx_form_resources, and created with CreateForm<TfrmX>(owner).
#include <memory>
#include <string>

#include "foundation/CodeConverter.h"
#include "foundation/LanguageController.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

class TQWForm : public TForm {
  QX_CLASS(TQWForm, TForm)
  explicit TQWForm(TComponent* owner);

  // From the form resource.
  TCodeConverter* QwConverter = nullptr;
  TQwLangController* LangController = nullptr;

  // Set by ConvertLanguage; descendants read it to convert texts they show later.
  bool Converted = false;
  // FormShow applies the language packages only while it is set.
  bool AutoLanguage = false;

  // Input-method names cleared, English-interface fonts, disabled images of glyphs.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);

  // The whole form through QwConverter, the first time only.
  void ConvertLanguage();
  int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
  void GetSysCodePage(std::string& Text) const;
  void GetUICodePage(std::string& Text) const;
  TConvertKind GetDBConvertKind() const;
  TConvertKind GetUIConvertKind() const;
  TTranslator* GetTranslator() const;  // null when nothing needs converting
  // The message `Key` of the package `Package`; without one, Default (converted for
  // display first when ConvertDefault). A package's text comes as it stands.
  void GetLangMsg(const std::string& Package, const std::string& Key, std::string& Text, bool ConvertDefault,
                  const std::string& Default);

  // The packages of Obj's class chain below TForm, base class first (only Obj's own
  // class's without ancestors). A package that does not parse is skipped and logged.
  virtual void LoadLanguage(TComponent* Obj, bool WithAncestors = true);
  // The same without the package of TQWForm itself.
  virtual void LoadLanguageBelowBase(TComponent* Obj, bool WithAncestors = true);

 private:
  void ApplyPackages(TComponent* obj, bool withAncestors, std::initializer_list<std::string_view> stopBefore);
  void PrepareComponent(TComponent* component) const;
};

// The disabled image of a one-image glyph (which is given 24 bits per pixel first).
std::unique_ptr<TBitmap> CreateDisabledImage(TBitmap* Glyph);
// The glyph, then its disabled image, side by side; the caller sets NumGlyphs to 2.
void AddDisabledGlyph(TBitmap* Glyph);
