#include "platform/xml/DOMDocument.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/text/CodePage.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const char16_t* const kPackage =
    u"<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
    u"<TfrmBaseGene Caption=\"基本\">\r\n"
    u"  <pnlTop><btnOk Caption=\"确定\" Hint=\"确定 &amp; 退出\"/></pnlTop>\r\n"
    u"  <sProjNameEmpty Msg=\"方案名称不可空白!\"/>\r\n"
    u"  <sEmpty Msg=\"\"/>\r\n"
    u"  <btnOk Caption=\"second\"/>\r\n"
    u"</TfrmBaseGene>";

TEST(DOMDocument, LoadsWideTextIgnoringTheDeclaredEncoding) {
  TDOMDocument doc;
  ASSERT_TRUE(doc.loadXML(kPackage));
  EXPECT_EQ(doc.parseError().errorCode, 0);
  TDOMNode root = doc.documentElement();
  ASSERT_TRUE(root);
  EXPECT_EQ(root.nodeType(), NODE_ELEMENT);
  EXPECT_EQ(root.nodeName(), u"TfrmBaseGene");
  EXPECT_EQ(root.getAttribute(u"Caption"), u"基本");
  EXPECT_EQ(root.getAttributeUtf8("Caption"), "基本");
}

TEST(DOMDocument, SelectsFirstNodeInDocumentOrder) {
  TDOMDocument doc;
  ASSERT_TRUE(doc.loadXML(kPackage));
  TDOMNode button = doc.documentElement().selectSingleNode(u"//btnOk");
  ASSERT_TRUE(button);
  EXPECT_EQ(button.getAttribute(u"Caption"), u"确定");
  EXPECT_EQ(button.getAttribute(u"Hint"), u"确定 & 退出");
  EXPECT_EQ(button.parentNode().nodeName(), u"pnlTop");

  std::vector<TDOMNode> attributes = button.attributes();
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(attributes[0].nodeType(), NODE_ATTRIBUTE);
  EXPECT_EQ(attributes[0].nodeName(), u"Caption");
  EXPECT_EQ(attributes[1].nodeName(), u"Hint");
  EXPECT_EQ(attributes[1].text(), u"确定 & 退出");
}

TEST(DOMDocument, SelectsAttributeNodes) {
  TDOMDocument doc;
  ASSERT_TRUE(doc.loadXML(kPackage));
  TDOMNode msg = doc.documentElement().selectSingleNode(u"//sProjNameEmpty/@Msg");
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg.nodeType(), NODE_ATTRIBUTE);
  EXPECT_EQ(msg.text(), u"方案名称不可空白!");
  TDOMNode empty = doc.selectSingleNodeUtf8("//sEmpty/@Msg");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.text(), u"");
  EXPECT_FALSE(doc.selectSingleNode(u"//sMissing/@Msg"));
}

TEST(DOMDocument, SelectsWithPredicatesFromAnElement) {
  TDOMDocument doc;
  ASSERT_TRUE(doc.loadXML(
      u"<FormSet><Form wfFormType='A1' wfSheetNo='001'>x||y</Form>"
      u"<Form wfFormType=\"A1\" wfSheetNo=\"O'Neil\">ok||done</Form></FormSet>"));
  TDOMNode form = doc.documentElement().selectSingleNode(
      u"//FormSet/Form[@wfFormType='A1' and @wfSheetNo=\"O'Neil\"]");
  ASSERT_TRUE(form);
  EXPECT_EQ(form.text(), u"ok||done");
  EXPECT_FALSE(doc.documentElement().selectSingleNode(u"//FormSet/Form[@wfFormType='B']"));
}

TEST(DOMDocument, BadXPathRaises) {
  TDOMDocument doc;
  ASSERT_TRUE(doc.loadXML(u"<a/>"));
  CaptureStderr();
  EXPECT_THROW(doc.selectSingleNode(u"//a[@"), EOleError);
  EXPECT_THROW(doc.selectSingleNode(u"count(//a)"), EOleError);  // no node set
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_THROW(TDOMNode().selectSingleNode(u"//a"), EOleError);
}

