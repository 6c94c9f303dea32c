#pragma once
// The case forms, created once when the program's forms are created and kept
// until it ends: the case screen and its dialogs. Creating them also sets the
// main window's hook that opens the case screen ("Cereri/Anchete", F1, and the
// start application identifier).
namespace kvt::cases {

class InquiryDialog;
class ApplicationDialog;
class DecisionDialog;
class MemberDialog;
class CaseScreenWindow;

struct CaseForms {
    CaseScreenWindow *AnchetaF = nullptr;
    ApplicationDialog *AddCerere = nullptr;
    InquiryDialog *AddAnche = nullptr;       // the inquiry dialog
    MemberDialog *AddMembru = nullptr;       // the member dialog
    DecisionDialog *AddDispozitie = nullptr; // the decision dialog
};

CaseForms &caseForms();
void createCaseForms();
void destroyCaseForms();

} // namespace kvt::cases
