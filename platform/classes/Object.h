#pragma once
// The root object and the run-time type information of the class library: class names
// and the parent chain, a factory per class (the virtual constructor), and the tables
// of published properties, methods and component fields, registered beside each class:
//
//   class TButton : public TControl {
//     QX_CLASS(TButton, TControl)
//     ...
//   };
//   QX_PUBLISHED(TButton) {        // in the .cpp
//     p.Property("Caption", &TButton::GetCaption, &TButton::SetCaption).Type("TCaption");
//     p.Property("Default", &TButton::FDefault).Default(false);
//     p.Property("OnClick", &TButton::OnClick);
//   }
//
// A form publishes its handlers and component fields the same way:
//   p.Method<&TForm1::Button1Click>("Button1Click");
//   p.Field("Button1", &TForm1::Button1);
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/classes/Method.h"

class TObject;
class TClassInfo;
class TComponent;
class TCollection;
class TCollectionItem;
using TClass = const TClassInfo*;

// A set of members of an enumeration E with values 0..31 (as published sets are).
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr TSet FromBits(std::uint32_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr std::uint32_t Bits() const { return bits_; }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr TSet& Include(E e) {
    bits_ |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    bits_ &= ~Bit(e);
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.bits_ & ~b.bits_); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr bool operator==(TSet, TSet) = default;

 private:
  static constexpr std::uint32_t Bit(E e) {
    auto n = static_cast<unsigned>(e);
    return n < 32 ? (1u << n) : 0u;
  }
  std::uint32_t bits_ = 0;
};

// The identifiers of an enumeration type in value order (values 0..n-1).
struct TEnumType {
  std::string Name;
  std::vector<std::string> Idents;
};
TEnumType MakeEnumType(const char* name, const char* commaSeparatedIdents);
const TEnumType& BooleanType();  // "Boolean": False, True

template <class E>
struct TEnumTraits;  // specialised by QX_ENUM
template <class E>
struct TSetTraits;   // specialised by QX_SET

template <class E>
const TEnumType& EnumTypeOf() {
  static const TEnumType type = MakeEnumType(TEnumTraits<E>::TypeName, TEnumTraits<E>::Idents);
  return type;
}

// Declares an enumeration with published identifiers (values from 0, no initialisers):
//   QX_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
#define QX_ENUM(Name, ...)                                  \
  enum Name { __VA_ARGS__ };                                \
  template <>                                               \
  struct TEnumTraits<Name> {                                \
    static constexpr const char* TypeName = #Name;          \
    static constexpr const char* Idents = #__VA_ARGS__;     \
  }
// Declares the published set type of an enumeration: QX_SET(TFontStyles, TFontStyle);
#define QX_SET(Name, Enum)                          \
  using Name = TSet<Enum>;                          \
  template <>                                       \
  struct TSetTraits<Enum> {                         \
    static constexpr const char* TypeName = #Name;  \
  }

enum TTypeKind { tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkInt64 };

// One published property. Ordinal kinds (integer, char, enumeration, set, Boolean) and
// Int64 go through GetOrd/SetOrd (a set as its bit mask); a read-only property has no setter.
struct TPropInfo {
  std::string Name;
  TTypeKind Kind = tkUnknown;
  TClass Declarer = nullptr;                        // the class that published it
  const TEnumType* EnumType = nullptr;              // enumerations, sets (their members), Boolean
  TClass (*ClassFn)() = nullptr;                    // class properties: the property's class
  const std::type_info* MethodSignature = nullptr;  // method properties
  std::optional<std::int64_t> DefaultOrd;
  std::optional<double> DefaultFloat;
  std::optional<std::string> DefaultStr;
  bool Stored = true;  // false: never written to form text
  std::string TypeNameText;

  std::function<std::int64_t(TObject*)> GetOrd;
  std::function<void(TObject*, std::int64_t)> SetOrd;
  std::function<double(TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<std::string(TObject*)> GetStr;
  std::function<void(TObject*, const std::string&)> SetStr;
  std::function<TObject*(TObject*)> GetObject;
  std::function<void(TObject*, TObject*)> SetObject;
  std::function<TMethod(TObject*)> GetMethod;
  std::function<void(TObject*, const TMethod&)> SetMethod;

  // "Integer", "TColor", "TAlign", "TNotifyEvent", a class name, ...
  const std::string& TypeName() const;
  TClass PropClass() const { return ClassFn ? ClassFn() : nullptr; }
  bool Writable() const;
};

// A published component field of a form: set when a component of that name is owned
// by the form, cleared when it is renamed or removed.
struct TFieldInfo {
  std::string Name;
  std::function<bool(TObject* value)> Accepts;  // value of the field's class (or null)
  std::function<void(TObject* owner, TObject* value)> Set;
};

template <class T>
class TPublisher;

class TClassInfo {
 public:
  TClassInfo(const char* name, TClass parent);
  template <class T>
  TClassInfo(std::type_identity<T>, const char* name);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const std::string& Name() const { return name_; }
  TClass Parent() const { return parent_; }
  bool InheritsFrom(TClass other) const;
  // True when this class or an ancestor is named `className` (ignoring case).
  bool InheritsFrom(std::string_view className) const;

