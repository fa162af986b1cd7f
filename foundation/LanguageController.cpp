// Language packages: the controller, its readers and the message lookup.
#include "foundation/LanguageController.h"

#include <optional>

#include "foundation/LibRTTI.h"
#include "foundation/LibXml.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Node names are UTF-16 and are compared exactly, so names are decoded from the package code page
// before the search.
std::u16string WideName(std::string_view name) { return DecodeCP(name, LangTextCodePage); }

// The first element in document order below and including `root` that `match` takes.
template <class Match>
TDOMNode FirstElement(const TDOMNode& root, const Match& match) {
  // An explicit stack replaces recursion, so deeply nested packages do not use up the call stack.
  std::vector<TDOMNode> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    TDOMNode node = std::move(pending.back());
    pending.pop_back();
    // Text and comment nodes are dropped here, so `match` sees elements only.
    if (node.nodeType() != NODE_ELEMENT) continue;
    if (match(node)) return node;
    std::vector<TDOMNode> children = node.childNodes();
    // Children go on in reverse, so the first child is popped first and its whole subtree is
    // searched before its next sibling.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return {};
}

TDOMNode FindAttribute(const TDOMNode& element, std::u16string_view name) {
  for (const TDOMNode& attribute : element.attributes())
    if (attribute.nodeName() == name) return attribute;
  return {};
}

// Where a property path ends: the object and the last segment's name and index.
struct TPathEnd {
  TObject* Object = nullptr;
  std::string Name;
  // Stays -1 when the last segment has no usable number.
  int Index = -1;
};

bool IsListSegment(std::string_view name) { return DbcsSameText(name, "Items") || DbcsSameText(name, "Columns"); }

// Serves both the items of list views and the nodes of tree views. A negative index is not caught
// here; WalkPath passes on only indexes from 0 up.
template <class List>
TObject* ItemWithin(const List& list, int index) {
  return index < list.Count() ? list.Item(index) : nullptr;
}

// Item `index` of the list that `name` (Items or Columns) names on `object`; null when
// the index is out of range, so that nothing is applied to the list's owner instead.
TObject* IndexedChild(TObject* object, std::string_view name, int index) {
  // WalkPath lets only Items and Columns through, so a name that is not Columns means Items.
  bool columns = DbcsSameText(name, "Columns");
  // A collection is indexed whatever the name, so "Columns.Items_0.Caption" reaches the first
  // column just as "Columns_0.Caption" does.
  if (auto* collection = dynamic_cast<TCollection*>(object))
    return index < collection->Count() ? collection->Items(index) : nullptr;
  if (auto* listView = dynamic_cast<TListView*>(object)) {
    if (columns) return index < listView->Columns()->Count() ? listView->Columns()->Items(index) : nullptr;
    return ItemWithin(*listView->Items(), index);
  }
  if (auto* treeView = dynamic_cast<TTreeView*>(object); treeView && !columns)
    return ItemWithin(*treeView->Items(), index);
  if (dynamic_cast<TListItems*>(object)) return object;
  // For other objects the list property itself is the result and the index is not used.
  return GetClassProp(object, name);
}

// Gives at least one segment, even for an empty path, so WalkPath can subtract 1 from the size.
// Blanks around the dots are trimmed, and "a..b" yields an empty middle segment.
std::vector<std::string> PathSegments(std::string_view path) {
  std::vector<std::string> segments;
  for (std::size_t start = 0;;) {
    std::size_t dot = DbcsFind(path, ".", start);
    segments.push_back(Trim(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)));
    if (dot == std::string_view::npos) return segments;
    start = dot + 1;
  }
}

