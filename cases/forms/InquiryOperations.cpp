/*
 * Creates the inquiry dialog on the case screen and the member dialog under it. It binds the
 * screen's three inquiry buttons to addInquiry, modifyInquiry and deleteInquiry, which act on the
 * screen through the dialog.
 */
#include "cases/forms/InquiryOperations.h"

#include "cases/Inquiries.h"
#include "cases/forms/CaseForms.h"
#include "cases/forms/CaseScreenWindow.h"
#include "cases/forms/InquiryDialog.h"
#include "cases/forms/MemberDialog.h"

namespace kvt::cases {

void createInquiryForms(CaseForms &f) {
    CaseScreenWindow *screen = f.AnchetaF;
    f.AddAnche = new InquiryDialog(screen);
    // The member dialog is a child of the inquiry dialog and is handed to it, so the inquiry
    // editor opens it for each member.
    f.AddMembru = new MemberDialog(f.AddAnche);
    f.AddAnche->setMemberDialog(f.AddMembru);
    InquiryDialog *dialog = f.AddAnche;
    screen->setOperation("AddAncheB", [screen, dialog] { addInquiry(screen->screen(), *dialog); });
    screen->setOperation("ModiAncheB", [screen, dialog] { modifyInquiry(screen->screen(), *dialog); });
    screen->setOperation("DelAncheB", [screen] { deleteInquiry(screen->screen()); });
}

} // namespace kvt::cases
