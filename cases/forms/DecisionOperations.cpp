#include "cases/forms/DecisionOperations.h"

#include "cases/Decisions.h"
#include "cases/forms/AddDecizieU.h"
#include "cases/forms/AnchetaU.h"
#include "cases/forms/CaseForms.h"

#include <QPushButton>

namespace kvt::cases {

void createDecisionForms(CaseForms &forms) {
    TAnchetaF *screen = forms.AnchetaF;
    auto *dialog = new TAddDispozitie(screen);
    forms.AddDispozitie = dialog;
    screen->setOperation(screen->AddDispB, [screen, dialog] { addDecision(screen->screen(), *dialog); });
    screen->setOperation(screen->ModiDispB, [screen, dialog] { modifyDecision(screen->screen(), *dialog); });
    screen->setOperation(screen->DelDispB, [screen] { deleteDecision(screen->screen()); });
}

} // namespace kvt::cases
