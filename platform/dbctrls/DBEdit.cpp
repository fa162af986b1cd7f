/*
 * Publishes the data-aware edit's properties between the head and tail shared with other edits,
 * and resolves its field through the data source.
 */
#include "platform/dbctrls/DBEdit.h"

#include "platform/ui/PublishEdit.h"

QX_PUBLISHED(TDBEdit) {
  PublishEditHead(p);
  p.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  p.Property("DataField", &TDBEdit::DataField, &TDBEdit::SetDataField);
  p.Property("DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource);
  p.Property("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName).Type("TImeName");
  p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  p.Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default('\0');
  p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  PublishEditTail(p);
}

TDBEdit::TDBEdit(TComponent* owner) : TCustomMaskEdit(owner) {}

TField* TDBEdit::Field() const {
  // Each link may be missing while a form is being set up. The field is looked up anew at each
  // call, so no field pointer is kept that could outlive its data set.
  if (dataSource_ == nullptr || dataSource_->DataSet() == nullptr || dataField_.empty()) return nullptr;
  return dataSource_->DataSet()->FindField(dataField_);
}

