#pragma once
// The decision dialog of the case screen and the operations of its buttons
// "Adauga dispozitie", "Modifica dispozitie" (also Enter or double-click in the
// decisions grid) and "Sterge dispozitie".
namespace kvt::cases {

struct CaseForms;

// Creates DecisionDialog (owned by the case screen) into forms and gives the
// case screen's decision buttons their operations.
void createDecisionForms(CaseForms &forms);

} // namespace kvt::cases