TEST(DOMDocument, BadInputLeavesNoRootWithErrorAndPrintsNothing) {
  const char16_t* cases[] = {u"", u"not xml", u"<a>", u"<a></b>", u"<a/><b/>", u"<a x='1' x='2'/>"};
  for (const char16_t* text : cases) {
    TDOMDocument doc;
    ASSERT_TRUE(doc.loadXML(u"<old/>"));
    CaptureStderr();
    EXPECT_FALSE(doc.loadXML(text));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(doc.documentElement()) << WideToUtf8(text);
    EXPECT_NE(doc.parseError().errorCode, 0);
    EXPECT_FALSE(doc.parseError().reason.empty());
  }
}

TEST(DOMDocument, ParseErrorTellsTheLine) {
  TDOMDocument doc;
  EXPECT_FALSE(doc.loadXMLUtf8("<a>\n<b>\n</a>"));
  EXPECT_EQ(doc.parseError().line, 3);
  ASSERT_TRUE(doc.loadXMLUtf8("<a/>"));
  EXPECT_EQ(doc.parseError().errorCode, 0);
  EXPECT_TRUE(doc.parseError().reason.empty());
}

// Nothing outside the text is read and declared entities stay unexpanded.
TEST(DOMDocument, NeverLoadsOrExpandsEntities) {
  std::string secret = "/tmp/qx_dom_secret_" + std::to_string(::getpid());
  std::ofstream(secret) << "SECRET";
  TDOMDocument doc;
  doc.loadXMLUtf8("<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret + "\">]><a>[&x;]</a>");
  if (doc.documentElement()) {
    EXPECT_EQ(doc.documentElement().textUtf8(), "[]");
  }
  std::filesystem::remove(secret);

  ASSERT_TRUE(doc.loadXMLUtf8("<!DOCTYPE a [<!ENTITY e \"boom\">]><a>x&e;y</a>"));
  EXPECT_EQ(doc.documentElement().textUtf8(), "xy");

  std::string laughs = "<!DOCTYPE a [<!ENTITY l0 \"ha\">";
  for (int i = 1; i <= 30; ++i)
    laughs += "<!ENTITY l" + std::to_string(i) + " \"&l" + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";\">";
  laughs += "]><a>&l30;</a>";
  CaptureStderr();
  if (doc.loadXMLUtf8(laughs)) {
    EXPECT_EQ(doc.documentElement().textUtf8(), "");
  }
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(DOMDocument, LoadsFilesInTheirDeclaredEncoding) {
  std::string file = "/tmp/qx_dom_" + std::to_string(::getpid()) + ".Lng";
  // GB2312 and Big5 files are read as code pages 936 and 950 ("堃" is GBK only).
  struct Case {
    const char* encoding;
    int codePage;
    std::string caption;
  } cases[] = {{"GB2312", 936, "确定堃"}, {"Big5", 950, "許功蓋"}, {"UTF-8", 65001, "确定"}};
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"" << c.encoding << "\"?><a Caption=\""
                                          << (c.codePage == 65001 ? c.caption : Utf8ToCP(c.caption, c.codePage)) << "\"/>";
    TDOMDocument doc;
    ASSERT_TRUE(doc.load(file)) << WideToUtf8(doc.parseError().reason);
    EXPECT_EQ(doc.documentElement().getAttributeUtf8("Caption"), c.caption) << c.encoding;
  }
  ::setenv("QX_DRIVE_C", "/tmp", 1);  // Windows-form paths are mapped
  EXPECT_TRUE(TDOMDocument().load("C:\\QX_DOM_" + std::to_string(::getpid()) + ".LNG"));
  ::unsetenv("QX_DRIVE_C");
  std::filesystem::remove(file);

  TDOMDocument doc;
  EXPECT_FALSE(doc.load(file));
  EXPECT_FALSE(doc.documentElement());
  EXPECT_NE(doc.parseError().errorCode, 0);
}