// Walks the segments before the last; nothing when the path leads nowhere or names an
// index beyond MaxLangIndex.
std::optional<TPathEnd> WalkPath(TComponent* component, std::string_view path) {
  std::vector<std::string> segments = PathSegments(path);
  TObject* object = component;
  // The loop may move this forward to an earlier segment when the path ends before its last dot.
  std::size_t last = segments.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    const std::string& segment = segments[i];
    // The byte of "_" can also be the second byte of a double-byte character in code page 936,
    // hence the double-byte search.
    if (DbcsFind(segment, "_") == std::string::npos) {
      object = GetClassProp(object, segment);
    } else {
      int index = IndexSuffix(segment);
      std::string name = SegmentName(segment);
      // Checked before a list is touched, as SetStringsLine would otherwise append lines up to
      // that index.
      if (index > MaxLangIndex) return std::nullopt;
      // An indexed name other than Items or Columns ends the path, and what follows is ignored.
      // "Lines_3.Text" on a memo stops at "Lines_3" with name Lines and index 3.
      if (index < 0 || !IsListSegment(name)) {
        last = i;
        break;
      }
      object = IndexedChild(object, name, index);
    }
    if (object == nullptr) return std::nullopt;
  }
  TPathEnd end{object, SegmentName(segments[last]), IndexSuffix(segments[last])};
  if (end.Index > MaxLangIndex) return std::nullopt;
  // An index directly on the component means a line of its list property. "Items_2" on a combo box
  // thus ends at the Items object with index 2, and AssignPathEnd sets that line.
  if (end.Object == component && end.Index >= 0) end.Object = GetClassProp(end.Object, end.Name);
  if (end.Object == nullptr) return std::nullopt;
  return end;
}

void AssignPathEnd(const TPathEnd& end, const std::string& value) {
  // For string lists the name no longer matters, only the index; -1 leaves the list alone.
  if (auto* list = dynamic_cast<TStrings*>(end.Object)) return SetStringsLine(*list, end.Index, value);
  // Captions of list items and texts of tree nodes are set by direct calls; what is left goes
  // through the published properties.
  if (auto* item = dynamic_cast<TListItem*>(end.Object); item && DbcsSameText(end.Name, "Caption"))
    return item->SetCaption(value);
  if (auto* node = dynamic_cast<TTreeNode*>(end.Object); node && DbcsSameText(end.Name, "Text"))
    return node->SetText(value);
  // The result is dropped on purpose of the loop above it: one value that cannot be converted does
  // not keep the remaining attributes from being applied.
  TrySetPropPath(end.Object, end.Name, value);
}

// Forms are recognised by type, data modules by class name, so this code does not need the data
// module's declaration.
bool IsFormOrDataModule(const TComponent* component) {
  return dynamic_cast<const TCustomForm*>(component) != nullptr ||
         component->ClassType()->InheritsFrom(std::string_view("TDataModule"));
}

}  // namespace

// ---- readers ---------------------------------------------------------------

TComponentRead::TComponentRead(TComponent* component, TDOMNode element)
    : component_(component), node_(std::move(element)) {}

// A string selects the attribute by name, a number by position. An unknown name or a position out
// of range does nothing.
void TComponentRead::ReadAttribute(const Variant& index) {
  if (VarIsStr(index)) {
    if (TDOMNode attribute = FindAttribute(node_, WideName(index.AsString()))) Apply(attribute);
    return;
  }
  // Booleans count as ordinals, so without this test True would read attribute 1.
  if (!index.IsOrdinal() || VarType(index) == varBoolean) return;
  std::vector<TDOMNode> attributes = node_.attributes();
  std::int64_t position = index.AsInt64();
  if (position >= 0 && position < static_cast<std::int64_t>(attributes.size()))
    Apply(attributes[static_cast<std::size_t>(position)]);
}

// By position, as ReadAttribute with 0, 1, ... would.
void TComponentRead::ReadAll() {
  for (const TDOMNode& attribute : node_.attributes()) Apply(attribute);
}

void TCustomComboBoxRead::ReadAll() {
  auto* comboBox = dynamic_cast<TCustomComboBox*>(GetComponent());
  // The factory creates this reader only for combo boxes, but a caller may construct it with
  // another component.
  if (comboBox == nullptr) return TComponentRead::ReadAll();
  int itemIndex = comboBox->ItemIndex();
  TComponentRead::ReadAll();
  // Rewriting the items can disturb the selection, so the index from before the texts is put back
  // and wins over what the attributes did to it.
  comboBox->SetItemIndex(itemIndex);
}

// The InfoPower combo box is known by its published properties only.
void TwwDBCustomComboBoxRead::ReadAll() {
  int itemIndex = GetOrdPropByName(GetComponent(), "ItemIndex");
  TComponentRead::ReadAll();
  SetOrdPropByName(GetComponent(), "ItemIndex", itemIndex);
}

// The attribute's name is the property path and its value the text to set. A path that leads
// nowhere is skipped without a message.
void TComponentRead::Apply(const TDOMNode& attribute) {
  std::string path = EncodeCP(attribute.nodeName(), LangTextCodePage);
  if (std::optional<TPathEnd> end = WalkPath(component_, path)) AssignPathEnd(*end, NodeText(attribute));
}

