/*
 * Drives a mask edit through set text, typed characters and mask changes, and compares the stored
 * text with the displayed one, with literals saved in the text and without.
 */
#include "platform/ui/Mask.h"

#include <gtest/gtest.h>

#include "platform/ui/Input.h"

namespace {

TEST(MaskEdit, TextIsHeldInTheMasksSlots) {
  TMaskEdit edit(nullptr);
  edit.SetText("20210305");
  edit.SetEditMask("!9999/99/99;1;_");  // the text is fitted into the new mask
  EXPECT_EQ(edit.GetText(), "2021/03/05");
  edit.SetText("");
  EXPECT_EQ(edit.GetText(), "    /  /  ");
  EXPECT_EQ(edit.EditText(), "____/__/__");
  // The "x" fits no digit slot and is dropped; the "03" after it still lands in the month.
  TypeText(&edit, "2021x03");
  EXPECT_EQ(edit.GetText(), "2021/03/  ");
  EXPECT_TRUE(edit.Modified());
  // Backspace empties the last filled slot, the 3 of the month.
  TypeText(&edit, "\b");
  EXPECT_EQ(edit.GetText(), "2021/0 /  ");
  edit.SetEditMask("");
  TypeText(&edit, "z");
  // Removing the mask keeps the blanks and slashes as ordinary text, and "z" is appended.
  EXPECT_EQ(edit.GetText(), "2021/0 /  z");
}

TEST(MaskEdit, WithoutSavedLiteralsTheTextHoldsTheSlotsOnly) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("9999/99/99;0;_");
  TypeText(&edit, "202103");
  EXPECT_EQ(edit.GetText(), "202103");
  EXPECT_EQ(edit.EditText(), "2021/03/__");
  edit.SetReadOnly(true);
  TypeText(&edit, "0");
  EXPECT_EQ(edit.GetText(), "202103");
}

}  // namespace
