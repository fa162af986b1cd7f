/*
 * Checks TEditMask through tables of mask texts and expected results. The cases go from splitting
 * the mask text, through the empty edit and fitting values, to typing single keys, with
 * double-byte text along the way. Each row builds or reuses a mask that the calls do not change,
 * so rows do not depend on each other.
 */
#include "platform/ui/EditMask.h"

#include <gtest/gtest.h>

#include "platform/text/Gb.h"

namespace {

TEST(EditMask, FieldsOfTheMaskText) {
  struct Case {
    const char* mask;
    bool masked, saveLiterals;
    char blank;
    bool leading;
  };
  const Case cases[] = {
      {"", false, true, '_', false},
      {"!9999/99/99;1;_", true, true, '_', true},
      {"9999/99/99;0;*", true, false, '*', false},
      {"000", true, true, '_', false},
      {"\\;0;0; ", true, false, ' ', false},  // an escaped ';' stays in the mask
  };
  // The mask text is streamed into each message because the loop would otherwise not tell which
  // row failed.
  for (const Case& c : cases) {
    TEditMask mask(c.mask);
    EXPECT_EQ(mask.IsMasked(), c.masked) << c.mask;
    EXPECT_EQ(mask.SaveLiterals(), c.saveLiterals) << c.mask;
    EXPECT_EQ(mask.Blank(), c.blank) << c.mask;
    EXPECT_EQ(mask.LeadingBlanks(), c.leading) << c.mask;
  }
}

// The shown text has its literals in every masked row, while the reported text loses them, and
// with them all its empty slots, once the second field is "0".
TEST(EditMask, EmptyTextKeepsLiteralsOnlyWhenTheyAreSaved) {
  struct Case {
    const char* mask;
    std::string edit, text;
  };
  const Case cases[] = {
      {"", "", ""},
      {"!9999/99/99;1;_", "____/__/__", "    /  /  "},
      {"9999/99/99;0;_", "____/__/__", ""},
      {"!99:99;1; ", "  :  ", "  :  "},
      {"\\A_0;1;_", "A _", "A  "},  // escaped and blank literals
  };
  for (const Case& c : cases) {
    TEditMask mask(c.mask);
    EXPECT_EQ(mask.EditText(""), c.edit) << c.mask;
    EXPECT_EQ(mask.EmptyText(), c.text) << c.mask;
  }
}

// The edit column is what the slots show and the text column what is read back from it, so an
// empty slot is '_' in the first and a space, or nothing, in the second.
TEST(EditMask, ValuesAreFittedIntoTheSlots) {
  struct Case {
    const char* mask;
    std::string value, edit, text;
  };
  const Case cases[] = {
      {"!9999/99/99;1;_", "2021/03/05", "2021/03/05", "2021/03/05"},
      {"!9999/99/99;1;_", "20210305", "2021/03/05", "2021/03/05"},  // literals may be left out
      {"!9999/99/99;1;_", "2021/3", "2021/3_/__", "2021/3 /  "},
      {"9999/99/99;0;_", "20210305", "2021/03/05", "20210305"},
      {"9999/99/99;0;_", "2021", "2021/__/__", "2021"},
      {"!9999;0;_", "__12", "__12", "12"},  // leading empty slots left out with !
      {">LL<ll;1;_", "abCD", "ABcd", "ABcd"},
      {">L<>l;1;_", "ab", "Ab", "Ab"},
      {"000;1;_", "1x3", "1_3", "1 3"},  // a character that does not fit leaves its slot empty
      {"#99;1;_", "-12", "-12", "-12"},
      {"ccc;1;_", "起a"_gb, "起a_"_gb, "起a "_gb},  // a double-byte character fills one slot
      {"", "free text", "", "free text"},
  };
  for (const Case& c : cases) {
    TEditMask mask(c.mask);
    // An empty mask shows nothing for "free text", so that row checks only that Apply returns the
    // value unchanged.
    if (mask.IsMasked()) {
      EXPECT_EQ(mask.EditText(c.value), c.edit) << c.mask << " " << c.value;
    }
    EXPECT_EQ(mask.Apply(c.value), c.text) << c.mask << " " << c.value;
  }
}

TEST(EditMask, DoubleByteLiteralsAndTruncatedEditTexts) {
  TEditMask mask("9999年99月;1;_"_gb);
  EXPECT_EQ(mask.EditText("202103"), "2021年03月"_gb);
  // The value already has the literals here; each is matched and skipped as a whole, so the result
  // equals the one from the bare digits.
  EXPECT_EQ(mask.EditText("2021年03月"_gb), "2021年03月"_gb);
  EXPECT_EQ(mask.TextOf("20"), "20  年  月"_gb);  // a short edit text reads its missing slots as empty
}

TEST(EditMask, TypingFillsTheFirstEmptySlotAndBackspaceEmptiesTheLast) {
  TEditMask mask("!9999/99/99;1;_");
  struct Case {
    std::string shown;
    char key;
    std::string after;
  };
  // Full, misfitting and already empty rows expect the shown text back unchanged. In the second
  // row the first empty slot lies behind the '/', so the key lands after it.
  const Case cases[] = {
      {"____/__/__", '2', "2___/__/__"},
      {"2021/__/__", '0', "2021/0_/__"},  // over the literal
      {"2021/0_/__", 'x', "2021/0_/__"},  // does not fit
      {"2021/03/05", '1', "2021/03/05"},  // full
      {"2021/03/05", '\b', "2021/03/0_"},
      {"2___/__/__", '\b', "____/__/__"},
      {"____/__/__", '\b', "____/__/__"},
  };
  for (const Case& c : cases) EXPECT_EQ(mask.Type(c.shown, c.key), c.after) << c.shown << " " << c.key;
  // A typed key goes through the same case folding as a value: '>' turns 'a' into "A".
  EXPECT_EQ(TEditMask(">L;1;_").Type("_", 'a'), "A");
}

}  // namespace
