// Print formats against the demo database: a redesigned layout saved, freed and loaded
// back; version locks, refusals and a save race; the name prompt; file names; and
// damaged or hostile stored formats, which leave the built-in design and the row alone.
#include <gtest/gtest.h>

#include <optional>

#include "platform/classes/FormPolicy.h"
#include "platform/sqlbuilder/VRSQLBuilder.h"
#include "platform/sys/FormFiles.h"
#include "platform/sys/Paths.h"
#include "platform/text/Gb.h"
#include "report/layout/VRLayout_testsupport.h"
#include "services/appserver/SlipHostDaemonProcess_testsupport.h"
#include "services/sqlite/SqliteDb.h"

namespace {

// The class half of the key under which Row and StoreRow address a stored format. Formats of
// TfrmBuilderLayout lie under that class's own name, so Row does not find them.
constexpr const char* kClassKey = "TfrmLayoutTest";

// Cuts at line feeds and drops the feeds. A final line feed adds no empty line, so "a\nb\n" gives
// "a" and "b"; an empty line in the middle is kept, and an empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    // The minimum turns "not found" into the end of the text. Without it, npos + 1 would wrap to 0
    // and the loop would start again from the first line whenever the text lacks a closing line
    // feed.
    std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The test layout under a class key of its own; its SQL builder is the base form's.
class TfrmBuilderLayout : public TfrmLayoutTest {
  QX_CLASS(TfrmBuilderLayout, TfrmLayoutTest)
  using TfrmLayoutTest::TfrmLayoutTest;
};

// The static local makes one class record on the first call and hands out its address from then
// on, so class pointers can be compared for identity.
inline TClass TfrmBuilderLayout::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmBuilderLayout>{}, "TfrmBuilderLayout");
  return &info;
}
inline void TfrmBuilderLayout::Publish(TPublisher<TfrmBuilderLayout>&) {}

// Shared steps for the storage tests. The dialogs run while the menu call is still executing, so a
// test queues its answers in dialogs_ first, in the order the questions come, then triggers the
// action and inspects the dialogs recorded there, the stored row and the local copy.
class VRBaseFmtStorageTest : public LayoutFixture {
 protected:
  // Returns a connected form that is already in design mode. Loaded builds on it, so formats
  // loaded that way arrive while the form is designing; tests that need a form outside design mode
  // call ConnectedLayout themselves.
  TfrmLayoutTest* Layout() {
    TfrmLayoutTest* layout = ConnectedLayout<TfrmLayoutTest>();
    layout->StartDesign(true);
    return layout;
  }
  // A design change made in code: a control moved, an extension label added.
  static void Redesign(TfrmLayoutTest& layout, int left = 12) {
    // May be called again on the same form: the control moves each time, but the label is added
    // only once. The default of 12 is the value the tests look for after a reload.
    TComponent* text = layout.FindComponent("txtTA001");
    dynamic_cast<TControl*>(text)->SetLeft(left);
    if (layout.FindComponent("ExLabel0") == nullptr) {
      // The form owns the label, so FindComponent on the form finds it and the form frees it,
      // while its parent is the report group it is printed in. Both relations have to come back
      // from a stored format.
      auto* label = new TQRLabel(&layout);
      label->SetName("ExLabel0");
      label->SetParent(layout.QRGroup1);
      label->SetCaption("加急"_gb);
      layout.ExtNames->Add("ExLabel0");
    }
  }
  // Saves the layout through the menu as the user would, answering the questions.
  void SaveAs(TfrmLayoutTest& layout, const std::string& name) {
    // Fits a first save only. An existing row brings a second question, whether to go on, for
    // which no answer is queued here. When the form already has a format name, no prompt appears
    // and the name argument goes unused.
    dialogs_.Answer(mbYes);                       // save?
    if (DbcsSameText(layout.FormatName, "<New>")) dialogs_.Answer(mbOK, name);  // the name prompt
    layout.nuSaveClick(&layout);
  }
  // The stored row: version and text; "" when there is none.
  std::string Row(const std::string& name) {
    // The first argument is the key pair of class and format name, the second is filled by the
    // call: element 0 with the version, element 1 with the text. A result of zero or less counts
    // as no row. A first save reads back as "1|inherited ...".
    std::vector<Variant> args = {Variant::Of({kClassKey, name}), Variant()};
    if (OleCall(OptionForm()->AppServer, "GetBlobField", args).AsInteger() <= 0) return "";
    return VarToStr(args[1][0]) + "|" + VarToStr(args[1][1]);
  }
  // Takes what stands before the first bar, so "999|text" gives "999". For a row that does not
  // exist, find yields npos and the result is the empty string.
  std::string Version(const std::string& name) { return Row(name).substr(0, Row(name).find('|')); }
  // Stores `lines` as the format `name`, as a client of any kind could.
  void StoreRow(const std::string& name, const std::vector<std::string>& lines) {
    // Writes the row without going through a form, so the text can be one that no design would
    // produce.
    StoreFormatRow(kClassKey, name, lines);
  }
  void Sql(const std::string& sql) {
    // Opens the database file on a connection of its own for this one statement, beside the one
    // the application server uses. That is how tests change versions or set triggers behind the
    // form's back.
    TSqliteDb db(inst_.DatabaseFile);
    db.Execute(sql);
  }
  // The layout loaded with the stored format `name`.
  TfrmLayoutTest* Loaded(const std::string& name) {
    // The name has to be set before the messages are processed, because the load itself runs from
    // the message queue. Until ProcessMessages returns, the form still shows the built-in design.
    TfrmLayoutTest* layout = Layout();
    layout->SetFormatName(name);
    Application->ProcessMessages();
    return layout;
  }
  static std::vector<std::string> Lines(TfrmLayoutTest& layout) {
    int size = 0;
    // The call demands a variable for the size, which the tests have no use for; they compare the
    // lines themselves.
    return layout.StoredFormatLines(size);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TDialogRequest& d : dialogs_.Dialogs()) texts.push_back(d.Text);
    return texts;
  }
  // Looks for a part of the text in all dialogs recorded since the last Clear. A test that expects
  // a text to be absent must therefore clear the dialogs of earlier steps first if those could
  // contain it.
  bool Shown(const std::string& text) const {
    for (const TDialogRequest& d : dialogs_.Dialogs())
      if (d.Text.find(text) != std::string::npos) return true;
    return false;
  }
  std::string LocalFile(TfrmLayoutTest& layout, const std::string& name) {
    std::string file;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. The form delivers a path with backslashes, which ToLocalPath turns into one the file
    // functions here can open.
    EXPECT_TRUE(layout.GetLocalFormatFileName(name, file)) << name;
    return ToLocalPath(file);
  }
};

