/*
 * Connects the case screen's printing buttons to the document printers. createDocumentForms
 * creates one ReferatDialog parented to the inquiry screen (forms.AnchetaF), keeps it in a guarded
 * pointer, and registers named operations on that screen. Every printer that takes a filler shares
 * a single function-static TRTFReplace. The inquiry print hook lets the inquiries code print
 * through the same ListButClick after saving. referatForm returns null until createDocumentForms
 * has run, and again once the dialog is destroyed.
 */
#include "documents/forms/CaseDocumentForms.h"

#include "cases/Inquiries.h"
#include "cases/forms/CaseForms.h"
#include "cases/forms/CaseScreenWindow.h"
#include "documents/CalculationSheet.h"
#include "documents/CaseDocuments.h"
#include "documents/forms/ReferatDialog.h"

#include <QPointer>

namespace kvt::documents {

namespace {
// The case screen's filler, reused for every document it prints.
TRTFReplace &caseScreenFiller() {
    // Created on the first call and then shared by every button and the inquiry hook.
    static TRTFReplace filler;
    return filler;
}
QPointer<ReferatDialog> &referat() {
    // QPointer resets itself to null when the dialog is deleted, so referatForm never hands out a
    // dangling pointer.
    static QPointer<ReferatDialog> form;
    return form;
}
} // namespace

ReferatDialog *referatForm() { return referat(); }

void createDocumentForms(cases::CaseForms &forms) {
    cases::CaseScreenWindow *screen = forms.AnchetaF;
    auto *form = new ReferatDialog(screen);
    referat() = form;
    // Only the two request printers and the calculation sheet refresh the screen after printing.
    // The inquiry, decision, modification and certificate printers leave it as it is.
    screen->setOperation("ListCereAnexa1", [screen] {
        ListCerere(screen->screen(), caseScreenFiller(), ApplicationModel::Full);
        screen->refreshAll();
    });
    screen->setOperation("ListCereAnexa2", [screen] {
        ListCerere(screen->screen(), caseScreenFiller(), ApplicationModel::Short);
        screen->refreshAll();
    });
    screen->setOperation("ListAncheB", [screen] { ListButClick(screen->screen(), caseScreenFiller()); });
    screen->setOperation("ListDispB", [screen] { DListClick(screen->screen(), caseScreenFiller()); });
    screen->setOperation("DispModifB", [screen] { DSMListClick(screen->screen(), caseScreenFiller()); });
    screen->setOperation("FisaCalculB", [screen] {
        printCalculationSheet(screen->screen());
        screen->refreshAll();
    });
    screen->setOperation("AdeverintaB", [screen] { printCertificate(screen->screen(), caseScreenFiller()); });
    // Returns without showing the dialog when the case is not ready. Otherwise it computes the
    // starting values, refreshes the screen, hands the dialog the selected applicant, fills its
    // fields and shows it modally.
    screen->setOperation("ReferatB", [screen, form] {
        cases::CaseScreen &s = screen->screen();
        if (!caseReadyForReferat(s))
            return;
        ReferatValues start;
        referatStart(s, start);
        screen->refreshAll();
        form->applicant = selectedApplicant(s);
        form->prepare(start);
        form->exec();
    });
    cases::inquiryPrintHook() = [](cases::CaseScreen &s) { ListButClick(s, caseScreenFiller()); };
}

} // namespace kvt::documents
