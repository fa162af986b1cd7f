#pragma once
// Unit LanguageController: XML language packages. A package overrides published
// properties of a form and of the components it owns and holds messages by key:
//
//   <TfrmDemo Caption="...">                    the form (the root, any name)
//     <btnOk Caption="..." Hint="..."/>         a component, by its Name, at any depth
//     <lvDocs Columns_0.Caption="..."/>         property paths (see LangCommon.h)
//     <sOption Msg="..."/>                      a message
//   </TfrmDemo>
//
// Packages lie in <install folder>\MultiLanguage\<CHS|CHT|ENG>\<name>.Lng; folders and
// file names are found without regard to case. Texts are taken in LangTextCodePage.
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/HalvorantINI.h"
#include "foundation/LangCommon.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Variant.h"
#include "platform/xml/DOMDocument.h"

QX_EXCEPTION(LanguageControllerError, Exception);

QX_EVENT_TYPE(TLoadComponentEvent, void(TComponent* xComponent, TDOMNode xComponentNode));

// Applies the attributes of one element to one component.
class ILangRead {
 public:
  virtual ~ILangRead() = default;
  virtual TComponent* GetComponent() const = 0;
  virtual TDOMNode GetNode() const = 0;
  virtual void SetComponent(TComponent* component) = 0;
  virtual void SetNode(const TDOMNode& node) = 0;
  // An integer picks the attribute by position (from 0), a text by name; anything else
  // or an attribute that is not there does nothing.
  virtual void ReadAttribute(const Variant& index) = 0;
  virtual void ReadAll() = 0;  // every attribute, first to last
};

class TComponentRead : public ILangRead {
 public:
  TComponentRead(TComponent* component, TDOMNode element);

  TComponent* GetComponent() const override { return component_; }
  TDOMNode GetNode() const override { return node_; }
  void SetComponent(TComponent* component) override { component_ = component; }
  void SetNode(const TDOMNode& node) override { node_ = node; }
  void ReadAttribute(const Variant& index) override;
  void ReadAll() override;

 protected:
  // One attribute: its name is the property path, its value the text. A path the
  // component cannot take is ignored.
  virtual void Apply(const TDOMNode& attribute);

 private:
  TComponent* component_;
  TDOMNode node_;
};

// Combo boxes keep their selection while their item texts are replaced.
class TCustomComboBoxRead : public TComponentRead {
 public:
  using TComponentRead::TComponentRead;
  void ReadAll() override;
};

// The InfoPower combo box (TwwDBCustomComboBox and its descendants, told by class name).
class TwwDBCustomComboBoxRead : public TComponentRead {
 public:
  using TComponentRead::TComponentRead;
  void ReadAll() override;
};

class TReaderFactory {
 public:
  TReaderFactory() = delete;
  static std::unique_ptr<ILangRead> CreateReader(TComponent* component, TDOMNode element);
};

// Applies an open package to a component tree.
class TLangReader {
 public:
  explicit TLangReader(TDOMDocument document);
  virtual ~TLangReader();
  TLangReader(const TLangReader&) = delete;
  TLangReader& operator=(const TLangReader&) = delete;

  // A form or data module gets the root element's attributes, then every component
  // with a name that is not excluded those of the first element of its name; then the
  // components it owns, in order (also those of an excluded component).
  virtual void ReadComponent(TComponent* component);
  // Compared trimmed and without regard to case.
  bool IsExcluded(std::string_view name) const;
  // The first element of that name anywhere in the document (names compared exactly).
  TDOMNode FindNode(std::string_view name) const;

  TStrings& ExcludeControls() { return exclude_; }
  TLoadComponentEvent BeforeLoad;
  TLoadComponentEvent AfterLoad;

 protected:
  virtual void DoAfterLoad(TComponent* component, const TDOMNode& node);
  virtual void DoBeforeLoad(TComponent* component, const TDOMNode& node);

 private:
  void LoadElement(TComponent* component, const TDOMNode& node);

  TDOMDocument document_;
  TStringList exclude_;
};

class TLanguageController : public TComponent {
  QX_CLASS(TLanguageController, TComponent)
  explicit TLanguageController(TComponent* owner);
  ~TLanguageController() override;  // no close events

