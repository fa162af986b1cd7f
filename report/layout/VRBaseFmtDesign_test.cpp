// The designer glue of the print-format form: drops of report fields and extension
// fields onto bands, naming and deletion of extension components, the popup menu, the
// SQL builder's operations and the join designer library.
#include "report/layout/VRBaseFmtDesign.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/LibStrsText.h"
#include "platform/qrep/QwQRBarcode.h"
#include "platform/qrep/QwQRCtrls.h"
#include "platform/sqlbuilder/VRSQLBuilder.h"
#include "platform/sys/DynLibs.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "platform/ui/Input.h"
#include "platform/ui/ToolBar.h"
#include "report/layout/VRBaseFmtF.h"
#include "report/layout/VRLayout_testsupport.h"
#include "services/sqlite/SqliteDb.h"

namespace {

// A layout on its own: two bands of the report's data set, a group of another data set,
// a parked data text, and a builder with one related table of two fields (text, barcode).
class VRDesignTest : public ::testing::Test {
 protected:
  // The fields and links are in the builder before StartDesign, and the tests find them in its
  // window's lists afterwards. The parked text is likewise disabled before design starts, and the
  // tests then find it in "lvFields".
  void SetUp() override {
    form_ = CreateForm<TfrmVRBaseFmt>(nullptr);
    detail_ = Band<TQRBand>("DetailBand1");
    summary_ = Band<TQRBand>("SummaryBand1");
    other_ = Band<TQRGroup>("QRGroup2");
    // This expression names a data set other than the report's ClientDataSet1, so this group has
    // to refuse extension fields.
    other_->SetExpression("ClientDataSet2.TA001");
    own_ = Band<TQRGroup>("QRGroup3");
    // Written in lower case on purpose: the band still counts as the report's own, so the match on
    // the data set's name must ignore case.
    own_->SetExpression("clientdataset1.TA001");
    parked_ = new TQRDBText(form_);
    parked_->SetName("txtParked");
    parked_->SetParent(detail_);
    parked_->SetDataField("TA003");
    parked_->SetEnabled(false);

    TVRSQLBuilder* builder = form_->SQLReBuilder;
    auto* table = static_cast<TVRRelationTable*>(builder->RelationTables()->Add());
    table->SetTableName("CMSMH");
    TStringList links;
    // The left side is a column of the report's own SQL, the right side a bare column of the
    // related table. In the extended SQL it turns into "RT1.MH001=A.TA004".
    links.Add("A.TA004=MH001");
    table->SetLinks(&links);
    // Kind 0 drops as a data text named "ExTxt...", kind 1 as a barcode named "ExBc...".
    AddField("MH002", 0);
    AddField("MH003", 1);
    // The GROUP BY here matters to the extended SQL: a column added to the select list must be
    // added to the grouping as well.
    builder->SetSQLInfo("SELECT A.TA001", "FROM RMATA A", "", "", "GROUP BY A.TA001", "", true);
    form_->InitVRInfo("QXTR17", "DS", "RMATA", "DEMO", "DEMO");
    form_->StartDesign(true);
  }
  // Bands and texts are created with the form as owner, so freeing the form frees them too. The
  // fixture must not delete them itself.
  void TearDown() override { form_->Free(); }

  template <class T>
  T* Band(const char* name) {
    // The form as owner is what lets FindComponent find the band by name; the parent, QuickRep1,
    // is what it is shown on.
    auto* band = new T(form_);
    band->SetName(name);
    band->SetParent(form_->QuickRep1);
    // The drop limits depend on this height: y 10 lies inside the band, y 40 is already past its
    // end.
    band->SetHeight(40);
    return band;
  }
  void AddField(const char* name, int kind) {
    auto* field = static_cast<TVRFieldProp*>(form_->SQLReBuilder->FieldProps()->Add());
    // An index into the relation tables from 0, while the SQL alias counts from 1: table 0 becomes
    // RT1, so MH002 is selected as RT1_MH002.
    field->SetTableIndex(0);
    field->SetFieldName(name);
    field->SetCaption(std::string("Caption of ") + name);
    field->SetKind(kind);
  }
  TListView* List(const char* name) {
    // The lists belong to the builder's window, not to the form. An unknown name gives null, which
    // callers here do not check.
    return static_cast<TListView*>(form_->SQLReBuilder->Window()->FindComponent(name));
  }
  // The builder's list `name` with the item whose sub-item 1 is `first` selected.
  TListView* Dragging(const char* name, const std::string& first) {
    TListView* list = List(name);
    // Without a match the former selection stays, so the name passed must be in the list. The
    // selected item, not an argument of the drop, decides which field is dropped.
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Items()->Item(i)->SubItems()->Strings(kBuilderSubName) == first)
        list->SetSelected(list->Items()->Item(i));
    return list;
  }
  TVRFieldProp* Field(int index) { return form_->SQLReBuilder->GetFieldProp(0, index); }
  // Copies the names into a vector so that a whole list can be compared, order included, in one
  // expectation.
  std::vector<std::string> ExtNames() {
    std::vector<std::string> names;
    for (int i = 0; i < form_->ExtNames->Count(); ++i) names.push_back(form_->ExtNames->Strings(i));
    return names;
  }

