/*
 * Turns list positions chosen in the member dialog into stored codes and back, and derives from
 * those codes which panels show, a child's reduction percentage and the expiry a personal code
 * implies. Codes are positions counted from 1, so the text lists must keep their order for stored
 * codes to keep their meaning.
 */
#include "cases/MemberCodes.h"

#include "cases/Cnp.h"

namespace kvt::cases {

const QStringList &relationshipTexts() {
    static const QStringList items{QStringLiteral("titularul"), QStringLiteral("sot / sotie"),
                                   QStringLiteral("concubin"),
                                   QStringLiteral("copil (inclusiv adoptie, plasament, tutela, curatela)"),
                                   QStringLiteral("alta persoana majora")};
    return items;
}

const QStringList &occupationTexts() {
    static const QStringList items{QStringLiteral("salariat"),
                                   QStringLiteral("persoana autorizata sa desfasoare activitati independente"),
                                   QStringLiteral("somer (care primeste indemnizatie de somaj)"),
                                   QStringLiteral("lucrator ocazional"),
                                   QStringLiteral("lucrator agricol"),
                                   QStringLiteral("pensionar"),
                                   QStringLiteral("fara loc de munca"),
                                   QStringLiteral("casnic"),
                                   QStringLiteral("elev, student"),
                                   QStringLiteral("copil de varsta scolara care nu urmeaza o forma de invatamant"),
                                   QStringLiteral("copil de varsta prescolara")};
    return items;
}

// Index 0 gives "1" and 10 gives "11"; any negative index gives an empty code.
QString codeAt(int index) { return index < 0 ? QString() : QString::number(index + 1); }

int indexOfCode(const QString &code, int count) {
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // The code is trimmed first, so " 3" gives 2; "0", "12" with 11 items, or a non-number give
    // -1.
    return ok && n >= 1 && n <= count ? n - 1 : -1;
}

bool schoolPanelVisible(const QString &rudacod) { return rudacod.trimmed() == ChildCode; }

bool voucherPanelVisible(const QString &ocupcod) {
    const int index = indexOfCode(ocupcod, int(occupationTexts().size()));
    // An occupation code that is not in the list gives -1 and so hides the panel.
    return index >= 8; // 9, 10, 11
}

int reductionPercent(bool schoolVisible, bool suspended, qlonglong absences) {
    if (!schoolVisible)
        return 0;
    if (suspended)
        return 100;
    // Example: 9 absences give 0, 15 give 20, 20 give 50 and 21 give 100.
    if (absences < 10)
        return 0;
    if (absences < 20)
        return 20;
    if (absences == 20)
        return 50;
    return 100;
}

MemberExpiry expiryForCnp(const QString &cnp, const QDate &today) {
    if (!cnp.isEmpty() && GetCorect(cnp, false)) {
        const QDate born = GetNascutLa(cnp);
        // 216 months is 18 years, so anyone born on or after today's date 18 years back gets their
        // 18th birthday; a code that fails GetCorect gets today plus 3 months.
        if (born >= today.addMonths(-216))
            return {born.addMonths(216), EighteenYearsReason};
    }
    return {today.addMonths(3), QString()};
}

} // namespace kvt::cases
