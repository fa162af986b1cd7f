/*
 * Exercises tool bars, progress bars, scroll boxes, the disabling of task windows, radio menu
 * items and splitters, partly from form text and partly with controls built in code. The fixture
 * registers the widget classes before each test, reads forms through Read and frees them in
 * TearDown. TBarForm publishes two handlers that only count, so a test can tell a click from a
 * popup. Bars built on the stack own their buttons, which therefore need no cleanup.
 */
#include "platform/ui/ToolBar.h"

#include <gtest/gtest.h>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Input.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/UiClasses.h"

namespace {

class TBarForm : public TForm {
  QX_CLASS(TBarForm, TForm)
  using TForm::TForm;
  int Clicks = 0;
  int Popups = 0;
  void ButtonClick(TObject*) { ++Clicks; }
  void MenuPopup(TObject*) { ++Popups; }
};

// Publishing the handlers by name is what lets OnClick = ButtonClick and OnPopup = MenuPopup in
// the form text find them.
QX_PUBLISHED(TBarForm) {
  p.Method<&TBarForm::ButtonClick>("ButtonClick");
  p.Method<&TBarForm::MenuPopup>("MenuPopup");
}

// btnSave is written first although its Left puts it second, and it names pmuSave before that menu
// is declared. Keep both: they test sorting by place and the resolving of forward references.
const char* kBarFormText =
    "object frmBar: TBarForm\n"
    "  Width = 400\n"
    "  Height = 300\n"
    "  object ToolBar1: TToolBar\n"
    "    Flat = True\n"
    "    ShowCaptions = True\n"
    "    object btnSave: TToolButton\n"
    "      Left = 23\n"
    "      Caption = 'Save'\n"
    "      Style = tbsDropDown\n"
    "      DropdownMenu = pmuSave\n"
    "      OnClick = ButtonClick\n"
    "    end\n"
    "    object btnFirst: TToolButton\n"
    "      Left = 0\n"
    "      Caption = 'First'\n"
    "    end\n"
    "  end\n"
    "  object sbxPage: TScrollBox\n"
    "    Top = 40\n"
    "    Width = 200\n"
    "    Height = 100\n"
    "    HorzScrollBar.Range = 500\n"
    "    VertScrollBar.Increment = 16\n"
    "  end\n"
    "  object pgbDone: TProgressBar\n"
    "    Max = 50\n"
    "    Position = 10\n"
    "  end\n"
    "  object pmuSave: TPopupMenu\n"
    "    OnPopup = MenuPopup\n"
    "  end\n"
    "end\n";

class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUiClasses(); }
  void TearDown() override {
    for (TCustomForm* f : forms_) f->Free();
  }
  TBarForm* Read(const std::string& text = kBarFormText) {
    auto* form = CreateForm<TBarForm>(nullptr);
    // Noted before the text is read, so that TearDown frees the form even if reading throws.
    forms_.push_back(form);
    ReadComponentText(form, text);
    return form;
  }
  template <class T>
  static T* Find(TComponent* root, const char* name) {
    // Null both for a missing name and for a component of another class, hence the null checks in
    // the tests.
    return dynamic_cast<T*>(root->FindComponent(name));
  }
  std::vector<TCustomForm*> forms_;
};

