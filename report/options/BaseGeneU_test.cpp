/*
 * Pins down by example what the option form's plain routines return, giving each one literal
 * input, so no form, host or server is created. Many of the tests walk a local table of cases and
 * stream the input into the failure message, so a failing row names itself. The tests share no
 * state: variants, lists and out parameters are built inside each one, and any test can run alone.
 * The BaseGeneUScheme group climbs through the layers of a stored value text, from field entries
 * and lines to panel parts and rows, and ends with the read that pairs entries with lines.
 */
#include "report/options/BaseGeneU.h"

#include <gtest/gtest.h>

#include "platform/classes/Strings.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

// The stem QXTR17CX loses one character in a library (QXTR17C) and two outside one (QXTR17). The
// minimum of six is filled from the whole file name, not from the stem: AB.dll comes back with its
// extension because that is exactly six characters, and AB stays at two because there is nothing
// more to take.
TEST(BaseGeneU, ProgramIdFromFileName) {
  struct Case {
    const char* path;
    bool inLibrary;
    const char* id;
  } cases[] = {
      {"C:\\Halvorant\\Client\\C_PKG\\QXTR17C.dll", true, "QXTR17"},
      {"/opt/qx/QXTR17C.DLL", true, "QXTR17"},
      {"QXTR17CX.exe", false, "QXTR17"},  // two characters less outside a library
      {"QXTR17CX.exe", true, "QXTR17C"},
      {"qxtr17.exe", false, "qxtr17"},  // a shorter cut is widened to six
      {"AB.dll", true, "AB.dll"},
      {"AB", true, "AB"},
      {"C:\\x\\QXTR17CX", true, "QXTR17C"},  // no extension
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramIdFromFileName(c.path, c.inLibrary), c.id) << c.path;
}

TEST(BaseGeneU, DllFileNameIgnoresCaseOfTheExtension) {
  EXPECT_TRUE(IsDllFileName("C:\\a\\QXTR17C.DLL"));
  EXPECT_TRUE(IsDllFileName("/a/QXTR17C.dll"));
  // The extension is taken from the file name alone, so a directory ending in .dll does not count.
  EXPECT_FALSE(IsDllFileName("/a.dll/QXTR17C.so"));
  EXPECT_FALSE(IsDllFileName("QXTR17C"));
}

