// Collections.
#include <gtest/gtest.h>

#include "platform/classes/FormTestClasses_testsupport.h"

namespace {

TTestColumn* Column(TCollection& collection, int index) {
  // Gives null for an item of another class, while a bad index throws from Items.
  return dynamic_cast<TTestColumn*>(collection.Items(index));
}

TEST(CollectionTest, ItemsAreAddedMovedAndDeleted) {
  TTestPanel panel(nullptr);
  panel.SetName("Panel1");
  TCollection& columns = *panel.Columns();
  for (const char* caption : {"a", "b", "c"}) dynamic_cast<TTestColumn*>(columns.Add())->Caption = caption;
  ASSERT_EQ(columns.Count(), 3);
  EXPECT_EQ(Column(columns, 2)->Index(), 2);
  // The order is now c, a, b, so the item at index 1 used below is "a".
  Column(columns, 2)->SetIndex(0);
  EXPECT_EQ(Column(columns, 0)->Caption, "c");
  EXPECT_EQ(columns.Items(1)->GetNamePath(), "Panel1.Columns[1]");
  int id = Column(columns, 1)->ID();
  EXPECT_EQ(columns.FindItemID(id), columns.Items(1));
  columns.Delete(1);
  EXPECT_EQ(columns.FindItemID(id), nullptr);
  // Only c and b are left at this point; removing c leaves b at index 0.
  delete columns.Items(0);  // an item leaves its collection when deleted
  EXPECT_EQ(columns.Count(), 1);
  EXPECT_EQ(Column(columns, 0)->Caption, "b");
  EXPECT_THROW(columns.Items(1), EListError);
  EXPECT_THROW(columns.Delete(-1), EListError);
}

TEST(CollectionTest, AssignNeedsItemsThatCanAssign) {
  TCollection source(TTestColumn::StaticClass());
  // One item is needed: with an empty source no item's Assign would run and nothing would throw.
  source.Add();
  TCollection target(TTestColumn::StaticClass());
  EXPECT_THROW(target.Assign(&source), EConvertError);  // the test item does not assign
  TStringList strings;
  // A string list is not a TCollection, so the call goes to TPersistent::Assign, which refuses it.
  EXPECT_THROW(target.Assign(&strings), EConvertError);
}

}  // namespace
