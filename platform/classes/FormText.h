#pragma once
// The text form of a component tree (form text):
//
//   object Form1: TForm1
//     Caption = '叫修' + #13#10'报价单'
//     Font.Style = [fsBold]
//     OnCreate = FormCreate
//     object Memo1: TMemo
//       Lines.Strings = (
//         'a'
//         'b')
//     end
//   end
//
// Reading goes into an existing root: each child is looked up by name among the root's
// components, else created from the class registry with the root as owner; its
// SetParentComponent gets the enclosing object before its properties are read. Event
// names are published methods of the root (most derived class first); component
// references are resolved after the whole text (or resource chain) is read; then Loaded
// runs on every component read. A text that does not parse raises EParserError (with
// the line); one that does not fit the tree raises EReadError (unknown class or
// property, wrong kind of value).
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/FormValue.h"

// Form texts hold at most this many objects; a stored print format is outside input.
inline constexpr std::size_t kMaxFormComponents = 100000;

// EParserError beyond kMaxFormComponents objects.
formtext::TFormObject ParseFormText(std::string_view text);

struct TFormReadPolicy;

// One load of a root from one or more texts (a form's resources, root class first).
class TFormReader {
 public:
  explicit TFormReader(TComponent* root);
  ~TFormReader();
  TFormReader(const TFormReader&) = delete;
  TFormReader& operator=(const TFormReader&) = delete;

  // Reads under `policy` (FormPolicy.h): the root's own lines skipped, events and
  // references checked. The policy must outlive the reader.
  void SetPolicy(const TFormReadPolicy* policy) { policy_ = policy; }
  void Read(std::string_view text);
  void Read(const formtext::TFormObject& object);
  // Resolves the component references and calls Loaded on every component read.
  void Finish();

 private:
  struct Fixup {
    TObject* Instance;
    const TPropInfo* Prop;
    std::string Reference;
    std::string Context;
    int Line;
    std::vector<const void*> Anchors;  // the collection items the instance lies in
  };
  struct Scope;
  void ReadRootObject(const formtext::TFormObject& object);
  void ReadChild(const formtext::TFormObject& object, TComponent* parent, int depth);
  TComponent* FindOrCreateChild(const formtext::TFormObject& object);
  void BeginReading(TComponent* component);
  void ReadProperties(TObject* instance, const std::vector<formtext::TFormProperty>& properties, const Scope& scope);
  void ReadProperty(TObject* instance, const formtext::TFormProperty& property, const Scope& scope);
  void ReadValue(TObject* instance, const TPropInfo& prop, const formtext::TFormProperty& property, const Scope& scope);
  void ReadObjectValue(TObject* instance, const TPropInfo& prop, const formtext::TFormProperty& property,
                       const Scope& scope);
  void ReadCollection(TCollection& collection, const formtext::TFormValue& value, const Scope& scope,
                      const std::string& propName);
  void ReadDefined(TObject* instance, std::string_view name, const formtext::TFormValue& value, const Scope& scope);
  void DropFixupsIn(const TCollection& collection);
  TComponent* ResolveReference(std::string_view reference) const;
  void FixupReferences();
  void EndReading();

  TComponent* root_;
  const TFormReadPolicy* policy_ = nullptr;
  std::vector<TComponent*> loaded_;
  std::unordered_set<TComponent*> loadedSet_;
  std::vector<Fixup> fixups_;
  bool finished_ = false;
};

// Reads one form text into `root` (one load: TFormReader Read + Finish).
void ReadComponentText(TComponent* root, std::string_view text);

// The form text of `root` and its children: every stored published property (and the
// properties the objects define) that differs from `ancestor`, an instance of the same
// class, or, without an ancestor, from the property's default; in registration order.
// Children that the ancestor has are written as `inherited` blocks, and left out when
// nothing in them differs. Lines end in CR LF.
std::string WriteComponentText(TComponent* root, TComponent* ancestor = nullptr);
