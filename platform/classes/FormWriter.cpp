// Writing a component tree as form text.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/classes/Collection.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/text/Dbcs.h"

using namespace formtext;

namespace {

// Turns a live component tree into indented form text, leaving out values that equal the
// ancestor's or, without an ancestor, the declared default. WriteComponentText starts a Writer,
// whose WriteComponent recurses through the children and has WriteProperties compare, convert and
// print the properties of each component. Nested objects extend a dotted name prefix, while a
// collection is rendered into a buffer of its own by redirecting out_. Lines that a persistent
// defines itself come back through WriteFiler into the same output. Nesting deeper than kMaxDepth
// raises EWriteError.
constexpr int kMaxDepth = 100;
constexpr std::size_t kLineLength = 64;  // bytes of a string or binary value per line
constexpr const char* kEol = "\r\n";

std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A character that may stand inside quotes as it is: a double-byte character, or
// printable ASCII other than the quote. A lone lead byte would take the next byte.
bool IsRawChar(std::string_view s, std::size_t i, std::size_t len) {
  auto b = static_cast<unsigned char>(s[i]);
  return len == 2 || (b >= ' ' && b != '\'' && !IsLeadByte(b));
}

// Splits the text into quoted runs and # codes, so it's becomes 'it'#39's'. The line limit counts
// source bytes, not output characters, and a value above 64 bytes starts on a line of its own.
std::string StringText(std::string_view s, int indent) {
  if (s.empty()) return "''";
  std::string out;
  std::string breakLine = std::string(kEol) + Spaces(indent + 2);
  if (s.size() > kLineLength) out += breakLine;
  bool quoted = false;
  std::size_t onLine = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = DbcsCharLen(s, i);
    if (IsRawChar(s, i, len)) {
      if (!quoted) out += '\'';
      quoted = true;
      out.append(s.substr(i, len));
    } else {
      if (quoted) out += '\'';
      quoted = false;
      out += '#' + std::to_string(static_cast<unsigned char>(s[i]));
    }
    i += len;
    onLine += len;
    // Breaks fall only between characters, so a double-byte character at the limit makes a piece
    // of 65 bytes. Testing i against the size keeps a dangling + off the end: 128 bytes give two
    // pieces.
    if (onLine >= kLineLength && i < s.size()) {
      if (quoted) out += '\'';
      quoted = false;
      out += " +" + breakLine;
      onLine = 0;
    }
  }
  if (quoted) out += '\'';
  return out;
}