std::unique_ptr<ILangRead> TReaderFactory::CreateReader(TComponent* component, TDOMNode element) {
  // Tested first, so a component of this class gets its own reader even if it is a TCustomComboBox
  // as well.
  if (component->ClassType()->InheritsFrom(std::string_view("TwwDBCustomComboBox")))
    return std::make_unique<TwwDBCustomComboBoxRead>(component, std::move(element));
  if (dynamic_cast<TCustomComboBox*>(component))
    return std::make_unique<TCustomComboBoxRead>(component, std::move(element));
  return std::make_unique<TComponentRead>(component, std::move(element));
}

TLangReader::TLangReader(TDOMDocument document) : document_(std::move(document)) {}

TLangReader::~TLangReader() = default;

// Names are trimmed on both sides, so blanks in the list of exclusions do no harm.
bool TLangReader::IsExcluded(std::string_view name) const {
  std::string trimmed = Trim(name);
  for (int i = 0; i < exclude_.Count(); ++i)
    if (DbcsSameText(Trim(exclude_.Strings(i)), trimmed)) return true;
  return false;
}

// If several elements carry the name, the first in document order is taken; the root element takes
// part too.
TDOMNode TLangReader::FindNode(std::string_view name) const {
  std::u16string wide = WideName(name);
  return FirstElement(document_.documentElement(), [&](const TDOMNode& node) { return node.nodeName() == wide; });
}

void TLangReader::LoadElement(TComponent* component, const TDOMNode& node) {
  DoBeforeLoad(component, node);
  // The reader lives only for this call; the values it sets stay in the component.
  TReaderFactory::CreateReader(component, node)->ReadAll();
  DoAfterLoad(component, node);
}

// Applies the package to a component and then to all it owns. A form or data module takes the
// root's attributes first, whatever the root is called, and an element with its own name comes
// second and overrides them.
void TLangReader::ReadComponent(TComponent* component) {
  TDOMNode root = document_.documentElement();
  if (root && IsFormOrDataModule(component)) LoadElement(component, root);
  // Exclusion covers only the component's own element; the root attributes of a form and the owned
  // components below are still handled.
  if (!component->Name().empty() && !IsExcluded(component->Name()))
    if (TDOMNode node = FindNode(component->Name())) LoadElement(component, node);
  for (int i = 0; i < component->ComponentCount(); ++i) ReadComponent(component->Components(i));
}

void TLangReader::DoAfterLoad(TComponent* component, const TDOMNode& node) { AfterLoad(component, node); }

void TLangReader::DoBeforeLoad(TComponent* component, const TDOMNode& node) { BeforeLoad(component, node); }

// ---- controllers -------------------------------------------------------------

QX_PUBLISHED(TLanguageController) {}

TLanguageController::TLanguageController(TComponent* owner) : TComponent(owner) {
  // Both lists report changes from here on: new text closes an open package, new exclusions go on
  // to the open reader.
  xmlText_.OnChange = MakeMethod<&TLanguageController::XMLTextChanged>(this);
  exclude_.OnChange = MakeMethod<&TLanguageController::ExcludeControlsChanged>(this);
}

TLanguageController::~TLanguageController() {
  // Unhooked first, so the lists cannot call back into a controller that is being destroyed.
  xmlText_.OnChange = nullptr;
  exclude_.OnChange = nullptr;
}

void TLanguageController::SetActive(bool value) {
  // Nothing is opened or closed when Keep has taken the value, or when the state is already the
  // wanted one, so the events fire only on a real change.
  if (streamedActive_.Keep(value) || value == GetActive()) return;
  value ? Open() : Close();
}

// Text set directly has priority over the file name; with neither, opening fails.
TDOMDocument TLanguageController::LoadDocument() const {
  TDOMDocument document = NewXMLDocument();
  if (xmlText_.Count() > 0)
    LoadXMLFromString(xmlText_.Text(), document);
  else if (fileName_.empty())
    throw LanguageControllerError(Format("Cannot Find File %s!", {fileName_}));
  else
    document.load(fileName_);
  // Both ways of loading report bad XML through parseError, so one check serves them.
  if (document.parseError().errorCode != 0) throw LanguageControllerError(WideToAnsi(document.parseError().reason));
  return document;
}

