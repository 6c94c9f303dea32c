#include "cases/forms/DecisionOperations.h"

#include "cases/Decisions.h"
#include "cases/forms/CaseForms.h"
#include "cases/forms/CaseScreenWindow.h"
#include "cases/forms/DecisionDialog.h"

#include <QPushButton>

namespace kvt::cases {

void createDecisionForms(CaseForms &forms) {
    CaseScreenWindow *screen = forms.AnchetaF;
    auto *dialog = new DecisionDialog(screen);
    forms.AddDispozitie = dialog;
    screen->setOperation(screen->AddDispB, [screen, dialog] { addDecision(screen->screen(), *dialog); });
    screen->setOperation(screen->ModiDispB, [screen, dialog] { modifyDecision(screen->screen(), *dialog); });
    screen->setOperation(screen->DelDispB, [screen] { deleteDecision(screen->screen()); });
}

} // namespace kvt::cases
