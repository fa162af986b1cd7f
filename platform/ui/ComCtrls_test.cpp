/*
 * These tests drive the list view, tree view, page control, tab set, status bar and image list
 * through their public calls and compare the resulting state with what the event handlers saw. A
 * fixture gives each test a fresh form, which owns the controls made on it, and a fresh event log.
 * Handlers append a line per event, so comparing the log checks both which events fired and their
 * order. Handlers with an allow parameter copy one shared flag into it, which lets a test switch
 * from accepting to refusing halfway through.
 */
#include "platform/ui/ComCtrls.h"

#include <gtest/gtest.h>

#include "platform/ui/Input.h"
#include "platform/ui/Tabs.h"

namespace {

// Handlers are bound by address to one log, so events from several controls end up in a single
// ordered list.
class TEventLog : public TObject {
 public:
  std::vector<std::string> Log;
  // Copied into allow by Changing, Editing and TabChange, after they have logged. A refused
  // attempt therefore still leaves a line in Log.
  bool Allow = true;
  void SelectItem(TObject*, TListItem* item, bool selected) {
    Log.push_back((selected ? "select " : "deselect ") + item->Caption());
  }
  void Changing(TObject*, bool& allow) {
    Log.push_back("changing");
    allow = Allow;
  }
  void Changed(TObject*) { Log.push_back("change"); }
  void Editing(TObject*, TListItem* item, bool& allow) {
    Log.push_back("editing " + item->Caption());
    allow = Allow;
  }
  // The text arrives by reference, and what the handler leaves in s is what the view stores. At
  // this moment the item still has its old caption, which is how "bad" gets undone.
  void Edited(TObject*, TListItem* item, std::string& s) {
    Log.push_back("edited " + item->Caption() + " to " + s);
    if (s == "bad") s = item->Caption();
  }
  // The cast is unchecked, so bind this only to events whose sender is a TComponent.
  void Shown(TObject* sender) { Log.push_back("show " + static_cast<TComponent*>(sender)->Name()); }
  void Hidden(TObject* sender) { Log.push_back("hide " + static_cast<TComponent*>(sender)->Name()); }
  void TabChange(TObject*, int newTab, bool& allow) {
    Log.push_back("tab " + std::to_string(newTab));
    allow = Allow;
  }
};

class ComCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override { form_ = CreateForm<TForm>(nullptr); }
  // The form is created without an owner, so it has to be freed here. GoogleTest builds a new
  // fixture object for each test, so log_ starts empty with Allow set to true.
  void TearDown() override { form_->Free(); }
  TForm* form_ = nullptr;
  TEventLog log_;
};

TEST_F(ComCtrlsTest, ASortedListViewKeepsCaptionOrderAndEditsInPlace) {
  auto* view = new TListView(form_);
  view->SetSortType(stText);
  for (const char* caption : {"c", "a", "b"}) view->Items()->Add()->SetCaption(caption);
  auto captions = [view] {
    std::string text;
    for (int i = 0; i < view->Items()->Count(); ++i) text += view->Items()->Item(i)->Caption();
    return text;
  };
  EXPECT_EQ(captions(), "abc");
  view->OnEditing = MakeMethod<&TEventLog::Editing>(&log_);
  view->OnEdited = MakeMethod<&TEventLog::Edited>(&log_);
  // Renaming "a" to "d" moves the item from first to last, so Item(0) is "b" in the next call.
  EXPECT_TRUE(view->EditCaption(view->Items()->Item(0), "d"));
  EXPECT_EQ(captions(), "bcd");
  // The call still returns true: the edit was accepted, even though the handler swapped "bad" for
  // the old "b".
  EXPECT_TRUE(view->EditCaption(view->Items()->Item(0), "bad"));  // the handler put it back
  EXPECT_EQ(captions(), "bcd");
  log_.Allow = false;
  EXPECT_FALSE(view->EditCaption(view->Items()->Item(0), "z"));
  // The refused third edit logs "editing b" with no "edited" line, since refusal comes before the
  // new text is offered.
  EXPECT_EQ(log_.Log, (std::vector<std::string>{"editing a", "edited a to d", "editing b", "edited b to bad", "editing b"}));
  auto* other = new TListView(form_);
  // A view refuses to edit an item that belongs to another view.
  EXPECT_FALSE(other->EditCaption(view->Items()->Item(0), "y"));
}