  // Published properties, inherited ones first, each in registration order; a class that
  // publishes a name again replaces the inherited entry in its place.
  std::span<const TPropInfo* const> Properties() const { return props_; }
  const TPropInfo* FindProperty(std::string_view name) const;  // ignoring case
  // Published methods: the most derived class's method of that name wins.
  const TMethodCode* MethodAddress(std::string_view name) const;
  const std::string* MethodName(const TMethodCode* code) const;
  const TFieldInfo* FindField(std::string_view name) const;

  bool CanCreateComponent() const { return newComponent_ != nullptr; }
  // The virtual constructor; EComponentError for a class that cannot be created so.
  TComponent* CreateComponent(TComponent* owner) const;
  TCollectionItem* CreateItem(TCollection* collection) const;

 private:
  template <class T>
  friend class TPublisher;
  struct MethodEntry {
    std::string Name;
    const TMethodCode* Code;
  };
  TPropInfo& AddProperty(std::string name);
  void AddMethod(std::string name, const TMethodCode* code);
  void AddField(TFieldInfo field);
  void Finish();

  std::string name_;
  TClass parent_;
  TComponent* (*newComponent_)(TComponent*) = nullptr;
  TCollectionItem* (*newItem_)(TCollection*) = nullptr;
  std::vector<std::unique_ptr<TPropInfo>> own_;
  std::vector<const TPropInfo*> props_;
  std::unordered_map<std::string, const TPropInfo*> index_;  // upper-case name
  std::vector<MethodEntry> methods_;
  std::vector<TFieldInfo> fields_;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType()->Name(); }
  TClass ClassParent() const { return ClassType()->Parent(); }
  bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }
  const TMethodCode* MethodAddress(std::string_view name) const { return ClassType()->MethodAddress(name); }
  std::string MethodName(const TMethodCode* code) const;  // '' when not published
};

// Inside the class body; leaves the access at public.
#define QX_CLASS(Name, Parent)                                 \
 public:                                                        \
  using inherited = Parent;                                     \
  static TClass StaticClass();                                  \
  TClass ClassType() const override { return StaticClass(); }   \
  static void Publish(TPublisher<Name>& p);

