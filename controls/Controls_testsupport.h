#pragma once
// Test helpers of the control library: a shown form that notes the lookup requests it
// receives, and a log of events as text lines.
#include <string>
#include <vector>

#include "controls/ControlsReg.h"
#include "controls/F2Button.h"
#include "platform/ui/Forms.h"

class TLookupForm : public TForm {
 public:
  struct Request {
    TWinControl* Control;
    bool Focused;  // the control held the focus when the request came
  };
  explicit TLookupForm(TComponent* owner) : TForm(owner) {}
  std::vector<Request> Requests;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg != WM_F2LOOKUP) return TForm::WndProc(message);
    auto* control = reinterpret_cast<TWinControl*>(message.LParam);
    Requests.push_back({control, control != nullptr && control->Focused()});
  }
};

// The form lives as long as the fixture; tests put their controls on it.
class FormFixture {
 protected:
  FormFixture() : form(new TLookupForm(nullptr)) {
    RegisterControlClasses();
    form->SetBounds(0, 0, 600, 400);
    form->Show();
  }
  ~FormFixture() { delete form; }
  template <class T>
  T* Add() {
    T* control = new T(form);
    control->SetParent(form);
    return control;
  }
  TLookupForm* form;
};

class TEventLog : public TObject {
 public:
  std::vector<std::string> Lines;
  void Add(std::string line) { Lines.push_back(std::move(line)); }
};
