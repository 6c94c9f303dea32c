/*
 * Adds, changes and deletes decisions of the selected application and keeps the application's
 * state in line with them. Each operation checks the screen, fills the dialog, lets
 * checkDecisionForSave tidy and check the record, and runs its statement on scratch. It then sets
 * STARE and reruns the sets under Rerun brackets, so the form repaints once. The statement
 * builders emit one clause or value per line, in the table's column order.
 */
#include "cases/Decisions.h"

#include "cases/AllowanceAmount.h"
#include "cases/CasePaths.h"
#include "cases/CaseScreen.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "store/engine/CaseTables.h"
#include "store/engine/QueryHelpers.h"
#include "store/sql/StatementText.h"

namespace kvt::cases {

using store::quoted;
using store::quotedDate;

namespace {

constexpr int kReasonWidth = 160; // MOTIV is CHAR(160)
const QString kAddTitle = QStringLiteral("Adaugare Dispozitie");

QString decisionsTable() { return caseTablePath(store::CaseTable::Decizii); }
QString applicationsTable() { return caseTablePath(store::CaseTable::Cereri); }

// Every statement runs through scratch, never through the four displayed sets.
void runStatement(CaseScreen &screen, const QStringList &lines) {
    store::resetQuery(screen.scratch);
    screen.scratch.setSql(lines);
    screen.scratch.execSql();
}

// Does the application's latest inquiry (the last row of the inquiries set)
// have members? The members set holds the rows of every inquiry; its filter
// shows those of the selected one only.
bool latestInquiryHasMembers(const CaseScreen &screen) {
    // Reads the last visible row, so Ax must have rows, which is why addDecision checks hasInquiry
    // first. The count is asked for the latest inquiry's identifier rather than relying on Fx's
    // filter, which follows the selected inquiry.
    const store::Query &ax = screen.Ax;
    const store::ResultSet &inquiries = ax.rows();
    const QVariant latest = inquiries.value(ax.visibleRows().back(), inquiries.columnIndex(QStringLiteral("IDANCHET")));
    return screen.Fx.countMatching(QStringLiteral("IDANCHET=") + QString::number(latest.toLongLong())) > 0;
}

// A counter text that is not a whole number stops the add with an Error before anything is
// written.
qlonglong takeDecisionIdentifier() {
    const QString text = store::takeNextIdentifier(QStringLiteral("IDDEC"));
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("Contorul IDDEC are o valoare gresita: %1").arg(text));
    return id;
}

// After an add: the application's state from the decision's type, the sets
// run again, the application and then the decision selected.
void saveState(CaseScreen &screen, qlonglong idCerere, qlonglong idDec, const QString &tipdec) {
    // The state is written before the reruns, so the reopened Cx shows it.
    runStatement(screen, applicationStateStatement(applicationsTable(), idCerere,
                                                   stateAfterSaving(decisionTypePosition(tipdec))));
    CaseScreen::Rerun rerun(screen);
    screen.rerunDecisions();
    // rerunApplications re-filters Dx and moves it to its last row, so the decision can only be
    // selected after it.
    screen.rerunApplications(idCerere);
    screen.goToDecision(idDec);
}

// After a change or a delete: the application's state follows its latest
// decision, whichever decision was touched (correcting an older decision must
// not bring back a state a later decision ended).
void stateFromLatestDecision(CaseScreen &screen, qlonglong idCerere) {
    CaseScreen::Rerun rerun(screen);
    // Ordered by DATADEC and moved to the last row, Dx now stands on the latest decision.
    screen.rerunDecisions(); // on the latest decision
    const bool any = screen.hasDecision();
    const QString state = stateOfLatestDecision(any ? screen.Dx.text(QStringLiteral("TIPDEC")) : QString(), any);
    runStatement(screen, applicationStateStatement(applicationsTable(), idCerere, state));
    screen.rerunApplications(idCerere);
}

} // namespace

// Tidied lines are joined with single spaces and the result is cut at 160 characters.
QString storedReason(const QStringList &lines) { return store::tidyLines(lines).join(u' ').left(kReasonWidth); }

DecisionRecord currentDecision(const CaseScreen &screen) {
    const store::Query &q = screen.Dx;
    const auto t = [&q](const char *field) { return q.text(QLatin1StringView(field)); };
    DecisionRecord r;
    r.tipdec = t("TIPDEC");
    r.datadec = q.date(QStringLiteral("DATADEC"));
    r.nrdec = t("NRDEC");
    r.suma = q.integer(QStringLiteral("SUMA"));
    r.suma2 = q.integer(QStringLiteral("SUMA2"));
    r.luna0 = t("LUNA0");
    r.anul0 = t("ANUL0");
    const QString motiv = t("MOTIV");
    // MOTIV is one stored line, so it comes back as a single line, or as none when it is empty.
    if (!motiv.isEmpty())
        r.motivLines << motiv;
    r.copiiLines = childrenFromStored(t("COPII"), t("COPII2"));
    r.cerenr = t("CERENR");
    r.ceredata = q.date(QStringLiteral("CEREDATA"));
    r.primar = t("PRIMAR");
    return r;
}

