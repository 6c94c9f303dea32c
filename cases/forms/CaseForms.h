#pragma once
// The case forms, created once when the program's forms are created and kept
// until it ends: the case screen and its dialogs. Creating them also sets the
// main window's hook that opens the case screen ("Cereri/Anchete", F1, and the
// start application identifier).
namespace kvt::cases {

class TAddAncheF;
class TAddCerere;
class TAddDispozitie;
class TAddMembruF;
class TAnchetaF;

struct CaseForms {
    TAnchetaF *AnchetaF = nullptr;
    TAddCerere *AddCerere = nullptr;
    TAddAncheF *AddAnche = nullptr;   // the inquiry dialog
    TAddMembruF *AddMembru = nullptr; // the member dialog
    TAddDispozitie *AddDispozitie = nullptr; // the decision dialog
};

CaseForms &caseForms();
void createCaseForms();
void destroyCaseForms();

} // namespace kvt::cases