std::string FloatText(double v) {
  if (!std::isfinite(v)) throw EWriteError("Invalid floating point value");
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string text(buffer, result.ptr);
  // The shortest form of 2.0 is 2, which would read as an integer, so it is written as 2.0; 1e+20
  // already has its e.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string BinaryText(std::string_view bytes, int indent) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "{";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A byte takes two digits, so a line holds 32 bytes. Byte 0 starts a new line too, while an
    // empty value stays {}.
    if (i % (kLineLength / 2) == 0) out += kEol + Spaces(indent + 2);
    auto b = static_cast<unsigned char>(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out + "}";
}

std::string ValueText(const TFormValue& value, int indent) {
  switch (value.Type) {
    case TValueType::vaInt:
      return std::to_string(value.Int);
    case TValueType::vaFloat:
      return FloatText(value.Float);
    case TValueType::vaString:
      return StringText(value.Text, indent);
    case TValueType::vaIdent:
      return value.Text;
    case TValueType::vaBinary:
      return BinaryText(value.Text, indent);
    case TValueType::vaSet: {
      std::string out = "[";
      for (std::size_t i = 0; i < value.Items.size(); ++i) out += (i ? ", " : "") + value.Items[i].Text;
      return out + "]";
    }
    case TValueType::vaList: {
      std::string out = "(";
      for (const TFormValue& item : value.Items) out += kEol + Spaces(indent + 2) + ValueText(item, indent + 2);
      return out + ")";
    }
    case TValueType::vaCollection:
      break;
  }
  throw EWriteError("A collection cannot be written as a plain value");
}

TFormValue Number(std::int64_t n) {
  TFormValue v;
  v.Type = TValueType::vaInt;
  v.Int = n;
  return v;
}

TFormValue OrdinalValue(const TPropInfo& prop, std::int64_t v) {
  switch (prop.Kind) {
    case tkInteger: {
      std::string ident;
      // The cast to int narrows only the lookup key; without an identifier the full value is
      // written.
      if (IntToIdent(prop.TypeName(), static_cast<int>(v), ident)) return TFormValue::Ident(ident);
      return Number(v);
    }
    case tkChar:
      return TFormValue::String(std::string(1, static_cast<char>(v)));
    case tkEnumeration: {
      std::string ident = GetEnumName(*prop.EnumType, v);
      return ident.empty() ? Number(v) : TFormValue::Ident(ident);
    }
    case tkSet: {
      TFormValue set;
      set.Type = TValueType::vaSet;
      // Bit i stands for identifier i, so mask 5 yields members 0 and 2. The bound of 32 matches
      // the width of TSet.
      for (std::size_t i = 0; i < prop.EnumType->Idents.size() && i < 32; ++i)
        if ((static_cast<std::uint64_t>(v) >> i) & 1) set.Items.push_back(TFormValue::Ident(prop.EnumType->Idents[i]));
      return set;
    }
    default:
      return Number(v);
  }
}

// The name under which a reference to `c` is written from inside `root`; '' when it has none.
std::string ReferenceText(TObject* object, TComponent* root) {
  auto* c = dynamic_cast<TComponent*>(object);
  if (c == nullptr) return {};
  if (c == root) return root->Name();
  // An owner other than the root qualifies the name, as in Form2.Edit1; with no owner or an
  // unnamed one only the bare name is left.
  if (c->Owner() == root || c->Owner() == nullptr || c->Owner()->Name().empty()) return c->Name();
  return c->Name().empty() ? std::string() : c->Owner()->Name() + "." + c->Name();
}

class Writer;

// The write side of TFiler, handed to DefineProperties. It ignores the read callbacks and puts the
// caller's prefix and indent on each line.
class WriteFiler : public TFiler {
 public:
  WriteFiler(Writer& writer, TPersistent* ancestor, const std::string& prefix, int indent)
      : writer_(writer), prefix_(prefix), indent_(indent) {
    ancestor_ = ancestor;
  }
  void DefineProperty(std::string_view name, const std::function<void(const TFormValue&)>&,
                      const std::function<TFormValue()>& write, bool hasData) override;
  void DefineBinaryProperty(std::string_view name, const std::function<void(const std::string&)>&,
                            const std::function<std::string()>& write, bool hasData) override;

 private:
  Writer& writer_;
  // A reference, so the prefix string must outlive the filer, as it does in WriteProperties.
  const std::string& prefix_;
  int indent_;
};

class Writer {
 public:
  Writer(TComponent* root, TComponent* ancestor) : root_(root), ancestorRoot_(ancestor) {}

  std::string Run() {
    WriteComponent(root_, ancestorRoot_, 0);
    return std::move(text_);
  }

  void Line(int indent, std::string_view name, const std::string& valueText) {
    (*out_) += Spaces(indent);
    out_->append(name);
    (*out_) += " = " + valueText + kEol;
  }

 private:
  void WriteComponent(TComponent* c, TComponent* ancestor, int indent) {
    // Each level adds two columns, so half the indent is the depth: indent 200 passes, 202 throws.
    if (indent / 2 > kMaxDepth) throw EWriteError("Components nest too deep");
    std::size_t start = out_->size();
    std::string header = (ancestor ? "inherited " : "object ") + (c->Name().empty() ? "" : c->Name() + ": ");
    (*out_) += Spaces(indent) + header + c->ClassName() + kEol;
    std::size_t body = out_->size();
    WriteProperties(c, ancestor, "", indent + 2, 0);
    c->GetChildren([&](TComponent* child) { WriteComponent(child, AncestorOf(child), indent + 2); }, root_);
    // An unchanged length since body means that neither properties nor children differed. The root
    // stays even then, so the result still has its header and end.
    if (c != root_ && ancestor != nullptr && out_->size() == body) {
      out_->resize(start);  // an inherited child without differences
      return;
    }
    (*out_) += Spaces(indent) + "end" + kEol;
  }

  // Looks in the ancestor root by name, whatever the child's depth. A child without a name, or
  // whose namesake has another class, gets nullptr and is written as a new object against its
  // defaults.
  TComponent* AncestorOf(TComponent* child) const {
    if (ancestorRoot_ == nullptr || child->Name().empty()) return nullptr;
    TComponent* found = ancestorRoot_->FindComponent(child->Name());
    return found != nullptr && found->ClassType() == child->ClassType() ? found : nullptr;
  }

 public:
  // A non-null ancestor must have the instance's class, since the getters cast both to the
  // publishing class without a check. Published properties come first, then the lines a
  // TPersistent defines itself.
  void WriteProperties(TObject* instance, TObject* ancestor, const std::string& prefix, int indent, int depth) {
    if (depth > kMaxDepth) throw EWriteError("Properties nest too deep at " + prefix);
    for (const TPropInfo* prop : instance->ClassType()->Properties())
      if (prop->Stored) WriteProperty(instance, ancestor, *prop, prefix, indent, depth);
    if (auto* persistent = dynamic_cast<TPersistent*>(instance)) {
      WriteFiler filer(*this, dynamic_cast<TPersistent*>(ancestor), prefix, indent);
      persistent->DefineProperties(filer);
    }
  }

 private:
  void WriteProperty(TObject* instance, TObject* ancestor, const TPropInfo& prop, const std::string& prefix,
                     int indent, int depth) {
    // Comes before the Writable test because a read-only object property can still have writable
    // properties inside it.
    if (prop.Kind == tkClass) return WriteObjectProperty(instance, ancestor, prop, prefix, indent, depth);
    if (!prop.Writable()) return;
    std::optional<TFormValue> value = ScalarValue(instance, ancestor, prop);
    if (value) Line(indent, prefix + prop.Name, ValueText(*value, indent));
  }

  // The value to write, or nothing when it equals the ancestor's or the default.
  std::optional<TFormValue> ScalarValue(TObject* instance, TObject* ancestor, const TPropInfo& prop) {
    switch (prop.Kind) {
      case tkString: {
        std::string v = prop.GetStr(instance);
        // An ancestor replaces the default altogether: a string reset to its default is still
        // written when the ancestor's differs. With neither, the empty string is left out.
        if (ancestor ? v == prop.GetStr(ancestor) : v == prop.DefaultStr.value_or("")) return std::nullopt;
        return TFormValue::String(std::move(v));
      }
      case tkFloat: {
        double v = prop.GetFloat(instance);
        if (ancestor ? v == prop.GetFloat(ancestor) : v == prop.DefaultFloat.value_or(0)) return std::nullopt;
        TFormValue f;
        f.Type = TValueType::vaFloat;
        f.Float = v;
        return f;
      }
      case tkMethod:
        return MethodValue(instance, ancestor, prop);
      default: {
        std::int64_t v = prop.GetOrd(instance);
        // Unlike strings and floats, an ordinal with no declared default is written even when it
        // is 0, unless an ancestor holds the same value.
        if (ancestor ? v == prop.GetOrd(ancestor) : prop.DefaultOrd && v == *prop.DefaultOrd) return std::nullopt;
        return OrdinalValue(prop, v);
      }
    }
  }

  // A handler's name on the root's class; nothing for a handler that is not a
  // published method of the root.
  static std::optional<std::string> HandlerName(const TMethod& m, TComponent* root) {
    if (!m.Code) return std::string("nil");
    if (m.Data != root) return std::nullopt;
    std::string name = root->MethodName(m.Code);
    if (name.empty()) return std::nullopt;
    return name;
  }

  std::optional<TFormValue> MethodValue(TObject* instance, TObject* ancestor, const TPropInfo& prop) {
    std::optional<std::string> name = HandlerName(prop.GetMethod(instance), root_);
    if (!name) return std::nullopt;
    // Handlers are compared by name, since each is bound to its own root. With no ancestor the
    // base is nil, so an empty event is left out, while clearing an inherited handler writes nil.
    std::optional<std::string> base =
        ancestor ? HandlerName(prop.GetMethod(ancestor), ancestorRoot_) : std::optional<std::string>("nil");
    if (base && DbcsSameText(*name, *base)) return std::nullopt;
    return TFormValue::Ident(*name);
  }

  void WriteObjectProperty(TObject* instance, TObject* ancestor, const TPropInfo& prop, const std::string& prefix,
                           int indent, int depth) {
    TObject* object = prop.GetObject(instance);
    TObject* base = ancestor ? prop.GetObject(ancestor) : nullptr;
    TClass cls = prop.PropClass();
    if (cls != nullptr && cls->InheritsFrom(TComponent::StaticClass()))
      return WriteReference(object, base, ancestor != nullptr, prop, prefix, indent);
    if (object == nullptr) return;
    // The getters of one class must not run on an object of another, so a differing class falls
    // back to the defaults.
    if (base != nullptr && base->ClassType() != object->ClassType()) base = nullptr;
    if (auto* collection = dynamic_cast<TCollection*>(object)) {
      // A collection is written or dropped as a whole by comparing finished text, so both sides
      // need the same indent.
      std::string text = CollectionText(*collection, indent);
      auto* baseCollection = dynamic_cast<TCollection*>(base);
      bool same = baseCollection ? text == CollectionText(*baseCollection, indent) : collection->Count() == 0;
      if (!same) Line(indent, prefix + prop.Name, text);
      return;
    }
    WriteProperties(object, base, prefix + prop.Name + ".", indent, depth + 1);
  }

  void WriteReference(TObject* object, TObject* base, bool hasAncestor, const TPropInfo& prop,
                      const std::string& prefix, int indent) {
    if (!prop.Writable()) return;
    std::string name = object ? ReferenceText(object, root_) : "nil";
    // An unnamed component, or one named nil, cannot be named in the text.
    if (name.empty() || (object != nullptr && DbcsSameText(name, "nil"))) return;
    std::string baseName = !hasAncestor ? "nil" : base ? ReferenceText(base, ancestorRoot_) : "nil";
    // Names are compared relative to each tree's own root, but the roots themselves may be named
    // differently; a reference from each tree to its own root still counts as unchanged.
    bool bothRoots = object == root_ && base == ancestorRoot_ && base != nullptr;
    if (bothRoots || DbcsSameText(name, baseName)) return;
    Line(indent, prefix + prop.Name, name);
  }

  // < item ... end ... > with the items' properties against their defaults.
  std::string CollectionText(TCollection& collection, int indent) {
    std::string text = "<";
    // Line and nested collections now write to the local text. The old pointer must come back on
    // both the normal and the exceptional path, or out_ would point at a dead string.
    std::string* saved = out_;
    out_ = &text;
    try {
      for (int i = 0; i < collection.Count(); ++i) {
        text += kEol + Spaces(indent + 2) + "item" + kEol;
        WriteProperties(collection.Items(i), nullptr, "", indent + 4, 0);
        text += Spaces(indent + 2) + "end";
      }
    } catch (...) {
      out_ = saved;
      throw;
    }
    out_ = saved;
    return text + ">";
  }

  TComponent* root_;
  TComponent* ancestorRoot_;
  std::string text_;
  // Points into the object itself, so a copied or moved Writer would keep writing to the source's
  // text_.
  std::string* out_ = &text_;
};

// The write callback runs only when hasData is true. The name joins the prefix, so Strings under
// Items. becomes Items.Strings.
void WriteFiler::DefineProperty(std::string_view name, const std::function<void(const TFormValue&)>&,
                                const std::function<TFormValue()>& write, bool hasData) {
  if (hasData) writer_.Line(indent_, prefix_ + std::string(name), ValueText(write(), indent_));
}

void WriteFiler::DefineBinaryProperty(std::string_view name, const std::function<void(const std::string&)>&,
                                      const std::function<std::string()>& write, bool hasData) {
  if (hasData) writer_.Line(indent_, prefix_ + std::string(name), BinaryText(write(), indent_));
}

}  // namespace

std::string WriteComponentText(TComponent* root, TComponent* ancestor) {
  // The classes must be equal, not merely related, because the root's property getters are run on
  // the ancestor as well.
  if (ancestor != nullptr && ancestor->ClassType() != root->ClassType())
    throw EWriteError("The ancestor of a " + root->ClassName() + " must be a " + root->ClassName());
  return Writer(root, ancestor).Run();
}
