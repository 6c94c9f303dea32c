#pragma once
// The Romanian personal numeric code (CNP): 13 digits, the first giving sex and
// century, the next six the birth date (yymmdd), the last a check digit.
// These are the rules behind the code box PersonalCodeEdit; lists and exports that only
// hold a code as text call them directly.
#include <QDate>
#include <QString>

namespace kvt::cases {

inline constexpr int CnpLength = 13;
// The weights of digits 1 to 12 in the check-digit sum.
inline constexpr char CnpWeights[] = "279146358279";

inline const QString SexMasculin = QStringLiteral("masculin");
inline const QString SexFeminin = QStringLiteral("feminin");

// The date origin, 30.12.1899: what GetNascutLa gives when the text carries no date.
QDate CnpZeroDate();
// Days from the date origin (30.12.1899 is 0, 01.01.1900 is 2).
qint64 CnpDayNumber(const QDate &date);

// The check digit for the first 12 characters of the text, or -1 when they are
// not 12 digits: the weighted sum modulo 11, with 10 written as 1.
int CnpControlDigit(const QString &cnp);

// True when the text is a valid code; an empty text gives acceptGol.
bool GetCorect(const QString &cnp, bool acceptGol);
// The birth date read from digits 2 to 7: the zero date when the text has 6
// characters or fewer or the fields are not numbers; 01.01.1900 when they do
// not form a real date.
QDate GetNascutLa(const QString &cnp);
// True when the code decodes to a real birth date (a day number above 1000).
bool CnpHasBirthDate(const QString &cnp);
// "masculin" for an empty text or a first digit 1, 5, 7 or 9; "feminin" otherwise.
QString GetSex(const QString &cnp);

// Editing of a code box, key by key. The text changes only through these three
// operations; selStart/selLength describe the selection (selLength 0: none).
struct CnpEditState {
    QString text;
    int cursor = 0;
    int selStart = 0;
    int selLength = 0;
};
// Backspace: the selection, or the character before the caret (caret moves back).
CnpEditState CnpBackspace(CnpEditState s);
// Delete: the selection, or the character after the caret (caret stays).
CnpEditState CnpDelete(CnpEditState s);
// A digit: the selection goes first; a lone "0" is emptied; a full text
// (maxLength characters) takes nothing; otherwise the digit goes in at the caret.
CnpEditState CnpTypeDigit(CnpEditState s, QChar digit, int maxLength = CnpLength);

} // namespace kvt::cases