  TfrmVRBaseFmt* form_ = nullptr;
  TQRBand *detail_ = nullptr, *summary_ = nullptr;
  TQRGroup *other_ = nullptr, *own_ = nullptr;
  TQRDBText* parked_ = nullptr;
};

TEST_F(VRDesignTest, AFieldDroppedDeletedAndDroppedAgainGetsANewName) {
  TListView* list = Dragging("lvExtending", "MH002");
  // The name is put together from "ExTxt", the column alias RT1_MH002 and the builder's running
  // number. The first number is 0, hence ExTxtRT1_MH0020, and MaxComponentNum moves on to 1.
  ASSERT_TRUE(form_->DreamDesigner1->DragDrop(list, detail_, 12, 5));
  auto* text = dynamic_cast<TQWQRDBText*>(form_->FindComponent("ExTxtRT1_MH0020"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Parent(), detail_);
  // Left and top are the drop point; width and height are kExtWidth and kExtTextHeight.
  EXPECT_EQ((std::vector<int>{text->Left(), text->Top(), text->Width(), text->Height()}),
            (std::vector<int>{12, 5, 100, 13}));
  EXPECT_EQ(text->DataField(), "RT1_MH002") << "the column alias of the extended select";
  EXPECT_EQ(text->DataSet(), form_->ClientDataSet1);
  EXPECT_EQ(text->Hint(), "Caption of MH002");
  EXPECT_FALSE(text->AutoSize());
  EXPECT_EQ(form_->SQLReBuilder->MaxComponentNum(), 1);
  EXPECT_EQ(ExtNames(), (std::vector<std::string>{"ExTxtRT1_MH0020"}));
  EXPECT_EQ(Field(0)->ComName(), "ExTxtRT1_MH0020");
  EXPECT_EQ(Field(0)->Placed(), 1);
  EXPECT_EQ(form_->GetFieldProp(0, 0), Field(0));
  // The table has two fields, 0 and 1, and there is one relation table. An index past the end
  // gives null instead of an error.
  EXPECT_EQ(form_->GetFieldProp(0, 2), nullptr);
  EXPECT_EQ(form_->GetRelationTable(1), nullptr);
  // The set of allowed actions follows the selection: the designer starts without atDelete and has
  // it once the extension text has been dropped.
  EXPECT_TRUE(form_->DreamDesigner1->AllowedActions().Contains(atDelete));

  EXPECT_FALSE(form_->DreamDesigner1->DragOver(list, summary_, 12, 5)) << "a placed field is not dropped twice";
  TDragObject viaObject(list);
  EXPECT_FALSE(form_->DreamDesigner1->DragOver(&viaObject, summary_, 12, 5)) << "nor through a drag object";

  // After the delete, text points to a freed component, so the lines below look it up by name.
  // Deleting also clears the field's component name and its placed mark, which is what allows the
  // next drop.
  form_->DreamDesigner1->Select(text);
  form_->miDelClick(form_->miDel);
  EXPECT_EQ(form_->FindComponent("ExTxtRT1_MH0020"), nullptr);
  EXPECT_TRUE(ExtNames().empty());
  EXPECT_EQ(Field(0)->ComName(), "");
  EXPECT_EQ(Field(0)->Placed(), 0);

  // The list still has MH002 selected, so the same field is dropped again. The running number was
  // not taken back by the delete: it stands at 1, which gives the ending 1 and then moves on to 2.
  ASSERT_TRUE(form_->DreamDesigner1->DragDrop(list, summary_, 0, 0));
  EXPECT_NE(form_->FindComponent("ExTxtRT1_MH0021"), nullptr) << "a deleted name is not given again";
  EXPECT_EQ(form_->SQLReBuilder->MaxComponentNum(), 2);
}

TEST_F(VRDesignTest, BarcodeFieldsAndLabelsAreMadeWithTheirSetUp) {
  ASSERT_TRUE(form_->DreamDesigner1->DragDrop(Dragging("lvExtending", "MH003"), detail_, 4, 4));
  auto* barcode = dynamic_cast<TQwQRDBBarcode*>(form_->FindComponent("ExBcRT1_MH0030"));
  ASSERT_NE(barcode, nullptr);
  // A barcode gets its data through the form's data source, whereas a data text is bound to
  // ClientDataSet1 directly.
  EXPECT_EQ(barcode->DataSource(), form_->dsBarCode);
  EXPECT_EQ(barcode->DataField(), "RT1_MH003");
  EXPECT_EQ(barcode->Text(), "1234");
  EXPECT_EQ(barcode->ShowText(), bstCode);
  EXPECT_EQ(barcode->TextPosition(), btpBottomCenter);
  EXPECT_TRUE(barcode->AutoSize() && barcode->AutoWidth());
  // The height is kExtBarcodeHeight.
  EXPECT_EQ(barcode->Height(), 105);
  EXPECT_TRUE(barcode->OnInvalidChar.Assigned());

  // A label is dragged from the tool button, not from a list, since no field stands behind it. Its
  // name is therefore just "ExLbl" and the running number.
  auto* button = static_cast<TToolButton*>(form_->SQLReBuilder->Window()->FindComponent("tbLabel"));
  ASSERT_TRUE(form_->DreamDesigner1->DragDrop(button, summary_, 8, 2));
  auto* label = dynamic_cast<TQRLabel*>(form_->FindComponent("ExLbl1"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), "新建标签"_gb);
  EXPECT_EQ(label->Hint(), label->Caption());
  EXPECT_EQ(label->Width(), 100);
  EXPECT_EQ(ExtNames(), (std::vector<std::string>{"ExBcRT1_MH0030", "ExLbl1"}));
  // Barcodes and labels share one running number: the barcode took 0, the label took 1, and 2
  // comes next.
  EXPECT_EQ(form_->SQLReBuilder->MaxComponentNum(), 2);
}

TEST_F(VRDesignTest, ExtensionFieldsDropOnlyOnBandsOfTheReportsDataSet) {
  TListView* list = Dragging("lvExtending", "MH002");
  EXPECT_TRUE(form_->DreamDesigner1->DragOver(list, detail_, 5, 5)) << "a band without data set or expression";
  EXPECT_TRUE(form_->DreamDesigner1->DragOver(list, own_, 5, 5)) << "the expression names the report's data set";
  EXPECT_FALSE(form_->DreamDesigner1->DragOver(list, other_, 5, 5));
  EXPECT_FALSE(form_->DreamDesigner1->DragOver(list, form_->QuickRep1, 5, 5)) << "not a band";
  // A refused drop must leave nothing behind: neither a name in ExtNames nor a used-up number.
  EXPECT_FALSE(form_->DreamDesigner1->DragDrop(list, other_, 5, 5));
  EXPECT_TRUE(ExtNames().empty());
  EXPECT_EQ(form_->SQLReBuilder->MaxComponentNum(), 0);
}

TEST_F(VRDesignTest, AParkedFieldComesOntoItsOwnBandOnly) {
  TListView* list = Dragging("lvFields", "txtParked");
  ASSERT_EQ(list->Selected()->SubItems()->Strings(kBuilderSubName), "txtParked");
  // The designer must accept both forms of a drag source, the list itself and a drag object that
  // wraps it. DragOver is tried with the wrapped list here, DragDrop with the bare one.
  TDragObject viaObject(list);
  struct Case {
    TComponent* target;
    int y;
    bool accepted;
  } cases[] = {{detail_, 10, true}, {detail_, 0, false}, {detail_, 40, false}, {summary_, 10, false}};
  for (const Case& c : cases)
    EXPECT_EQ(form_->DreamDesigner1->DragOver(&viaObject, c.target, 30, c.y), c.accepted)
        << c.target->Name() << " y " << c.y;

  // Dropping a parked field creates nothing. It enables the existing control, moves it to the drop
  // point and makes it the sole selection.
  ASSERT_TRUE(form_->DreamDesigner1->DragDrop(list, detail_, 30, 12));
  EXPECT_TRUE(parked_->Enabled());
  EXPECT_EQ(parked_->Left(), 30);
  EXPECT_EQ(parked_->Top(), 12);
  EXPECT_EQ(form_->DreamDesigner1->Selection(), (std::vector<TControl*>{parked_}));
  EXPECT_TRUE(ExtNames().empty()) << "no extension component for a report field";
}

TEST_F(VRDesignTest, DeleteNeedsEveryChosenControlToBeAnExtensionTextOrBarcode) {
  form_->DreamDesigner1->DragDrop(Dragging("lvExtending", "MH002"), detail_, 50, 5);
  auto* button = static_cast<TToolButton*>(form_->SQLReBuilder->Window()->FindComponent("tbLabel"));
  form_->DreamDesigner1->DragDrop(button, detail_, 50, 20);
  auto* text = static_cast<TControl*>(form_->FindComponent("ExTxtRT1_MH0020"));
  auto* label = static_cast<TControl*>(form_->FindComponent("ExLbl1"));
  ASSERT_TRUE(text && label);
  TPopupMenu* menu = form_->PopupMenu1;
  EXPECT_FALSE(form_->miDel->Enabled()) << "disabled in the resource";

  struct Case {
    std::vector<TControl*> selection;
    bool enabled;
  } cases[] = {{{}, false}, {{text}, true}, {{text, parked_}, false}, {{text, label}, false}, {{parked_}, false}};
  // The menu item's state is worked out anew at each popup, so every case needs its own Popup
  // call. A single unsuitable control in the selection disables it, and a label is unsuitable even
  // though it is an extension component.
  for (const Case& c : cases) {
    form_->DreamDesigner1->ClearSelection();
    // The second argument adds to the selection; without it Select replaces what was chosen
    // before.
    for (TControl* control : c.selection) form_->DreamDesigner1->Select(control, true);
    menu->Popup(0, 0);
    EXPECT_EQ(form_->miDel->Enabled(), c.enabled) << c.selection.size();
  }

  form_->DreamDesigner1->ClearSelection();
  form_->DreamDesigner1->Select(parked_);
  form_->DreamDesigner1->Select(text, true);
  // The handler is called directly, past the menu's disabled state, so it has to check the
  // selection itself. A mixed selection deletes nothing, not even the extension text in it.
  form_->miDelClick(form_->miDel);
  EXPECT_NE(form_->FindComponent("txtParked"), nullptr) << "a built-in control is never deleted";
  EXPECT_NE(form_->FindComponent("ExTxtRT1_MH0020"), nullptr);

  form_->DreamDesigner1->Select(parked_);
  EXPECT_FALSE(form_->DreamDesigner1->AllowedActions().Contains(atDelete));
  // The designer enforces the rule as well: without atDelete among the allowed actions, deleting
  // raises an error instead of being skipped.
  EXPECT_THROW(form_->DreamDesigner1->DeleteSelectedComponents(), EDesignError);
}

TEST_F(VRDesignTest, TheDesignersResourceAndTheMenusCommands) {
  TDreamDesigner* designer = form_->DreamDesigner1;
  EXPECT_EQ(designer->AllowedActions(), (TAllowedActions{atSelect, atInsert, atMove, atResize, atShow, atEdit}));
  EXPECT_EQ(designer->StartStopKey(), 16507);
  EXPECT_EQ(designer->PopupMenu(), form_->PopupMenu1);
  EXPECT_FALSE(designer->ShowEvents());
  EXPECT_TRUE(designer->SnapToGrid() && designer->StoreChanges());

  auto* a = static_cast<TControl*>(parked_);
  auto* b = new TQRLabel(form_);
  b->SetName("lblB");
  b->SetParent(detail_);
  b->SetBounds(20, 17, 60, 10);
  a->SetBounds(3, 5, 40, 16);
  // The control selected first is the reference: b takes over a's left of 3, while a stays where
  // it is.
  designer->Select(a);
  designer->Select(b, true);

  TDialogRecorder dialogs;
  dialogs.Answer(mbOK, "1,0");  // left
  form_->nuAlignSelected->Click();
  EXPECT_EQ(b->Left(), 3);
  // Answers are used up in the order they were queued, so the two size dialogs need theirs in the
  // order OK, then cancel.
  dialogs.Answer(mbOK, "3,70,0,0");  // width to the value 70, height as it is
  dialogs.Answer(mbCancel, "3,10,0,0");
  form_->nuSize->Click();
  EXPECT_EQ(b->Width(), 70);
  EXPECT_EQ(b->Height(), 10);
  form_->nuSize->Click();
  EXPECT_EQ(b->Width(), 70) << "cancelled";
  // The answer is a percentage: 200 doubles a's left from 3 to 6.
  dialogs.Answer(mbOK, "200");
  form_->sss1->Click();
  EXPECT_EQ(a->Left(), 6);
  dialogs.Answer(mbOK, "5000");
  form_->sss1->Click();
  EXPECT_EQ(a->Left(), 6) << "a factor out of range is no choice";
  // One align, two size and two scale dialogs. Index 3 below is therefore the first scale dialog,
  // the one answered with 200.
  EXPECT_EQ(dialogs.Count(), 5);
  EXPECT_EQ(dialogs.Dialogs()[0].Kind, TDialogKind::DesignAlign);
  EXPECT_EQ(dialogs.Dialogs()[3].Value, "200");

  form_->nuBringToFront->Click();
  form_->nuSendToBack->Click();
  form_->nuAlignToGrid->Click();
  EXPECT_EQ(a->Left() % designer->GridSize(), 0);
  form_->ShowObjectInsp1->Click();
  EXPECT_TRUE(designer->InspectorVisible());
}

TEST_F(VRDesignTest, DisabledExtensionComponentsAndTheFieldList) {
  form_->DreamDesigner1->DragDrop(Dragging("lvExtending", "MH002"), detail_, 50, 5);
  // The text took number 0, so the barcode's name ends in 1.
  form_->DreamDesigner1->DragDrop(Dragging("lvExtending", "MH003"), detail_, 50, 20);
  // A name without a component must be passed over without stopping the run, and so must the name
  // of a plain data text, added next.
  form_->ExtNames->Add("txtNoSuchControl");
  form_->ExtNames->Add("txtParked");
  parked_->SetEnabled(true);
  form_->DisableExtComponents(form_);
  auto* text = static_cast<TControl*>(form_->FindComponent("ExTxtRT1_MH0020"));
  auto* barcode = static_cast<TQwQRDBBarcode*>(form_->FindComponent("ExBcRT1_MH0031"));
  ASSERT_TRUE(text && barcode);
  EXPECT_FALSE(text->Enabled());
  EXPECT_FALSE(barcode->Enabled());
  // A barcode is also cut off from its data source, not merely disabled.
  EXPECT_EQ(barcode->DataSource(), nullptr);
  EXPECT_TRUE(parked_->Enabled()) << "a plain data text is another kind";

  parked_->SetHint("Parked");
  TComponent* owner = form_;
  std::string list;
  form_->GetDBTextFieldList(owner, list);
  const std::string sep(1, PackSep);
  // Each entry is field name, separator, hint, separator, so the list also ends in a separator.
  // The extension text is listed although it was just disabled; the barcode's column is not
  // listed.
  EXPECT_EQ(list, "TA003" + sep + "Parked" + sep + "RT1_MH002" + sep + "Caption of MH002" + sep);

  // Calling InitVRInfo again hands the builder the current field list, the same text that
  // GetDBTextFieldList builds.
  form_->InitVRInfo("QXTR17", "DS", "RMATA", "DEMO", "DEMO");
  EXPECT_EQ(form_->SQLReBuilder->MainTable(), "RMATA");
  EXPECT_EQ(form_->SQLReBuilder->FieldListText(), list);
}

TEST_F(VRDesignTest, TheExtendedSQLReplacesTheGroupByOnlyOutsideASubquery) {
  // Two identical GROUP BY clauses, one inside the subquery and one outside, so a plain text
  // replacement would change both.
  const std::string sql =
      "SELECT A.TA001 FROM RMATA A WHERE A.TA001 IN (SELECT A.TA001 FROM RMATA A GROUP BY A.TA001) GROUP BY A.TA001";
  Variant result;
  form_->ApplyExtendedSQL(Variant(sql), result);
  EXPECT_EQ(VarToStr(result), sql) << "not in use: unchanged";
  // Filled beforehand to show that the call empties the string when there are no conditions,
  // rather than leaving it alone.
  std::string conditions = "x";
  form_->GetExtConditionValues(conditions);
  EXPECT_EQ(conditions, "");

  form_->DreamDesigner1->DragDrop(Dragging("lvExtending", "MH002"), detail_, 50, 5);
  ASSERT_TRUE(form_->SQLBuilderInUse());
  form_->ApplyExtendedSQL(Variant(sql), result);
  // The join goes between FROM and WHERE, and the new column goes into the outer select list and
  // the outer GROUP BY. The subquery comes out unchanged.
  EXPECT_EQ(VarToStr(result),
            "SELECT A.TA001,RT1.MH002 AS RT1_MH002 FROM RMATA A LEFT JOIN CMSMH RT1 ON RT1.MH001=A.TA004 WHERE A.TA001 IN "
            "(SELECT A.TA001 FROM RMATA A GROUP BY A.TA001) GROUP BY A.TA001,RT1.MH002");
}

TEST_F(VRDesignTest, ExtensionClassesAreRegisteredForStoredFormats) {
  // Loading a stored format creates its components by class name, which works only for registered
  // classes.
  EXPECT_EQ(GetClass("TQWQRDBText"), TQWQRDBText::StaticClass());
  EXPECT_EQ(GetClass("TQwQRDBBarcode"), TQwQRDBBarcode::StaticClass());
}

// ---- the join designer library -------------------------------------------------------

class VRJoinDesignerTest : public VRDesignTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the form whose RootDir is set below.
    VRDesignTest::SetUp();
    char pattern[] = "/tmp/qx_joindesigner.XXXXXX";
    // The library name is appended to the root directly, so the root must end in a slash.
    root_ = std::string(mkdtemp(pattern)) + "/";
    std::filesystem::create_directories(root_ + "c_qwbin");
    form_->RootDir = root_;
  }
  void TearDown() override {
    VRDesignTest::TearDown();
    std::filesystem::remove_all(root_);
  }
  void InstallLibrary(const std::string& path) {
    std::filesystem::create_symlink(path, root_ + "c_qwbin/JoinDesigner.so");
  }
  std::vector<std::string> Shown(TDialogRecorder& dialogs) {
    std::vector<std::string> texts;
    for (const TDialogRequest& request : dialogs.Dialogs()) texts.push_back(request.Text);
    return texts;
  }
  std::string root_;
};

