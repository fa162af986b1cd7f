#pragma once
// Method values: code plus instance (data), as events hold them. The code of a member
// function is one static record per function, so method values can be stored, compared
// and restored; typed events (TNotifyEvent, ...) call them with checked signatures.
#include <cstddef>
#include <typeinfo>
#include <utility>

class TObject;

// The code half: the signature of the member function and a thunk that calls it on
// an instance given as TObject*.
struct TMethodCode {
  const std::type_info* Signature;  // typeid(R(Args...))
  void (*Thunk)();                  // really R (*)(TObject*, Args...)
};

struct TMethod {
  const TMethodCode* Code = nullptr;
  TObject* Data = nullptr;

  bool Assigned() const { return Code != nullptr; }
  explicit operator bool() const { return Assigned(); }
  friend bool operator==(const TMethod&, const TMethod&) = default;
};

namespace qx_detail {
template <class F>
struct MemberFunction;
template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...)> {
  using Class = C;
  using Signature = R(A...);
};

template <auto F, class Sig = typename MemberFunction<decltype(F)>::Signature>
struct MethodThunk;
template <auto F, class R, class... A>
struct MethodThunk<F, R(A...)> {
  using Class = typename MemberFunction<decltype(F)>::Class;
  static R Call(TObject* self, A... args) {
    return (static_cast<Class*>(self)->*F)(std::forward<A>(args)...);
  }
  static inline const TMethodCode Code{&typeid(R(A...)), reinterpret_cast<void (*)()>(&Call)};
};
}  // namespace qx_detail

// The code record of a member function, e.g. MethodCodeOf<&TForm1::Button1Click>().
template <auto F>
const TMethodCode* MethodCodeOf() {
  return &qx_detail::MethodThunk<F>::Code;
}

// A method value of a member function bound to an instance of its class.
template <auto F>
TMethod MakeMethod(typename qx_detail::MemberFunction<decltype(F)>::Class* instance) {
  return TMethod{MethodCodeOf<F>(), instance};
}

// EInvalidCast unless `method` is empty or has the signature `signature`.
void CheckMethodSignature(const TMethod& method, const std::type_info& signature);

template <class Sig>
class TEventOf;

// An event property value: a method value of a fixed signature. Calling an empty event
// does nothing and returns a default value.
template <class R, class... A>
class TEventOf<R(A...)> {
 public:
  using Signature = R(A...);
  TEventOf() = default;
  TEventOf(std::nullptr_t) {}
  TEventOf(const TMethod& method) : method_(method) { CheckMethodSignature(method, typeid(Signature)); }

  const TMethod& Method() const { return method_; }
  bool Assigned() const { return method_.Assigned(); }
  explicit operator bool() const { return Assigned(); }
  friend bool operator==(const TEventOf& a, const TEventOf& b) { return a.method_ == b.method_; }

  R operator()(A... args) const {
    if (!method_.Code) return R();
    auto call = reinterpret_cast<R (*)(TObject*, A...)>(method_.Code->Thunk);
    return call(method_.Data, std::forward<A>(args)...);
  }

 private:
  TMethod method_;
};

// Declares a named event type: QX_EVENT_TYPE(TNotifyEvent, void(TObject* sender));
#define QX_EVENT_TYPE(Name, ...)                      \
  struct Name : TEventOf<__VA_ARGS__> {               \
    using TEventOf<__VA_ARGS__>::TEventOf;            \
    static constexpr const char* TypeName = #Name;    \
  }

QX_EVENT_TYPE(TNotifyEvent, void(TObject* sender));
