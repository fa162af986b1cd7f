// Reading and writing form text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classes/FormTestClasses_testsupport.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"

namespace {

// Texts are written with "\n" here; form text lines end in CR LF.
std::string Crlf(std::string_view text) {
  // Puts a CR before every LF without looking at what stands there, so the input must have bare
  // LFs: a line already ending in CR LF would get two CRs.
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
  // Each search starts again at the beginning, so the loop ends only if a replacement brings in no
  // new match; from must not be empty or occur in to.
  for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  return text;
}

const std::string& FullText() {
  // Lists the properties in registration order and, apart from Left and Top, which are written
  // even when 0, with values other than their defaults, so that writing the tree can give back
  // exactly this text. The <GB> markers are replaced by code page 936 bytes.
  static const std::string text = ReplaceAll(Crlf(R"(object Form1: TTestForm
  Left = 0
  Top = 0
  Caption = '<GB>'
  OnClick = ButtonClick
  object Timer1: TTestTimer
    Interval = 500
    OnTimer = FormCreate
  end
  object Panel1: TTestPanel
    Left = 8
    Top = 16
    Caption = 'It'#39's'#13#10'two'
    Align = taClient
    Font.Name = 'Arial'
    Font.Style = [tsBold, tsItalic]
    Font.Color = clRed
    Items.Strings = (
      'a'
      '<GB>')
    Columns = <
      item
        Caption = 'No'
        Width = 40
        Link = Button1
      end
      item
        Caption = 'Name'
      end>
    Buddy = Button1
    Ratio = 2.5
    Big = 12345678901
    Hotkey = 'K'
    Data = {
      000102FF}
    object Button1: TTestControl
      Left = 1
      Top = 2
      Visible = False
      OnClick = ButtonClick
    end
  end
end
)"),
                                                "<GB>", "叫修报价单"_gb);
  return text;
}

// Has bare LFs, so users wrap it in Crlf(). Button1 has an OnClick here so that a changed form can
// show it being cleared as well as bound.
const char* const kBaseText = R"(object Form1: TTestForm
  Left = 0
  Top = 0
  Caption = 'base'
  object Panel1: TTestPanel
    Left = 8
    Top = 16
    object Button1: TTestControl
      Left = 1
      Top = 2
      OnClick = ButtonClick
    end
  end
end
)";

class FormTextTest : public ::testing::Test {
 protected:
  // The reader creates child objects through the class registry, so the classes must be registered
  // before any test reads.
  static void SetUpTestSuite() { RegisterTestClasses(); }

  template <class T = TTestForm>
  static std::unique_ptr<T> Read(std::string_view text) {
    // The root comes from T and not from the text, so kBaseText, which names TTestForm, can also
    // be read into a TTestDerivedForm.
    auto form = std::make_unique<T>(nullptr);
    ReadComponentText(form.get(), text);
    return form;
  }
};

TEST_F(FormTextTest, ReadsTheTreeAndWritesTheSameTextBack) {
  auto form = Read(FullText());
  ASSERT_NE(form->Panel1, nullptr);  // published fields follow the names
  ASSERT_NE(form->Button1, nullptr);
  TTestPanel& panel = *form->Panel1;
  auto* timer = dynamic_cast<TTestTimer*>(form->FindComponent("timer1"));
  ASSERT_NE(timer, nullptr);

  EXPECT_EQ(form->Name(), "Form1");
  EXPECT_EQ(form->Caption, "叫修报价单"_gb);
  EXPECT_EQ(timer->Interval, 500);
  EXPECT_EQ(panel.Owner(), form.get());
  EXPECT_EQ(panel.Parent(), form.get());
  EXPECT_EQ(form->Button1->Owner(), form.get());
  EXPECT_EQ(form->Button1->Parent(), &panel);  // nested objects get the enclosing parent
  EXPECT_EQ(panel.Caption, "It's\r\ntwo");
  EXPECT_EQ(panel.Align, taClient);
  EXPECT_EQ(panel.Font()->Name, "Arial");
  EXPECT_EQ(panel.Font()->Style, (TTestStyles{tsBold, tsItalic}));
  EXPECT_EQ(panel.Font()->Color, 0xFF);
  EXPECT_EQ(panel.Items()->Text(), "a\r\n" + "叫修报价单"_gb + "\r\n");
  ASSERT_EQ(panel.Columns()->Count(), 2);
  auto* column = dynamic_cast<TTestColumn*>(panel.Columns()->Items(0));
  EXPECT_EQ(column->Width, 40);
  EXPECT_EQ(column->Link, form->Button1);
  EXPECT_EQ(panel.Buddy(), form->Button1);  // fixed up after the whole text
  EXPECT_DOUBLE_EQ(panel.Ratio, 2.5);
  EXPECT_EQ(panel.Big, 12345678901);
  EXPECT_EQ(panel.Hotkey, 'K');
  EXPECT_EQ(panel.Data, std::string("\x00\x01\x02\xFF", 4));
  EXPECT_FALSE(form->Button1->Visible);

  form->Button1->OnClick(form->Button1);
  timer->OnTimer(timer);
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"TTestForm.ButtonClick:Button1", "TTestForm.FormCreate:Timer1"}));

  for (TTestControl* c : std::initializer_list<TTestControl*>{form.get(), form->Panel1, form->Button1}) {
    EXPECT_EQ(c->LoadedCount, 1) << c->Name();
    EXPECT_FALSE(c->HasState(csLoading) || c->HasState(csReading)) << c->Name();
  }
  EXPECT_EQ(WriteComponentText(form.get()), FullText());
}