TEST_F(VRJoinDesignerTest, EachFailureShowsItsDialogOnce) {
  // The Windows-style name with its backslash and ".dll" is mapped to the platform's own path and
  // ending.
  EXPECT_EQ(LibraryFilePath(JoinDesignerLibraryName(root_)), root_ + "c_qwbin/JoinDesigner.so");
  {
    // Each block has its own recorder, so a dialog from an earlier failure cannot be counted
    // again.
    TDialogRecorder dialogs;
    form_->RunJoinDesigner();
    EXPECT_EQ(Shown(dialogs), (std::vector<std::string>{"DLL Call Error"}));
  }
  // This library loads but lacks the entry, which must be told apart from a library that is not
  // there.
  InstallLibrary(VRJOINNOENTRY_TESTLIB_PATH);
  {
    TDialogRecorder dialogs;
    form_->RunJoinDesigner();
    EXPECT_EQ(Shown(dialogs), (std::vector<std::string>{"Create JoinDesigner Internal Error"}));
  }
  // The old link has to go first, since creating a link over an existing one fails.
  std::filesystem::remove(root_ + "c_qwbin/JoinDesigner.so");
  InstallLibrary(JOINDESIGNER_PATH);
  {
    TDialogRecorder dialogs;
    form_->RunJoinDesigner();
    EXPECT_TRUE(dialogs.Dialogs().empty()) << "the builder not in use: nothing to check";
    // The drop puts the builder in use, so the next run gets past the early return. The recorder
    // is still the same one, so a single text shows that the first run added none.
    form_->DreamDesigner1->DragDrop(Dragging("lvExtending", "MH002"), detail_, 50, 5);
    form_->RunJoinDesigner();  // no option form to reach the server through
    EXPECT_EQ(Shown(dialogs), (std::vector<std::string>{"Create JoinDesigner Error"}));
  }
}


