/*
 * Hooks the process-wide dialog responder from construction to destruction, so nested recorders
 * must be destroyed in reverse order of creation for each to put back the responder it replaced.
 */
#include "platform/ui/DialogRecorder_testsupport.h"

TDialogRecorder::TDialogRecorder()
    : previous_(SetDialogResponder([this](TDialogRequest& request) { return Respond(request); })) {}

TDialogRecorder::~TDialogRecorder() { SetDialogResponder(std::move(previous_)); }

void TDialogRecorder::Answer(TMsgDlgBtn button) { answers_.push_back(Scripted{button, std::nullopt}); }

void TDialogRecorder::Answer(TMsgDlgBtn button, std::string value) {
  answers_.push_back(Scripted{button, std::move(value)});
}

const TDialogRequest& TDialogRecorder::Last() const {
  if (dialogs_.empty()) throw EListError("No dialog was shown");
  return dialogs_.back();
}

TMsgDlgBtn TDialogRecorder::Respond(TDialogRequest& request) {
  TMsgDlgBtn answer = DefaultDialogButton(request);
  if (!answers_.empty()) {
    answer = answers_.front().Button;
    if (answers_.front().Value) request.Value = *answers_.front().Value;
    answers_.pop_front();
  }
  // Set before the copy is stored, so the kept request shows the answer and any scripted text.
  request.Answer = answer;
  dialogs_.push_back(request);
  return answer;
}