TEST_F(ToolBarTest, FormTextPlacesButtonsInTheirRowAndDropDownMenus) {
  TBarForm* form = Read();
  auto* bar = Find<TToolBar>(form, "ToolBar1");
  auto* save = Find<TToolButton>(form, "btnSave");
  auto* first = Find<TToolButton>(form, "btnFirst");
  ASSERT_TRUE(bar && save && first);
  EXPECT_TRUE(bar->Flat());
  EXPECT_EQ(bar->Align(), alTop);
  ASSERT_EQ(bar->ButtonCount(), 2);
  EXPECT_EQ(bar->Buttons(0), first);  // by place, not by the order read
  EXPECT_EQ(save->Index(), 1);
  EXPECT_EQ(save->DropdownMenu(), Find<TPopupMenu>(form, "pmuSave"));

  // The arrow pops the menu up; the button itself clicks.
  EXPECT_TRUE(save->CheckMenuDropdown());
  EXPECT_EQ(form->Popups, 1);
  EXPECT_EQ(save->DropdownMenu()->PopupComponent(), save);
  // With tbsDropDown the click reaches the handler but leaves the menu alone, so Popups stays at
  // 1.
  EXPECT_TRUE(MouseClick(save));
  EXPECT_EQ(form->Clicks, 1);
  EXPECT_EQ(form->Popups, 1);
  save->SetEnabled(false);
  EXPECT_FALSE(save->CheckMenuDropdown());
  EXPECT_FALSE(first->CheckMenuDropdown());  // no menu

  std::string text = WriteComponentText(form);
  EXPECT_NE(text.find("DropdownMenu = pmuSave"), std::string::npos) << text;
  // Reads the written text into a second form and writes it again; equal texts mean that nothing
  // was lost or changed on the way.
  EXPECT_EQ(WriteComponentText(Read(text)), text);
  // Deleting the menu must reach the button through Notification, or it would keep a dangling
  // pointer.
  delete save->DropdownMenu();
  EXPECT_EQ(save->DropdownMenu(), nullptr);
}

TEST_F(ToolBarTest, AButtonWithAMenuOtherThanADropDownPopsItAfterItsClick) {
  TBarForm* form = Read();
  auto* first = Find<TToolButton>(form, "btnFirst");
  // btnFirst has the default style tbsButton, for which Click itself ends in CheckMenuDropdown.
  first->SetDropdownMenu(Find<TPopupMenu>(form, "pmuSave"));
  first->Click();
  EXPECT_EQ(form->Popups, 1);
}

TEST_F(ToolBarTest, ButtonsAddedLaterGoToTheEndOfTheRow) {
  TToolBar bar(nullptr);
  auto* a = new TToolButton(&bar);
  a->SetParent(&bar);
  auto* gap = new TToolButton(&bar);
  // The style comes before the parent so that Place already uses the separator's width: 0 + 23 =
  // 23 for the gap, 23 + 8 = 31 for the next button.
  gap->SetStyle(tbsSeparator);
  gap->SetParent(&bar);
  auto* b = new TToolButton(&bar);
  b->SetParent(&bar);
  EXPECT_EQ(a->Left(), 0);
  EXPECT_EQ(gap->Left(), 23);
  EXPECT_EQ(gap->Width(), 8);
  EXPECT_EQ(b->Left(), 31);
  EXPECT_EQ(b->Height(), 22);
  // Setting the bar's height resizes the buttons already on it, not just later ones.
  bar.SetButtonHeight(30);
  EXPECT_EQ(b->Height(), 30);
  EXPECT_EQ(bar.Buttons(2), b);
  EXPECT_THROW(bar.Buttons(3), EListError);
}

TEST_F(ToolBarTest, GroupedCheckButtonsKeepOneDown) {
  TToolBar bar(nullptr);
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* button = new TToolButton(&bar);
    button->SetStyle(tbsCheck);
    button->SetGrouped(i < 2);  // the third is on its own
    button->SetParent(&bar);
    buttons.push_back(button);
  }
  buttons[0]->Click();
  EXPECT_TRUE(buttons[0]->Down());
  buttons[1]->Click();
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_TRUE(buttons[1]->Down());
  // This click asks for Down to become false, which the group of two refuses without AllowAllUp.
  buttons[1]->Click();  // one stays down
  EXPECT_TRUE(buttons[1]->Down());
  buttons[2]->Click();
  EXPECT_TRUE(buttons[2]->Down());
  EXPECT_TRUE(buttons[1]->Down());
  buttons[2]->Click();
  EXPECT_FALSE(buttons[2]->Down());
  // Only the button being let up needs AllowAllUp. The first click puts it down and its neighbour
  // up, the second lets it up and leaves none down.
  buttons[0]->SetAllowAllUp(true);
  buttons[0]->Click();
  buttons[0]->Click();
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_FALSE(buttons[1]->Down());
}