TEST_F(VRJoinDesignerTest, TheWordPictureProgramStartsInItsFolderWhenPresent) {
  TDialogRecorder dialogs;
  form_->mnuDOCtoEMF->Click();  // not installed: nothing happens
  const std::filesystem::path program = root_ + "c_qwbin/wordpic.exe";
  // The script writes to a relative path, so the file appears in c_qwbin only if the program was
  // started with that folder as its current one. The stream closes at the end of this statement,
  // before the program is run.
  std::ofstream(program) << "#!/bin/sh\necho started > started.tmp && mv started.tmp started\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  form_->mnuDOCtoEMF->Click();
  const std::filesystem::path started = root_ + "c_qwbin/started";
  // The click does not wait for the program, so the test polls for up to 500 times 10 ms, about
  // five seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(started); ++i) usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(started));
  EXPECT_TRUE(dialogs.Dialogs().empty());
}

// Against the demo database: a relation that does not run is switched off by the join
// designer, and a placed column of one that runs is selected and printed.
class VRJoinDesignerDemoTest : public LayoutFixture {};

TEST_F(VRJoinDesignerDemoTest, ARelationThatFailsIsSwitchedOffAndAnExtensionColumnPrints) {
  auto* layout = ConnectedLayout<TfrmLayoutTest>();
  const std::string root = work_ + "/root/";
  // The folder is in upper case here while the library name says "c_qwbin": finding it must not
  // depend on case.
  std::filesystem::create_directories(root + "C_QWBIN");
  std::filesystem::create_symlink(JOINDESIGNER_PATH, root + "C_QWBIN/JoinDesigner.so");
  layout->RootDir = root;
  TVRSQLBuilder* builder = layout->SQLReBuilder;
  const char* relations[][3] = {{"CMSMV", "RMATA.TA009=MV001", "MV002"}, {"NOSUCHTABLE", "RMATA.TA004=NX001", "NX002"}};
  for (const auto& relation : relations) {
    auto* table = static_cast<TVRRelationTable*>(builder->RelationTables()->Add());
    table->SetTableName(relation[0]);
    TStringList links;
    links.Add(relation[1]);
    table->SetLinks(&links);
    auto* field = static_cast<TVRFieldProp*>(builder->FieldProps()->Add());
    // Ties each field to the table just added: CMSMV becomes RT1 and NOSUCHTABLE becomes RT2.
    field->SetTableIndex(table->Index());
    field->SetFieldName(relation[2]);
  }
  const TSQLParts parts{"SELECT TA001,MQ002,TA002,MA002,TA010,TA031,TB004,TB007", "FROM $$RMATA RMATA",
                        "LEFT JOIN $$RMATB RMATB ON TA001=TB001 AND TA002=TB002 LEFT JOIN $$CMSMQ CMSMQ ON "
                        "TA001=MQ001 LEFT JOIN $$COPMA COPMA ON TA004=MA001",
                        "", "", "ORDER BY TA001,TA002,TB003"};
  layout->SetSQLInfo(parts, true);
  layout->InitVRInfo("QXTR17", "DS", "RMATA", "DEMO", "DEMO");
  layout->StartDesign(true);
  TListView* list = static_cast<TListView*>(builder->Window()->FindComponent("lvExtending"));
  // Both fields are placed, so both relations are in use and the join designer has each of them to
  // check.
  for (int i = 0; i < 2; ++i) {
    list->SetSelected(list->Items()->Item(i));
    ASSERT_TRUE(layout->DreamDesigner1->DragDrop(list, layout->QRGroup1, 460, 2)) << i;
  }
  // Queued before design ends, because SetActive(false) asks about storing the changes.
  dialogs_.Answer(mbNo);  // the design is not stored
  layout->DreamDesigner1->SetActive(false);

  TDialogRecorder dialogs;
  layout->RunJoinDesigner();
  // A relation that fails is switched off without a message; dialogs are for failures of the
  // library call itself.
  EXPECT_TRUE(dialogs.Dialogs().empty());
  EXPECT_TRUE(builder->GetRelationTable(0)->Active());
  EXPECT_FALSE(builder->GetRelationTable(1)->Active());

  Variant sql;
  layout->ApplyExtendedSQL(Variant(LayoutTestSQL()), sql);
  ASSERT_EQ(layout->OpenData(sql), 1) << VarToStr(sql);
  TClientDataSet* data = layout->ClientDataSet1;
  // With its relation inactive, the second field is left out of the SQL although it is still
  // placed on the report. That is why the query opens at all.
  EXPECT_EQ(data->FindField("RT2_NX002"), nullptr);
  // Reads the expected name with a query of its own, using the key of the current record, so the
  // extended SQL is not checked against itself.
  const std::vector<std::string> staff =
      Column("SELECT MV002 FROM $$RMATA JOIN $$CMSMV ON TA009=MV001 WHERE TA001='" +
                 data->FieldByName("TA001")->AsString() + "' AND TA002='" + data->FieldByName("TA002")->AsString() + "'",
             "MV002");
  ASSERT_EQ(staff.size(), 1u);
  // An empty name would be found in any text and make the search of the printed page below
  // meaningless.
  ASSERT_FALSE(staff[0].empty());
  EXPECT_EQ(data->FieldByName("RT1_MV002")->AsString(), staff[0]) << "the staff member of the call";

  // The data holds GB2312 bytes while the PDF text is compared as UTF-8.
  const std::string name = CPToUtf8(data->FieldByName("RT1_MV002")->AsString(), cp::GB2312);
  layout->QuickRep1->PrinterSettings()->SetOutputFile(printDir_ + "/ext.pdf");
  layout->SetRunMode(1);
  ASSERT_TRUE(layout->PrintReport());
  const std::string text = PdfText(printDir_ + "/ext.pdf");
  EXPECT_NE(text.find(name), std::string::npos) << text;
  layout->Free();
}


