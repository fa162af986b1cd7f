/*
 * Checks that new documents do not validate, that GB text loads into readable nodes and that a
 * failed load leaves no root.
 */
#include "foundation/LibXml.h"

#include <gtest/gtest.h>

#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

class LibXml : public ::testing::Test {
 protected:
  void SetUp() override { SetSystemCodePage(936); }
  void TearDown() override { SetSystemCodePage(0); }
};

TEST_F(LibXml, NewDocumentDoesNotValidate) {
  TDOMDocument doc = NewXMLDocument();
  EXPECT_FALSE(doc.validateOnParse());
  EXPECT_FALSE(doc.documentElement());
}

TEST_F(LibXml, LoadsSystemCodePageText) {
  TDOMDocument doc;
  // The bytes are GB and so is the system code page set in SetUp; the declared encoding must not
  // disturb the decoded text.
  LoadXMLFromString("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<FormSet><Form wfSheetNo='1'>"_gb +
                        "同意||核准"_gb + "</Form></FormSet>",
                    doc);
  TDOMNode form = doc.documentElement().selectSingleNode(u"//FormSet/Form[@wfSheetNo='1']");
  ASSERT_TRUE(form);
  EXPECT_EQ(form.text(), u"同意||核准");
}

TEST_F(LibXml, TextThatDoesNotParseLeavesNoRoot) {
  TDOMDocument doc;
  // The first load gives doc a root, so the test shows that the failed second load also drops the
  // old tree.
  LoadXMLFromString("<a/>", doc);
  LoadXMLFromString("<FormSet><Form>", doc);
  EXPECT_FALSE(doc.documentElement());
  EXPECT_NE(doc.parseError().errorCode, 0);
}

}  // namespace
