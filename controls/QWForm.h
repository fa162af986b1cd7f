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
  // The language packages are applied (once: at the first show or the conversion,
  // whichever comes first) only while it is set.
  bool AutoLanguage = false;

  // Input-method names cleared, English-interface fonts, disabled images of glyphs.
  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);

  // The whole form through QwConverter, the first time only, with the language packages
  // applied first when they were not yet.
  void ConvertLanguage();
  int MessageDlg(const std::string& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons);
  // The converter's code pages; the Get forms give their decimal text ("936").
  CodePageId SysCodePage() const;
  CodePageId UICodePage() const;
  void GetSysCodePage(std::string& text) const;
  void GetUICodePage(std::string& text) const;
  TConvertKind GetDBConvertKind() const;
  TConvertKind GetUIConvertKind() const;
  TTranslator* GetTranslator() const;  // null when nothing needs converting
  // The message `key` of the package `package`; without one, `defaultText` (converted
  // for display first when `convertDefault`). A package's text comes as it stands.
  void GetLangMsg(const std::string& package, const std::string& key, std::string& text, bool convertDefault,
                  const std::string& defaultText);

  // The packages of obj's class chain below TForm, base class first (only obj's own
  // class's without ancestors). A package that does not parse is skipped and logged.
  virtual void LoadLanguage(TComponent* obj, bool withAncestors = true);
  // The same without the package of TQWForm itself.
  virtual void LoadLanguageBelowBase(TComponent* obj, bool withAncestors = true);

 private:
  void ApplyLanguageOnce();
  void ApplyPackages(TComponent* obj, bool withAncestors, std::initializer_list<std::string_view> stopBefore);
  void PrepareComponent(TComponent* component) const;
  bool languageApplied_ = false;
};

// The disabled image of a one-image glyph (which is given 24 bits per pixel first).
std::unique_ptr<TBitmap> CreateDisabledImage(TBitmap* glyph);
// The glyph, then its disabled image, side by side; the caller sets NumGlyphs to 2.
void AddDisabledGlyph(TBitmap* glyph);
