// A module that the tests load with dlopen, as a host loads a plug-in: it names no class
// of the platform, creates them by name from form text and asks the user through the
// dialog functions, so it answers only through the process's one registry and responder.
#include "platform/classes/FormText.h"
#include "platform/ui/Dialogs.h"

extern "C" {

// A form read from `formText` (its class created by name), and the result of a
// confirmation dialog asking `question`; the caller frees the form.
TComponent* QxModuleReadForm(const char* formClass, const char* formText, const char* question, int* answer) {
  TCustomForm* form = CreateForm(FindClass(formClass), nullptr);
  ReadComponentText(form, formText);
  *answer = MessageDlg(question, mtConfirmation, mbYesNoCancel);
  return form;
}
}
