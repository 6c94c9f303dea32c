#pragma once
// The codes of a family member and the rules of the member dialog that follow
// from them: relationship (RUDACOD) and occupation (OCUPCOD), each the position
// of its text in its list counted from 1; which panels of the dialog show; the
// reduction percentage of a child; the expiry a personal code gives.
#include <QDate>
#include <QString>
#include <QStringList>

namespace kvt::cases {

// "titularul", "sot / sotie", "concubin", "copil (inclusiv adoptie, plasament,
// tutela, curatela)", "alta persoana majora" (codes "1" to "5").
const QStringList &relationshipTexts();
// "salariat", ..., "copil de varsta prescolara" (codes "1" to "11").
const QStringList &occupationTexts();

inline const QString ChildCode = QStringLiteral("4");      // RUDACOD of a child
inline const QString PupilCode = QStringLiteral("9");      // "elev, student"
inline const QString PreschoolCode = QStringLiteral("11"); // "copil de varsta prescolara"
inline constexpr int RudaclarWidth = 16;                   // RUDACLAR and OCUPCLAR keep their texts cut to these widths
inline constexpr int OcupclarWidth = 20;

// The code of the item at a position of its list ("1" for 0); empty for -1.
QString codeAt(int index);
// The position of a code in a list of count items (code minus 1); -1 when the
// code is not one of them.
int indexOfCode(const QString &code, int count);

// "Situatia scolara" shows for a child only.
bool schoolPanelVisible(const QString &rudacod);
// "Beneficiar de T.S.G.", "Scoala/Gradinita", "Clasa/Grupa" show for the
// occupations 9, 10 and 11.
bool voucherPanelVisible(const QString &ocupcod);

// DIMINUARE: 0 when the school panel is hidden; 100 when suspended; otherwise
// by the absences: under 10 gives 0, 10 to 19 gives 20, exactly 20 gives 50,
// more than 20 gives 100.
int reductionPercent(bool schoolVisible, bool suspended, qlonglong absences);

// What a change of the personal code does to the member's expiry: a valid code
// of someone under 18 gives the 18th birthday and "implinirea varstei de 18
// ani"; anything else gives today plus 3 months and no reason.
struct MemberExpiry {
    QDate date;
    QString reason;
};
inline const QString EighteenYearsReason = QStringLiteral("implinirea varstei de 18 ani");
MemberExpiry expiryForCnp(const QString &cnp, const QDate &today);

} // namespace kvt::cases
