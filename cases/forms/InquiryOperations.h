#pragma once
// The inquiry dialog and the member dialog of the case screen, and the
// operations of its buttons "Adauga ancheta", "Modifica ancheta" and
// "Sterge ancheta".
namespace kvt::cases {

struct CaseForms;

// Creates InquiryDialog and MemberDialog (owned by the case screen) into forms and
// gives the case screen's inquiry buttons their operations.
void createInquiryForms(CaseForms &forms);

} // namespace kvt::cases