// In one .cpp, followed by the body of the publishing function (may be empty: {}).
#define QX_PUBLISHED(Name)                                             \
  TClass Name::StaticClass() {                                         \
    static const TClassInfo info(std::type_identity<Name>{}, #Name);   \
    return &info;                                                      \
  }                                                                    \
  void Name::Publish([[maybe_unused]] TPublisher<Name>& p)

// Chained options of one published property.
class TPropBuilder {
 public:
  explicit TPropBuilder(TPropInfo& info) : info_(info) {}
  TPropBuilder& Type(std::string typeName) {
    info_.TypeNameText = std::move(typeName);
    return *this;
  }
  TPropBuilder& Stored(bool stored) {
    info_.Stored = stored;
    return *this;
  }
  TPropBuilder& Default(const char* value) { return Default(std::string(value)); }
  TPropBuilder& Default(std::string value) {
    info_.DefaultStr = std::move(value);
    return *this;
  }
  template <class V>
  TPropBuilder& Default(V value) {
    if constexpr (requires { value.Bits(); }) {
      info_.DefaultOrd = value.Bits();
    } else if constexpr (std::is_floating_point_v<V>) {
      info_.DefaultFloat = value;
    } else if constexpr (std::is_same_v<V, char>) {
      info_.DefaultOrd = static_cast<unsigned char>(value);
    } else {
      if (info_.Kind == tkFloat)
        info_.DefaultFloat = static_cast<double>(value);
      else
        info_.DefaultOrd = static_cast<std::int64_t>(value);
    }
    return *this;
  }

 private:
  TPropInfo& info_;
};

[[noreturn]] void RaiseOrdinalRange(const TPropInfo& info, std::int64_t value);
[[noreturn]] void RaiseObjectClass(const TPropInfo& info, TObject* value);

namespace qx_detail {
template <class V>
struct SetElement {};
template <class E>
struct SetElement<TSet<E>> {
  using type = E;
};
template <class V>
concept SetType = requires { typename SetElement<V>::type; };

template <class V>
concept EventType = requires(const V& v) {
  typename V::Signature;
  { v.Method() } -> std::convertible_to<TMethod>;
};

template <class V>
concept PublishedEnum = std::is_enum_v<V> && requires { TEnumTraits<V>::TypeName; };

template <class V>
concept ObjectPointer = std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>;

template <class V>
const char* IntegerTypeName() {
  if constexpr (std::is_signed_v<V>)
    return sizeof(V) == 1 ? "ShortInt" : sizeof(V) == 2 ? "SmallInt" : "Integer";
  else
    return sizeof(V) == 1 ? "Byte" : sizeof(V) == 2 ? "Word" : "Cardinal";
}

template <class T, class G>
using PropValue = std::remove_cvref_t<std::invoke_result_t<G, T*>>;

template <class T, class V, class S>
void Store(const S& set, TObject* o, V value) {
  T* self = static_cast<T*>(o);
  if constexpr (std::is_member_object_pointer_v<S>)
    std::invoke(set, self) = std::move(value);
  else
    std::invoke(set, self, std::move(value));
}

template <class T, class V, class G>
auto Reader(G get) {
  return [get](TObject* o) -> V { return std::invoke(get, static_cast<T*>(o)); };
}

// Ordinal kinds: `toOrd` and `fromOrd` map between V and the 64-bit ordinal value.
template <class T, class V, class G, class S, class ToOrd, class FromOrd>
void BindOrdinal(TPropInfo& info, TTypeKind kind, const char* typeName, G get, S set, ToOrd toOrd,
                 FromOrd fromOrd) {
  info.Kind = kind;
  if (info.TypeNameText.empty()) info.TypeNameText = typeName;
  info.GetOrd = [read = Reader<T, V>(get), toOrd](TObject* o) -> std::int64_t { return toOrd(read(o)); };
  if constexpr (!std::is_same_v<S, std::nullptr_t>) {
    const TPropInfo* pi = &info;
    info.SetOrd = [set, fromOrd, pi](TObject* o, std::int64_t v) { Store<T, V>(set, o, fromOrd(*pi, v)); };
  }
}

// Fills kind, type name and the erased accessors of `info` for the value type V.
template <class T, class V, class G, class S>
void Bind(TPropInfo& info, G get, S set) {
  constexpr bool writable = !std::is_same_v<S, std::nullptr_t>;
  if constexpr (std::is_same_v<V, std::string>) {
    info.Kind = tkString;
    if (info.TypeNameText.empty()) info.TypeNameText = "string";
    info.GetStr = Reader<T, V>(get);
    if constexpr (writable) info.SetStr = [set](TObject* o, const std::string& v) { Store<T, V>(set, o, v); };
  } else if constexpr (std::is_same_v<V, bool>) {
    info.EnumType = &BooleanType();
    BindOrdinal<T, V>(
        info, tkEnumeration, "Boolean", get, set, [](bool v) { return std::int64_t(v); },
        [](const TPropInfo&, std::int64_t v) { return v != 0; });
  } else if constexpr (std::is_same_v<V, char>) {
    BindOrdinal<T, V>(
        info, tkChar, "Char", get, set, [](char v) { return std::int64_t(static_cast<unsigned char>(v)); },
        [](const TPropInfo&, std::int64_t v) { return static_cast<char>(static_cast<unsigned char>(v)); });
  } else if constexpr (PublishedEnum<V>) {
    info.EnumType = &EnumTypeOf<V>();
    BindOrdinal<T, V>(
        info, tkEnumeration, TEnumTraits<V>::TypeName, get, set, [](V v) { return std::int64_t(v); },
        [](const TPropInfo& pi, std::int64_t v) {
          if (v < 0 || v >= static_cast<std::int64_t>(pi.EnumType->Idents.size())) RaiseOrdinalRange(pi, v);
          return static_cast<V>(v);
        });
  } else if constexpr (std::is_enum_v<V>) {  // an integer type such as TColor
    using U = std::underlying_type_t<V>;
    BindOrdinal<T, V>(
        info, sizeof(U) > 4 ? tkInt64 : tkInteger, IntegerTypeName<U>(), get, set,
        [](V v) { return std::int64_t(static_cast<U>(v)); },
        [](const TPropInfo&, std::int64_t v) { return static_cast<V>(static_cast<U>(v)); });
  } else if constexpr (SetType<V>) {
    using E = typename SetElement<V>::type;
    info.EnumType = &EnumTypeOf<E>();
    BindOrdinal<T, V>(
        info, tkSet, TSetTraits<E>::TypeName, get, set, [](V v) { return std::int64_t(v.Bits()); },
        [](const TPropInfo&, std::int64_t v) { return V::FromBits(static_cast<std::uint32_t>(v)); });
  } else if constexpr (std::is_integral_v<V>) {
    BindOrdinal<T, V>(
        info, sizeof(V) > 4 ? tkInt64 : tkInteger, sizeof(V) > 4 ? "Int64" : IntegerTypeName<V>(), get, set,
        [](V v) { return static_cast<std::int64_t>(v); },
        [](const TPropInfo&, std::int64_t v) { return static_cast<V>(v); });
  } else if constexpr (std::is_floating_point_v<V>) {
    info.Kind = tkFloat;
    if (info.TypeNameText.empty()) info.TypeNameText = sizeof(V) == 4 ? "Single" : "Double";
    info.GetFloat = [read = Reader<T, V>(get)](TObject* o) { return static_cast<double>(read(o)); };
    if constexpr (writable)
      info.SetFloat = [set](TObject* o, double v) { Store<T, V>(set, o, static_cast<V>(v)); };
  } else if constexpr (ObjectPointer<V>) {
    using C = std::remove_pointer_t<V>;
    info.Kind = tkClass;
    info.ClassFn = &C::StaticClass;
    info.GetObject = [read = Reader<T, V>(get)](TObject* o) -> TObject* { return read(o); };
    if constexpr (writable) {
      const TPropInfo* pi = &info;
      info.SetObject = [set, pi](TObject* o, TObject* v) {
        C* value = v ? dynamic_cast<C*>(v) : nullptr;
        if (v && !value) RaiseObjectClass(*pi, v);
        Store<T, V>(set, o, value);
      };
    }
  } else if constexpr (EventType<V>) {
    info.Kind = tkMethod;
    info.MethodSignature = &typeid(typename V::Signature);
    if (info.TypeNameText.empty()) {
      if constexpr (requires { V::TypeName; })
        info.TypeNameText = V::TypeName;
      else
        info.TypeNameText = "TMethod";
    }
    info.GetMethod = [read = Reader<T, V>(get)](TObject* o) { return read(o).Method(); };
    if constexpr (writable) info.SetMethod = [set](TObject* o, const TMethod& m) { Store<T, V>(set, o, V(m)); };
  } else {
    static_assert(sizeof(V) == 0, "unsupported published property type");
  }
}
}  // namespace qx_detail

template <class T>
class TPublisher {
 public:
  explicit TPublisher(TClassInfo& info) : info_(info) {}

  // A property read by `get` (a getter or a data member) and written by `set` (a setter
  // or a data member).
  template <class G, class S>
  TPropBuilder Property(std::string name, G get, S set) {
    using V = qx_detail::PropValue<T, G>;
    TPropInfo& info = info_.AddProperty(std::move(name));
    qx_detail::Bind<T, V>(info, get, set);
    return TPropBuilder(info);
  }
  // A data member (read and written) or a getter alone (read-only).
  template <class M>
  TPropBuilder Property(std::string name, M member) {
    if constexpr (std::is_member_object_pointer_v<M>)
      return Property(std::move(name), member, member);
    else
      return Property(std::move(name), member, nullptr);
  }
  // A published method (an event handler that form text can name).
  template <auto F>
  void Method(std::string name) {
    static_assert(std::is_base_of_v<typename qx_detail::MemberFunction<decltype(F)>::Class, T>);
    info_.AddMethod(std::move(name), MethodCodeOf<F>());
  }
  // A published component field, set by name when the owned component is named.
  template <class V>
  void Field(std::string name, V* T::*field) {
    static_assert(std::is_base_of_v<TObject, V>);
    info_.AddField(TFieldInfo{
        std::move(name), [](TObject* v) { return v == nullptr || dynamic_cast<V*>(v) != nullptr; },
        [field](TObject* owner, TObject* v) { static_cast<T*>(owner)->*field = v ? dynamic_cast<V*>(v) : nullptr; }});
  }

 private:
  TClassInfo& info_;
};

template <class T>
TClassInfo::TClassInfo(std::type_identity<T>, const char* name) : TClassInfo(name, T::inherited::StaticClass()) {
  if constexpr (!std::is_abstract_v<T> && std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>)
    newComponent_ = [](TComponent* owner) -> TComponent* { return new T(owner); };
  if constexpr (!std::is_abstract_v<T> && std::is_base_of_v<TCollectionItem, T> &&
                std::is_constructible_v<T, TCollection*>)
    newItem_ = [](TCollection* collection) -> TCollectionItem* { return new T(collection); };
  TPublisher<T> publisher(*this);
  T::Publish(publisher);
  Finish();
}