TEST_F(ComCtrlsTest, AListViewLetsGoOfAFreedImageList) {
  auto* view = new TListView(form_);
  auto* large = new TImageList(form_);
  large->SetWidth(24);
  large->SetHeight(24);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.SetPixel(8, 8, clRed);
  EXPECT_EQ(large->Add(&glyph), 0);
  TBitmap image;
  // An ASSERT, because the pixel checks below mean nothing if no bitmap was filled in.
  ASSERT_TRUE(large->GetBitmap(0, &image));
  EXPECT_EQ(image.Width(), 24);
  // A 16 pixel glyph in a 24 pixel cell gets a margin of (24 - 16) / 2 = 4, so its pixel (8, 8)
  // lands on (12, 12).
  EXPECT_EQ(image.Pixel(12, 12), clRed);  // centred
  EXPECT_FALSE(large->GetBitmap(1, &image));
  EXPECT_THROW(large->Add(nullptr), EInvalidOperation);
  view->SetLargeImages(large);
  view->SetSmallImages(large);
  // Both properties point to the same list, so one deletion has to clear the two references.
  delete large;
  EXPECT_EQ(view->LargeImages(), nullptr);
  EXPECT_EQ(view->SmallImages(), nullptr);
}

TEST_F(ComCtrlsTest, AListViewSelectsOneItemUnlessMultiSelect) {
  auto* view = new TListView(form_);
  view->SetParent(form_);
  view->SetViewStyle(vsReport);
  view->OnSelectItem = MakeMethod<&TEventLog::SelectItem>(&log_);
  for (const char* caption : {"a", "b", "c"}) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(caption);
    item->SubItems()->Add(std::string(caption) + "1");
  }
  view->Items()->Item(0)->SetSelected(true);
  view->Items()->Item(2)->SetSelected(true);
  // In single selection the old item is deselected before the new one is reported as selected.
  EXPECT_EQ(log_.Log, (std::vector<std::string>{"select a", "deselect a", "select c"}));
  EXPECT_EQ(view->Selected(), view->Items()->Item(2));
  view->SetMultiSelect(true);
  view->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(view->SelCount(), 2);
  // "c" was selected earlier in time, but "b" has the lower index and wins.
  EXPECT_EQ(view->Selected(), view->Items()->Item(1));  // the first selected in list order

  view->Items()->Item(1)->SetFocused(true);
  view->Items()->Item(0)->SetFocused(true);
  // Focus is exclusive even with MultiSelect on: focusing "a" takes it from "b".
  EXPECT_EQ(view->ItemFocused(), view->Items()->Item(0));
  EXPECT_FALSE(view->Items()->Item(1)->Focused());

  // Comparing y with x reverses the order to c, b, a. The subitem check then shows that "c1" moved
  // along with its item.
  view->CustomSort([](const TListItem* x, const TListItem* y) { return y->Caption().compare(x->Caption()); });
  EXPECT_EQ(view->Items()->Item(0)->Caption(), "c");
  EXPECT_EQ(view->Items()->Item(0)->SubItems()->Strings(0), "c1");
  view->Items()->Item(0)->Delete();
  EXPECT_EQ(view->Items()->Count(), 2);
}

TEST_F(ComCtrlsTest, ListViewChangesCanBeRefused) {
  class TRefuse : public TObject {
   public:
    void Changing(TObject*, TListItem*, TItemChange, bool& allow) { allow = false; }
  } refuse;
  auto* view = new TListView(form_);
  view->OnChanging = MakeMethod<&TRefuse::Changing>(&refuse);
  TListItem* item = view->Items()->Add();
  item->SetSelected(true);
  EXPECT_FALSE(item->Selected());
}

TEST_F(ComCtrlsTest, TreeNodesCountDepthFirstThroughTheWholeTree) {
  auto* tree = new TTreeView(form_);
  TTreeNodes* nodes = tree->Items();
  TTreeNode* first = nodes->Add(nullptr, "first");
  TTreeNode* child = nodes->AddChild(first, "child");
  nodes->AddChild(child, "grandchild");
  // Add puts the node beside the one given, while AddChild puts it below. "second" is thus a
  // sibling of "first" and comes after the whole "first" subtree, at index 3.
  TTreeNode* second = nodes->Add(first, "second");
  EXPECT_EQ(nodes->Count(), 4);
  std::vector<std::string> texts;
  for (int i = 0; i < nodes->Count(); ++i) texts.push_back(nodes->Item(i)->Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"first", "child", "grandchild", "second"}));
  EXPECT_EQ(second->AbsoluteIndex(), 3);
  EXPECT_EQ(nodes->Item(2)->Level(), 2);
  tree->SetSelected(nodes->Item(2));
  // This removes "child" and "grandchild", so 4 - 2 = 2 nodes remain and index 2 is out of range.
  child->Delete();  // with its children, and the selection inside
  EXPECT_EQ(nodes->Count(), 2);
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_THROW(nodes->Item(2), EListError);
}

