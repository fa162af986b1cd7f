#pragma once
// Form text from outside the program (a stored print format, a file a user keeps) read
// under a policy: the root's own lines are skipped; only the named top-level
// components and what lies inside them change; new components only of allowed
// classes and only inside the named containers; events only to the allowed methods of
// the root with the event's signature; references only to components of this form.
// The text is checked on its parsed tree before anything changes, then rehearsed on a
// fresh root, so a load is all or nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/FormText.h"

struct TFormReadPolicy {
  // Top-level components (owned by the root, children of it in the text) whose
  // subtrees a text may change; their names compare ignoring case.
  std::vector<std::string> ChangeWithin;
  // Those of them inside which a text may create components.
  std::vector<std::string> CreateWithin;
  // Registered classes a text may create; none when empty.
  std::function<bool(TClass cls)> MayCreate;
  // Published methods of the root that a text may bind to events; none when empty.
  std::function<bool(std::string_view method)> MayBind;
};

// EReadError naming the line and the reason when `object`, a text for `root`, breaks
// `policy`. Changes nothing.
void CheckFormText(const formtext::TFormObject& object, TComponent* root, const TFormReadPolicy& policy);

// EReadError unless the root's method `method` may be bound to the event `event`.
void CheckEventBinding(const TComponent* root, const TPropInfo& event, std::string_view method,
                       const TFormReadPolicy& policy);

// Calls `read` with a fresh root of the class of the one a text is loaded into, then
// frees that root.
using TFormRehearsal = std::function<void(const std::function<void(TComponent* fresh)>& read)>;

// Checks `object`, reads it into a fresh root given by `rehearse` and, only when that
// succeeded, into `root`. A failure raises the reader's exception (EReadError) and
// leaves `root` as it was.
void ReadPolicedFormText(TComponent* root, const formtext::TFormObject& object, const TFormReadPolicy& policy,
                         const TFormRehearsal& rehearse);

// The property filter of stored form text: the root's header and end line, and the
// blocks of the top-level components a text may change (`keep`); the root's own
// property lines and every other top-level block are dropped. Lines as the writer
// writes them (two blanks per level).
std::vector<std::string> GetMyNeedProp(const std::vector<std::string>& lines, const std::vector<std::string>& keep);