TEST_F(VRJoinDesignerDemoTest, EndingDesignByItsKeyClosesTheDesignerOnTheOptionForm) {
  auto* layout = ConnectedLayout<TfrmLayoutTest>();
  TfrmQxtLayoutHost* options = OptionForm();
  options->DesignFormat = layout;
  // Puts the option form in the state it has during design; ending design must enable it again and
  // clear its DesignFormat.
  options->SetEnabled(false);
  layout->StartDesign(true);
  ASSERT_TRUE(layout->DreamDesigner1->Active());
  EXPECT_EQ(options->DesignFormat, layout) << "starting design closes nothing";
  PressKey(layout, VK_F12, TShiftState{ssCtrl});
  EXPECT_FALSE(layout->DreamDesigner1->Active());
  EXPECT_EQ(options->DesignFormat, nullptr);
  EXPECT_TRUE(options->Enabled());
  EXPECT_FALSE(layout->Visible());
  Application->ProcessMessages();  // the released design form goes
}


// Changes still unsaved when the option form goes are offered for saving on the way.
TEST_F(VRJoinDesignerDemoTest, AnOptionFormFreedWhileDesigningWithChangesOffersToSaveThem) {
  auto* layout = ConnectedLayout<TfrmLayoutTest>();
  TfrmQxtLayoutHost* options = OptionForm();
  options->DesignFormat = layout;
  layout->StartDesign(true);
  auto* text = dynamic_cast<TControl*>(layout->FindComponent("txtTA001"));
  layout->DreamDesigner1->Select(text);
  // The move gives the designer an unsaved change, without which there would be nothing to offer
  // for saving.
  layout->DreamDesigner1->MoveSelection(3, 0);
  // Taken now because the layout and its text may be gone once the option form is freed.
  const std::string left = "Left = " + std::to_string(text->Left());
  // The first answer agrees to save, the second gives the format's name, "Z", which is looked up
  // in NT002 below.
  dialogs_.Answer(mbYes);
  dialogs_.Answer(mbOK, "Z");
  options->Free();
  options_ = nullptr;
  Application->ProcessMessages();
  // Both answers used up means that both dialogs really came.
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
  TSqliteDb db(inst_.DatabaseFile);
  const auto rows = db.Query("SELECT NT004 FROM WARRANT WHERE NT001='TfrmLayoutTest' AND NT002='Z'");
  ASSERT_EQ(rows.size(), 1u);
  // The stored format holds the moved position as text, so the change itself was saved and not
  // just a row for it.
  EXPECT_NE(VarToStr(rows[0][0]).find(left), std::string::npos);
}

TEST_F(VRJoinDesignerDemoTest, AnOptionFormFreedWhileDesigningEndsDesignWithoutClosingItself) {
  auto* layout = ConnectedLayout<TfrmLayoutTest>();
  TfrmQxtLayoutHost* options = OptionForm();
  options->DesignFormat = layout;
  layout->StartDesign(true);
  // Nothing was changed, so no answers are queued. The test has no expectation of its own: it
  // passes if freeing the form and handling the pending messages both come through.
  options->Free();  // its layout ends design on the way
  Application->ProcessMessages();
}

}  // namespace