// The values follow the column list line by line, so a new column needs its name and its value at
// the same place.
QStringList insertDecisionStatement(const QString &path, qlonglong idDec, qlonglong idCerere, const DecisionRecord &r) {
    const StoredChildren children = storedChildren(r.copiiLines);
    return {QStringLiteral("INSERT INTO ") + quoted(path),
            QStringLiteral("(IDDEC,IDCERERE,TIPDEC,DATADEC,NRDEC,SUMA,LUNA0,ANUL0,MOTIV,SUMA2,COPII,COPII2,NRCOPII,"
                           "CERENR,CEREDATA,PRIMAR)"),
            QStringLiteral("VALUES("),
            QString::number(idDec) + u',' + QString::number(idCerere) + u',',
            quoted(r.tipdec) + u',',
            quotedDate(r.datadec) + u',',
            quoted(r.nrdec) + u',',
            QString::number(r.suma) + u',',
            quoted(r.luna0) + u',',
            quoted(r.anul0) + u',',
            quoted(storedReason(r.motivLines)) + u',',
            QString::number(r.suma2) + u',',
            quoted(children.copii) + u',',
            quoted(children.copii2) + u',',
            QString::number(children.nrcopii) + u',',
            quoted(r.cerenr) + u',',
            quotedDate(r.ceredata) + u',',
            quoted(r.primar) + QStringLiteral(" )")};
}

// IDCERERE is not in the SET list, so a change keeps the decision on its application.
QStringList updateDecisionStatement(const QString &path, qlonglong idDec, const DecisionRecord &r) {
    const StoredChildren children = storedChildren(r.copiiLines);
    return {QStringLiteral("UPDATE ") + quoted(path),
            QStringLiteral("SET TIPDEC=") + quoted(r.tipdec) + u',',
            QStringLiteral("DATADEC=") + quotedDate(r.datadec) + u',',
            QStringLiteral("NRDEC=") + quoted(r.nrdec) + u',',
            QStringLiteral("SUMA=") + QString::number(r.suma) + u',',
            QStringLiteral("LUNA0=") + quoted(r.luna0) + u',',
            QStringLiteral("ANUL0=") + quoted(r.anul0) + u',',
            QStringLiteral("MOTIV=") + quoted(storedReason(r.motivLines)) + u',',
            QStringLiteral("SUMA2=") + QString::number(r.suma2) + u',',
            QStringLiteral("COPII=") + quoted(children.copii) + u',',
            QStringLiteral("COPII2=") + quoted(children.copii2) + u',',
            QStringLiteral("NRCOPII=") + QString::number(children.nrcopii) + u',',
            QStringLiteral("CERENR  =") + quoted(r.cerenr) + u',',
            QStringLiteral("CEREDATA=") + quotedDate(r.ceredata) + u',',
            QStringLiteral("PRIMAR=") + quoted(r.primar),
            QStringLiteral("WHERE IDDEC=") + QString::number(idDec)};
}

QStringList deleteDecisionStatement(const QString &path, qlonglong idDec) {
    return {QStringLiteral("DELETE FROM ") + quoted(path), QStringLiteral("WHERE IDDEC=") + QString::number(idDec)};
}

QStringList applicationStateStatement(const QString &path, qlonglong idCerere, const QString &state) {
    return {QStringLiteral("UPDATE ") + quoted(path), QStringLiteral("SET STARE=") + quoted(state),
            QStringLiteral("WHERE IDCERERE=") + QString::number(idCerere)};
}

DecisionStart decisionStart() {
    // counterPeek gives the proposed number. The counter moves on only when checkDecisionForSave
    // accepts a whole number.
    return {settings::counterPeek(QStringLiteral("NRDEC")), QDate::currentDate(),
            settings::readSetting(QStringLiteral("SETARI"), QStringLiteral("PRIMAR"))};
}

// The dialog's check for a record. It can refuse with a balloon on the control concerned, and it
// also changes the record, which is what gets saved.
bool checkDecisionForSave(DecisionRecord &r) {
    bool yearOk = false;
    const int year = r.anul0.trimmed().toInt(&yearOk);
    // The year must read as a whole number from 2000 to 2200, so "1999" or "20x4" are refused.
    if (!yearOk || year < 2000 || year > 2200) {
        ui().balloon(QStringLiteral("Nu ati pus anul corect!"), YearControl);
        return false;
    }
    const int position = decisionTypePosition(r.tipdec);
    if (position == DecStabilire && r.suma < 1) {
        ui().balloon(QStringLiteral("Cuantum incorect!"), FirstAmountControl);
        return false;
    }
    if (position == DecModificare && r.suma2 < 1) {
        ui().balloon(QStringLiteral("Cuantum incorect!"), SecondAmountControl);
        return false;
    }
    // A type that shows one amount line stores no second amount: one left over
    // from the stored decision or from another type would otherwise be the
    // amount in force instead of the amount shown.
    if (position == DecStabilire || position == DecReluare || position == DecMentinere)
        r.suma2 = 0;
    r.copiiLines = store::tidyLines(r.copiiLines);
    r.motivLines = store::tidyLines(r.motivLines);
    // The next proposed number follows this one. A number that is not a whole
    // number (an empty one) leaves the counter as it is.
    bool whole = false;
    const qlonglong number = r.nrdec.trimmed().toLongLong(&whole);
    // Example: number "45" sets the counter to "46".
    if (whole)
        settings::counterSet(QStringLiteral("NRDEC"), QString::number(number + 1));
    return true;
}

