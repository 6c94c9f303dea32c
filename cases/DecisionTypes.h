#pragma once
// The eight decision types, what the decision dialog shows for each, the
// application state a saved decision sets, the month names and the children
// list as it is stored (COPII / COPII2) and read back. Shared by the decision
// operations and by the printing of decisions.
#include <QString>
#include <QStringList>

namespace kvt::cases {

// "stabilirea alocatiei" ... "reevaluarea alocatiei", positions 0 to 7.
const QStringList &decisionTypes();
enum DecisionType {
    DecStabilire = 0,
    DecSuspendare = 1,
    DecModificare = 2,
    DecRespingere = 3,
    DecIncetare = 4,
    DecReluare = 5,
    DecMentinere = 6,
    DecReevaluare = 7,
};
// The position of a type text in the list (the type number of its template),
// -1 for a text that is not in it.
int decisionTypePosition(const QString &tipdec);

// "ianuarie" ... "decembrie".
const QStringList &monthNames();

// The states of an application.
inline const QString StateWaiting = QStringLiteral("IN ASTEPTARE");
inline const QString StateActive = QStringLiteral("ACTIVA");
inline const QString StateSuspended = QStringLiteral("SUSPENDATA");
inline const QString StateRejected = QStringLiteral("RESPINSA");
inline const QString StateEnded = QStringLiteral("INCETATA");

// The state a saved decision of the type at this position sets: "SUSPENDATA"
// (1), "RESPINSA" (3), "INCETATA" (4), "ACTIVA" for every other position.
QString stateAfterSaving(int position);
// The state after a deletion: "IN ASTEPTARE" when no decision remains (empty
// type) or the latest remaining one has a type outside the list; otherwise
// the state its type sets.
QString stateOfLatestDecision(const QString &tipdec, bool anyDecision);

// What the dialog shows for a type.
struct DecisionArrangement {
    bool firstAmount = false;  // the first amount line
    QString firstCaption;      // "se stabileste suma", ...
    bool secondAmount = false; // "in suma de"
    QString reasonCaption;     // "Motivul suspendarii", ...; empty: the reason is hidden
    bool children = false;     // "pentru urmatorii copii"
};
DecisionArrangement decisionArrangement(int position);

// The amounts the fields get when the dialog is arranged for a type: a single
// amount line takes the proposed amount; the two-line types take the previous
// amount in the first field and the proposed one in the second; types without
// an amount leave both fields as they are.
void arrangeAmounts(int position, qint64 proposed, qint64 previous, qint64 &first, qint64 &second);

// The children list as stored: every line followed by ";", the text cut at
// 400 characters, characters 1 to 200 in COPII and the rest in COPII2. Blanks
// at the end of the first part go to the start of the second when it has room,
// since a dBase text loses its trailing blanks.
struct StoredChildren {
    QString copii, copii2;
    int nrcopii = 0;
};
StoredChildren storedChildren(const QStringList &lines);
// COPII followed by COPII2 cut at every ";" (the text after the last ";" is dropped).
QStringList childrenFromStored(const QString &copii, const QString &copii2);

} // namespace kvt::cases