TEST_F(FormTextTest, WritingAgainstAnAncestorGivesOnlyTheDifferences) {
  auto ancestor = Read(Crlf(kBaseText));
  auto form = Read(Crlf(kBaseText));
  // The root block is written even when nothing differs, while the unchanged Panel1 and Button1
  // are left out.
  EXPECT_EQ(WriteComponentText(form.get(), ancestor.get()), Crlf("inherited Form1: TTestForm\nend\n"));

  form->Caption = "changed";
  form->Panel1->Left = 99;
  // An unbound event has to appear as OnClick = nil: left out, it would keep the ancestor's
  // ButtonClick when the two texts are read in turn.
  form->Button1->OnClick = nullptr;
  // Owned by the form, which deletes it. The ancestor has no Extra, so it is written as a full
  // object block, not an inherited one.
  auto* extra = new TTestControl(form.get());
  extra->SetName("Extra");
  extra->SetParent(form->Panel1);
  extra->Left = 5;
  extra->Top = 6;
  std::string diff = WriteComponentText(form.get(), ancestor.get());
  EXPECT_EQ(diff, Crlf(R"(inherited Form1: TTestForm
  Caption = 'changed'
  inherited Panel1: TTestPanel
    Left = 99
    inherited Button1: TTestControl
      OnClick = nil
    end
    object Extra: TTestControl
      Left = 5
      Top = 6
    end
  end
end
)"));

  // The base and the differences read into one instance give the changed form.
  auto rebuilt = std::make_unique<TTestForm>(nullptr);
  // One reader takes both texts, so the inherited blocks find the components the first text
  // created, and Loaded runs once, in Finish(). Two ReadComponentText() calls would be two loads.
  TFormReader reader(rebuilt.get());
  reader.Read(Crlf(kBaseText));
  reader.Read(diff);
  reader.Finish();
  EXPECT_EQ(WriteComponentText(rebuilt.get()), WriteComponentText(form.get()));
  EXPECT_EQ(rebuilt->LoadedCount, 1);
}

TEST_F(FormTextTest, WritingAgainstAnAncestorOfAnotherClassIsRefused) {
  TTestForm form(nullptr);
  // A derived class is refused too: the ancestor must be of exactly the form's class.
  TTestDerivedForm other(nullptr);
  EXPECT_THROW(WriteComponentText(&form, &other), EWriteError);
}

TEST_F(FormTextTest, EventNamesBindToTheMostDerivedHandler) {
  auto form = Read<TTestDerivedForm>(Crlf(kBaseText));
  form->Button1->OnClick(form->Button1);
  EXPECT_EQ(form->Calls,
            (std::vector<std::string>{"TTestDerivedForm.ButtonClick:Button1", "TTestForm.ButtonClick:Button1"}));
  // Written back under the name it was bound by.
  EXPECT_NE(WriteComponentText(form.get()).find("OnClick = ButtonClick"), std::string::npos);
}

TEST_F(FormTextTest, ReferencesToAnotherRootGoThroughTheGlobalFinder) {
  TTestForm other(nullptr);
  other.SetName("Other");
  auto* target = new TTestControl(&other);
  target->SetName("Edit1");
  // The finder is asked for the part before the dot; Edit1 is then looked up in the form it
  // returns. It is needed only while references are resolved, so it can go right after the read.
  int handle = RegisterFindGlobalComponent(
      [&](std::string_view name) -> TComponent* { return DbcsSameText(name, "Other") ? &other : nullptr; });
  auto form = Read(Crlf(R"(object Form1: TTestForm
  object Panel1: TTestPanel
    Buddy = Other.Edit1
  end
end
)"));
  UnregisterFindGlobalComponent(handle);
  EXPECT_EQ(form->Panel1->Buddy(), target);
  EXPECT_NE(WriteComponentText(form.get()).find("Buddy = Other.Edit1"), std::string::npos);
  delete target;  // the free notification clears the reference
  EXPECT_EQ(form->Panel1->Buddy(), nullptr);
}

TEST_F(FormTextTest, ACollectionReadTwiceKeepsOnlyTheLastItemsReferences) {
  // Button1 comes later in the text, so the first item's Link is still pending when the second
  // Columns replaces the items. That pending reference must be dropped with its item, as resolving
  // it would write to an object that is gone.
  auto form = Read(Crlf(R"(object Form1: TTestForm
  object Panel1: TTestPanel
    Columns = <
      item
        Link = Button1
      end>
    Columns = <
      item
      end
      item
        Link = Panel1
      end>
  end
  object Button1: TTestControl
  end
end
)"));
  TCollection& columns = *form->Panel1->Columns();
  ASSERT_EQ(columns.Count(), 2);
  EXPECT_EQ(dynamic_cast<TTestColumn*>(columns.Items(0))->Link, nullptr);
  EXPECT_EQ(dynamic_cast<TTestColumn*>(columns.Items(1))->Link, form->Panel1);
}

TEST_F(FormTextTest, StringsKeepTheirBytesThroughWritingAndReading) {
  // In the written text a quote after a lone lead byte must still count as a quote, and a lead
  // byte at the very end must not swallow the closing one.
  const std::string cases[] = {
      "",
      "\x81",              // a lead byte without trail at the end
      std::string("a\x81'b"),  // a lead byte before a quote
      std::string("\x81\x30"),  // a lead byte before a byte that is no trail
      "it's ''quoted''",
      std::string("\x01\x7F\t", 3),
      std::string(130, 'x'),
      [] {
        // Five characters of two bytes, 14 times, plus one: 141 bytes. If the writer breaks such a
        // long string, it must not cut between a lead byte and its trail.
        std::string s;
        for (int i = 0; i < 14; ++i) s += "叫修报价单"_gb;
        return s + "x";
      }(),
  };
  for (const std::string& value : cases) {
    TTestForm form(nullptr);
    form.Caption = value;
    std::string text = WriteComponentText(&form);
    auto copy = Read(text);
    EXPECT_EQ(copy->Caption, value) << text;
  }
}

struct ErrorCase {
  const char* Body;
  const char* Message;
};

TEST_F(FormTextTest, TextsThatDoNotFitTheTreeAreReadErrors) {
  const ErrorCase cases[] = {
      {"  Foo = 1", "Error reading Form1.Foo: Property Foo does not exist on line 2"},
      {"  Left = 'x'", "Error reading Form1.Left: Invalid property value on line 2"},
      {"  Tag = 1.5", "Error reading Form1.Tag: Invalid property value on line 2"},
      {"  Left = 99999999999", "Error reading Form1.Left: Invalid property value on line 2"},
      {"  Align = alBogus", "Error reading Form1.Align: Invalid property value on line 2"},
      {"  Font.Style = [tsBold, tsNone]", "Error reading Form1.Font.Style: Invalid property value on line 2"},
      {"  Font.Size.X = 1", "Error reading Form1.Font.Size.X: Property Size is not an object on line 2"},
      {"  Font = 'x'", "Error reading Form1.Font: Invalid property value on line 2"},
      {"  Caption = {00}", "Error reading Form1.Caption: Invalid property value on line 2"},
      {"  OnClick = Missing", "Error reading Form1.OnClick: Method Missing not found in TTestForm on line 2"},
      {"  Name = 'a b'", "Error reading Form1.Name: 'a b' is not a valid component name on line 2"},
      {"  object X: TNope\n  end", "Class TNope not found on line 2"},
      {"  object T: TTestTimer\n  end\n  object T: TTestPanel\n  end",
       "Error reading T: the component is a TTestTimer, not a TTestPanel on line 4"},
      {"  object P: TTestPanel\n    Buddy = Nobody\n  end",
       "Error reading P.Buddy: Component Nobody not found on line 3"},
      {"  object P: TTestPanel\n    Buddy = Timer1\n  end\n  object Timer1: TTestTimer\n  end",
       "Error reading P.Buddy: Property Buddy of type TTestControl cannot hold a TTestTimer on line 3"},
      {"  object P: TTestPanel\n    Items.Strings = (\n      1)\n  end",
       "Error reading P.Items.Strings: Invalid property value on line 3"},
      {"  object P: TTestPanel\n    Columns = <\n      item\n        Wide = 1\n      end>\n  end",
       "Error reading P.Columns[0].Wide: Property Wide does not exist on line 5"},
  };
  for (const ErrorCase& c : cases) {
    TTestForm form(nullptr);
    std::string text = Crlf("object Form1: TTestForm\n" + std::string(c.Body) + "\nend\n");
    try {
      ReadComponentText(&form, text);
      ADD_FAILURE() << "no error for " << c.Body;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // The load ended by an exception, yet the root must not be left marked as loading or reading.
    EXPECT_FALSE(form.HasState(csLoading) || form.HasState(csReading)) << c.Body;
  }
}

TEST_F(FormTextTest, TextsThatDoNotParseAreParseErrorsWithTheLine) {
  struct ParseCase {
    std::string Text;
    std::string Message;
  };
  const ParseCase cases[] = {
      {"", "OBJECT expected on line 1"},
      {"object", "Identifier expected on line 1"},
      {"object Form1: TTestForm\n  Caption = 'abc\nend", "Invalid string constant on line 2"},
      {"object Form1: TTestForm\n  Caption = #300\nend", "Invalid character code on line 2"},
      {"object Form1: TTestForm\n  Caption = 'a' +\nend", "String expected on line 3"},
      {"object Form1: TTestForm\n  Data = {0G}\nend", "Invalid binary value on line 2"},
      {"object Form1: TTestForm\n  Data = {012}\nend", "Invalid binary value on line 2"},
      {"object Form1: TTestForm\n  Left = 1.\nend", "Invalid number on line 2"},
      {"object Form1: TTestForm\n  Left = 99999999999999999999\nend", "Number out of range on line 2"},
      {"object Form1: TTestForm\n  Left = @\nend", "Invalid character $40 on line 2"},
      {"object Form1: TTestForm\n  Caption = " + "叫"_gb + "\nend", "Invalid character $BD on line 2"},
      {"object Form1: TTestForm\n  Font.Style = [tsBold tsItalic]\nend", "']' expected on line 2"},
      {"object Form1: TTestForm\n  Columns = < x >\nend", "ITEM expected on line 2"},
      {"object Form1: TTestForm\n  Left = 1\n", "END expected on line 3"},
      {"object Form1: TTestForm\nend\nextra", "End of text expected on line 3"},
      {"object Form1: TTestForm\n  Items.Strings = " + std::string(500, '(') + "\nend", "Nesting too deep on line 2"},
      {[] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "object A: TTestControl\n";
         return s;
       }(),
       "Nesting too deep on line 102"},
  };
  for (const ParseCase& c : cases) {
    try {
      // Parses without building a tree, so it does not matter that TTestForm has no Data, Columns
      // or Items.
      ParseFormText(c.Text);
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Text;
    }
  }
}

TEST_F(FormTextTest, ManySiblingsAreReadAndTooManyAreRefused) {
  std::string many = "object Form1: TTestForm\n";
  for (int i = 0; i < 20000; ++i) many += "  object C" + std::to_string(i) + ": TTestControl\n  end\n";
  auto form = Read(many + "end\n");
  EXPECT_EQ(form->ComponentCount(), 20000);
  EXPECT_NE(form->FindComponent("C19999"), nullptr);

  std::string tooMany = "object Form1: TTestForm\n";
  for (std::size_t i = 0; i < kMaxFormComponents; ++i) tooMany += "object TTestControl\nend\n";
  try {
    ParseFormText(tooMany + "end\n");
    ADD_FAILURE() << "no limit";
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message(), "More than " + std::to_string(kMaxFormComponents) + " components in one form text on line " +
                               std::to_string(2 * kMaxFormComponents));
  }
}

TEST_F(FormTextTest, TruncatedOrGarbledTextsFailCleanly) {
  const std::string& text = FullText();
  // A cut at or before the start of the last end leaves the root object open, so a text read
  // without an error must be longer than that.
  const std::size_t complete = text.rfind("end");
  for (std::size_t n = 0; n < text.size(); ++n) {
    TTestForm form(nullptr);
    try {
      // Only EParserError is caught, so a cut text must fail in parsing; an EReadError would
      // escape and fail the test.
      ReadComponentText(&form, std::string_view(text).substr(0, n));
      EXPECT_GT(n, complete) << "a text cut at " << n << " was read";
    } catch (const EParserError&) {
    }
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    // No result is demanded, as some changes, such as another letter inside a caption, leave a
    // readable text. What counts is that nothing but the two listed exceptions comes out. Each
    // byte is tried with nine characters, each time on a new form.
    for (char garble : {'\'', '(', '<', '{', '[', '#', 'x', '.', '\0'}) {
      std::string broken = text;
      broken[i] = garble;
      TTestForm form(nullptr);
      try {
        ReadComponentText(&form, broken);
      } catch (const EParserError&) {
      } catch (const EReadError&) {
      }
    }
  }
}

}  // namespace
