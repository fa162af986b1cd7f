/*
 * Checks both conversion directions and the error text of a failed load.
 */
#include "foundation/TranslatorU.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "platform/text/Translator.h"

namespace {

TEST(TTranslatorTest, ConvertsBothWays) {
  TTranslator translator;
  // Simplified characters have to become traditional ones, not just change their encoding.
  const std::string big5 = Utf8ToCP("叫修報價單", cp::Big5);
  EXPECT_EQ(translator.GBToBig5("叫修报价单"_gb), big5);
  EXPECT_EQ(translator.Big5ToGB(big5), "叫修报价单"_gb);
  EXPECT_EQ(translator.ClassName(), "TTranslator");
}

TEST(TTranslatorTest, LoadFailureNamesTheLibrary) {
  // The folder setting outlives this test, so the last line sets it again for those that follow.
  SetTranslatorConfigFolder("/nonexistent-opencc");
  try {
    TTranslator translator;
    ADD_FAILURE() << "loaded without its library";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Load Library s2tw.json Error!");
  }
  SetTranslatorConfigFolder("");
}

}  // namespace
