// "&Memoreaza" of the member dialog: the checks in their order.
#include "cases/MemberChecks.h"

#include "cases/CasePaths.h"
#include "cases/Cnp.h"
#include "cases/MemberCodes.h"
#include "platform/Interaction.h"
#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"

namespace kvt::cases {
namespace {

// Shows the balloon at the named control and gives false, so each failing check ends in one
// return.
bool refuse(const QString &text, const QString &control) {
    ui().balloon(text, control);
    return false;
}

// Another active case that holds this personal code: the question, and
// whether the user still wants the member saved.
bool personCheck(store::Query &scratch, const QString &cnp, qlonglong idCerere) {
    // The scratch query is shared with the dialog's other statements, so it is reset before this
    // one and closed once the question's texts are read.
    store::resetQuery(scratch);
    scratch.setSql(personCheckStatement(caseTablePath(store::CaseTable::Oameni),
                                        caseTablePath(store::CaseTable::Cereri), cnp, idCerere));
    scratch.open();
    // Only the first row is looked at, and it counts only when its CNPDATA equals the code
    // exactly; an empty result lets the member through.
    const bool found = !scratch.isEmpty() && scratch.text(QStringLiteral("CNPDATA")) == cnp;
    const QString text = found ? QStringLiteral("\rCNP-ul ") + cnp + QStringLiteral(" mai exista la ") +
                                     scratch.text(QStringLiteral("NUME")) + u',' + u'\r' + QStringLiteral("Dosar nr.") +
                                     scratch.text(QStringLiteral("CERENR")) + QStringLiteral(" la ") +
                                     scratch.text(QStringLiteral("NUMEOM")) + u'!'
                               : QString();
    scratch.close();
    if (!found)
        return true;
    // Only DA saves the member; any other answer refuses.
    return ui().message(QStringLiteral("Verificare Persoana"), text, KindAtentie, ButtonDA | ButtonNU) == ResultDA;
}

} // namespace

// Local checks come first and the person check, which queries the stored tables and may ask, last.
// Tidying happens as checks pass, so a refusal leaves the trimmed values in r.
bool checkMemberForSave(store::Query &scratch, MemberRecord &r, qlonglong idCerere) {
    r.nume = r.nume.trimmed();
    if (r.nume.isEmpty())
        return refuse(QStringLiteral("Nu ati scris Numele!"), MemberNameControl);
    if (!GetCorect(r.cnpdata, false))
        return refuse(QStringLiteral("CNP incorect!"), MemberCnpControl);
    const bool vouchersShown = voucherPanelVisible(r.ocupcod);
    // The panel shows for codes 9, 10 and 11, but a voucher is accepted only with 11; a ticked
    // voucher with code 9 is refused.
    if (vouchersShown && r.tsg && r.ocupcod.trimmed() != PreschoolCode)
        return refuse(QStringLiteral("T.S.G. se acorda doar prescolarilor!"), MemberVoucherControl);
    // The amounts and the absences are whole numbers already; the card is tidied.
    r.cielib = store::collapseSpaces(r.cielib);
    r.ciseria = store::collapseSpaces(r.ciseria);
    r.cinr = store::collapseSpaces(r.cinr);
    // The card must expire strictly after its issue; equal dates are refused.
    if (!(r.cidataexp > r.cidata))
        return refuse(QStringLiteral("Data expirarii incorecta!"), MemberCardExpiryControl);
    // 20 absences pass (reduction 50), 21 are refused; a suspended child skips this because the
    // absences are hidden.
    if (absencesVisible(r) && r.absente > 20)
        return refuse(QStringLiteral("Peste 20 absente, copilul este Suspendat!"), MemberSuspendedControl);
    if (vouchersShown) {
        r.gradinita = r.gradinita.trimmed();
        r.clasa = r.clasa.trimmed();
    } else {
        // A hidden panel's values are cleared so the statements never write them.
        r.tsg = false;
        r.gradinita.clear();
        r.clasa.clear();
    }
    return personCheck(scratch, r.cnpdata, idCerere);
}

} // namespace kvt::cases