// The application server in process, or as sliphostd serving the same database.
enum class TServerRoute { InProcess, Daemon };

// Runs its tests once per route with the same forms and the same database file, so a difference in
// results comes from the way the server is reached.
class VRBaseFmtStorageRouteTest : public VRBaseFmtStorageTest, public ::testing::WithParamInterface<TServerRoute> {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the daemon is started on the database file of the
    // installation it sets up. In the in-process case nothing more is needed and daemon_ stays
    // null.
    VRBaseFmtStorageTest::SetUp();
    if (GetParam() != TServerRoute::Daemon) return;
    daemon_ = std::make_unique<TSlipHostDaemon>(inst_.DatabaseFile);
    const int port = daemon_->Port();
    // A fatal failure in SetUp keeps the test body from running, though TearDown still follows, so
    // a daemon without a port gives one plain failure instead of many failing calls.
    ASSERT_GT(port, 0);
    UseServerOnPort(port);
    // Without this check a form that stayed with the in-process server would pass the daemon cases
    // without ever using the daemon.
    ASSERT_FALSE(OptionForm()->InProcessServer);
  }
  void TearDown() override {
    VRBaseFmtStorageTest::TearDown();  // the forms go while their server still answers
    daemon_.reset();
  }
  std::unique_ptr<TSlipHostDaemon> daemon_;
};

// The last argument names the cases in the test output, so a failure reads ".../Sliphostd" instead
// of ".../1". Googletest accepts only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Routes, VRBaseFmtStorageRouteTest,
                         ::testing::Values(TServerRoute::InProcess, TServerRoute::Daemon),
                         [](const ::testing::TestParamInfo<TServerRoute>& route) {
                           return std::string(route.param == TServerRoute::Daemon ? "Sliphostd" : "InProcess");
                         });

// ---- saved, freed, loaded back ---------------------------------------------------------

TEST_P(VRBaseFmtStorageRouteTest, ANewFormatIsSavedWithoutQuestionOrLockAndLoadsBackTheSame) {
  TfrmLayoutTest* layout = Layout();
  Redesign(*layout);
  SaveAs(*layout, "Std1");
  EXPECT_TRUE(layout->Saved);
  EXPECT_EQ(layout->FormatName, "Std1");
  EXPECT_FALSE(Shown("已经存在"_gb)) << "no overwrite question";
  EXPECT_EQ(Version("Std1"), "1") << "no lock";
  TComboBox* combo = OptionForm()->cboFormStyleName;
  EXPECT_EQ(combo->Items()->Strings(combo->ItemIndex()), "Std1");
  EXPECT_TRUE(Shown("保存格式档成功"_gb));
  // Taken before the form is freed, as the reference for the second form. Equal lines there mean
  // that saving and loading lost nothing the format holds; the checks on position, caption and
  // parent then show that the live controls have it too.
  const std::vector<std::string> saved = Lines(*layout);
  const std::string extNames = layout->ExtNames->Text();
  layout->Free();

  TfrmLayoutTest* again = Loaded("Std1");
  EXPECT_EQ(Lines(*again), saved);
  EXPECT_EQ(again->ExtNames->Text(), extNames);
  EXPECT_EQ(dynamic_cast<TControl*>(again->FindComponent("txtTA001"))->Left(), 12);
  auto* label = dynamic_cast<TQRLabel*>(again->FindComponent("ExLabel0"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), "加急"_gb);
  EXPECT_EQ(label->Parent(), again->QRGroup1);
}

TEST_F(VRBaseFmtStorageTest, AnOverwriteLocksTheVersionReadAndStoresTheNextOne) {
  struct Case {
    const char* stored;
    const char* next;
  };
  // The next version is the stored one plus one; after 999 it starts again at 1, and a text that
  // is no number also leads to 1.
  for (const Case& c : {Case{"1", "2"}, Case{"998", "999"}, Case{"999", "1"}, Case{"abc", "1"}}) {
    SCOPED_TRACE(c.stored);
    TfrmLayoutTest* layout = Layout();
    SaveAs(*layout, "V");
    // Changes the version after the form has saved version 1. With "998" stored the save must
    // arrive at 999; a form that went on counting from its own save would store 2 instead.
    Sql(std::string("UPDATE WARRANT SET NT003='") + c.stored + "' WHERE NT002='V'");
    Redesign(*layout, 30);
    dialogs_.Answer(mbYes);  // save?
    dialogs_.Answer(mbYes);  // it exists: go on?
    layout->nuSaveClick(layout);
    EXPECT_TRUE(layout->Saved);
    EXPECT_EQ(Version("V"), c.next);
    EXPECT_NE(Row("V").find("Left = 30"), std::string::npos);
    layout->Free();
    // With the row gone, the next case's first save is an insert again and raises no overwrite
    // question, which SaveAs would leave unanswered.
    Sql("DELETE FROM WARRANT");
    dialogs_.Clear();
  }
}