TEST_F(ComCtrlsTest, PageControlTabsGoThroughChangingAndChange) {
  auto* pages = new TPageControl(form_);
  pages->SetParent(form_);
  pages->OnChanging = MakeMethod<&TEventLog::Changing>(&log_);
  pages->OnChange = MakeMethod<&TEventLog::Changed>(&log_);
  std::vector<TTabSheet*> sheets;
  for (const char* name : {"One", "Two", "Three"}) {
    auto* sheet = new TTabSheet(form_);
    sheet->SetName(name);
    sheet->SetPageControl(pages);
    // The sheet is already in the control when its handlers are attached. The exact log below also
    // shows that making the first page active raised neither OnChanging nor OnChange.
    sheet->OnShow = MakeMethod<&TEventLog::Shown>(&log_);
    sheet->OnHide = MakeMethod<&TEventLog::Hidden>(&log_);
    sheets.push_back(sheet);
  }
  EXPECT_EQ(pages->ActivePage(), sheets[0]);  // the first page added
  EXPECT_EQ(sheets[1]->BoundsRect(), sheets[0]->BoundsRect());
  sheets[1]->SetTabVisible(false);
  // Tab indexes count visible tabs only: with "Two" hidden, "Three" moves from 1 to 0 + 1 = 1
  // place after "One", and ClickTab(1) reaches it.
  EXPECT_EQ(sheets[2]->TabIndex(), 1);

  EXPECT_TRUE(pages->ClickTab(1));
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  // The new page is shown before the old one is hidden, and OnChange comes last.
  EXPECT_EQ(log_.Log, (std::vector<std::string>{"changing", "show Three", "hide One", "change"}));
  log_.Log.clear();
  pages->SelectNextPage(true);  // wraps, past the hidden tab
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  log_.Allow = false;
  EXPECT_FALSE(pages->ClickTab(1));
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_FALSE(pages->ClickTab(5));
}

TEST_F(ComCtrlsTest, LeavingAPageMovesTheFocusToTheNewPage) {
  auto* pages = new TPageControl(form_);
  pages->SetParent(form_);
  auto* one = new TTabSheet(form_);
  one->SetPageControl(pages);
  auto* two = new TTabSheet(form_);
  two->SetPageControl(pages);
  auto* onOne = new TEdit(form_);
  onOne->SetParent(one);
  auto* onTwo = new TEdit(form_);
  onTwo->SetParent(two);
  // Focused() is false unless the form is active, so the form must be shown before focus can be
  // checked.
  form_->Show();
  onOne->SetFocus();
  pages->SetActivePage(two);
  EXPECT_TRUE(onTwo->Focused());
  // With two pages, going on from the second wraps round to the first.
  PressKey(VK_TAB, {ssCtrl});  // the keyboard's way to the next page
  EXPECT_EQ(pages->ActivePage(), one);
  EXPECT_TRUE(onOne->Focused());
}

TEST_F(ComCtrlsTest, TabSetIndexIsClampedAndMayBeRefused) {
  auto* tabs = new TTabSet(form_);
  tabs->Tabs()->SetText("a\r\nb\r\n");
  tabs->OnChange = MakeMethod<&TEventLog::TabChange>(&log_);
  // Two tabs allow indexes 0 and 1, so 5 becomes 1. The handler is given the clamped value, hence
  // "tab 1" in the log.
  tabs->SetTabIndex(5);
  EXPECT_EQ(tabs->TabIndex(), 1);
  log_.Allow = false;
  tabs->SetTabIndex(0);
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(log_.Log, (std::vector<std::string>{"tab 1", "tab 0"}));
  // Emptying the list forces the index to -1 although the handler is still set to refuse.
  tabs->Tabs()->Clear();
  EXPECT_EQ(tabs->TabIndex(), -1);
}

TEST_F(ComCtrlsTest, StatusPanelsAreACollection) {
  auto* bar = new TStatusBar(form_);
  bar->Panels()->Add()->SetText("left");
  bar->Panels()->Add()->SetText("right");
  auto* copy = new TStatusBar(form_);
  // Both panels are carried over in order, so index 1 is "right" in the second bar too.
  copy->SetPanels(bar->Panels());
  EXPECT_EQ(copy->Panels()->Count(), 2);
  EXPECT_EQ(copy->Panels()->Items(1)->Text(), "right");
  EXPECT_EQ(bar->Align(), alBottom);
}

}  // namespace
