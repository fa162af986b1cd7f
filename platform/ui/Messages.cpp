/*
 * Keeps one process-wide table that maps window handles to controls, with a queue of posted
 * messages beside it. SendMessage finds the control and runs the message at once, while
 * PostMessage only queues it; DispatchPostedMessages later looks the handle up again, so a control
 * released in between is simply not found.
 */
#include "platform/ui/Messages.h"

#include <deque>
#include <unordered_map>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace {

struct TPostedMessage {
  HWND Handle;
  TMessage Message;
};

struct TWindowTable {
  HWND Next = 0x100;
  std::unordered_map<HWND, TWinControl*> Controls;
  std::deque<TPostedMessage> Queue;
};

// Built on first use, so a control made during another file's static initialisation already finds
// the table.
TWindowTable& Windows() {
  static TWindowTable table;
  return table;
}

// A window's message handling: failures go to the application's exception handler,
// as they would from a real window procedure.
LRESULT Deliver(TWinControl* control, const TMessage& message) {
  try {
    return control->Perform(message.Msg, message.WParam, message.LParam);
  } catch (...) {
    Application->HandleException(control);
    return 0;
  }
}

}  // namespace

HWND AllocateWindowHandle(TWinControl* control) {
  HWND handle = Windows().Next++;
  Windows().Controls.emplace(handle, control);
  return handle;
}

void ReleaseWindowHandle(HWND handle) { Windows().Controls.erase(handle); }

TWinControl* FindControl(HWND handle) {
  auto it = Windows().Controls.find(handle);
  return it == Windows().Controls.end() ? nullptr : it->second;
}

LRESULT SendMessage(HWND handle, unsigned msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = FindControl(handle);
  return control != nullptr ? Deliver(control, TMessage{msg, wParam, lParam, 0}) : 0;
}

bool PostMessage(HWND handle, unsigned msg, WPARAM wParam, LPARAM lParam) {
  if (Windows().Controls.find(handle) == Windows().Controls.end()) return false;
  Windows().Queue.push_back(TPostedMessage{handle, TMessage{msg, wParam, lParam, 0}});
  return true;
}

int DispatchPostedMessages() {
  int delivered = 0;
  auto& queue = Windows().Queue;
  while (!queue.empty()) {
    // Copied and removed before delivery, because the handling may post more messages or dispatch
    // the queue itself, and a reference to the front element would not survive that.
    TPostedMessage posted = queue.front();
    queue.pop_front();
    if (TWinControl* control = FindControl(posted.Handle)) {
      Deliver(control, posted.Message);
      ++delivered;
    }
  }
  return delivered;
}

int PostedMessageCount() { return static_cast<int>(Windows().Queue.size()); }