  // True while a package is open. Opening raises LanguageControllerError when there is
  // neither text nor file name, or the package does not parse; it then stays closed.
  // While the component is being loaded the value is only remembered.
  bool GetActive() const { return reader_ != nullptr; }
  void SetActive(bool value);
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName);  // another name closes
  // The package as text, parsed instead of FileName when not empty; a change closes.
  TStrings* XMLText() { return &xmlText_; }
  // Names of components that are not read; changes reach an open reader at once.
  TStrings* ExcludeControls() { return &exclude_; }
  void SetExcludeControls(TStrings* list);  // null clears

  void CheckActive() const;  // LanguageControllerError "No active LanguageController!"
  TLangReader* GetReader();  // the open package's reader; CheckActive first

  TNotifyEvent BeforeOpen;
  TNotifyEvent AfterOpen;
  TNotifyEvent BeforeClose;
  TNotifyEvent AfterClose;
  TLoadComponentEvent BeforeLoadComponent;
  TLoadComponentEvent AfterLoadComponent;

 protected:
  virtual void DoAfterClose();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoBeforeOpen();
  virtual void DoAfterLoadComponent(TComponent* component, const TDOMNode& node);
  virtual void DoBeforeLoadComponent(TComponent* component, const TDOMNode& node);

 private:
  void Open();
  void Close();
  void CloseIfOpen();
  TDOMDocument LoadDocument() const;
  void XMLTextChanged(TObject* sender);
  void ExcludeControlsChanged(TObject* sender);

  std::string fileName_;
  TStringList xmlText_;
  TStringList exclude_;
  std::unique_ptr<TLangReader> reader_;
  TStreamedSwitch streamedActive_{this, [this] { SetActive(true); }};
};

// The controller every form owns: its packages are named after classes and lie in the
// language folder of its design type.
class TQwLangController : public TLanguageController {
  QX_CLASS(TQwLangController, TLanguageController)
  explicit TQwLangController(TComponent* owner);

  TDesignType DesignType() const { return designType_; }
  void SetDesignType(TDesignType designType) { designType_ = designType; }
  const std::string& LangPackageName() const { return langPackageName_; }
  // Another name: FileName := language folder + name + ".Lng" (which closes); no file
  // name when `name` is not one file name (IsLangPackageName).
  void SetLangPackageName(const std::string& name);

  // LangPackageName := name; when its file exists, opens it and reads `target`. A
  // package that does not open, or whose name is not one file name, is skipped with an
  // alert-log line; false then or when there is no file.
  bool ApplyPackage(const std::string& name, TComponent* target);
  // The packages of the class chain of `target` (LangPackageChain), base class first.
  void ApplyClassPackages(TComponent* target, std::initializer_list<std::string_view> stopBefore);

 private:
  TDesignType designType_ = dtClient;
  std::string langPackageName_;
};

// A package name names one file of the language folder: not empty, no "/", "\\" or ":",
// no "..", no control characters.
bool IsLangPackageName(std::string_view name);

// Class names from `cls` up its ancestors, stopping before the first class named in
// `stopBefore` (ignoring case) or at the root, ordered base class first.
std::vector<std::string> LangPackageChain(TClass cls, std::initializer_list<std::string_view> stopBefore);

// The folder word of a code page (936 CHS, 950 CHT, 437 ENG); '' for any other.
std::string CodePageFolder(CodePageId codePage);
// Install folder of the design type's host settings + "MultiLanguage\" + the folder
// word of their interface code page + "\"; '' without a word or when it is missing.
std::string LangFolder(TDesignType designType);

// The Msg attribute of the first element named `key` that has one, in `file`;
// `def` when the file, the element or the attribute is missing or anything fails.
std::string ReadLangMsg(std::string_view file, std::string_view key, std::string_view def);
// ReadLangMsg in the package `package` of the design type's language folder.
void GetLangMsg(TDesignType designType, std::string_view package, std::string_view key, std::string& text,
                std::string_view def);
// GetLangMsg formatted with `args`; a package text that does not fit the arguments
// gives the default formatted (which must fit: EConvertError otherwise).
void FormatLangMsg(TDesignType designType, std::string_view package, std::string_view key, std::string& text,
                   std::span<const Variant> args, std::string_view def);
inline void FormatLangMsg(TDesignType designType, std::string_view package, std::string_view key,
                          std::string& text, std::initializer_list<Variant> args, std::string_view def) {
  FormatLangMsg(designType, package, key, text, std::span<const Variant>(args.begin(), args.size()), def);
}