// Each refusal warns, writes the local copy and keeps the design in the open form.
TEST_F(VRBaseFmtStorageTest, RefusalsAndAThrowingCallWarnAndKeepTheDesignInTheLocalCopy) {
  struct Case {
    const char* what;
    const char* setup;  // SQL run on the database before the save
    // Decides both the preparation and the dialogs: true saves the format beforehand and answers
    // the question about the existing row, false starts from an empty table and answers the name
    // prompt.
    bool overwrite;
    std::string warning;
  };
  // The triggers stop the save at different steps. RAISE(IGNORE) drops the version update without
  // an error, so the lock changes no row. Setting '77' right after the lock means the overwrite no
  // longer meets the version the lock wrote. ABORT on NT004 lets the lock through and makes the
  // text update throw; the last one makes the insert throw.
  const Case cases[] = {
      {"lock refused", "CREATE TRIGGER t BEFORE UPDATE OF NT003 ON WARRANT BEGIN SELECT RAISE(IGNORE); END", true,
       "锁定格式档失败"_gb},
      {"overwrite refused",
       "CREATE TRIGGER t AFTER UPDATE OF NT003 ON WARRANT BEGIN UPDATE WARRANT SET NT003='77'; END", true,
       "更新格式档失败"_gb},
      {"overwrite throws", "CREATE TRIGGER t BEFORE UPDATE OF NT004 ON WARRANT BEGIN SELECT RAISE(ABORT,'full'); END",
       true, "更新格式档失败"_gb},
      {"insert throws", "CREATE TRIGGER t BEFORE INSERT ON WARRANT BEGIN SELECT RAISE(ABORT,'full'); END", false,
       "保存格式档失败"_gb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmLayoutTest* layout = Layout();
    // The first save has to be done before the trigger exists, as it must succeed.
    if (c.overwrite) SaveAs(*layout, "R");
    const std::string before = Row("R");
    Sql(c.setup);
    Redesign(*layout, 44);
    dialogs_.Clear();
    dialogs_.Answer(mbYes);
    if (c.overwrite) dialogs_.Answer(mbYes);
    else dialogs_.Answer(mbOK, "R");
    layout->nuSaveClick(layout);
    EXPECT_FALSE(layout->SaveOk);
    EXPECT_FALSE(layout->Saved);
    EXPECT_TRUE(Shown(c.warning)) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(Shown("保存格式档成功"_gb));
    const std::string after = Row("R");
    // Only the part after the bar is compared, since the version may have moved: "1|text" can
    // become "77|text". For a row that does not exist, npos + 1 wraps to 0 and both sides are
    // empty strings.
    EXPECT_EQ(after.substr(after.find('|') + 1), before.substr(before.find('|') + 1)) << "the stored text stays";
    EXPECT_EQ(dynamic_cast<TControl*>(layout->FindComponent("txtTA001"))->Left(), 44) << "the design stays";
    const std::string local = LoadMyFormFromFile(LocalFile(*layout, "R"));
    EXPECT_NE(local.find("Left = 44"), std::string::npos) << local;
    layout->Free();
    // Each case creates its trigger under the same name, so the old one must be dropped before the
    // next CREATE TRIGGER.
    Sql("DROP TRIGGER t");
    Sql("DELETE FROM WARRANT");
  }
}

TEST_F(VRBaseFmtStorageTest, ARefusedInsertWarnsAndWritesTheLocalCopy) {
  TfrmLayoutTest* layout = Layout();
  layout->NameMaxLength = 40;  // longer than the column: the server refuses
  Redesign(*layout);
  // With 24 characters the name lies above the prompt's usual limit of 20 and below the 40 set
  // here, so the prompt lets it pass and the refusal comes from the server.
  const std::string name(24, 'N');
  SaveAs(*layout, name);
  EXPECT_FALSE(layout->SaveOk);
  EXPECT_TRUE(Shown("保存格式档失败"_gb));
  EXPECT_EQ(Row(name), "");
  EXPECT_NE(LoadMyFormFromFile(LocalFile(*layout, name)).find("ExLabel0"), std::string::npos);
}

TEST_F(VRBaseFmtStorageTest, AFailedSaveAsWarnsAndWritesTheLocalCopy) {
  TfrmLayoutTest* layout = Layout();
  Redesign(*layout);
  Sql("DROP TABLE WARRANT");  // every call on formats fails
  // Saving under another name does not begin with the question whether to save, so the name is the
  // first and only answer queued.
  dialogs_.Answer(mbOK, "S2");
  layout->nuSaveAsClick(layout);
  EXPECT_TRUE(Shown("保存失败"_gb)) << ::testing::PrintToString(Texts());
  // The new name is taken over only by a save that succeeds; after a failure the form still counts
  // as unsaved.
  EXPECT_EQ(layout->FormatName, "<New>");
  EXPECT_NE(LoadMyFormFromFile(LocalFile(*layout, "S2")).find("ExLabel0"), std::string::npos);
}

// Two users save one format at once: the one who locks first wins; the other's design is
// in the local copy, which can be loaded and saved over knowingly.
TEST_P(VRBaseFmtStorageRouteTest, OfTwoSavesAtOnceOneWinsAndTheOtherKeepsItsLocalCopy) {
  TfrmLayoutTest* first = Layout();
  SaveAs(*first, "Shared");
  first->SetName("frmLayoutTestA");  // two layouts of one option form at once
  TfrmLayoutTest* second = Loaded("Shared");
  second->SetName("frmLayoutTestB");
  Redesign(*first, 50);
  Redesign(*second, 60);
  dialogs_.Clear();
  bool raced = false;
  // Setting a responder returns the one in place, here the fixture's recorder. It is kept so that
  // the wrapper below can pass dialogs on to it and the test can put it back.
  TDialogResponder recorder = SetDialogResponder(nullptr);
  // The wrapper holds references to local variables of this test, so it must be replaced by the
  // recorder before the test returns.
  SetDialogResponder([&](TDialogRequest& request) {
    // The overwrite question is the moment that matters: the second user's save has already found
    // the row but has not locked it yet. The flag limits the interruption to one time and later
    // proves that it happened.
    if (!raced && request.Text.find("已经存在"_gb) != std::string::npos) {
      raced = true;  // the second user is asked; meanwhile the first one saves
      SetDialogResponder(recorder);
      // The second user's first answer was used up before this question came, so these two belong
      // to the first user's save: save, and go on although the format exists. The second user's
      // reply is returned directly and never enters the queue.
      dialogs_.Answer(mbYes);
      dialogs_.Answer(mbYes);
      first->nuSaveClick(first);
      return mbYes;
    }
    return recorder(request);
  });
  dialogs_.Answer(mbYes);
  second->nuSaveClick(second);
  SetDialogResponder(recorder);
  EXPECT_TRUE(raced);
  EXPECT_TRUE(first->Saved);
  // The first save moved the version on, so the version the second one tries to lock is no longer
  // in the row.
  EXPECT_FALSE(second->Saved);
  EXPECT_TRUE(Shown("锁定格式档失败"_gb));
  EXPECT_NE(Row("Shared").find("Left = 50"), std::string::npos);
  EXPECT_NE(LoadMyFormFromFile(LocalFile(*second, "Shared")).find("Left = 60"), std::string::npos);

  // A form that knows nothing of either save shows that the local file is enough to restore the
  // design, with the list of extension names included.
  TfrmLayoutTest* third = Layout();
  dialogs_.Answer(mbYes);              // load the local copy?
  dialogs_.Answer(mbOK, "Shared");     // which one
  third->nuLoadLocClick(third);
  EXPECT_EQ(dynamic_cast<TControl*>(third->FindComponent("txtTA001"))->Left(), 60);
  EXPECT_EQ(third->ExtNames->Text(), "ExLabel0\r\n");
  // The load from a local file is followed by setting the name by hand, so the save goes to the
  // existing row and asks about overwriting instead of prompting for a name.
  third->FormatName = "Shared";
  dialogs_.Answer(mbYes);
  dialogs_.Answer(mbYes);  // overwrite, knowingly
  third->nuSaveClick(third);
  EXPECT_TRUE(third->Saved);
  EXPECT_NE(Row("Shared").find("Left = 60"), std::string::npos);
}

TEST_F(VRBaseFmtStorageTest, TheBuildersCounterAndRelationTablesAreStoredWithTheLayout) {
  auto* layout = ConnectedLayout<TfrmBuilderLayout>();
  layout->StartDesign(true);
  layout->SQLReBuilder->SetMaxComponentNum(3);
  // The table is added to the builder's own collection, which hands back its general item type;
  // the cast gives access to the table name and the links.
  auto* table = static_cast<TVRRelationTable*>(layout->SQLReBuilder->RelationTables()->Add());
  table->SetTableName("COPMA");
  table->Links()->Add("A.TA004=MA001");
  dialogs_.Answer(mbYes);
  dialogs_.Answer(mbOK, "B1");
  layout->nuSaveClick(layout);
  ASSERT_TRUE(layout->Saved) << ::testing::PrintToString(Texts());
  layout->Free();
  auto* again = ConnectedLayout<TfrmBuilderLayout>();
  again->SetFormatName("B1");
  Application->ProcessMessages();
  EXPECT_EQ(again->SQLReBuilder->MaxComponentNum(), 3);
  ASSERT_EQ(again->SQLReBuilder->RelationTables()->Count(), 1);
  auto* loaded = static_cast<TVRRelationTable*>(again->SQLReBuilder->RelationTables()->Items(0));
  EXPECT_EQ(loaded->TableName(), "COPMA");
  EXPECT_EQ(loaded->Links()->Text(), "A.TA004=MA001\r\n");
}

TEST_F(VRBaseFmtStorageTest, ARelationTableThatIsNoIdentifierIsRefused) {
  // The counter stands before the bad table name, so it is read first. Finding it at 0 afterwards
  // shows that values already read are dropped as well when a later one is refused.
  StoreFormatRow("TfrmBuilderLayout", "bad table",
             {"inherited frmLayoutTest: TfrmBuilderLayout", "inherited SQLReBuilder: TVRSQLBuilder",
              "MaxComponentNum = 9", "RelationTables = <", "item", "TableName = 'COPMA; DROP TABLE WARRANT'",
              "end>", "end", "end"});
  auto* layout = ConnectedLayout<TfrmBuilderLayout>();
  layout->SetFormatName("bad table");
  Application->ProcessMessages();
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Caption, "Open Error");
  EXPECT_EQ(layout->SQLReBuilder->MaxComponentNum(), 0) << "all or nothing";
  EXPECT_EQ(layout->SQLReBuilder->RelationTables()->Count(), 0);
}

