#include "cases/forms/InquiryOperations.h"

#include "cases/Inquiries.h"
#include "cases/forms/AddAncheU.h"
#include "cases/forms/AddMembruU.h"
#include "cases/forms/AnchetaU.h"
#include "cases/forms/CaseForms.h"

#include <QPushButton>

namespace kvt::cases {

void createInquiryForms(CaseForms &f) {
    TAnchetaF *screen = f.AnchetaF;
    f.AddAnche = new TAddAncheF(screen);
    f.AddMembru = new TAddMembruF(f.AddAnche);
    f.AddAnche->setMemberDialog(f.AddMembru);
    TAddAncheF *dialog = f.AddAnche;
    screen->setOperation(screen->AddAncheB, [screen, dialog] { addInquiry(screen->screen(), *dialog); });
    screen->setOperation(screen->ModiAncheB, [screen, dialog] { modifyInquiry(screen->screen(), *dialog); });
    screen->setOperation(screen->DelAncheB, [screen] { deleteInquiry(screen->screen()); });
}

} // namespace kvt::cases
