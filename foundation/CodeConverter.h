#pragma once
// Unit CodeConverter: the component every form owns to show built-in (GB2312) and
// database texts in the character set of the user interface, and to send entered
// texts back. Code pages and conversion kinds come from the host settings once, when
// the converter is created.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/HalvorantINI.h"
#include "foundation/TranslatorU.h"
#include "platform/classes/Component.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Dialogs.h"

class TCustomForm;
class TFont;

class TCodeConverter : public TComponent {
  QX_CLASS(TCodeConverter, TComponent)
  // Reads the client settings and creates the translator when the interface or the
  // database needs conversion; raises the translator's load failure.
  explicit TCodeConverter(TComponent* owner);
  ~TCodeConverter() override;

  TDesignType DesignType() const { return designType_; }
  void SetDesignType(TDesignType designType) { designType_ = designType; }  // settings are not reloaded

  CodePageId SysCodePage() const { return sysCodePage_; }
  CodePageId UICodePage() const { return uiCodePage_; }
  CodePageId DBCodePage() const { return dbCodePage_; }
  TConvertKind UIKind() const { return uiKind_; }
  TConvertKind DBKind() const { return dbKind_; }
  TTranslator* Translator() const { return translator_.get(); }  // null: nothing converts

  // One direction (1 Big5 to GB2312, 2 GB2312 to Big5; other kinds copy). Arrays are
  // converted element by element, nested ones too; a value that is not text comes back
  // as converted text; Empty and Null stay. Raises when a value has no text form.
  void ConvertVariant(TConvertKind kind, const Variant& src, Variant& dest) const;
  void DBToUI(const Variant& src, Variant& dest) const;      // by DBKind
  void SourceToUI(const Variant& src, Variant& dest) const;  // by UIKind
  void UIToDB(const Variant& src, Variant& dest) const;      // reverse of DBKind; never raises
  void UIToSource(const Variant& src, Variant& dest) const;  // reverse of UIKind; never raises
  std::string DBToUI(std::string_view text) const;
  std::string SourceToUI(std::string_view text) const;
  std::string UIToDB(std::string_view text) const;
  std::string UIToSource(std::string_view text) const;

  std::string Big5ToGB(std::string_view s) const;  // s unchanged without translator
  std::string GBToBig5(std::string_view s) const;

  // Widget set: fonts, the message dialog and the conversion of whole forms.
  // "SimSun" with character set 134, or 136 for ckGBToBig5; a value that is no kind
  // leaves the font.
  static void SetChineseFont(TConvertKind kind, TFont* font);
  // A modal message box in the interface's font with the owner form's caption; an empty
  // text shows nothing and gives 0.
  int MessageDialog(const std::string& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons) const;
  // Converts the form and every component it owns for the interface, once per call
  // (callers see to calling it once). Nothing without a UI kind.
  void ConvertForm(TCustomForm* form) const;
  // On a Big5 system the form's caption is Big5, whatever the interface.
  void ConvertFormCaption(TCustomForm* form) const;

 private:
  void LoadSettings();
  template <class Settings>
  void CopySettings(const Settings& settings);
  Variant ConvertArray(TConvertKind kind, const Variant& src) const;
  std::string ConvertText(TConvertKind kind, std::string_view text) const;
  // The kind that undoes `kind` (1 <-> 2), else 0.
  static TConvertKind ReverseKind(TConvertKind kind);
  void ConvertBack(TConvertKind kind, const Variant& src, Variant& dest) const;
  std::string ConvertString(void (TCodeConverter::*convert)(const Variant&, Variant&) const,
                            std::string_view text) const;

  // The property steps of ConvertForm, each for a property published with its type.
  static bool IsPropOfType(TObject* component, std::string_view name, std::string_view typeName);
  void ConvertComponent(TComponent* component) const;
  void ConvertFont(TComponent* component) const;
  void ConvertTitleFont(TComponent* component) const;
  void ConvertCaption(TComponent* component) const;
  void ConvertHints(TComponent* component) const;
  void ConvertItems(TComponent* component) const;
  void ConvertLines(TComponent* component) const;
  void ConvertStyle(TComponent* component) const;
  void ConvertPanels(TComponent* component) const;

  TDesignType designType_ = dtClient;
  CodePageId sysCodePage_ = cp::GB2312;
  CodePageId uiCodePage_ = cp::GB2312;
  CodePageId dbCodePage_ = cp::GB2312;
  TConvertKind uiKind_ = ckNone;
  TConvertKind dbKind_ = ckNone;
  std::unique_ptr<TTranslator> translator_;
};