// ---- the designer's events, the menu, the builder ------------------------------------------

// The designer posts its load when a form with an owner is created: the name set before
// the message arrives is loaded, once. An ownerless instance (the ancestor a save
// compares with) never loads.
TEST_F(VRBaseFmtStorageTest, TheDesignersLoadEventLoadsAFormWithAnOwnerOnlyAndOnce) {
  TfrmLayoutTest* layout = Layout();
  // Noted before the design is changed, as the value the form without an owner must still show at
  // the end.
  const int builtInLeft = dynamic_cast<TControl*>(layout->FindComponent("txtTA001"))->Left();
  Redesign(*layout);
  SaveAs(*layout, "Std1");
  ASSERT_TRUE(layout->Saved) << ::testing::PrintToString(Texts());
  layout->Free();

  TfrmLayoutTest* owned = ConnectedLayout<TfrmLayoutTest>();
  auto* ownerless = CreateForm<TfrmLayoutTest>(nullptr);
  // Both names are assigned after creation and before any message is processed, the point at which
  // the posted load can still pick them up.
  owned->FormatName = ownerless->FormatName = "Std1";
  Application->ProcessMessages();
  auto left = [](TfrmLayoutTest* l) { return dynamic_cast<TControl*>(l->FindComponent("txtTA001"))->Left(); };
  EXPECT_EQ(left(owned), 12);
  EXPECT_EQ(owned->ExtNames->Text(), "ExLabel0\r\n");
  EXPECT_EQ(left(ownerless), builtInLeft);
  EXPECT_EQ(ownerless->FindComponent("ExLabel0"), nullptr);
  // Nothing owns this form, so the test has to free it.
  ownerless->Free();

  // A second load would put the control back to 12, so a value of 99 that outlives another round
  // of messages shows that none was pending.
  dynamic_cast<TControl*>(owned->FindComponent("txtTA001"))->SetLeft(99);
  Application->ProcessMessages();
  EXPECT_EQ(left(owned), 99) << "the load ran once";
  bool handled = false;
  owned->DreamDesigner1->OnLoadChanges(owned->DreamDesigner1, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(left(owned), 12);
}

// Ending design with changes asks to save through the designer's save event: No ends
// design unsaved, a cancelled name keeps designing, a name saves.
TEST_F(VRBaseFmtStorageTest, EndingADesignWithChangesAsksToSave) {
  TfrmLayoutTest* layout = Layout();
  TDreamDesigner* designer = layout->DreamDesigner1;
  auto* text = dynamic_cast<TControl*>(layout->FindComponent("txtTA001"));
  // Moves through the designer and not by SetLeft, so that the designer itself registers a change;
  // without one, ending the design would have nothing to ask about.
  auto move = [&] {
    designer->Select(text);
    designer->MoveSelection(4, 0);
  };
  move();
  dialogs_.Answer(mbNo);
  designer->SetActive(false);
  EXPECT_FALSE(designer->Active());
  EXPECT_TRUE(Shown("你是否想要保存呢?"_gb)) << ::testing::PrintToString(Texts());
  EXPECT_FALSE(layout->Saved);

  layout->StartDesign(true);
  move();
  dialogs_.Answer(mbYes);
  // The prompt gets a text along with Cancel, which checks that a typed name is discarded and no
  // row "D1" appears.
  dialogs_.Answer(mbCancel, "D1");
  designer->SetActive(false);
  EXPECT_TRUE(designer->Active()) << "a cancelled save goes on designing";
  EXPECT_EQ(Row("D1"), "");

  // No new move is needed: the cancelled save left both the design mode and its unsaved change in
  // place, so ending the design asks again.
  dialogs_.Answer(mbYes);
  dialogs_.Answer(mbOK, "D1");
  designer->SetActive(false);
  EXPECT_FALSE(designer->Active());
  EXPECT_TRUE(layout->Saved);
  EXPECT_EQ(layout->FormatName, "D1");
  // The expected text is built from the control's present position, so the check does not depend
  // on where the built-in design puts it.
  EXPECT_NE(Row("D1").find("Left = " + std::to_string(text->Left())), std::string::npos) << Row("D1");
  // An answer left over would mean that one of the expected questions was never asked.
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
}

TEST_F(VRBaseFmtStorageTest, ThePopupMenuCarriesTheStorageCommands) {
  TfrmLayoutTest* layout = Layout();
  struct Case {
    TMenuItem* item;
    std::string caption;
    int shortCut;
    bool visible;
    const char* handler;
  };
  const Case cases[] = {
      {layout->nuSave, "保存格式(&S)"_gb, scCtrl | 'S', true, "nuSaveClick"},
      {layout->nuSaveAs, "另存格式(&N)"_gb, scCtrl | 'N', true, "nuSaveAsClick"},
      {layout->nuSaveLoc, "保存本地"_gb, 0, false, "nuSaveLocClick"},
      {layout->nuLoadLoc, "加载本地"_gb, 0, false, "nuLoadLocClick"},
  };
  TMenuItem* items = layout->PopupMenu1->Items();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.handler);
    ASSERT_NE(c.item, nullptr);
    EXPECT_EQ(c.item->Caption(), c.caption);
    EXPECT_EQ(c.item->ShortCut(), c.shortCut);
    EXPECT_EQ(c.item->Visible(), c.visible);
    EXPECT_EQ(c.item->OnClick.Method().Code, layout->MethodAddress(c.handler));
    EXPECT_EQ(c.item->Parent(), items);
    // The commands are the last four entries, in the order of the table. In a menu of ten items
    // the expected indexes are 10 - (4 - 0) = 6, then 7, 8 and 9.
    EXPECT_EQ(c.item->MenuIndex(), items->Count() - static_cast<int>(std::size(cases) - i)) << "after the others";
  }
  Redesign(*layout);
  dialogs_.Answer(mbOK, "M1");
  layout->nuSaveAs->Click();
  EXPECT_EQ(layout->FormatName, "M1");
  EXPECT_NE(Row("M1").find("ExLabel0"), std::string::npos);
}

