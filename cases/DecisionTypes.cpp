/*
 * Holds the fixed lists of decision types and month names, and maps a type's position to the state
 * it sets and to what the decision dialog shows. The position from decisionTypePosition is the key
 * the other functions take, and a position outside 0 to 7 falls to each switch's default.
 * storedChildren and childrenFromStored pack the children list into the two stored text columns
 * and read it back.
 */
#include "cases/DecisionTypes.h"

namespace kvt::cases {

namespace {

constexpr int kChildrenPart = 200; // COPII and COPII2 are CHAR(200)

} // namespace

const QStringList &decisionTypes() {
    static const QStringList items{QStringLiteral("stabilirea alocatiei"),  QStringLiteral("suspendarea alocatiei"),
                                   QStringLiteral("modificarea alocatiei"), QStringLiteral("respingerea alocatiei"),
                                   QStringLiteral("incetarea alocatiei"),   QStringLiteral("reluarea alocatiei"),
                                   QStringLiteral("mentinerea alocatiei"),  QStringLiteral("reevaluarea alocatiei")};
    return items;
}

// An exact, case-sensitive match, so a type with extra blanks gives -1.
int decisionTypePosition(const QString &tipdec) { return int(decisionTypes().indexOf(tipdec)); }

const QStringList &monthNames() {
    static const QStringList items{
        QStringLiteral("ianuarie"),  QStringLiteral("februarie"), QStringLiteral("martie"),
        QStringLiteral("aprilie"),   QStringLiteral("mai"),       QStringLiteral("iunie"),
        QStringLiteral("iulie"),     QStringLiteral("august"),    QStringLiteral("septembrie"),
        QStringLiteral("octombrie"), QStringLiteral("noiembrie"), QStringLiteral("decembrie")};
    return items;
}

QString stateAfterSaving(int position) {
    switch (position) {
    case DecSuspendare:
        return StateSuspended;
    case DecRespingere:
        return StateRejected;
    case DecIncetare:
        return StateEnded;
    default:
        return StateActive;
    }
}

QString stateOfLatestDecision(const QString &tipdec, bool anyDecision) {
    const int position = decisionTypePosition(tipdec);
    if (!anyDecision || position < 0)
        return StateWaiting;
    return stateAfterSaving(position);
}

DecisionArrangement decisionArrangement(int position) {
    DecisionArrangement a;
    switch (position) {
    case DecStabilire:
        a.firstAmount = true;
        a.firstCaption = QStringLiteral("se stabileste suma");
        a.children = true;
        break;
    case DecSuspendare:
        a.reasonCaption = QStringLiteral("Motivul suspendarii");
        break;
    case DecModificare:
        a.firstAmount = a.secondAmount = true;
        a.firstCaption = QStringLiteral("se modifica suma de");
        a.reasonCaption = QStringLiteral("Motivul modificarii");
        a.children = true;
        break;
    case DecRespingere:
        a.reasonCaption = QStringLiteral("Motivul respingerii");
        break;
    case DecIncetare:
        a.reasonCaption = QStringLiteral("Motivul incetarii");
        break;
    case DecReluare:
        a.firstAmount = true;
        a.firstCaption = QStringLiteral("cu suma de");
        a.reasonCaption = QStringLiteral("Motivul reluarii");
        a.children = true;
        break;
    case DecMentinere:
        a.firstAmount = true;
        a.firstCaption = QStringLiteral("se mentine suma");
        a.children = true;
        break;
    case DecReevaluare:
        a.firstAmount = a.secondAmount = true;
        a.firstCaption = QStringLiteral("se reevalueaza suma de");
        a.reasonCaption = QStringLiteral("Motivul reevaluarii");
        a.children = true;
        break;
    default: // a stored type outside the list: everything stays in sight
        a.firstAmount = a.secondAmount = true;
        a.firstCaption = QStringLiteral("Suma de");
        a.reasonCaption = QStringLiteral("Motivul");
        a.children = true;
        break;
    }
    return a;
}

void arrangeAmounts(int position, qint64 proposed, qint64 previous, qint64 &first, qint64 &second) {
    const DecisionArrangement a = decisionArrangement(position);
    // A negative position changes nothing, while a position above 7 takes the default with both
    // lines. Example: modification with proposed 300 and previous 250 gives first 250, second 300.
    if (position < 0 || !a.firstAmount)
        return;
    if (a.secondAmount) {
        first = previous;
        second = proposed;
    } else {
        first = proposed;
    }
}

StoredChildren storedChildren(const QStringList &lines) {
    StoredChildren s;
    QString text;
    for (const QString &line : lines)
        text += line + u';';
    // Counted from the lines before the cut, so NRCOPII includes every line even when its text did
    // not fit.
    s.nrcopii = int(lines.size());
    // Example: lines "Ana" and "Ion" give "Ana;Ion;", all of it in COPII, with COPII2 empty.
    text.truncate(2 * kChildrenPart);
    s.copii = text.left(kChildrenPart);
    s.copii2 = text.mid(kChildrenPart);
    qsizetype blanks = 0;
    // Counts the blanks at the end of the first part, from its last character backwards.
    while (blanks < s.copii.size() && s.copii[s.copii.size() - 1 - blanks] == u' ')
        ++blanks;
    // Example: COPII ending in 2 blanks, with 50 characters in COPII2, gives a COPII of 198
    // characters and a COPII2 of 52 that starts with the blanks.
    if (blanks > 0 && !s.copii2.isEmpty() && s.copii2.size() + blanks <= kChildrenPart) {
        s.copii2.prepend(s.copii.right(blanks));
        s.copii.chop(blanks);
    }
    return s;
}

QStringList childrenFromStored(const QString &copii, const QString &copii2) {
    QStringList pieces = (copii + copii2).split(u';');
    // split leaves an empty piece after a final ";". For an empty text the single empty piece
    // goes, leaving an empty list.
    pieces.removeLast(); // after the last ";" (all of it when there is none)
    return pieces;
}

} // namespace kvt::cases