// Text held as bytes reads as a file would: by its declaration, else as UTF-8; bytes
// the declared encoding cannot read and a declaration not at the start fail.
TEST(DOMDocument, LoadsBytesInTheirDeclaredEncoding) {
  const std::string gb = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;  // nullptr: no document
  } cases[] = {
      {"GB2312 read as GBK", gb + "<a>" + Utf8ToCP("确定堃", 936) + "</a>", "确定堃"},
      {"Big5", "<?xml version=\"1.0\" encoding=\"Big5\"?><a>" + Utf8ToCP("許功蓋", 950) + "</a>", "許功蓋"},
      {"no declaration", "<a>确定</a>", "确定"},
      {"invalid GBK", gb + "<a>\x81\x20</a>", nullptr},
      {"cut inside a character", gb + "<a>\xb7", nullptr},
      {"a second declaration", gb + "<?xml version=\"1.0\"?><a/>", nullptr},
  };
  for (const Case& c : cases) {
    TDOMDocument doc;
    EXPECT_EQ(doc.loadXMLBytes(c.bytes), c.text != nullptr) << c.name;
    if (c.text != nullptr)
      EXPECT_EQ(doc.documentElement().textUtf8(), c.text) << c.name;
    else
      EXPECT_FALSE(doc.documentElement()) << c.name;
  }
}

TEST(DOMDocument, EditsTextAndAttributes) {
  TDOMDocument doc;
  ASSERT_TRUE(doc.loadXML(u"<a k='1'><b>old<c/>text</b></a>"));
  TDOMNode b = doc.selectSingleNode(u"//b");
  TDOMNode oldChild = b.childNodes().at(0);
  b.setText(u"<new> & \"more\"");
  EXPECT_EQ(b.text(), u"<new> & \"more\"");
  EXPECT_EQ(oldChild.text(), u"old");  // a replaced node stays usable
  TDOMNode a = doc.documentElement();
  a.setAttribute(u"k", u"x<'\"&");
  a.setAttribute(u"名", u"值");
  EXPECT_EQ(a.getAttribute(u"k"), u"x<'\"&");
  EXPECT_TRUE(a.hasAttribute(u"名"));
  EXPECT_FALSE(a.hasAttribute(u"z"));
  EXPECT_THROW(a.setAttribute(u"bad name", u"v"), EOleError);

  TDOMDocument again;
  ASSERT_TRUE(again.loadXML(doc.xml()));
  EXPECT_EQ(again.documentElement().getAttribute(u"k"), u"x<'\"&");
  EXPECT_EQ(again.documentElement().getAttribute(u"名"), u"值");
  EXPECT_EQ(again.selectSingleNode(u"//b").text(), u"<new> & \"more\"");
}

TEST(DOMDocument, SerializesNodes) {
  TDOMDocument doc;
  ASSERT_TRUE(doc.loadXML(u"<?xml version=\"1.0\" encoding=\"GB2312\"?><a><b x=\"1\">t</b><!--c--></a>"));
  EXPECT_EQ(doc.xml(), u"<a><b x=\"1\">t</b><!--c--></a>");
  EXPECT_EQ(doc.selectSingleNode(u"//b").xml(), u"<b x=\"1\">t</b>");
  EXPECT_EQ(doc.selectSingleNode(u"//b/@x").xml(), u"x=\"1\"");
  std::vector<TDOMNode> children = doc.documentElement().childNodes();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[1].nodeType(), NODE_COMMENT);
  EXPECT_EQ(children[1].nodeName(), u"#comment");
  EXPECT_EQ(doc.node().nodeName(), u"#document");
}

TEST(DOMDocument, NodesOutliveReloadsAndCopiesShareTheDocument) {
  TDOMNode kept;
  {
    TDOMDocument doc;
    ASSERT_TRUE(doc.loadXML(u"<a><b>kept</b></a>"));
    kept = doc.selectSingleNode(u"//b");
    TDOMDocument copy = doc;
    ASSERT_TRUE(copy.loadXML(u"<z/>"));
    EXPECT_EQ(doc.documentElement().nodeName(), u"z");
  }
  EXPECT_EQ(kept.text(), u"kept");
}

TEST(DOMDocument, DoesNotValidate) {
  TDOMDocument doc;
  EXPECT_FALSE(doc.validateOnParse());
  EXPECT_NO_THROW(doc.setValidateOnParse(false));
  EXPECT_THROW(doc.setValidateOnParse(true), EOleError);
}

}  // namespace
