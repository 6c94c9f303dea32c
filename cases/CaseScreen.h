#pragma once
// The case screen's data: four linked result sets over the case tables.
//
//   Cx  applications  (the search filter, or none)
//   Ax  inquiries     IDCERERE=<selected application>, latest selected
//   Fx  members       IDANCHET=<selected inquiry>
//   Dx  decisions     IDCERERE=<selected application>, latest selected
//
// Moving in Cx re-filters Ax and Dx, moving in Ax re-filters Fx. The sets are
// read-only; the operations of the screen run their statements through
// `scratch`, then re-run the sets they changed and move back to their row.
// No widget here: the form shows these sets and calls the operations below.
#include "store/engine/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvt::cases {

// The statements of the four sets, one line per row, over the tables of dataFolder.
QStringList applicationsStatement(const QString &dataFolder);
QStringList inquiriesStatement(const QString &dataFolder);
QStringList membersStatement(const QString &dataFolder);
QStringList decisionsStatement(const QString &dataFolder);

// The fourth line of the applications statement when sorting by a column:
// "ORDER BY CERENRX" for CERENR (the number read as a number), otherwise
// "ORDER BY " + the field.
QString applicationsOrderLine(const QString &field);
inline const QString DefaultApplicationsOrder = QStringLiteral("ORDER BY CEREDATA, CERENRX");

// The search filter of the applications: "(NUME='<name>*')" when the trimmed
// name is not empty, "(CNP='<digits>*')" when the code is not empty,
// "(STARE='ACTIVA')" for active only, adjacent terms joined by " AND ".
QString searchFilter(const QString &name, const QString &cnp, bool activeOnly);

// The amount in force of a decision (column CUANTUMC): SUMA2 when above 0,
// otherwise SUMA (a blank amount counts as 0).
qlonglong amountInForce(const QVariant &suma, const QVariant &suma2);

class CaseScreen {
public:
    explicit CaseScreen(store::Database *engine = nullptr);

    store::Query Cx;      // applications
    store::Query Ax;      // inquiries of the selected application
    store::Query Fx;      // members of the selected inquiry
    store::Query Dx;      // decisions of the selected application
    store::Query scratch; // statements of the operations

    // Opening the screen: every set reset and given its statement, then opened
    // in the order Dx, Fx, Ax, Cx; with a start application identifier Cx
    // moves to that application.
    void open(const QString &startApplicationId = QString());
    // When the screen closes.
    void close();

    // Selection logic, run whenever the current row of Cx / Ax changes.
    void applicationChanged();
    void inquiryChanged();

    // The identifiers of the current rows, -1 when the set has no rows.
    qlonglong applicationId() const;
    qlonglong inquiryId() const;
    qlonglong decisionId() const;
    bool hasApplication() const { return Cx.active() && !Cx.isEmpty(); }
    bool hasInquiry() const { return Ax.active() && !Ax.isEmpty(); }
    bool hasDecision() const { return Dx.active() && !Dx.isEmpty(); }

    // Moves Cx to a row (by record number or by IDCERERE) and runs the
    // selection logic. False when no row has that identifier (Cx stays).
    void goToApplicationRow(int recNo);
    bool goToApplication(qlonglong idCerere);
    void goToInquiryRow(int recNo);
    bool goToInquiry(qlonglong idAnchet);
    void goToDecisionRow(int recNo);
    bool goToDecision(qlonglong idDec);

    // Re-running the sets after an operation. The filters stay in force.
    // Cx: moves to the application (its last row when the identifier is -1 or
    // no longer there) and re-runs the selection logic.
    void rerunApplications(qlonglong selectIdCerere);
    void rerunApplicationsAtLast();
    void rerunInquiries();
    void rerunMembers();
    void rerunDecisions();

    // Re-running sets is bracketed by these hooks (nested brackets count as
    // one): the form suspends the grids' repainting at the start and shows the
    // sets again at the end.
    std::function<void()> onRerunBegin;
    std::function<void()> onRerunEnd;
    class Rerun {
    public:
        explicit Rerun(CaseScreen &screen);
        // Lets an error of the end hook through, unless another error is
        // already on its way (then the first one is the one reported).
        ~Rerun() noexcept(false);
        Rerun(const Rerun &) = delete;
        Rerun &operator=(const Rerun &) = delete;

    private:
        CaseScreen &m_screen;
        int m_uncaught;
    };

    // "Total dosare:": the rows of Cx after its filter.
    int totalDosare() const;

    // The three values under the inquiries grid for the selected inquiry:
    // "Expira la", "Total membri in familie", "- din care copii pana in 18 ani"
    // (empty texts when there is no inquiry).
    struct InquirySummary {
        QString expira, membri, copii;
    };
    InquirySummary inquirySummary() const;

    // Search: sets or removes the filter of Cx. Does nothing while Cx is closed.
    void search(const QString &name, const QString &cnp, bool activeOnly);
    // Sort by column title: replaces the fourth statement line, re-runs Cx and
    // moves back to the application that was selected. Ascending always; the
    // search filter stays. Nothing happens while Cx is closed or empty.
    void sortBy(const QString &field);

    QString dataFolder() const;

private:
    store::Database *m_engine; // nullptr: the process's engine
    int m_rerunDepth = 0;
    void setStatement(store::Query &q, const QStringList &lines);
};

} // namespace kvt::cases
