#pragma once
// The parsed form text: objects with their property lines and children, and the values
// those lines hold. In a namespace of their own: the names are the parser's, and
// component libraries publish types of the same names.
#include <cstdint>
#include <string>
#include <vector>

namespace formtext {

enum class TValueType {
  vaInt,         // 123, -5, $FF
  vaFloat,       // 1.5, 2e10
  vaString,      // 'text'#13#10'more' + 'rest'; the bytes as they are
  vaIdent,       // alClient, True, nil, Edit1, Form1.Edit1, Button1Click
  vaSet,         // [fsBold, fsItalic]: the members in Items as identifiers
  vaList,        // ( value value ... )
  vaCollection,  // < item ... end ... >
  vaBinary,      // { 0A1B... }: the bytes in Text
};

struct TFormProperty;

// One collection item: its property lines.
struct TFormItem {
  int Line = 0;
  std::vector<TFormProperty> Properties;
};

struct TFormValue {
  TValueType Type = TValueType::vaInt;
  int Line = 0;
  std::int64_t Int = 0;
  double Float = 0;
  std::string Text;               // string, identifier, binary bytes
  std::vector<TFormValue> Items;  // list elements, set members
  std::vector<TFormItem> Collection;

  static TFormValue String(std::string text);
  static TFormValue Ident(std::string ident);
  static TFormValue Binary(std::string bytes);
  static TFormValue List(std::vector<TFormValue> items);
};

struct TFormProperty {
  std::string Name;  // a dotted path: Font.Name, Items.Strings
  int Line = 0;
  TFormValue Value;
};

struct TFormObject {
  enum TKind { okObject, okInherited, okInline } Kind = okObject;
  std::string Name;  // may be empty (object TTimer)
  std::string ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

}  // namespace formtext