// Returns the new decision's identifier, or -1 when a check fails or the dialog is cancelled.
qlonglong addDecision(CaseScreen &screen, DecisionView &dialog) {
    if (!screen.hasInquiry()) {
        ui().message(kAddTitle, QStringLiteral("Adaugati mai intai o ancheta!"), KindEroare, ButtonOK);
        return -1;
    }
    // Fx holds the selected inquiry's members. The second test looks at the latest inquiry, which
    // may differ from the selected one.
    if (screen.Fx.isEmpty() || !latestInquiryHasMembers(screen)) {
        ui().message(kAddTitle, QStringLiteral("Adaugati mai intai membrii in ancheta!"), KindEroare, ButtonOK);
        return -1;
    }
    const qlonglong idCerere = screen.applicationId();
    dialog.prepare(decisionStart());
    const AllowanceProposal proposal = proposalOnScreen(screen);
    dialog.loadNew(screen.Cx.text(QStringLiteral("CERENR")), screen.Cx.date(QStringLiteral("CEREDATA")),
                   proposal.childrenLines);
    dialog.setWorkingAmounts(proposal.proposed, proposal.previous);
    DecisionRecord r;
    if (!dialog.execute(QStringLiteral("Adaugare dispozitie"), checkDecisionForSave, r))
        return -1;
    // The identifier is taken only after the dialog is accepted, so a cancel uses none.
    const qlonglong idDec = takeDecisionIdentifier();
    {
        CaseScreen::Rerun rerun(screen);
        // Its own bracket ends before the insert, so the form is shown once here and again after
        // saveState.
        screen.goToInquiryRow(screen.Ax.recordCount()); // the latest inquiry again
    }
    runStatement(screen, insertDecisionStatement(decisionsTable(), idDec, idCerere, r));
    saveState(screen, idCerere, idDec, r.tipdec);
    return idDec;
}

bool modifyDecision(CaseScreen &screen, DecisionView &dialog) {
    if (!screen.hasDecision()) {
        ui().balloon(QStringLiteral("Nu aveti ce modifica!"), DecisionsGrid);
        return false;
    }
    const qlonglong idCerere = screen.applicationId();
    const qlonglong idDec = screen.decisionId();
    DecisionRecord r = currentDecision(screen);
    const int position = decisionTypePosition(r.tipdec);
    // For an establishment the stored second amount is replaced by the first, so the dialog starts
    // both fields on it.
    if (position == DecStabilire)
        r.suma2 = r.suma;
    // Example: a modification with SUMA 250 and SUMA2 300 gives previous 250 and proposed 300. A
    // single-amount type gives SUMA for both.
    const qint64 previous = r.suma;
    const bool singleAmount = position == DecStabilire || position == DecReluare || position == DecMentinere;
    const qint64 proposed = singleAmount ? r.suma : r.suma2;
    dialog.prepare(decisionStart());
    dialog.load(r);
    dialog.setWorkingAmounts(proposed, previous);
    if (!dialog.execute(QStringLiteral("Modificare dispozitie"), checkDecisionForSave, r))
        return false;
    runStatement(screen, updateDecisionStatement(decisionsTable(), idDec, r));
    CaseScreen::Rerun rerun(screen);
    // The state follows the latest decision, not the one changed. Dx then ends on its last row, so
    // the changed decision is selected again.
    stateFromLatestDecision(screen, idCerere);
    screen.goToDecision(idDec);
    return true;
}

bool deleteDecision(CaseScreen &screen) {
    if (!screen.hasDecision()) {
        ui().balloon(QStringLiteral("Nu aveti ce sterge!"), DecisionsGrid);
        return false;
    }
    const qlonglong idCerere = screen.applicationId();
    const qlonglong idDec = screen.decisionId();
    const QString question = QStringLiteral("Stergem dispozitia nr.") + screen.Dx.text(QStringLiteral("NRDEC")) + u'?';
    // Any answer but Yes leaves the decision in place.
    if (ui().message(QStringLiteral("Stergere dispozitie"), question, KindConfirmare, ButtonDA | ButtonNU) != ResultDA)
        return false;
    runStatement(screen, deleteDecisionStatement(decisionsTable(), idDec));
    // With no decision left, the state goes back to IN ASTEPTARE.
    stateFromLatestDecision(screen, idCerere);
    return true;
}

} // namespace kvt::cases
