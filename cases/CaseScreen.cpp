/*
 * Builds the statements of the case screen's four sets and keeps the sets linked. open gives each
 * set its statement and opens it. applicationChanged and inquiryChanged then filter the child sets
 * by the selected row's identifier, so any move in Cx or Ax has to be followed by one of them, as
 * the goTo methods do. The rerun methods reopen a set after an operation inside a Rerun bracket,
 * whose depth counter makes nested brackets fire the hooks only once.
 */
#include "cases/CaseScreen.h"

#include "platform/Folders.h"
#include "store/engine/CaseLayouts.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"
#include "store/engine/QueryHelpers.h"
#include "store/sql/StatementText.h"

#include <exception>

namespace kvt::cases {

using store::quoted;

namespace {

QString tableIn(const QString &dataFolder, store::CaseTable table) {
    return dataFolder + u'/' + QLatin1StringView(store::caseLayout(table).openName);
}

QString idText(qlonglong id) { return QString::number(id); }

} // namespace

// Index 3 is the ORDER BY line that sortBy replaces. CERENRX is CERENR cast to a number, so 9
// sorts before 10.
QStringList applicationsStatement(const QString &dataFolder) {
    return {QStringLiteral("SELECT IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP, STRADA, STRNR, BLOC, SCARA,"),
            QStringLiteral("ETAJ, APT, OFPOST, CODPOST, LOCALIT, STARE, L416, TSG, TEL, CAST(CERENR AS FLOAT) AS "
                           "CERENRX, CALDURA, STCIV, SITSCOL, NRCAMERE, ASIG"),
            QStringLiteral("FROM ") + quoted(tableIn(dataFolder, store::CaseTable::Cereri)), DefaultApplicationsOrder};
}

QStringList inquiriesStatement(const QString &dataFolder) {
    return {QStringLiteral("SELECT * FROM ") + quoted(tableIn(dataFolder, store::CaseTable::Anchete)),
            QStringLiteral("ORDER BY IDCERERE,LADATA")};
}

QStringList membersStatement(const QString &dataFolder) {
    return {QStringLiteral("SELECT * FROM ") + quoted(tableIn(dataFolder, store::CaseTable::Oameni)),
            QStringLiteral("ORDER BY IDANCHET, RUDACOD")};
}

QStringList decisionsStatement(const QString &dataFolder) {
    return {QStringLiteral("SELECT * FROM ") + quoted(tableIn(dataFolder, store::CaseTable::Decizii)),
            QStringLiteral("ORDER BY IDCERERE, DATADEC")};
}

QString applicationsOrderLine(const QString &field) {
    if (field.compare(QLatin1StringView("CERENR"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ORDER BY CERENRX");
    return QStringLiteral("ORDER BY ") + field;
}

// The name is tested for emptiness trimmed, but it goes into the term as typed. Terms are appended
// with no separator, and joinFilterTerms adds the joins.
QString searchFilter(const QString &name, const QString &cnp, bool activeOnly) {
    QString expression;
    if (!name.trimmed().isEmpty())
        expression = QStringLiteral("(NUME=") + store::filterQuoted(name + u'*') + u')';
    if (!cnp.isEmpty())
        expression += QStringLiteral("(CNP=") + store::filterQuoted(cnp + u'*') + u')';
    if (activeOnly)
        expression += QStringLiteral("(STARE='ACTIVA')");
    return store::joinFilterTerms(expression);
}

qlonglong amountInForce(const QVariant &suma, const QVariant &suma2) {
    const auto whole = [](const QVariant &v) { return v.isNull() ? 0 : qlonglong(v.toDouble()); };
    const qlonglong second = whole(suma2);
    return second > 0 ? second : whole(suma);
}

CaseScreen::CaseScreen(store::Database *engine)
    : Cx(engine), Ax(engine), Fx(engine), Dx(engine), scratch(engine), m_engine(engine) {}

QString CaseScreen::dataFolder() const { return platform::Folders::dataFolder(); }

void CaseScreen::setStatement(store::Query &q, const QStringList &lines) {
    store::resetQuery(q);
    q.setSql(lines);
}

void CaseScreen::open(const QString &startApplicationId) {
    // One bracket covers the whole opening, so the end hook runs once, after all sets are open and
    // filtered.
    Rerun rerun(*this);
    const QString folder = dataFolder();
    setStatement(Cx, applicationsStatement(folder));
    setStatement(Ax, inquiriesStatement(folder));
    setStatement(Fx, membersStatement(folder));
    setStatement(Dx, decisionsStatement(folder));
    // An engine that was never asked to read the case tables ahead (the
    // program asks once its main window shows) reads the members, the largest,
    // on a second thread while this one reads the other three; so the members
    // are opened last.
    store::Database &engine = m_engine ? *m_engine : store::Database::shared();
    if (!engine.preloadStarted())
        store::preloadCaseTables(folder, engine);
    Dx.open();
    Ax.open();
    Cx.open();
    Fx.open();
    // Runs after all four sets are open, so Ax, Dx and then Fx are filtered to the application Cx
    // opened on.
    applicationChanged();
    // A start identifier that is not a whole number, or that no row has, leaves Cx on its opening
    // row.
    if (!startApplicationId.trimmed().isEmpty()) {
        bool ok = false;
        const qlonglong id = startApplicationId.trimmed().toLongLong(&ok);
        if (ok)
            goToApplication(id);
    }
}

void CaseScreen::close() {
    Rerun rerun(*this);
    Cx.close();
    Ax.close();
    Fx.close();
    Dx.close();
}

// With no rows these give -1, and the child sets are then filtered by IDCERERE=-1 or IDANCHET=-1.
qlonglong CaseScreen::applicationId() const { return hasApplication() ? Cx.integer(QStringLiteral("IDCERERE")) : -1; }
qlonglong CaseScreen::inquiryId() const { return hasInquiry() ? Ax.integer(QStringLiteral("IDANCHET")) : -1; }
qlonglong CaseScreen::decisionId() const { return hasDecision() ? Dx.integer(QStringLiteral("IDDEC")) : -1; }

// Ax and Dx move to their last row, which is the latest by their ORDER BY. Fx is re-filtered
// afterwards because Ax's row has just changed.
void CaseScreen::applicationChanged() {
    const QString filter = QStringLiteral("IDCERERE=") + idText(applicationId());
    for (store::Query *q : {&Ax, &Dx}) {
        q->setFilter(filter);
        q->setFiltered(true);
        q->last();
    }
    inquiryChanged();
}

void CaseScreen::inquiryChanged() {
    Fx.setFilter(QStringLiteral("IDANCHET=") + idText(inquiryId()));
    Fx.setFiltered(true);
}

void CaseScreen::goToApplicationRow(int recNo) {
    Cx.setRecNo(recNo);
    applicationChanged();
}

// A failed locate skips the selection logic, so the child sets keep their filters.
bool CaseScreen::goToApplication(qlonglong idCerere) {
    if (!Cx.active() || !Cx.locate(QStringLiteral("IDCERERE"), QVariant(idCerere)))
        return false;
    applicationChanged();
    return true;
}

void CaseScreen::goToInquiryRow(int recNo) {
    Ax.setRecNo(recNo);
    inquiryChanged();
}

bool CaseScreen::goToInquiry(qlonglong idAnchet) {
    if (!Ax.active() || !Ax.locate(QStringLiteral("IDANCHET"), QVariant(idAnchet)))
        return false;
    inquiryChanged();
    return true;
}

void CaseScreen::goToDecisionRow(int recNo) { Dx.setRecNo(recNo); }

bool CaseScreen::goToDecision(qlonglong idDec) {
    return Dx.active() && Dx.locate(QStringLiteral("IDDEC"), QVariant(idDec));
}

// Only the outermost bracket calls onRerunBegin. The count of exceptions in flight is kept for the
// destructor.
CaseScreen::Rerun::Rerun(CaseScreen &screen) : m_screen(screen), m_uncaught(std::uncaught_exceptions()) {
    if (m_screen.m_rerunDepth++ == 0 && m_screen.onRerunBegin)
        m_screen.onRerunBegin();
}

// Only the bracket that brings the depth back to zero calls onRerunEnd. During unwinding the
// hook's exception is swallowed, since throwing from a destructor then would end the program.
CaseScreen::Rerun::~Rerun() noexcept(false) {
    if (--m_screen.m_rerunDepth != 0 || !m_screen.onRerunEnd)
        return;
    if (std::uncaught_exceptions() == m_uncaught) {
        m_screen.onRerunEnd();
        return;
    }
    try {
        m_screen.onRerunEnd();
    } catch (...) {
        // the error already under way is the one the user sees
    }
}

// A negative identifier, or one no longer in Cx, keeps the row that opening left and still
// re-filters the children.
void CaseScreen::rerunApplications(qlonglong selectIdCerere) {
    Rerun rerun(*this);
    Cx.open();
    if (selectIdCerere < 0 || !goToApplication(selectIdCerere))
        applicationChanged();
}

void CaseScreen::rerunApplicationsAtLast() {
    Rerun rerun(*this);
    Cx.open();
    Cx.last();
    applicationChanged();
}

void CaseScreen::rerunInquiries() {
    Rerun rerun(*this);
    Ax.open();
    Ax.last();
    inquiryChanged();
}

void CaseScreen::rerunMembers() {
    Rerun rerun(*this);
    Fx.open();
}

void CaseScreen::rerunDecisions() {
    Rerun rerun(*this);
    Dx.open();
    Dx.last();
}

int CaseScreen::totalDosare() const { return Cx.active() ? Cx.recordCount() : 0; }

CaseScreen::InquirySummary CaseScreen::inquirySummary() const {
    if (!hasInquiry())
        return {};
    return {store::dateText(Ax.date(QStringLiteral("EXPIRA"))), QString::number(Ax.integer(QStringLiteral("TMEMBRI"))),
            QString::number(Ax.integer(QStringLiteral("TCOPII")))};
}

// The check comes before the bracket, so a closed Cx fires neither hook.
void CaseScreen::search(const QString &name, const QString &cnp, bool activeOnly) {
    if (!Cx.active())
        return;
    Rerun rerun(*this);
    const QString expression = searchFilter(name, cnp, activeOnly);
    if (!expression.isEmpty()) {
        Cx.setFilter(expression);
        Cx.setFiltered(true);
    } else {
        Cx.setFiltered(false);
        Cx.setFilter(QString());
    }
    // The filter can drop the selected row, so the children follow whatever row Cx is on now.
    applicationChanged();
}

void CaseScreen::sortBy(const QString &field) {
    if (!Cx.active() || Cx.isEmpty())
        return;
    Rerun rerun(*this);
    // Read before closing, since applicationId gives -1 on a closed set.
    const qlonglong selected = applicationId();
    Cx.close();
    // sql() returns the lines themselves, so the new order lasts for later reruns. The padding
    // keeps index 3 valid.
    QStringList &lines = Cx.sql();
    while (lines.size() < 4)
        lines.append(QString());
    lines[3] = applicationsOrderLine(field);
    rerunApplications(selected);
}

} // namespace kvt::cases
