// String lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/classes/Errors.h"
#include "platform/classes/Strings.h"
#include "platform/text/Gb.h"

namespace {

// Exercises TStringList through its public methods, mostly by filling a list, changing it and
// comparing its lines with an expected vector. Lines takes that snapshot through Count and
// Strings, and AddAll goes through the virtual Add, so a sorted list chooses the places itself.
// Each test builds its own lists and shares no state with the others. The file test also writes
// one fixed path in the temporary directory, so two runs at once would meet there.
std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
  return lines;
}

void AddAll(TStrings& list, std::initializer_list<const char*> lines) {
  for (const char* line : lines) list.Add(line);
}

using Texts = std::vector<std::string>;

TEST(StringListTest, EditingByIndexAndBadIndexes) {
  TStringList list;
  AddAll(list, {"a", "b"});
  TObject marker;
  list.Insert(0, "first");
  list.AddObject("with object", &marker);
  // The list is now first, a, b, with object. Index 1 replaces "a", and Delete(2) then drops "b",
  // which moves the object's line from 3 to 2.
  list.SetStrings(1, "A");
  list.Delete(2);
  EXPECT_EQ(Lines(list), (Texts{"first", "A", "with object"}));
  EXPECT_EQ(list.Objects(2), &marker);
  EXPECT_EQ(list.IndexOfObject(&marker), 2);
  // The swap gives with object, A, first; the move then takes the last line to the front, and the
  // other two shift down by one.
  list.Exchange(0, 2);
  list.Move(2, 0);
  EXPECT_EQ(Lines(list), (Texts{"first", "with object", "A"}));
  EXPECT_EQ(list.IndexOf("a"), 2);  // ignoring case
  EXPECT_EQ(list.IndexOf("missing"), -1);
  for (int bad : {-1, 3}) {
    EXPECT_THROW(list.Strings(bad), EListError);
    EXPECT_THROW(list.Delete(bad), EListError);
    EXPECT_THROW(list.Objects(bad), EListError);
  }
  // With three lines, 4 lies beyond even the position just after the last line.
  EXPECT_THROW(list.Insert(4, "x"), EListError);
}

TEST(StringListTest, TextSplitsAtAnyLineBreakAndJoinsWithCrLf) {
  struct Case {
    const char* Text;
    Texts Lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
  };
  // A final break ends the last line and does not open an empty one, so "\n" is one empty line
  // while "" is none. CR LF counts as a single break, which is why "a\r\n\r\nb" has just one empty
  // line.
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines) << c.Text;
  }
  TStringList three;
  AddAll(three, {"a", "", "b"});
  EXPECT_EQ(three.Text(), "a\r\n\r\nb\r\n");
}

TEST(StringListTest, CommaTextQuotesWhatWouldNotReadBack) {
  struct Case {
    Texts Lines;
    const char* Text;
  } cases[] = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c,d", "say \"hi\""}, "\"a b\",\"c,d\",\"say \"\"hi\"\"\""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{}, ""},
  };
  // Each case runs both ways. A single empty line needs its quotes, since the empty text reads
  // back as no lines; between two commas an empty line is clear without them.
  for (const Case& c : cases) {
    TStringList list;
    for (const std::string& line : c.Lines) list.Add(line);
    EXPECT_EQ(list.CommaText(), c.Text);
    TStringList back;
    back.SetCommaText(c.Text);
    EXPECT_EQ(Lines(back), c.Lines) << c.Text;
  }
  TStringList list;
  // Blanks around an item are dropped but kept inside quotes, and the comma at the end yields a
  // last empty line.
  list.SetCommaText("  one , \"two three\"  ,four,");
  EXPECT_EQ(Lines(list), (Texts{"one", "two three", "four", ""}));
  // A quote that is never closed takes the text up to the end.
  list.SetCommaText("\"open quote");
  EXPECT_EQ(Lines(list), (Texts{"open quote"}));
}

TEST(StringListTest, DelimitedTextSkipsTrailBytesThatEqualTheDelimiter) {
  // 0x81 0x7C is one double-byte character whose trail byte is '|'.
  const std::string dbcs = "\x81\x7C";
  TStringList list;
  list.SetDelimiter('|');
  list.SetQuoteChar('\'');
  // A split by single bytes would cut the character after 0x81. The last item needs quotes because
  // its '|' is a real delimiter.
  list.SetDelimitedText("a" + dbcs + "|b|'c|d'");
  EXPECT_EQ(Lines(list), (Texts{"a" + dbcs, "b", "c|d"}));
  EXPECT_EQ(list.DelimitedText(), "a" + dbcs + "|b|'c|d'");
  EXPECT_EQ(list.Delimiter(), '|');
}

TEST(StringListTest, NamesAndValues) {
  TStringList list;
  AddAll(list, {"Server=127.0.0.1", "Port=8000", "plain", "Empty="});
  EXPECT_EQ(list.Names(0), "Server");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Values("port"), "8000");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.IndexOfName("EMPTY"), 3);
  // Port is replaced in place, New is appended, and deleting Server moves Port from index 1 to 0,
  // where ValueFromIndex reads it.
  list.SetValues("Port", "9000");
  list.SetValues("New", "1");
  list.SetValues("Server", "");  // an empty value deletes the line
  EXPECT_EQ(Lines(list), (Texts{"Port=9000", "plain", "Empty=", "New=1"}));
  EXPECT_EQ(list.ValueFromIndex(0), "9000");
}