// A format loaded while designing has its relations checked by the join designer when
// the report's SQL moved on since the design; as designed, or when not designing, with
// the builder off or without its SQL, it does not.
TEST_F(VRBaseFmtStorageTest, AFormatLoadedWhileDesigningChecksItsRelationsWhenTheSqlMovedOn) {
  TfrmLayoutTest* saved = Layout();
  Redesign(*saved);
  SaveAs(*saved, "J");
  ASSERT_TRUE(saved->Saved);
  saved->Free();
  TfrmQxtLayoutHost* options = OptionForm();
  const TSQLParts designed{"SELECT TA001", "FROM $$RMATA RMATA", "", "", "", ""};
  // The FROM part equals the designed one in every case, so the SELECT part alone decides whether
  // the SQL has moved on.
  options->FromPart = designed.From;
  struct Case {
    const char* what;
    bool designing, builderOn, builderSQL;
    const char* select;
    bool joins;
  };
  const Case cases[] = {
      {"the SQL moved on", true, true, true, "SELECT TA001,TA002", true},
      {"the SQL as designed", true, true, true, "SELECT TA001", false},
      {"not designing", false, true, true, "SELECT TA001,TA002", false},
      {"the builder off", true, false, true, "SELECT TA001,TA002", false},
      {"the builder without SQL", true, true, false, "SELECT TA001,TA002", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options->SelectPart = c.select;
    TfrmLayoutTest* layout = ConnectedLayout<TfrmLayoutTest>();
    if (c.builderSQL) layout->SetSQLInfo(designed, true);
    layout->SetSQLBuilderEnabled(c.builderOn);
    if (c.designing) layout->StartDesign(true);
    layout->SetFormatName("J");
    // Cleared directly before the load runs, so the search below sees only dialogs the load itself
    // brought up.
    dialogs_.Clear();
    Application->ProcessMessages();
    EXPECT_NE(layout->FindComponent("ExLabel0"), nullptr) << "loaded";
    // The test installation has no join designer: its first step says so.
    EXPECT_EQ(Shown("DLL Call Error"), c.joins) << ::testing::PrintToString(Texts());
    // The builder holds the run's parts in two situations: a join handed them over, or the
    // designed parts were the same from the start. CheckSQLInfo returns false when they agree. The
    // first two cases therefore expect agreement, and the last three expect a difference, the
    // final one because the builder was given no SQL.
    const bool runParts = c.joins || (c.builderSQL && c.select == designed.Select);
    EXPECT_EQ(!layout->CheckSQLInfo(options->SQLParts()), runParts) << "the run's parts reach the builder on a join";
    layout->DreamDesigner1->SetActive(false);
    layout->Free();
  }
}

// The option form switches the builder for a design; a format neither stores the switch
// nor turns it off.
TEST_F(VRBaseFmtStorageTest, TheBuildersSwitchBelongsToTheSessionNotToTheFormat) {
  TfrmLayoutTest* layout = Layout();
  layout->SetSQLBuilderEnabled(false);
  EXPECT_FALSE(layout->SQLReBuilder->Enabled());
  Redesign(*layout);
  SaveAs(*layout, "E");
  ASSERT_TRUE(layout->Saved);
  EXPECT_EQ(Row("E").find("Enabled = False"), std::string::npos) << Row("E");
  layout->Free();
  // The counter in the same block is there as proof that the builder's properties were read at
  // all. With it at 4 and the builder still on, only the switch was passed over.
  StoreRow("E0", {"inherited frmLayoutTest: TfrmLayoutTest", "inherited SQLReBuilder: TVRSQLBuilder",
                  "Enabled = False", "MaxComponentNum = 4", "end", "end"});
  TfrmLayoutTest* again = Loaded("E0");
  EXPECT_EQ(again->SQLReBuilder->MaxComponentNum(), 4) << "loaded";
  EXPECT_TRUE(again->SQLReBuilder->Enabled());
}

// ---- the name prompt ---------------------------------------------------------------------

TEST_F(VRBaseFmtStorageTest, TheNamePromptRefusesNewAndLongNamesAndAsksAboutABlankOne) {
  TfrmLayoutTest* layout = Layout();
  EXPECT_EQ(layout->NameMaxLength, 20);
  // Answers in order: input dialogs get a value, message boxes none.
  using Answer = std::pair<TMsgDlgBtn, std::optional<std::string>>;
  struct Case {
    std::vector<Answer> answers;
    bool result;
    std::string name;
    std::vector<std::string> warnings;
  };
  const std::string twenty(20, 'x'), twentyOne(21, 'x');
  // The limit counts bytes, not characters: ten characters of two bytes each just fit into 20,
  // while 21 single-byte letters are refused.
  const std::string gbTen = "标准格式标准格式标准"_gb;  // ten characters, 20 bytes
  const std::nullopt_t box = std::nullopt;
  // A refused name costs two answers, the input and the OK for the warning, and then the prompt
  // comes back. "<new>" is refused in spite of its lower case. A blank name is accepted with Yes
  // and returned empty; No leads back to the prompt.
  const Case cases[] = {
      {{{mbOK, "<new>"}, {mbOK, box}, {mbOK, "A"}}, true, "A", {"请输入一个新的凭证格式档名称"_gb}},
      {{{mbCancel, "A"}}, false, "", {}},
      {{{mbOK, twenty}}, true, twenty, {}},
      {{{mbOK, gbTen}}, true, gbTen, {}},
      {{{mbOK, twentyOne}, {mbOK, box}, {mbOK, "B"}}, true, "B", {"自定单据格式名称不可大于 20 码"_gb}},
      {{{mbOK, ""}, {mbYes, box}}, true, "", {"当前的凭证格式档名称为空白"_gb}},
      {{{mbOK, ""}, {mbNo, box}, {mbOK, "C"}}, true, "C", {"当前的凭证格式档名称为空白"_gb}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.answers.front().second);
    dialogs_.Clear();
    for (const auto& [button, value] : c.answers) {
      if (value) dialogs_.Answer(button, *value);
      else dialogs_.Answer(button);
    }
    std::string name;
    EXPECT_EQ(layout->AskFormatName(name, "cap", "prompt"), c.result);
    // After a cancel only the result counts; the content of name is not checked.
    if (c.result) {
      EXPECT_EQ(name, c.name);
    }
    for (const std::string& w : c.warnings) EXPECT_TRUE(Shown(w)) << ::testing::PrintToString(Texts());
    // One dialog per answer: a larger count would mean an unexpected question, a smaller one a
    // question that did not come.
    EXPECT_EQ(dialogs_.Count(), static_cast<int>(c.answers.size()));
    EXPECT_EQ(dialogs_.PendingAnswers(), 0);
  }
}

TEST_F(VRBaseFmtStorageTest, CancellingTheNamePromptStoresNothing) {
  TfrmLayoutTest* layout = Layout();
  dialogs_.Answer(mbYes);
  dialogs_.Answer(mbCancel, "X");
  layout->nuSaveClick(layout);
  EXPECT_FALSE(layout->Saved);
  EXPECT_EQ(layout->FormatName, "<New>");
  EXPECT_EQ(Row("X"), "");
}

// A Big5 user's fonts and texts are stored as GB2312 and come back as Big5.
TEST_F(VRBaseFmtStorageTest, ABig5DesignIsStoredAsGb2312AndLoadsBackAsBig5) {
  // The interface is switched before the form is created, so the form is built for a Big5 user
  // from the start.
  UseBig5Interface();
  TfrmLayoutTest* layout = Layout();
  Redesign(*layout);
  auto* label = dynamic_cast<TQRLabel*>(layout->FindComponent("ExLabel0"));
  label->SetCaption(Utf8ToCP("維修", cp::Big5));
  label->Font()->SetCharset(CHINESEBIG5_CHARSET);
  // The name is typed in Big5 as well. The row is then looked up under its simplified GB2312 form,
  // so the name goes through the same conversion as the captions.
  SaveAs(*layout, Utf8ToCP("標準", cp::Big5));
  ASSERT_TRUE(layout->Saved) << ::testing::PrintToString(Texts());
  const std::string row = Row("标准"_gb);
  EXPECT_NE(row.find("GB2312_CHARSET"), std::string::npos) << row;
  EXPECT_EQ(row.find("CHINESEBIG5_CHARSET"), std::string::npos);
  EXPECT_NE(row.find("维修"_gb), std::string::npos);
  layout->Free();
  TfrmLayoutTest* again = Loaded("标准"_gb);  // names are kept in the source character set
  auto* loaded = dynamic_cast<TQRLabel*>(again->FindComponent("ExLabel0"));
  ASSERT_NE(loaded, nullptr) << ::testing::PrintToString(Texts());
  EXPECT_EQ(loaded->Caption(), Utf8ToCP("維修", cp::Big5));
  EXPECT_EQ(loaded->Font()->Charset(), CHINESEBIG5_CHARSET);
}

// ---- file names ----------------------------------------------------------------------------

TEST_F(VRBaseFmtStorageTest, LocalFileNamesLieInTheFormatFolder) {
  TfrmLayoutTest* layout = Layout();
  const std::string data = layout->RootDir + "C_DATA\\";
  struct Case {
    std::string name;
    bool ok;
    std::string file;
  };
  // Blanks around the name are cut, and an empty name also loses the underscore. The Big5
  // character ends in a byte equal to a backslash and must pass, so names are judged by
  // characters, not bytes. Real separators, a drive colon and control characters are refused, with
  // the file name left empty.
  const Case cases[] = {
      {" A ", true, data + "TfrmLayoutTest_A.dat"},
      {"", true, data + "TfrmLayoutTest.dat"},
      {"标准"_gb, true, data + "TfrmLayoutTest_" + "标准"_gb + ".dat"},
      {Utf8ToCP("許", cp::Big5), true, data + "TfrmLayoutTest_" + Utf8ToCP("許", cp::Big5) + ".dat"},  // trail byte 0x5C
      {"..\\..\\x", false, ""},
      {"a/b", false, ""},
      {"c:x", false, ""},
      {"a\x01" "b", false, ""},
      {"a\tb", false, ""},
  };
  for (const Case& c : cases) {
    std::string file;
    EXPECT_EQ(layout->GetLocalFormatFileName(c.name, file), c.ok) << c.name;
    EXPECT_EQ(file, c.file) << c.name;
  }
  // A folder set in the options takes the place of C_DATA under the root; the file name is formed
  // as before.
  OptionForm()->RTBuilderDataPath = work_ + "formats\\";
  std::string file;
  EXPECT_TRUE(layout->GetLocalFormatFileName("A", file));
  EXPECT_EQ(file, work_ + "formats\\TfrmLayoutTest_A.dat");
}

TEST_F(VRBaseFmtStorageTest, OnABig5InterfaceLocalAndBackgroundNamesCarryTheirMarks) {
  UseBig5Interface();
  TfrmLayoutTest* layout = Layout();
  std::string file;
  ASSERT_TRUE(layout->GetLocalFormatFileName(" A ", file));
  EXPECT_EQ(file, layout->RootDir + "C_DATA\\CHT_TfrmLayoutTest_A.dat");
  // The page style decides the ending of the background's name: none for 0, F for 1 and H for 2.
  for (auto [style, name] : {std::pair{0, "CHT_LAYOUTTEST.emf"}, {1, "CHT_LAYOUTTESTF.emf"}, {2, "CHT_LAYOUTTESTH.emf"}}) {
    layout->QuickRep1->SetPageStyle(style);
    layout->GetBackgroundFileName(file);
    EXPECT_EQ(file, layout->RootDir + "C_DATA\\" + name);
  }
}

TEST_F(VRBaseFmtStorageTest, WithoutABig5InterfaceThereIsNoBackgroundPicture) {
  TfrmLayoutTest* layout = Layout();
  // Starts with a value so that the test can tell a cleared result from one that was never
  // touched.
  std::string file = "x";
  layout->GetBackgroundFileName(file);
  EXPECT_EQ(file, "");
}

// A background that does not convert is ignored, with a line in the alert log.
TEST_F(VRBaseFmtStorageTest, ABackgroundThatDoesNotConvertIsIgnored) {
  UseBig5Interface();
  TfrmLayoutTest* layout = Layout();
  std::string file;
  layout->GetBackgroundFileName(file);
  // Puts plain text at the very path the form reports, so the load finds a file there and fails
  // only at converting it.
  std::ofstream(ToLocalPath(file), std::ios::binary) << "not a metafile";
  layout->SetFormatName("<New>");
  Application->ProcessMessages();
  EXPECT_TRUE(layout->QuickRep1->Background() == nullptr || layout->QuickRep1->Background()->Empty());
}

// ---- damaged and hostile formats -------------------------------------------------------------

TEST_F(VRBaseFmtStorageTest, DamagedAndHostileFormatsShowOpenErrorAndChangeNothing) {
  // The head leaves two blocks open, the form and the report, the group opens a third, and the
  // tail closes three. Cases put their own lines between the group and the tail, so the text is
  // well formed apart from the point under test.
  const std::string head = "inherited frmLayoutTest: TfrmLayoutTest\n inherited QuickRep1: TQuickRep\n";
  const std::string group = "  inherited QRGroup1: TQRGroup\n";
  const std::string tail = "  end\n end\nend\n";
  struct Case {
    const char* what;
    std::string text;
    std::string reason;
  };
  // The reason is part of the expected message, so a case passes only when it is refused on its
  // own ground. The last case sets a good Top of 77 before the bad Left, to show that the good
  // value is undone too.
  const Case cases[] = {
      {"parse error", head + "  Left = 'open\n" + tail, "Open Standard DFM error"},
      {"truncated", head + group + "   inherited txtTA001: TQRDBText\n    Left = 5", "Open Standard DFM error"},
      {"unknown class", head + group + "   object Ex1: TNoSuchControl\n   end\n" + tail, "TNoSuchControl not found"},
      {"socket at the top", "inherited frmLayoutTest: TfrmLayoutTest\n object Sock: TSocketConnection\n end\nend\n",
       "may not be created"},
      {"socket in the report", head + group + "   object Sock: TSocketConnection\n   end\n" + tail,
       "TSocketConnection"},
      {"a data set", "inherited frmLayoutTest: TfrmLayoutTest\n inherited ClientDataSet1: TClientDataSet\n"
                     "  ProviderName = 'x'\n end\nend\n",
       "ClientDataSet1 may not be changed"},
      {"a data set moved in", head + "  inherited ClientDataSet1: TClientDataSet\n  ProviderName = 'x'\n  end\n end\nend\n",
       "ClientDataSet1 may not be changed"},
      {"a form handler", head + group + "   inherited txtTA001: TQRDBText\n    OnPrint = FormClose\n   end\n" + tail,
       "FormClose may not be bound"},
      {"a wrong signature",
       head + group + "   inherited txtTA001: TQRDBText\n    OnPrint = QuickRep1StartPage\n   end\n" + tail,
       "does not fit"},
      {"a reference outside", head + group + "   inherited txtTA001: TQRDBText\n    DataSet = frmQxtLayoutHost\n   end\n" +
                                  tail,
       "frmQxtLayoutHost is not a component"},
      {"created outside",
       "inherited frmLayoutTest: TfrmLayoutTest\n inherited memoChCapital: TMemo\n  object L: TQRLabel\n  end\n"
       " end\nend\n",
       "may not be created"},
      {"bad value after good",
       head + group + "   inherited txtTA002: TQRDBText\n    Top = 77\n   end\n   inherited txtTA001: TQRDBText\n"
                      "    Left = 'abc'\n   end\n" + tail,
       "Can not read DFM data"},
  };
  TfrmLayoutTest* fresh = Layout();
  // This form stays open as the reference while each case creates another one, so it gives up the
  // usual name.
  fresh->SetName("frmLayoutBuiltIn");
  // The first line carries the form's name, which differs between the reference and the loaded
  // form; the rest must match line by line.
  auto body = [](std::vector<std::string> lines) {  // without the root's own header
    lines.erase(lines.begin());
    return lines;
  };
  const std::vector<std::string> builtIn = body(Lines(*fresh));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreRow(c.what, SplitLines(c.text));
    const std::string row = Row(c.what);
    dialogs_.Clear();
    TfrmLayoutTest* layout = Loaded(c.what);
    ASSERT_EQ(dialogs_.Count(), 1) << ::testing::PrintToString(Texts());
    EXPECT_EQ(dialogs_.Last().Caption, "Open Error");
    EXPECT_NE(dialogs_.Last().Text.find(c.reason.substr(0, 40)), std::string::npos) << dialogs_.Last().Text;
    EXPECT_LE(dialogs_.Last().Text.size(), 79u);
    EXPECT_EQ(body(Lines(*layout)), builtIn);
    // Also catches a component that was created and left behind without showing up in the stored
    // lines.
    EXPECT_EQ(layout->ComponentCount(), fresh->ComponentCount());
    EXPECT_EQ(layout->ExtNames->Count(), 0);
    EXPECT_EQ(Row(c.what), row);
    layout->Free();
  }
}

// ---- the read policy on its own ---------------------------------------------------------------

TEST(FormPolicyFilter, TheFilterKeepsTheNamedBlocksAndDropsTheRootsOwnLines) {
  // The collection in the root's own lines closes with "end>", which must not be taken for the end
  // of a block. The data set's block is not among the wanted names.
  const std::vector<std::string> lines = {
      "inherited F: TF",  "  Caption = 'x'", "  Items = <",     "    item",         "      A = 1",
      "    end>",         "  inherited QuickRep1: TQuickRep", "    Left = 1", "    object L: TQRLabel",
      "    end",          "  end",           "  inherited ClientDataSet1: TClientDataSet", "    ProviderName = 'y'",
      "  end",            "end"};
  // The root's header and its closing end stay, so the result is still a complete form text, and
  // nested objects stay with their block. The wanted name memoChCapital does not occur in the
  // input and adds nothing.
  const std::vector<std::string> kept = {"inherited F: TF", "  inherited QuickRep1: TQuickRep", "    Left = 1",
                                         "    object L: TQRLabel", "    end", "  end", "end"};
  EXPECT_EQ(GetMyNeedProp(lines, {"QuickRep1", "memoChCapital"}), kept);
}

}  // namespace
