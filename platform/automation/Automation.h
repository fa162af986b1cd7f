#pragma once
// Late-bound automation: calls by name on a Variant that holds an object, the class
// registry by programme identifier, and a base for objects made of named methods
// and properties.
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

// A failure raised inside the called object; Source is the callee's exception class.
class EOleException : public EOleError {
 public:
  EOleException(std::string message, std::string source)
      : EOleError(std::move(message)), Source(std::move(source)) {}
  const char* ClassName() const override { return "EOleException"; }
  std::string Source;
};

// Calls a method; the callee may change elements of `args` (by-reference arguments).
// EOleError when `obj` holds no object; EOleException with the callee's message and
// class when the call fails.
Variant OleCall(const Variant& obj, std::string_view method, std::vector<Variant>& args);
Variant OleCall(const Variant& obj, std::string_view method, std::initializer_list<Variant> args = {});
Variant OleGet(const Variant& obj, std::string_view prop);
void OleSet(const Variant& obj, std::string_view prop, const Variant& value);

// Programme identifiers are compared without regard to case; a second registration
// of the same identifier replaces the first.
void RegisterOleClass(std::string progId, std::function<DispatchPtr()> factory);
void UnregisterOleClass(std::string_view progId);
// EOleError "Invalid class string" for an identifier nobody registered.
DispatchPtr CreateOleObject(std::string_view progId);

// An automation object as a table of named methods and properties (names compared
// without regard to case). A method also answers a property read, and a property
// read also answers a method call without arguments, as late binding by name cannot
// tell the two apart.
class TAutoObject : public IDispatch {
 public:
  using Method = std::function<Variant(std::vector<Variant>&)>;
  using Getter = std::function<Variant()>;
  using Setter = std::function<void(const Variant&)>;

  Variant Invoke(std::string_view name, TInvokeKind kind, std::vector<Variant>& args) override;

 protected:
  void DefineMethod(std::string name, Method method);
  // An empty setter makes the property read-only.
  void DefineProperty(std::string name, Getter getter, Setter setter = {});

 private:
  struct Property {
    Getter Get;
    Setter Set;
  };
  struct NoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::map<std::string, Method, NoCase> methods_;
  std::map<std::string, Property, NoCase> properties_;
};

// Argument `i` of a call to a TAutoObject's method; Unassigned when the caller passed fewer.
const Variant& Arg(const std::vector<Variant>& args, std::size_t i);
