#include "platform/ui/Spin.h"

#include <gtest/gtest.h>

namespace {

TEST(SpinEdit, ValueReadsTheTextWithinTheBounds) {
  TSpinEdit spin(nullptr);
  EXPECT_EQ(spin.GetText(), "0");
  spin.SetText("x");
  EXPECT_EQ(spin.Value(), 0);  // no number: MinValue
  spin.SetMinValue(1);
  spin.SetMaxValue(9);
  EXPECT_EQ(spin.Value(), 1);
  spin.SetText("12");
  EXPECT_EQ(spin.Value(), 9);
  spin.SetValue(3);
  spin.SetIncrement(2);
  spin.UpClick();
  EXPECT_EQ(spin.GetText(), "5");
  spin.DownClick();
  spin.DownClick();
  spin.DownClick();
  EXPECT_EQ(spin.GetText(), "1");
  spin.SetMaxValue(0);  // no upper bound once MaxValue is not above MinValue
  spin.SetValue(100);
  EXPECT_EQ(spin.Value(), 100);
}

}  // namespace