TEST_F(ToolBarTest, ProgressStaysBetweenItsBounds) {
  TBarForm* form = Read();
  auto* bar = Find<TProgressBar>(form, "pgbDone");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Max(), 50);
  EXPECT_EQ(bar->Position(), 10);
  // 10 of 0..50 is 20 percent.
  EXPECT_EQ(bar->Percent(), 20);
  bar->SetStep(25);
  // Two steps would give 10 + 25 + 25 = 60, which is held at Max.
  bar->StepIt();
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 50);
  bar->StepBy(-100);
  EXPECT_EQ(bar->Position(), 0);
  // Raising Min above the position, now 0, pulls the position up with it.
  bar->SetMin(20);
  EXPECT_EQ(bar->Position(), 20);
  bar->SetMax(10);  // the bounds stay in order
  EXPECT_EQ(bar->Min(), 10);
  EXPECT_EQ(bar->Position(), 10);
  // Min and Max are both 10 here, so this also covers the percentage of an empty range.
  EXPECT_EQ(bar->Percent(), 0);
}

TEST_F(ToolBarTest, ScrollPositionsStayInRangeAndMoveWhatIsInside) {
  TBarForm* form = Read();
  auto* box = Find<TScrollBox>(form, "sbxPage");
  ASSERT_NE(box, nullptr);
  auto* content = new TPanel(form);
  content->SetParent(box);
  content->SetBounds(0, 0, 500, 400);
  TControlScrollBar* horz = box->HorzScrollBar();
  TControlScrollBar* vert = box->VertScrollBar();
  EXPECT_EQ(horz->Range(), 500);
  EXPECT_EQ(vert->Increment(), 16);
  // The largest position is the range less the visible extent: 400 - 100 = 300 down and 500 - 200
  // = 300 across.
  vert->SetRange(400);
  EXPECT_EQ(horz->MaxPosition(), 300);
  EXPECT_TRUE(horz->IsScrollBarVisible());

  horz->SetPosition(120);
  vert->SetPosition(1000);
  EXPECT_EQ(horz->Position(), 120);
  EXPECT_EQ(vert->Position(), 300);
  // Scrolling moves the child the opposite way, so its Left and Top are the negated positions.
  EXPECT_EQ(content->Left(), -120);
  EXPECT_EQ(content->Top(), -300);
  horz->SetPosition(-5);
  EXPECT_EQ(horz->Position(), 0);
  EXPECT_EQ(content->Left(), 0);

  box->SetBounds(0, 40, 200, 350);  // more room, less to scroll
  // The largest position is now 400 - 350 = 50, so the old 300 is pulled back and the content
  // moves with it.
  EXPECT_EQ(vert->Position(), 50);
  EXPECT_EQ(content->Top(), -50);
  // A range of 100 fits within the height of 350, which leaves nothing to scroll.
  vert->SetRange(100);
  EXPECT_EQ(vert->Position(), 0);
  EXPECT_FALSE(vert->IsScrollBarVisible());

  auto* inner = new TPanel(form);
  // The target sits inside the content panel rather than directly in the box, so its place has to
  // be worked out through its parent. Its right edge is at 400 + 50 = 450, and 450 - 200 = 250.
  inner->SetParent(content);
  inner->SetBounds(400, 0, 50, 10);
  box->ScrollInView(inner);
  EXPECT_EQ(horz->Position(), 250);  // its right edge at the client's right edge
}

