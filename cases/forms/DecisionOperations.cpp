/*
 * Creates one DecisionDialog parented to the case screen window, stores it in forms and gives the
 * screen's add, modify and delete decision controls their operations on its CaseScreen.
 */
#include "cases/forms/DecisionOperations.h"

#include "cases/Decisions.h"
#include "cases/forms/CaseForms.h"
#include "cases/forms/CaseScreenWindow.h"
#include "cases/forms/DecisionDialog.h"

namespace kvt::cases {

void createDecisionForms(CaseForms &forms) {
    CaseScreenWindow *screen = forms.AnchetaF;
    auto *dialog = new DecisionDialog(screen);
    forms.AddDispozitie = dialog;
    screen->setOperation("AddDispB", [screen, dialog] { addDecision(screen->screen(), *dialog); });
    screen->setOperation("ModiDispB", [screen, dialog] { modifyDecision(screen->screen(), *dialog); });
    screen->setOperation("DelDispB", [screen] { deleteDecision(screen->screen()); });
}

} // namespace kvt::cases
