#pragma once
// The data-aware edit: an edit bound to a field (DataField) of the data set behind a
// data source.
#include <string>

#include "platform/db/DB.h"
#include "platform/ui/Mask.h"

class TDBEdit : public TCustomMaskEdit {
  QX_CLASS(TDBEdit, TCustomMaskEdit)
  explicit TDBEdit(TComponent* owner);

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* source) { dataSource_ = source; }
  const std::string& DataField() const { return dataField_; }
  virtual void SetDataField(const std::string& name) { dataField_ = name; }
  // The field of that name in the data source's data set; null when there is none.
  TField* Field() const;

 private:
  TComponentRef<TDataSource> dataSource_{this};
  std::string dataField_;
};