TEST_F(ToolBarTest, TaskWindowsAreDisabledAndEnabledAgain) {
  TBarForm* main = Read();
  TBarForm* other = Read();
  TBarForm* hidden = Read();
  TBarForm* off = Read();
  TBarForm* gone = Read();
  for (TCustomForm* form : {main, other, off, gone}) form->Show();
  // Disabled before the call, so it must be left out of the list; otherwise EnableTaskWindows
  // would wrongly enable it.
  off->SetEnabled(false);
  TTaskWindowList disabled = DisableTaskWindows(main);
  EXPECT_TRUE(main->Enabled());
  EXPECT_FALSE(other->Enabled());
  EXPECT_TRUE(hidden->Enabled());  // not showing, not touched
  // The two are other and gone: main is the exception, hidden isn't showing and off was disabled
  // already.
  EXPECT_EQ(disabled.size(), 2u);
  // Taken out of the fixture's list first, or TearDown would free it twice. The list of disabled
  // windows still includes it, so enabling has to cope with a form that is gone.
  std::erase(forms_, gone);
  gone->Free();
  EnableTaskWindows(disabled);
  EXPECT_TRUE(other->Enabled());
  EXPECT_FALSE(off->Enabled());  // was disabled before
}

}  // namespace

namespace {

// Radio items, a splitter and a list view's images as the scheme panel uses them.
const char* const kPanelFormText =
    "object BarForm: TBarForm\n"
    "  object Splitter1: TSplitter\n"
    "    Left = 151\n"
    "    Width = 3\n"
    "    MinSize = 40\n"
    "  end\n"
    "  object lstItems: TListView\n"
    "    IconOptions.AutoArrange = True\n"
    "    LargeImages = Images24\n"
    "    SortType = stText\n"
    "  end\n"
    "  object Images24: TImageList\n"
    "    Height = 24\n"
    "    Width = 24\n"
    "  end\n"
    "  object mnView: TPopupMenu\n"
    "    object N1: TMenuItem\n"
    "      Checked = True\n"
    "      GroupIndex = 1\n"
    "      RadioItem = True\n"
    "    end\n"
    "    object N2: TMenuItem\n"
    "      GroupIndex = 1\n"
    "      RadioItem = True\n"
    "    end\n"
    "    object N3: TMenuItem\n"
    "      GroupIndex = 2\n"
    "      RadioItem = True\n"
    "      Checked = True\n"
    "    end\n"
    "  end\n"
    "end\n";

}  // namespace

TEST_F(ToolBarTest, RadioItemsOfAGroupUncheckEachOtherAndPanelPartsReadFromFormText) {
  TBarForm* form = Read(kPanelFormText);
  auto* n1 = Find<TMenuItem>(form, "N1");
  auto* n2 = Find<TMenuItem>(form, "N2");
  auto* n3 = Find<TMenuItem>(form, "N3");
  ASSERT_TRUE(n1 && n2 && n3);
  EXPECT_TRUE(n1->Checked());
  n2->SetChecked(true);
  EXPECT_FALSE(n1->Checked());
  EXPECT_TRUE(n3->Checked());  // another group
  // Once it is no radio item, n3 must keep its check when another item is checked.
  n3->SetRadioItem(false);
  n1->SetChecked(true);
  EXPECT_FALSE(n2->Checked());
  EXPECT_TRUE(n3->Checked());

  auto* splitter = Find<TSplitter>(form, "Splitter1");
  ASSERT_NE(splitter, nullptr);
  // The text gives no Align, so this is the splitter's own default.
  EXPECT_EQ(splitter->Align(), alLeft);
  EXPECT_EQ(splitter->MinSize(), 40);
  auto* list = Find<TListView>(form, "lstItems");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IconOptions()->AutoArrange());
  EXPECT_EQ(list->SortType(), stText);
  // The list view names Images24 before the image list is declared, another forward reference.
  EXPECT_EQ(list->LargeImages(), Find<TImageList>(form, "Images24"));
  EXPECT_EQ(list->LargeImages()->Width(), 24);
}
