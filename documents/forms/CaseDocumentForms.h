#pragma once
// The printing buttons of the case screen: "Listeaza cerere" (both models),
// "Listeaza ancheta" (also after a new inquiry is saved), "Listeaza
// dispozitie", "Disp.Modif.acordare", "Referat" and "Adeverinta".
namespace kvt::cases {
struct CaseForms;
}

namespace kvt::documents {

class ReferatDialog;

// Creates the referat form (owned by the case screen), gives the buttons their
// operations and sets the inquiry print hook.
void createDocumentForms(cases::CaseForms &forms);
// The referat form, once created.
ReferatDialog *referatForm();

} // namespace kvt::documents
