// TfrmBaseGene: the keyboard model of option forms, page navigation and help.
#include <typeinfo>

#include "controls/QwRadioGroup.h"
#include "platform/automation/Automation.h"
#include "platform/sys/Paths.h"
#include "platform/text/Gb.h"
#include "platform/ui/Paint.h"
#include "report/options/BaseGene.h"

namespace {

// Translates keystrokes into page changes, focus moves, lookups and help for an option form.
// FormKeyDown handles the function and Ctrl keys, FormKeyPress handles Enter, and both change
// pages through SelectPageByKey. Before a page is left, pgOptionChanging fires the active
// control's OnExit handler, which can refuse the change by setting FieldCheckFailed; afterwards
// pgOptionChange focuses the new page's first usable control. EnterNavList holds the controls on
// which Enter turns the page instead of moving to the next control.
constexpr const char* kLangPackage = "TfrmBaseGene";
constexpr Word kKeyV = 'V';

// PageChanging stays set while a page change tests the active control.
class TPageChangeTest {
 public:
  explicit TPageChangeTest(bool& flag) : flag_(flag) { flag_ = true; }
  // Runs on an exception from an OnExit handler too, so the flag cannot stay stuck. It writes
  // false and not the earlier value, so two of these must not be nested on one flag.
  ~TPageChangeTest() { flag_ = false; }
  TPageChangeTest(const TPageChangeTest&) = delete;
  TPageChangeTest& operator=(const TPageChangeTest&) = delete;

 private:
  bool& flag_;
};

// Hidden pages are left out because OnLastPage compares the count with a tab position: of three
// pages with one hidden, tab 1 is the last.
int VisibleTabCount(const TPageControl& pages) {
  int count = 0;
  for (int i = 0; i < pages.PageCount(); ++i)
    if (pages.Pages(i)->TabVisible()) ++count;
  return count;
}

bool IsRadioGroup(const TComponent* component) {
  return dynamic_cast<const TCustomRadioGroup*>(component) != nullptr ||
         dynamic_cast<const TQwRadioGroup*>(component) != nullptr;
}

}  // namespace

void TfrmBaseGene::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_ESCAPE:
      // Consumed, so that the Cancel button does not close the form a second time.
      Key = 0;
      Close();
      return;
    case VK_F1: ShowHelp(); return;
    case VK_F2: F2Lookup(VK_F2, ActiveControl()); return;
    default: break;
  }
  if (Key == kKeyV && ctrl && Shift.Contains(ssAlt) && !Shift.Contains(ssShift)) return ShowFileProperties(ModulePath);
  if (!ctrl) return;
  // Consumed, so that the page control does not switch a second page itself.
  if ((Key == VK_TAB && Shift.Contains(ssShift)) || Key == VK_PRIOR) {
    Key = 0;
    SelectPageByKey(false);
  } else if (Key == VK_TAB || Key == VK_NEXT) {
    Key = 0;
    SelectPageByKey(true);
  }
}

// Through the changing test and change event, as a click on a tab; wrapping around.
void TfrmBaseGene::SelectPageByKey(bool GoForward) { pgOption->SelectNextPage(GoForward); }

void TfrmBaseGene::FormKeyPress(TObject*, char& Key) {
  if (Key != '\r') return;
  TWinControl* active = ActiveControl();
  auto* memo = dynamic_cast<TCustomMemo*>(active);
  bool memoKeepsKey = memo != nullptr && memo->CaretPos().Y < 2;
  if (auto* grid = dynamic_cast<TDrawGrid*>(active)) {
    Key = 0;
    return EnterInGrid(grid);
  }
  if (memoKeepsKey) return;  // a new line
  Key = 0;
  // A grid that is not a TDrawGrid gets this far and just passes the focus on, even when it is
  // listed. On the last page a listed control swallows Enter, as turning the page would wrap to
  // the first.
  if (!IsEnterNavControl(active) || dynamic_cast<TCustomGrid*>(active) != nullptr)
    FocusNextControl();
  else if (!OnLastPage())
    SelectPageByKey(true);
}

// Enter in a grid walks its cells row by row, adding a row after the last.
void TfrmBaseGene::EnterInGrid(TCustomGrid* Grid) {
  if (Grid->Col() < Grid->ColCount() - 1) return Grid->SetCol(Grid->Col() + 1);
  // The row is added before SetRow so that the target exists. With 3 columns, 1 of them fixed, and
  // 2 rows, Enter at column 2 of row 1 makes 3 rows and lands on column 1 of row 2.
  if (Grid->Row() == Grid->RowCount() - 1) Grid->SetRowCount(Grid->RowCount() + 1);
  Grid->SetRow(Grid->Row() + 1);
  Grid->SetCol(Grid->FixedCols());
}

bool TfrmBaseGene::OnLastPage() const { return pgOption->TabIndex() >= VisibleTabCount(*pgOption) - 1; }

void TfrmBaseGene::FocusNextControl() { Perform(WM_NEXTDLGCTL, 0, 0); }

