/*
 * Reads the family and the latest decision from the case screen's queries and turns stored amounts
 * into lei x 10000. It then folds the members through computeProposal into one AllowanceProposal.
 * proposalOnScreen is the entry point: it first reruns and reselects the inquiry. Only then does
 * it read the application's type, the family rows and the decision rows, so all three come from
 * the new selection.
 */
#include "cases/AllowanceAmount.h"

#include "cases/CaseScreen.h"
#include "cases/MemberCodes.h"
#include "settings/SettingKeys.h"
#include "store/engine/Query.h"

#include <cmath>

namespace kvt::cases {

namespace {

// A stored amount (whole lei in the table, but read exactly whatever it holds).
qint64 lei4(const QVariant &v) {
    if (v.isNull())
        return 0;
    // Integer cells scale exactly: 12 becomes 120000.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong() * 10000;
    // Other values go through double and round to the nearest ten-thousandth: 12.34567 becomes
    // 123457.
    return qint64(std::llround(v.toDouble() * 10000.0));
}

QVariant cell(const store::Query &q, int row, int column) {
    // A column that was not found (index below 0) gives a null value, which lei4 reads as 0 and
    // toString as an empty text.
    return column < 0 ? QVariant() : q.rows().value(row, column);
}

} // namespace

QString childLine(int k, const QString &nume, const QString &cnpdata) {
    // Only a 13-character text is printed as a code; any other length is printed as a birth date.
    if (cnpdata.size() == 13)
        return QString::number(k) + QStringLiteral(". ") + nume + QStringLiteral("   C.N.P.: ") + cnpdata;
    return QString::number(k) + QStringLiteral(". ") + nume + QStringLiteral("  data n.: ") + cnpdata;
}

bool isSingleParent(const QString &tip) { return tip.toUpper().contains(QLatin1StringView("MONOPARENTAL")); }

qint64 incomePerMember(qint64 familyIncome, int members) {
    if (members <= 0)
        return 0;
    const qint64 quotient = familyIncome / members;
    const qint64 rest = familyIncome % members; // same sign as the income
    // Rounds half away from zero. 100005 over 2 members gives quotient 50002 and rest 1; since 2
    // >= 2, the result is 50003. -100005 gives quotient -50002 and rest -1, so -50003.
    if (2 * (rest < 0 ? -rest : rest) >= members)
        return quotient + (familyIncome < 0 ? -1 : 1);
    return quotient;
}

AllowanceProposal computeProposal(const QList<FamilyMember> &family, bool singleParent,
                                  const settings::AmountTable &table, qint64 previousAmount) {
    AllowanceProposal p;
    // Every member adds to the family income, suspended ones too; only unsuspended children are
    // numbered, starting at 1.
    for (const FamilyMember &m : family) {
        p.familyIncome += m.income;
        if (m.rudacod == ChildCode && !m.suspendat) {
            ++p.children;
            p.childrenLines << childLine(p.children, m.nume, m.cnpdata);
            p.reductionSum += m.diminuare;
        }
    }
    p.members = int(family.size());
    p.incomePerMember = incomePerMember(p.familyIncome, p.members);
    p.singleParent = singleParent;
    // The letter is 'B' when the income per member lies above V1 (and at most V2), and 'A' at or
    // below V1.
    if (p.incomePerMember <= table.v2 && p.children > 0)
        p.key = settings::amountKey(p.incomePerMember > table.v1 ? u'B' : u'A', singleParent, p.children);
    p.baseAmount = settings::amountFor(table, singleParent, p.children, p.incomePerMember);
    p.reduction = p.baseAmount * p.reductionSum / 100; // whole part (both are never negative here)
    if (p.reduction < 0)
        p.reduction = 0;
    // Example: a base of 1000000 and a reduction sum of 15 give a reduction of 150000 and a
    // proposed amount of 850000.
    p.proposed = qMax<qint64>(0, p.baseAmount - p.reduction);
    p.previous = previousAmount;
    return p;
}

QList<FamilyMember> familyOnScreen(const CaseScreen &screen) {
    const store::Query &q = screen.Fx;
    QList<FamilyMember> family;
    if (!q.active())
        return family;
    const store::ResultSet &rows = q.rows();
    const int nume = rows.columnIndex(QStringLiteral("NUME"));
    const int cnp = rows.columnIndex(QStringLiteral("CNPDATA"));
    const int ruda = rows.columnIndex(QStringLiteral("RUDACOD"));
    const int susp = rows.columnIndex(QStringLiteral("SUSPENDAT"));
    const int venit = rows.columnIndex(QStringLiteral("CUANTUMV"));
    const int alte = rows.columnIndex(QStringLiteral("CUANTUMA"));
    const int dimi = rows.columnIndex(QStringLiteral("DIMINUARE"));
    // Only the visible rows are read, in their displayed order.
    for (int row : q.visibleRows()) {
        FamilyMember m;
        m.nume = cell(q, row, nume).toString();
        m.cnpdata = cell(q, row, cnp).toString();
        m.rudacod = cell(q, row, ruda).toString().trimmed();
        // A member counts as suspended only when the trimmed value is exactly "X".
        m.suspendat = cell(q, row, susp).toString().trimmed() == QLatin1StringView("X");
        m.income = lei4(cell(q, row, venit)) + lei4(cell(q, row, alte));
        m.diminuare = cell(q, row, dimi).toLongLong();
        family << m;
    }
    return family;
}

qint64 previousAmountOnScreen(const CaseScreen &screen) {
    const store::Query &q = screen.Dx;
    if (!q.active() || q.isEmpty())
        return 0;
    // The last visible row is taken as the latest decision.
    const int last = q.visibleRows().back();
    const store::ResultSet &rows = q.rows();
    return amountInForce(cell(q, last, rows.columnIndex(QStringLiteral("SUMA"))),
                         cell(q, last, rows.columnIndex(QStringLiteral("SUMA2"))));
}

AllowanceProposal proposalOnScreen(CaseScreen &screen) {
    {
        CaseScreen::Rerun rerun(screen); // the grids show the new selection
        if (screen.hasInquiry())
            screen.goToInquiryRow(screen.Ax.recordCount());
    }
    // Without an application the type is empty, so the family counts as not single-parent.
    const QString tip = screen.hasApplication() ? screen.Cx.text(QStringLiteral("TIP")) : QString();
    return computeProposal(familyOnScreen(screen), isSingleParent(tip), settings::AmountTable::fromSettings(),
                           previousAmountOnScreen(screen));
}

} // namespace kvt::cases