TEST(StringListTest, ComparisonsFoldOnlySingleByteLetters) {
  // Two different double-byte characters whose trail bytes are 'a' and 'A'.
  TStringList list;
  // Folding byte by byte would turn trail byte 0x61 into 0x41 and wrongly make the two characters
  // equal.
  AddAll(list, {"\x81\x61"});
  EXPECT_EQ(list.IndexOf("\x81\x41"), -1);
  EXPECT_EQ(list.IndexOf("\x81\x61"), 0);
  list.SetCaseSensitive(true);
  list.Add("Abc");
  EXPECT_EQ(list.IndexOf("abc"), -1);
}

TEST(StringListTest, SortedListsKeepOrderAndApplyDuplicates) {
  TStringList list;
  AddAll(list, {"pear", "Apple", "fig"});
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (Texts{"Apple", "fig", "pear"}));
  // The new line goes between Apple and fig, so fig moves to index 2 and pear to 3.
  EXPECT_EQ(list.Add("banana"), 1);
  EXPECT_EQ(list.Add("APPLE"), 0);  // dupIgnore: the existing line's index
  EXPECT_EQ(list.Count(), 4);
  int index = -1;
  EXPECT_TRUE(list.Find("FIG", index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.IndexOf("Pear"), 3);
  // A caller's choice of place or text could break the order, so a sorted list refuses both calls.
  EXPECT_THROW(list.Insert(0, "x"), EListError);
  EXPECT_THROW(list.SetStrings(0, "x"), EListError);
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("fig"), EListError);
  list.SetDuplicates(dupAccept);
  list.Add("fig");
  EXPECT_EQ(list.Count(), 5);

  TStringList cased;
  AddAll(cased, {"b", "B", "a", "A"});
  cased.SetCaseSensitive(true);
  cased.SetSorted(true);
  // With case respected, capitals sort before small letters, as their byte values are lower.
  EXPECT_EQ(Lines(cased), (Texts{"A", "B", "a", "b"}));
  cased.SetCaseSensitive(false);  // re-sorted for the new comparison
  EXPECT_TRUE(cased.Find("b", index));
  // The expected ends hold when lines that now compare equal keep their earlier order: A, a, B, b.
  EXPECT_EQ(cased.Strings(0), "A");
  EXPECT_EQ(cased.Strings(3), "b");
}

class ChangeCounter : public TObject {
 public:
  void Changing(TObject*) { ++changing; }
  void Changed(TObject*) { ++changed; }
  int changing = 0;
  int changed = 0;
};

TEST(StringListTest, ChangeNotificationIsOncePerUpdate) {
  // Declared before the list and so destroyed after it, which keeps the bound handlers' object
  // alive for the list's whole life.
  ChangeCounter counter;
  TStringList list;
  list.OnChanging = MakeMethod<&ChangeCounter::Changing>(&counter);
  list.OnChange = MakeMethod<&ChangeCounter::Changed>(&counter);
  list.Add("a");
  list.Delete(0);
  EXPECT_EQ(counter.changing, 2);
  EXPECT_EQ(counter.changed, 2);
  list.BeginUpdate();
  list.BeginUpdate();
  // Adding three lines inside the nested update must not notify per line. The inner EndUpdate
  // leaves the count at one, so only the outer one raises OnChange.
  list.SetText("x\ny\nz");
  list.EndUpdate();
  EXPECT_EQ(counter.changed, 2);
  list.EndUpdate();
  EXPECT_EQ(counter.changing, 3);
  EXPECT_EQ(counter.changed, 3);
}

TEST(StringListTest, FilesKeepTheBytesAndMissingFilesRaise) {
  std::string path = (std::filesystem::temp_directory_path() / "qx_strings_test.txt").string();
  TStringList list;
  AddAll(list, {"叫修报价单"});
  list.SetStrings(0, "叫修报价单"_gb);
  list.Add("second");
  list.SaveToFile(path);
  TStringList loaded;
  loaded.LoadFromFile(path);
  EXPECT_EQ(Lines(loaded), Lines(list));
  // With the file gone, the same path serves to test a failing load.
  std::remove(path.c_str());
  EXPECT_THROW(loaded.LoadFromFile(path), EFOpenError);
  EXPECT_THROW(list.SaveToFile("/nonexistent-dir/x.txt"), EFCreateError);
  EXPECT_EQ(loaded.Count(), 2);  // a failed load leaves the list
}

TEST(StringListTest, AssignCopiesLinesAndObjects) {
  TObject marker;
  TStringList source;
  AddAll(source, {"a"});
  source.SetObjects(0, &marker);
  TStringList copy;
  AddAll(copy, {"old"});
  // The old line is replaced, not added to. The object pointer is copied as it is, so both lists
  // refer to the same marker.
  copy.Assign(&source);
  EXPECT_EQ(Lines(copy), (Texts{"a"}));
  EXPECT_EQ(copy.Objects(0), &marker);
  EXPECT_TRUE(copy.Equals(source));
  // A plain TPersistent is no string list, so there are no lines to take from it.
  TPersistent other;
  EXPECT_THROW(copy.Assign(&other), EConvertError);
}

}  // namespace
