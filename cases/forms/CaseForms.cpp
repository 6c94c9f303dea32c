/*
 * Creates and destroys the one shared set of case windows. createCaseForms builds the case screen
 * first and parents the application dialog to it, then has the inquiry, decision and document
 * modules add their dialogs, connects the export, and installs the main window's hook.
 * destroyCaseForms clears the hooks before deleting the screen, so no hook can reach a deleted
 * window, and then resets every pointer to null.
 */
#include "cases/forms/CaseForms.h"

#include "cases/Inquiries.h"
#include "cases/forms/ApplicationDialog.h"
#include "cases/forms/CaseScreenWindow.h"
#include "cases/forms/DecisionOperations.h"
#include "cases/forms/InquiryOperations.h"
#include "documents/forms/CaseDocumentForms.h"
#include "reports/forms/CaseScreenExport.h"
#include "widgets/MainWindowHooks.h"

namespace kvt::cases {

CaseForms &caseForms() {
    // A function-local static, created on first call and shared by every caller.
    static CaseForms forms;
    return forms;
}

void createCaseForms() {
    CaseForms &f = caseForms();
    f.AnchetaF = new CaseScreenWindow();
    // Parenting the dialog to the case screen lets the delete in destroyCaseForms remove both.
    f.AddCerere = new ApplicationDialog(f.AnchetaF);
    f.AnchetaF->setApplicationDialog(f.AddCerere);
    createInquiryForms(f);
    createDecisionForms(f);
    documents::createDocumentForms(f);
    reports::connectCaseScreenExport(f.AnchetaF);
    // The hook looks up caseForms() each time it runs, so it does nothing while AnchetaF is null.
    mainWindowHooks().openCaseScreen = [] {
        if (CaseScreenWindow *screen = caseForms().AnchetaF)
            screen->execute();
    };
}

void destroyCaseForms() {
    CaseForms &f = caseForms();
    mainWindowHooks().openCaseScreen = nullptr;
    inquiryPrintHook() = nullptr;
    delete f.AnchetaF; // the dialogs go with it
    // Assigning a default CaseForms nulls every pointer, so nothing keeps the addresses of deleted
    // windows.
    f = CaseForms();
}

} // namespace kvt::cases
