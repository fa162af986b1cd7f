#pragma once
// A dialog responder for tests: installs itself while it lives, answers the dialogs with
// the answers scripted for them (in order; the default button when none is left) and
// keeps every dialog it answered.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"

class TDialogRecorder {
 public:
  TDialogRecorder();
  ~TDialogRecorder();  // the previous responder comes back
  TDialogRecorder(const TDialogRecorder&) = delete;
  TDialogRecorder& operator=(const TDialogRecorder&) = delete;

  // The answer for the next dialog that has no answer yet.
  void Answer(TMsgDlgBtn button);
  // The same for an input dialog, which also gets `value` as its text.
  void Answer(TMsgDlgBtn button, std::string value);

  const std::vector<TDialogRequest>& Dialogs() const { return dialogs_; }
  int Count() const { return static_cast<int>(dialogs_.size()); }
  // EListError when no dialog was shown.
  const TDialogRequest& Last() const;
  void Clear() { dialogs_.clear(); }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }

 private:
  struct Scripted {
    TMsgDlgBtn Button;
    std::optional<std::string> Value;
  };
  TMsgDlgBtn Respond(TDialogRequest& request);
  std::deque<Scripted> answers_;
  std::vector<TDialogRequest> dialogs_;
  TDialogResponder previous_;
};