void TLanguageController::Open() {
  DoBeforeOpen();
  // The old reader goes before the new document is loaded. If loading raises, reader_ stays empty
  // and AfterOpen is not fired, although BeforeOpen was.
  reader_.reset();
  auto reader = std::make_unique<TLangReader>(LoadDocument());
  reader->ExcludeControls().Assign(&exclude_);
  // The handlers are copied at this point, so one assigned to the controller later takes effect at
  // the next opening.
  reader->BeforeLoad = BeforeLoadComponent;
  reader->AfterLoad = AfterLoadComponent;
  reader_ = std::move(reader);
  DoAfterOpen();
}

void TLanguageController::Close() {
  DoBeforeClose();
  reader_.reset();
  DoAfterClose();
}

// Not through SetActive: while loading that would forget a remembered Active.
void TLanguageController::CloseIfOpen() {
  if (GetActive()) Close();
}

// The same name leaves an open package open. A new one closes it and does not open the next; the
// caller has to activate the controller again.
void TLanguageController::SetFileName(const std::string& fileName) {
  if (fileName == fileName_) return;
  CloseIfOpen();
  fileName_ = fileName;
}

void TLanguageController::SetExcludeControls(TStrings* list) {
  if (list == nullptr)
    exclude_.Clear();
  else
    exclude_.Assign(list);
}

// The open document was read from the old text, so it is closed rather than kept out of step.
void TLanguageController::XMLTextChanged(TObject*) { CloseIfOpen(); }

void TLanguageController::ExcludeControlsChanged(TObject*) {
  // The reader holds its own copy of the exclusions; passing them on avoids reopening the package.
  if (reader_) reader_->ExcludeControls().Assign(&exclude_);
}

void TLanguageController::CheckActive() const {
  if (!GetActive()) throw LanguageControllerError("No active LanguageController!");
}

// The controller keeps ownership, so the pointer is valid only until the next close or opening.
TLangReader* TLanguageController::GetReader() {
  CheckActive();
  return reader_.get();
}

void TLanguageController::DoAfterClose() { AfterClose(this); }
void TLanguageController::DoAfterOpen() { AfterOpen(this); }
void TLanguageController::DoBeforeClose() { BeforeClose(this); }
void TLanguageController::DoBeforeOpen() { BeforeOpen(this); }

void TLanguageController::DoAfterLoadComponent(TComponent* component, const TDOMNode& node) {
  AfterLoadComponent(component, node);
}

void TLanguageController::DoBeforeLoadComponent(TComponent* component, const TDOMNode& node) {
  BeforeLoadComponent(component, node);
}

QX_PUBLISHED(TQwLangController) {
  p.Property("Active", &TQwLangController::GetActive, &TQwLangController::SetActive).Default(false);
  p.Property("DesignType", &TQwLangController::DesignType, &TQwLangController::SetDesignType).Default(dtClient);
  p.Property("LangPackageName", &TQwLangController::LangPackageName, &TQwLangController::SetLangPackageName);
  p.Property("ExcludeControls", &TQwLangController::ExcludeControls, &TQwLangController::SetExcludeControls);
  p.Property("BeforeOpen", &TQwLangController::BeforeOpen);
  p.Property("AfterOpen", &TQwLangController::AfterOpen);
  p.Property("BeforeClose", &TQwLangController::BeforeClose);
  p.Property("AfterClose", &TQwLangController::AfterClose);
  p.Property("BeforeLoadComponent", &TQwLangController::BeforeLoadComponent);
  p.Property("AfterLoadComponent", &TQwLangController::AfterLoadComponent);
}

TQwLangController::TQwLangController(TComponent* owner) : TLanguageController(owner) {}

// A name must stay one file inside the language folder: "frmMain" and "a.b" pass, while "a/b",
// "C:x", "..x" and an empty name do not.
bool IsLangPackageName(std::string_view name) {
  if (name.empty() || DbcsFind(name, "..") != std::string_view::npos ||
      DbcsFindAny(name, "/\\:") != std::string_view::npos)
    return false;
  // As unsigned char, the bytes of double-byte characters lie above 0x7F; as signed ones they
  // would be negative and count as control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;  // never a trail byte
  return true;
}

void TQwLangController::SetLangPackageName(const std::string& name) {
  if (name == langPackageName_) return;
  langPackageName_ = name;
  SetFileName(IsLangPackageName(name) ? LangFolder(designType_) + name + ".Lng" : std::string());
}

