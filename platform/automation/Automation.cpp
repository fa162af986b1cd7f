/*
 * Carries calls by name from a Variant to the object it holds, and keeps the table of factories
 * from which such objects are created. The Ole functions all pass through InvokeChecked, which
 * turns failures inside the object into EOleException. TAutoObject is the receiving side: it looks
 * the name up in its own tables and runs the stored function.
 */
#include "platform/automation/Automation.h"

#include <mutex>

#include "platform/text/Dbcs.h"

namespace {

DispatchPtr ObjectOf(const Variant& obj) {
  if (obj.VarType() != varDispatch || !obj.AsDispatch()) throw EOleError("Variant does not reference an automation object");
  return obj.AsDispatch();
}

// A callee's failure reaches the caller as EOleException with the callee's class.
Variant InvokeChecked(const Variant& obj, std::string_view name, TInvokeKind kind, std::vector<Variant>& args) {
  // Resolved outside the try, so a Variant without an object gives a plain EOleError, while an
  // EOleError raised by the callee is wrapped as an EOleException.
  DispatchPtr target = ObjectOf(obj);
  try {
    return target->Invoke(name, kind, args);
  } catch (const EOleException&) {
    // Rethrown unchanged, so that across nested calls Source still names the class of the
    // innermost failure.
    throw;
  } catch (const Exception& e) {
    throw EOleException(e.Message(), e.ClassName());
  } catch (const std::exception& e) {
    throw EOleException(e.what(), "Exception");
  }
}

struct ClassRegistry {
  std::mutex Mutex;
  std::map<std::string, std::function<DispatchPtr()>, std::less<>> Factories;  // by upper-case identifier
};

ClassRegistry& Registry() {
  // Built on first use, so classes can be registered even from static initialisers in other source
  // files.
  static ClassRegistry registry;
  return registry;
}

}  // namespace

Variant OleCall(const Variant& obj, std::string_view method, std::vector<Variant>& args) {
  return InvokeChecked(obj, method, TInvokeKind::Method, args);
}

Variant OleCall(const Variant& obj, std::string_view method, std::initializer_list<Variant> args) {
  // The callee works on this copy, so its changes to arguments are lost; callers that need them
  // back use the vector overload.
  std::vector<Variant> list(args);
  return InvokeChecked(obj, method, TInvokeKind::Method, list);
}

Variant OleGet(const Variant& obj, std::string_view prop) {
  std::vector<Variant> none;
  return InvokeChecked(obj, prop, TInvokeKind::PropertyGet, none);
}

void OleSet(const Variant& obj, std::string_view prop, const Variant& value) {
  std::vector<Variant> args{value};
  InvokeChecked(obj, prop, TInvokeKind::PropertyPut, args);
}

void RegisterOleClass(std::string progId, std::function<DispatchPtr()> factory) {
  ClassRegistry& registry = Registry();
  std::lock_guard lock(registry.Mutex);
  registry.Factories[DbcsUpper(progId)] = std::move(factory);
}

void UnregisterOleClass(std::string_view progId) {
  ClassRegistry& registry = Registry();
  std::lock_guard lock(registry.Mutex);
  registry.Factories.erase(DbcsUpper(progId));
}

DispatchPtr CreateOleObject(std::string_view progId) {
  std::function<DispatchPtr()> factory;
  {
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.Mutex);
    auto it = registry.Factories.find(DbcsUpper(progId));
    if (it == registry.Factories.end()) throw EOleError("Invalid class string");
    // Copied so that the factory runs after the lock is released. It may then register or create
    // other classes without blocking on the same mutex, and unregistering it meanwhile does not
    // destroy the running function.
    factory = it->second;
  }
  DispatchPtr object = factory();
  if (!object) throw EOleError("Invalid class string");
  return object;
}

bool TAutoObject::NoCase::operator()(std::string_view a, std::string_view b) const {
  return DbcsCompareText(a, b) < 0;
}

void TAutoObject::DefineMethod(std::string name, Method method) { methods_[std::move(name)] = std::move(method); }

void TAutoObject::DefineProperty(std::string name, Getter getter, Setter setter) {
  properties_[std::move(name)] = Property{std::move(getter), std::move(setter)};
}

Variant TAutoObject::Invoke(std::string_view name, TInvokeKind kind, std::vector<Variant>& args) {
  auto property = properties_.find(name);
  if (kind == TInvokeKind::PropertyPut) {
    if (property == properties_.end()) throw EOleError("Unknown name \"" + std::string(name) + "\"");
    if (!property->second.Set) throw EOleError("Property \"" + std::string(name) + "\" is read-only");
    if (args.size() != 1) throw EOleError("Property \"" + std::string(name) + "\" takes one value");
    property->second.Set(args[0]);
    return Variant();
  }
  // Methods are tried first, so one sharing its name with a property also answers reads of it. A
  // property read with arguments ends as an unknown name.
  if (auto method = methods_.find(name); method != methods_.end()) return method->second(args);
  if (property != properties_.end() && property->second.Get && args.empty()) return property->second.Get();
  throw EOleError("Unknown name \"" + std::string(name) + "\"");
}

const Variant& Arg(const std::vector<Variant>& args, std::size_t i) {
  // Static, because the function returns a reference that must outlive the call.
  static const Variant kUnassigned;
  return i < args.size() ? args[i] : kUnassigned;
}
