// Assignment between persistent objects.
#include "platform/classes/Persistent.h"

#include "platform/classes/Errors.h"

// Assign on the target calls AssignTo on the source, so either side can supply the copy; the
// default AssignTo ends the chain with EConvertError. Name paths are built recursively, from the
// outermost owner inward.
QX_PUBLISHED(TPersistent) {}

TPersistent::~TPersistent() = default;

void TPersistent::Assign(TPersistent* source) {
  if (source == nullptr) throw EConvertError("Cannot assign a nil to a " + ClassName());
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + (dest ? dest->ClassName() : "nil"));
}

void TPersistent::DefineProperties(TFiler&) {}

std::string TPersistent::GetNamePath() const {
  TPersistent* owner = GetOwner();
  std::string path = owner ? owner->GetNamePath() : std::string();
  return path.empty() ? ClassName() : path + "." + ClassName();
}