// Only three characters are compared: "Qxt" of frmQxtr17 fits QXT, while "Qxa" and "Bas" do not. A
// name too short to have characters 4 to 6, such as frmQx, never fits, even though the part it has
// agrees.
TEST(BaseGeneU, FormNameFitsProgramId) {
  struct Case {
    const char* form;
    const char* id;
    bool fits;
  } cases[] = {
      {"frmQxtr17", "QXTR17", true},  {"FRMQXTR17", "qxtr17", true}, {"frmQxa17", "QXTR17", false},
      {"frmBaseGene", "QXTR17", false}, {"frm", "QXTR17", false},   {"frmQx", "QXTR17", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FormNameFitsProgramId(c.form, c.id), c.fits) << c.form;
}

// Number and Show are decided separately: "-00036" is hidden but still looked up as 00036, and
// 000000 is hidden because it is not above 0. In the last row the first 1 is the number, and of
// the twelve arguments after it 11 and 12 are dropped.
TEST(BaseGeneU, ParseMessageRef) {
  struct Case {
    const char* ref;
    const char* type;
    const char* number;
    bool show;
    std::vector<const char*> args;  // the set elements, from 0
  } cases[] = {
      {"E;000036", "E", "000036", true, {""}},
      {"E;000030;", "E", "000030", true, {""}},
      {"W;000002;sOption;10;9", "W", "000002", true, {"sOption", "10", "9"}},
      {"E;-00036", "E", "00036", false, {""}},  // only the minus sign goes
      {"E;000000", "E", "000000", false, {""}},
      {"E;abc;x", "E", "abc", false, {"x"}},  // not a number: kept whole
      {"E;1;1;2;3;4;5;6;7;8;9;10;11;12", "E", "1", true, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) {
    TMessageRef m = ParseMessageRef(c.ref);
    EXPECT_EQ(m.Type, c.type) << c.ref;
    EXPECT_EQ(m.Number, c.number) << c.ref;
    EXPECT_EQ(m.Show, c.show) << c.ref;
    // The bounds are asserted before the loop because it indexes all ten elements whatever the
    // reference held.
    ASSERT_EQ(m.Args.LowBound(), 0);
    ASSERT_EQ(m.Args.HighBound(), MessageArgCount - 1);
    for (int i = 0; i < MessageArgCount; ++i) {
      // Elements past the given arguments must be unset, not ''. Only element 0 is '' when the
      // reference has no arguments.
      if (i < static_cast<int>(c.args.size()))
        EXPECT_EQ(m.Args[i].AsString(), c.args[static_cast<std::size_t>(i)]) << c.ref << " " << i;
      else
        EXPECT_TRUE(m.Args[i].IsEmpty()) << c.ref << " " << i;
    }
  }
}

TEST(BaseGeneU, MessageTextAndItsFallback) {
  Variant args = ParseMessageRef("E;000025;srv;211").Args;
  EXPECT_EQ(FormatMessageArgs("from %s:%s failed", args), "from srv:211 failed");
  // The first argument is the text "srv", which %d cannot take.
  EXPECT_THROW(FormatMessageArgs("count %d", args), EConvertError);
  // The fallback walks all ten elements, not just the two that are set, so eight bare semicolons
  // follow "srv;211;".
  EXPECT_EQ(MessageFallbackText("count %d", args), "count %d\rsrv;211;" + std::string(8, ';'));
}

// The letters are matched with case, so "e" gets the custom dialog like an unknown or empty type.
// C, D and W share the warning kind, but only D offers three buttons.
TEST(BaseGeneU, DialogOfTheTypeLetter) {
  struct Case {
    const char* type;
    TMsgDlgType kind;
    TMsgDlgButtons buttons;
  } cases[] = {
      {"C", mtWarning, mbOKCancel},     {"D", mtWarning, mbYesNoCancel}, {"E", mtError, {mbOK}},
      {"I", mtInformation, {mbOK}},     {"Q", mtConfirmation, mbOKCancel}, {"W", mtWarning, mbOKCancel},
      {"R", mtCustom, {mbOK}},          {"", mtCustom, {mbOK}},         {"e", mtCustom, {mbOK}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageDialogKind(c.type), c.kind) << c.type;
    EXPECT_EQ(MessageDialogButtons(c.type), c.buttons) << c.type;
  }
}

TEST(BaseGeneU, ErrorTextsAreKeptOnce) {
  std::string ids, texts;
  for (const char* text : {"first", "second", "first", "irs"}) {
    AppendErrorItem(ids, "E;-1");
    AppendNewErrorText(texts, text);
  }
  // AppendErrorItem does not look for repeats: four calls leave four items, and the last one is
  // closed by "; " too.
  EXPECT_EQ(ids, "E;-1; E;-1; E;-1; E;-1; ");
  EXPECT_EQ(texts, "first; second; ");  // a part of a text already there counts as there
}

TEST(BaseGeneU, ItemCategoryCaption) {
  EXPECT_EQ(ItemCategoryCaption("SYS008", cp::GB2312), "商品分类方式二"_gb);
  // Only cp::English switches the language; Big5 still gets the GB2312 caption.
  EXPECT_EQ(ItemCategoryCaption("SYS010", cp::Big5), "商品分类方式四"_gb);
  EXPECT_EQ(ItemCategoryCaption("SYS008", cp::English), "Inv.Cate.2");
  EXPECT_NE(ItemCategoryCaption("SYS010", cp::English), ItemCategoryCaption("SYS009", cp::English));
  EXPECT_EQ(ItemCategoryCaption("SYS011", cp::GB2312), "");
}

TEST(BaseGeneU, SysInfoOverwritesNames) {
  TStringList cache;
  cache.SetValues("Sys001", "3");
  // The bounds come in low, high pairs: two rows by two columns. The first index chooses name or
  // value and the second the entry, so one column makes one Name=Value line.
  Variant rows = Variant::CreateArray({0, 1, 0, 1});
  rows.At(0, 0) = "Sys001";
  rows.At(1, 0) = "1";
  rows.At(0, 1) = "QWL002";
  rows.At(1, 1) = "公司"_gb;
  StoreSysInfo(cache, rows);
  // Two incoming names and one cached name make two lines, since Sys001 is replaced in place of
  // being added again.
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.Values("Sys001"), "1");
  EXPECT_EQ(cache.Values("QWL002"), "公司"_gb);
}

TEST(BaseGeneU, FirstServerOfTheList) {
  Variant two = Variant::CreateArray({0, 1, 0, 1});
  two.At(0, 0) = "10.0.0.1";
  two.At(1, 0) = 2110;
  two.At(0, 1) = "10.0.0.2";
  two.At(1, 1) = 211;
  std::string address;
  int port = 0;
  ASSERT_TRUE(FirstServer(two, address, port));
  EXPECT_EQ(address, "10.0.0.1");
  EXPECT_EQ(port, 2110);
  // A list that is unset, Null or a flat one-dimensional array is refused. The last holds a
  // plausible address and port but lacks the second dimension.
  EXPECT_FALSE(FirstServer(Variant(), address, port));
  EXPECT_FALSE(FirstServer(Variant::Null(), address, port));
  EXPECT_FALSE(FirstServer(Variant::Of({"10.0.0.1", 211}), address, port));
}

// Too few fields give an empty rights string, and with it nothing is denied. "YYYYYY" ends before
// positions 7 and 8, so both count as not denied; only a written N denies.
TEST(BaseGeneU, RightsString) {
  EXPECT_EQ(RightsStringOf("a,b,c,YYNNYYNN,e"), "YYNNYYNN");
  EXPECT_EQ(RightsStringOf("a,b,c"), "");
  struct Case {
    const char* rights;
    bool seventh, eighth;
  } cases[] = {{"YYYYYY", true, true}, {"YYYYYYNN", false, false}, {"YYYYYYYN", true, false}, {"", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(RightNotDenied(c.rights, 7), c.seventh) << c.rights;
    EXPECT_EQ(RightNotDenied(c.rights, 8), c.eighth) << c.rights;
  }
}

// The topic is two digits for the letters after the module, the program's two digits and four
// zeros: R17 gives 12 17 0000 and B05 gives 13 05 0000. A letter in front changes the first pair:
// AB turns 13 into 63, MR turns 12 into 82. An unknown letter or a missing number gives no topic.
TEST(BaseGeneU, HelpTopics) {
  struct Case {
    const char* programId;
    const char* module;  // '' for no help
    const char* topic;
  } cases[] = {
      {"QXTR17", "QXT", "12170000"},   {"qxtr17", "QXT", "12170000"}, {"QXTB05", "QXT", "13050000"},
      {"QXTAB05", "QXT", "63050000"},  {"QXTMR12", "QXT", "82120000"}, {"QXTX17", "", ""},
      {"QXTA", "", ""},                {"QXT", "", ""},               {"QXTAX05", "", ""},
  };
  for (const Case& c : cases) {
    std::string module, topic;
    EXPECT_EQ(HelpTopicOf(c.programId, module, topic), *c.module != '\0') << c.programId;
    // A refused identifier has no expected module or topic in the table, so the out parameters are
    // not looked at.
    if (*c.module == '\0') continue;
    EXPECT_EQ(module, c.module) << c.programId;
    EXPECT_EQ(topic, c.topic) << c.programId;
  }
}

// The blank text is the mask before its first ";" with a space for every 9. Code 5 has a
// three-digit year. Code 0 has no year part but keeps the separator after it, so its mask starts
// with "/".
TEST(BaseGeneU, DateMasksAndBlankTextsByCode) {
  struct Case {
    int code;
    const char* separator;
    const char* mask;
    const char* blank;
  } cases[] = {
      {1, "/", "9999/99/99;1; ", "    /  /  "}, {2, "/", "99/99/9999;1; ", "  /  /    "},
      {3, "-", "99-99-9999;1; ", "  -  -    "}, {4, "/", "99/99/99;1; ", "  /  /  "},
      {5, ".", "999.99.99;1; ", "   .  .  "},  {0, "/", "/99/99;1; ", "/  /  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateEditMaskOf(c.code, c.separator), c.mask) << c.code;
    EXPECT_EQ(BlankDateTextOf(c.code, c.separator), c.blank) << c.code;
  }
}

// The code sets the order of the parts: 01/05/2004 under code 2 and 05/01/2004 under code 3 are
// both 5 January. Codes 4 and 5 count years from 1911, so 93 + 1911 = 2004. Single digits are
// padded, which makes 2004/1/5 into 20040105.
TEST(BaseGeneU, NormalizeDateByCodeAndSeparator) {
  struct Case {
    const char* text;
    int code;
    const char* separator;
    const char* date;
  } cases[] = {
      {"2004/1/5", 1, "/", "20040105"},     {"01/05/2004", 2, "/", "20040105"}, {"05/01/2004", 3, "/", "20040105"},
      {"93/01/05", 4, "/", "20040105"},     {"093/01/05", 5, "/", "20040105"}, {" 2004 / 01 / 05 ", 1, "/", "20040105"},
      {"2004/13/45", 1, "/", "20041345"},   // no calendar check here
      {"2004//05", 1, "/", "2004//05"},     // a part that is no number: the text itself
      {"2004/x1/05", 1, "/", "2004/x1/05"}, {"2004/01", 1, "/", "2004/01"},
      {"2004/01/05/09", 1, "/", "20040105"},  // after a third separator nothing counts
      {"2004-01-05", 1, "-", "20040105"},   {"    /  /  ", 1, "/", ""}, {"", 1, "/", ""},
      {"2004/01/05", 0, "/", ""},           {"2004/01/05", 9, "/", ""},
      {"99999999999/01/05", 1, "/", "99999999999/01/05"},  // beyond an integer: no number
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeDateText(c.text, c.code, c.separator), c.date) << c.text << c.code;
}

TEST(BaseGeneU, NamesOfAList) {
  EXPECT_TRUE(NameInList("splTA003", "splTA003,splTA015,edPrintDate"));
  EXPECT_TRUE(NameInList("EDPRINTDATE", "splTA003, edPrintDate "));
  EXPECT_FALSE(NameInList("splTA00", "splTA003,splTA015"));  // contained, not named
  // A stretch of the list that spans a comma is no name, although it occurs in the text.
  EXPECT_FALSE(NameInList("TA003,splTA015", "splTA003,splTA015"));
  EXPECT_FALSE(NameInList("x", ""));
}

// A part outside 0 to 3 or not a number falls back to 0, so "spl;;7" means all parts. For the
// check, 0 is a whole number other than -1 and turns testing off, while -1, Y, x and an empty
// check leave it on.
TEST(BaseGeneU, RequiredEntries) {
  struct Case {
    const char* entry;
    const char* name;
    int part;
    bool tested;
  } cases[] = {
      {"edtTA001", "edtTA001", 0, true},    {" edtTA001 ; N ", "edtTA001", 0, false}, {"edtTA001;n", "edtTA001", 0, false},
      {"edtTA001;Y;0", "edtTA001", 0, true}, {"spl;0;2", "spl", 2, false},           {"spl;-1;3", "spl", 3, true},
      {"spl;;7", "spl", 0, true},            {"spl;x;a", "spl", 0, true},
  };
  for (const Case& c : cases) {
    TRequiredEntry entry = ParseRequiredEntry(c.entry);
    EXPECT_EQ(entry.Name, c.name) << c.entry;
    EXPECT_EQ(entry.Part, c.part) << c.entry;
    EXPECT_EQ(RequiredEntryTested(entry.Check), c.tested) << c.entry;
  }
}

// Without allColumns, cells 0 to 3 are taken: A, 2, the nested array and Null. The last two become
// '' but keep their places, hence the two trailing dashes in "A-2--".
TEST(BaseGeneU, LookupRowsAsText) {
  Variant row = Variant::Of({"A", 2, Variant::Of({"x"}), Variant::Null(), "E", "F"});
  EXPECT_EQ(JoinRowColumns(row, false, "-"), "A-2--");
  EXPECT_EQ(JoinRowColumns(row, true, ""), "A2EF");
  EXPECT_EQ(JoinRowColumns(Variant("plain"), false, "-"), "plain");
  // An array without elements has no cells, unlike a plain value, which is one cell.
  EXPECT_EQ(RowCells(Variant::CreateArray({0, -1}), false).size(), 0u);
  // The limit is an index, not a count: a row starting at 1 yields three cells where one starting
  // at 0 yields four.
  Variant fromOne = Variant::CreateArray({1, 5});
  for (int i = 1; i <= 5; ++i) fromOne[i] = Variant(i);
  EXPECT_EQ(JoinRowColumns(fromOne, false, ","), "1,2,3");  // up to index 3
}

// Supplies two handlers on one object, so their data halves agree and only the code halves tell
// them apart. The bodies are empty because the handlers are compared, never called.
class THandlerOwner : public TObject {
 public:
  void A(TObject*) {}
  void B(TObject*) {}
};

TEST(BaseGeneU, HandlerListKeepsTheFirstOfAName) {
  THandlerOwner owner;
  THandlerList list;
  TMethod a = MakeMethod<&THandlerOwner::A>(&owner), b = MakeMethod<&THandlerOwner::B>(&owner);
  list.Record("edtDate", "OnExit", a);
  list.Record("EDTDATE", "OnExit", b);
  list.Record("edtDate", "OnEnter", TMethod{});  // nothing to keep
  EXPECT_EQ(list.Find("edtDate", "OnExit"), a);
  EXPECT_EQ(list.Find("edtDate", "OnEnter"), TMethod{});
  // Record adds without looking for an earlier item of the name, so a and b each leave a code and
  // a data half, and the empty method leaves none: 2 + 2 + 0 = 4.
  EXPECT_EQ(list.Count(), 4);
  list.Clear();
  EXPECT_EQ(list.Find("edtDate", "OnExit"), TMethod{});
}

// A closing ";" adds no entry, but an empty entry between two others is kept. Entries are matched
// to value lines by position, so dropping one would shift every value after it.
TEST(BaseGeneUScheme, FieldEntriesAndTheirSplit) {
  EXPECT_EQ(SchemeFieldEntries("splTA002.style; edtTA001.text ;"),
            (std::vector<std::string>{"splTA002.style", "edtTA001.text"}));
  EXPECT_EQ(SchemeFieldEntries("a.b;;c.d"), (std::vector<std::string>{"a.b", "", "c.d"}));
  EXPECT_TRUE(SchemeFieldEntries("").empty());
  struct Case {
    const char* entry;
    bool splits;
    const char* component;
    const char* property;
  } cases[] = {
      {" edtA . text ", true, "edtA", "text"},
      {"cboB.itemindex", true, "cboB", "itemindex"},
      {"a.b.c", true, "a", "b.c"},  // cut at the first dot
      {"noDot", false, "", ""},
      {".text", false, "", ""},
      {"edtA. ", false, "", ""},
  };
  for (const Case& c : cases) {
    // The out parameters start filled to show that a failed split empties them.
    std::string component = "x", property = "y";
    EXPECT_EQ(SplitComponentProperty(c.entry, component, property), c.splits) << c.entry;
    EXPECT_EQ(component, c.component) << c.entry;
    EXPECT_EQ(property, c.property) << c.entry;
  }
}

TEST(BaseGeneUScheme, ValueLinesRoundTripAndRefuseLineBreaks) {
  std::string values;
  int bad = 0;
  ASSERT_TRUE(JoinValueLines({"X", "2"}, values, bad));
  EXPECT_EQ(values, "X\r\n2\r\n");
  EXPECT_EQ(SplitValueLines(values), (std::vector<std::string>{"X", "2"}));
  EXPECT_EQ(SplitValueLines("\r\nA\r\nB"), (std::vector<std::string>{"", "A", "B"}));
  ASSERT_TRUE(JoinValueLines({"", ""}, values, bad));
  EXPECT_EQ(SplitValueLines(values).size(), 2u);  // empty lines stay lines
  // Either half of a line break is enough to refuse a line. The failure empties values, which
  // still held the previous result, and reports the position counted from 0: 1 here, 0 below.
  EXPECT_FALSE(JoinValueLines({"ok", "a\nb"}, values, bad));
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(values, "");
  EXPECT_FALSE(JoinValueLines({"a\rb"}, values, bad));
  EXPECT_EQ(bad, 0);
  // A trail byte never ends a line early.
  const std::string name = "名称"_gb;
  ASSERT_TRUE(JoinValueLines({name, "1"}, values, bad));
  EXPECT_EQ(SplitValueLines(values), (std::vector<std::string>{name, "1"}));
}

TEST(BaseGeneUScheme, PanelPartsAndRows) {
  const std::string range = PackPanelValue({"sp_Range", "20240105", "20240229"});
  // The literal is split after \x03 because a hex escape takes every hex digit that follows, so
  // the 2 of the date would become part of it.
  EXPECT_EQ(range, "sp_Range\x03" "20240105\x03" "20240229");
  EXPECT_EQ(SplitPanelValue(range), (std::vector<std::string>{"sp_Range", "20240105", "20240229"}));
  // Unlike the ";" of a field list, a closing separator here does mean one more, empty part.
  EXPECT_EQ(SplitPanelValue("sp_Range\x03"), (std::vector<std::string>{"sp_Range", ""}));

  const std::vector<TSchemeRow> rows = {{"A", "a1", "a2"}, {"B"}};
  const std::string text = RowsToText(rows);
  EXPECT_EQ(text, "A\x01" "a1\x01" "a2\x04" "B\x04");
  // A row list fits inside a panel value because its cell and row marks differ from the part
  // separator.
  EXPECT_EQ(PackPanelValue({"sp_Discrete", text}), "sp_Discrete\x03" "A\x01" "a1\x01" "a2\x04" "B\x04");
  std::vector<TSchemeRow> back;
  ASSERT_TRUE(TextToRows(text, back));
  EXPECT_EQ(back, rows);
  EXPECT_EQ(RowsToText({}), "");
  // Starts with an old row to show that an empty text is a valid list of no rows and clears the
  // result.
  back = {{"old"}};
  ASSERT_TRUE(TextToRows("", back));
  EXPECT_TRUE(back.empty());
  ASSERT_TRUE(TextToRows("\x04" "C\x04\x04", back));  // empty parts are skipped
  EXPECT_EQ(back, (std::vector<TSchemeRow>{{"C"}}));
}

TEST(BaseGeneUScheme, DamagedValuesAreRefused) {
  std::vector<TSchemeRow> rows;
  // Row A is complete, yet nothing is returned: the missing end mark after B refuses the whole
  // text.
  EXPECT_FALSE(TextToRows("A\x01" "a1\x04" "B", rows));  // cut off after B
  EXPECT_TRUE(rows.empty());
  struct Case {
    const char* part;
    bool fits;
  } parts[] = {{"plain", true}, {"", true}, {"a\x01", false}, {"a\x03", false},
               {"a\x04", false}, {"a\r", false}, {"\n", false}};
  for (const Case& c : parts) EXPECT_EQ(SchemePartFault(c.part).empty(), c.fits) << c.part;
  // A finished line may hold packed parts and rows, so only line breaks are faults there;
  // SchemePartFault, used before packing, also refuses the three marks.
  EXPECT_TRUE(SchemeLineFault("a\x03" "b").empty());  // a separator is fine in a line
  bool flag = false;
  EXPECT_TRUE(ParseSchemeFlag("True", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(ParseSchemeFlag("False", flag));
  EXPECT_FALSE(flag);
  for (const char* text : {"true", "", "1", "True "}) EXPECT_FALSE(ParseSchemeFlag(text, flag)) << text;
}

TEST(BaseGeneUScheme, ReadSchemeTextPairsEntriesAndLines) {
  std::vector<TSchemeEntry> entries;
  std::string reason;
  // The text has the lines X, an empty one and 2. The entry "gone" uses up the empty line, which
  // is why cboB receives 2.
  ASSERT_TRUE(ReadSchemeText("edtA.text;gone;cboB.itemindex;", "X\r\n\r\n2\r\n", entries, reason));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Component, "edtA");
  EXPECT_EQ(entries[0].Value, "X");
  EXPECT_EQ(entries[1].Component, "");  // does not split, its line still consumed
  EXPECT_EQ(entries[2].Property, "itemindex");
  EXPECT_EQ(entries[2].Value, "2");
  // One, four and no lines are tried against three entries. The first failure also has to clear
  // the entries left by the successful read above.
  for (const char* values : {"X\r\n", "X\r\n\r\n2\r\n3\r\n", ""}) {
    EXPECT_FALSE(ReadSchemeText("edtA.text;gone;cboB.itemindex;", values, entries, reason)) << values;
    EXPECT_TRUE(entries.empty());
    EXPECT_NE(reason.find("entries"), std::string::npos);
  }
}

}  // namespace