bool TfrmBaseGene::IsEnterNavControl(TWinControl* Control) const {
  if (Control == nullptr) return false;
  TComponent* owner = Control->Owner();
  auto* panel = dynamic_cast<TSelectPanel*>(owner);
  for (TControl* entry : EnterNavList) {
    // The focus sits on an inner part while the list names the whole panel or radio group, so the
    // owner is compared. A panel's begin edit does not count, because Enter there still has to
    // reach the final edit.
    if (panel != nullptr) {
      if (entry == panel && (Control == panel->FinalEdit() || Control == panel->ListView())) return true;
    } else if (IsRadioGroup(owner)) {
      if (entry == owner) return true;
    } else if (entry == Control) {
      return true;
    }
  }
  return false;
}

void TfrmBaseGene::pgOptionChange(TObject*) {
  if (TTabSheet* page = pgOption->ActivePage()) FocusFirstOfPage(page);
}

// The control of the lowest tab order that can take the focus; a condition panel's
// begin edit in range style, else its list.
void TfrmBaseGene::FocusFirstOfPage(TTabSheet* Page) {
  for (int order = 0;; ++order) {
    TWinControl* found = nullptr;
    for (int i = 0; i < Page->ControlCount() && found == nullptr; ++i)
      if (auto* control = dynamic_cast<TWinControl*>(Page->Controls(i)); control && control->TabOrder() == order)
        found = control;
    // The tab orders must run on from 0 without a gap: the first order that no control has ends
    // the search.
    if (found == nullptr) return;
    if (!found->CanFocus()) continue;
    TWinControl* target = found;
    if (auto* panel = dynamic_cast<TSelectPanel*>(found))
      target = IsRangeStyle(panel) ? static_cast<TWinControl*>(panel->BeginEdit()) : panel->ListView();
    if (target->CanFocus()) target->SetFocus();
    return;
  }
}

void TfrmBaseGene::pgOptionChanging(TObject*, bool& AllowChange) {
  // Cleared here as well, so an old failure cannot block the change when no control is active and
  // FireControlEvent does not run.
  FieldCheckFailed = false;
  {
    TPageChangeTest test(PageChanging);
    if (TWinControl* active = ActiveControl()) FireControlEvent(active, "OnExit");
  }
  AllowChange = !FieldCheckFailed;
}

void TfrmBaseGene::FireControlEvent(TWinControl* Control, const std::string& EventName) {
  TWinControl* target = Control;
  // The inner edits and the list of a panel report through the panel, so its handler runs and gets
  // the panel as sender.
  if (auto* panel = dynamic_cast<TSelectPanel*>(Control->Owner())) target = panel;
  FieldCheckFailed = false;
  TMethod handler = GetEventHandler(target, EventName);
  if (handler.Assigned() && *handler.Code->Signature == typeid(TNotifyEvent::Signature)) {
    TNotifyEvent event(handler);
    event(target);
  }
}

void TfrmBaseGene::tsOption2Show(TObject*) {
  if (SystemPageReady) return;
  InitSystemPage();
  // Set after the layout, so an exception there leaves it to be tried again on the next show; once
  // set, later position changes survive.
  SystemPageReady = true;
}

void TfrmBaseGene::InitSystemPage() {
  tsOption2->SetFont(tsOption2->Parent()->Font());
  tsOption2->Font()->SetSize(9);
  if (Height() < 110) SetHeight(110);
  if (Width() < 315) SetWidth(315);
  lblToday->SetBounds(8, 12, lblToday->Width(), lblToday->Height());
  lblToday->SetAutoSize(true);
  edPrintDate->SetBounds(60, 8, 85, edPrintDate->Height());
  btnPrintDate->SetAutoAlign(false);
  btnPrintDate->SetAutoAlign(true);
}

void TfrmBaseGene::FormResize(TObject*) { UpdateWindow(HostWindow); }

bool TfrmBaseGene::ShowHelp() {
  std::string module, topic;
  if (VarIsEmpty(Manager) || !HelpTopicOf(ProgramId, module, topic)) return false;
  OleCall(Manager, "CallHelp", {Variant::Of({Variant(module), Variant(topic)})});
  return true;
}

void TfrmBaseGene::ShowFileProperties(const std::string& FileName) {
  std::int64_t size = 0;
  TDateTime modified;
  std::string sizeLabel, timeLabel;
  if (!GetFileInfo(FileName, size, modified)) {
    std::string missing;
    GetLangMsg(kLangPackage, "sFileNotFound", missing, true, "找不到文件: "_gb);
    ShowMessageDialog(missing + FileName, mtError, {mbOK});
    return;
  }
  GetLangMsg(kLangPackage, "sFileSize", sizeLabel, true, "大小: "_gb);
  GetLangMsg(kLangPackage, "sFileTime", timeLabel, true, "修改时间: "_gb);
  ShowMessageDialog(FileName + "\r" + sizeLabel + IntToStr(size) + "\r" + timeLabel +
                        FormatDateTime("yyyy/mm/dd hh:nn:ss", modified),
                    mtInformation, {mbOK});
}
