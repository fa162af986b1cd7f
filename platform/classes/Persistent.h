#pragma once
// TPersistent: assignable objects that take part in form text, also through properties
// they define themselves (a string list's Strings, a picture's binary Data).
#include <functional>
#include <string>
#include <string_view>

#include "platform/classes/FormValue.h"
#include "platform/classes/Object.h"

class TPersistent;

// Passed to DefineProperties by the form-text reader and writer. Ancestor() is the
// corresponding object of the ancestor being written against (null when none or reading).
class TFiler {
 public:
  virtual ~TFiler() = default;
  TPersistent* Ancestor() const { return ancestor_; }
  // `read` gets the value of the line (EReadError for a value it cannot take); `write`
  // gives the value to write; nothing is written unless `hasData`.
  virtual void DefineProperty(std::string_view name, const std::function<void(const formtext::TFormValue&)>& read,
                              const std::function<formtext::TFormValue()>& write, bool hasData) = 0;
  virtual void DefineBinaryProperty(std::string_view name, const std::function<void(const std::string&)>& read,
                                    const std::function<std::string()>& write, bool hasData) = 0;

 protected:
  TPersistent* ancestor_ = nullptr;
};

class TPersistent : public TObject {
  QX_CLASS(TPersistent, TObject)
  ~TPersistent() override;

  // Copies `source` into this object; by default asks `source` (AssignTo), which raises
  // EConvertError "Cannot assign a X to a Y" when neither side knows the other.
  virtual void Assign(TPersistent* source);
  virtual void DefineProperties(TFiler& filer);
  virtual TPersistent* GetOwner() const { return nullptr; }
  virtual std::string GetNamePath() const;

 protected:
  virtual void AssignTo(TPersistent* dest);
};

// Runs `body` between target.BeginUpdate() and target.EndUpdate(), also when it throws.
template <class T, class F>
void WhileUpdating(T& target, F&& body) {
  target.BeginUpdate();
  try {
    body();
  } catch (...) {
    target.EndUpdate();
    throw;
  }
  target.EndUpdate();
}