bool TQwLangController::ApplyPackage(const std::string& name, TComponent* target) {
  // Set before the check, so a refused name also replaces the file of the package before it.
  SetLangPackageName(name);
  if (!IsLangPackageName(name)) {
    std::string shown = name;  // one line in the log, whatever the name holds
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    WriteAlertLog("LanguageController", Format("Language package \"%s\" skipped: the name is not one file name", {shown}),
                  "D");
    return false;
  }
  // A missing file is no failure and is not logged, since ApplyClassPackages asks for one file per
  // class in the chain.
  if (!FileExists(FileName())) return false;
  try {
    // If this package is still open, nothing is loaded again and the present document is applied.
    SetActive(true);
  } catch (const LanguageControllerError& failure) {
    WriteAlertLog("LanguageController", Format("Language package %s skipped: %s", {FileName(), failure.Message()}),
                  "D");
    return false;
  }
  GetReader()->ReadComponent(target);
  return true;
}

void TQwLangController::ApplyClassPackages(TComponent* target, std::initializer_list<std::string_view> stopBefore) {
  // The packages of base classes come first, so texts for a derived class override the inherited
  // ones.
  for (const std::string& name : LangPackageChain(target->ClassType(), stopBefore)) ApplyPackage(name, target);
}

// Collects from the class up to its root and returns the names reversed. If TfrmOrder descends
// from TfrmBase and that from TForm, stopping before TForm gives TfrmBase, TfrmOrder.
std::vector<std::string> LangPackageChain(TClass cls, std::initializer_list<std::string_view> stopBefore) {
  std::vector<std::string> chain;
  for (; cls != nullptr; cls = cls->Parent()) {
    // Tested before the name is added, so the stop class itself is left out.
    for (std::string_view stop : stopBefore)
      if (DbcsSameText(cls->Name(), stop)) return {chain.rbegin(), chain.rend()};
    chain.push_back(cls->Name());
  }
  return {chain.rbegin(), chain.rend()};
}

// ---- folders and messages ------------------------------------------------------

std::string CodePageFolder(CodePageId codePage) {
  switch (codePage) {
    case cp::GB2312: return "CHS";
    case cp::Big5: return "CHT";
    case cp::English: return "ENG";
    // LangFolderOf takes the empty word to mean that there is no language folder.
    default: return {};
  }
}

namespace {

// Works for the client and the server settings alike, as both have UICodePage and InstallPath.
template <class Settings>
std::string LangFolderOf(const Settings& settings) {
  std::string word = CodePageFolder(settings.UICodePage);
  if (word.empty()) return {};
  // InstallPath is joined without a separator, so it must end in a backslash.
  std::string folder = settings.InstallPath + "MultiLanguage\\" + word + "\\";
  return DirectoryExists(folder) ? folder : std::string();
}

}  // namespace

std::string LangFolder(TDesignType designType) {
  if (designType == dtServer) return LangFolderOf(THalvorantIniS());
  return LangFolderOf(THalvorantIniC());
}

// Falls back to `def` when the file is missing, the key is not found or loading raises a standard
// exception, so callers need no handling of their own.
std::string ReadLangMsg(std::string_view file, std::string_view key, std::string_view def) {
  try {
    if (!FileExists(file)) return std::string(def);
    TDOMDocument document = NewXMLDocument();
    document.load(file);
    std::u16string wideKey = WideName(key);
    TDOMNode element = FirstElement(document.documentElement(), [&](const TDOMNode& node) {
      // An element with the right name but no Msg is passed over and the search goes on. A Msg
      // that is present but empty counts as found and gives '' instead of `def`.
      return node.nodeName() == wideKey && node.hasAttribute(u"Msg");
    });
    if (element) return NodeText(FindAttribute(element, u"Msg"));
  } catch (const std::exception&) {
  }
  return std::string(def);
}

// Sets `text` on both ways out, so its former content is never kept.
void GetLangMsg(TDesignType designType, std::string_view package, std::string_view key, std::string& text,
                std::string_view def) {
  if (!IsLangPackageName(package)) {
    text = std::string(def);
    return;
  }
  text = ReadLangMsg(LangFolder(designType) + std::string(package) + ".Lng", key, def);
}

void FormatLangMsg(TDesignType designType, std::string_view package, std::string_view key, std::string& text,
                   std::span<const Variant> args, std::string_view def) {
  GetLangMsg(designType, package, key, text, def);
  try {
    // The text comes from a package and its placeholders may not fit the arguments, for example %d
    // where a string is passed. Then `def` is formatted instead; if that does not fit either, its
    // error reaches the caller.
    text = Format(text, args);
  } catch (const EConvertError&) {
    text = Format(def, args);
  }
}
