/*
 * Asks for a subject line: SetSubject fills the edit, and only the button's click copies the
 * edit's text to Subject, which otherwise keeps its old value.
 */
#include "report/layout/VREmailSubjectF.h"

QX_PUBLISHED(TfrmEmailSubject) {
  p.Method<&TfrmEmailSubject::BitBtn1Click>("BitBtn1Click");
  p.Field("Label1", &TfrmEmailSubject::Label1);
  p.Field("edtSubject", &TfrmEmailSubject::edtSubject);
  p.Field("BitBtn1", &TfrmEmailSubject::BitBtn1);
}

TfrmEmailSubject::TfrmEmailSubject(TComponent* owner) : TForm(owner) {}

void TfrmEmailSubject::SetSubject(const std::string& text) { edtSubject->SetText(text); }

void TfrmEmailSubject::BitBtn1Click(TObject*) { Subject = edtSubject->GetText(); }
