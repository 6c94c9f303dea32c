/*
 * Checks and decodes personal numeric codes and edits a code box key by key. The checks work on
 * plain text: the first digit picks the century, digits 2 to 7 give the birth date, and
 * CnpControlDigit gives the last digit. The edit functions take a state by value, clamp it and
 * return the changed copy, so the caller stores the result.
 */
#include "cases/Cnp.h"

#include <algorithm>

namespace kvt::cases {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The two-digit number at position pos, or -1 when the characters are not digits.
int twoDigits(const QString &s, int pos) {
    // Example: in "1850312..." position 1 gives 85 and position 3 gives 3.
    if (pos + 2 > s.size() || !isDigit(s[pos]) || !isDigit(s[pos + 1]))
        return -1;
    return s[pos].digitValue() * 10 + s[pos + 1].digitValue();
}

// Keeps the caret and the selection inside the text.
CnpEditState clamped(CnpEditState s) {
    const int n = int(s.text.size());
    s.cursor = std::clamp(s.cursor, 0, n);
    // Example: selStart 5 with selLength -3 becomes selStart 2, selLength 3.
    if (s.selLength < 0) { // a selection made leftwards
        s.selStart += s.selLength;
        s.selLength = -s.selLength;
    }
    s.selStart = std::clamp(s.selStart, 0, n);
    s.selLength = std::clamp(s.selLength, 0, n - s.selStart);
    return s;
}

// Removes the selection; the caret goes to where it started.
CnpEditState withoutSelection(CnpEditState s) {
    s.text.remove(s.selStart, s.selLength);
    s.cursor = s.selStart;
    s.selLength = 0;
    return s;
}

} // namespace

QDate CnpZeroDate() { return QDate(1899, 12, 30); }

qint64 CnpDayNumber(const QDate &date) { return CnpZeroDate().daysTo(date); }

int CnpControlDigit(const QString &cnp) {
    if (cnp.size() < 12)
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        if (!isDigit(cnp[i]))
            return -1;
        sum += cnp[i].digitValue() * (CnpWeights[i] - '0');
    }
    const int rest = sum % 11;
    // A remainder of 10 cannot be one digit, so it is written as 1. Characters past the twelfth
    // are not read.
    return rest == 10 ? 1 : rest;
}

bool GetCorect(const QString &cnp, bool acceptGol) {
    if (cnp.isEmpty())
        return acceptGol;
    if (cnp.size() != CnpLength || !std::all_of(cnp.begin(), cnp.end(), isDigit))
        return false;
    const int first = cnp[0].digitValue();
    int century;
    switch (first) {
    case 1:
    case 2:
    case 7:
    case 8:
    case 9:
        century = 1900;
        break;
    case 5:
    case 6:
        century = 2000;
        break;
    default:
        return false; // 0, 3 and 4
    }
    // All 13 characters are digits here, so no field is -1. A first digit 1 with year digits 85
    // gives 1985.
    if (!QDate::isValid(century + twoDigits(cnp, 1), twoDigits(cnp, 3), twoDigits(cnp, 5)))
        return false;
    return cnp[12].digitValue() == CnpControlDigit(cnp);
}

QDate GetNascutLa(const QString &cnp) {
    if (cnp.size() <= 6)
        return CnpZeroDate();
    const int year = twoDigits(cnp, 1), month = twoDigits(cnp, 3), day = twoDigits(cnp, 5);
    if (year < 0 || month < 0 || day < 0)
        return CnpZeroDate();
    // Every first digit except 5 and 6 reads as the 1900s, including the digits GetCorect rejects.
    const int century = (cnp[0] == QLatin1Char('5') || cnp[0] == QLatin1Char('6')) ? 2000 : 1900;
    const QDate date(century + year, month, day);
    return date.isValid() ? date : QDate(1900, 1, 1);
}

// Both fallback dates fall under the limit: the zero date is day 0 and 01.01.1900 is day 2.
bool CnpHasBirthDate(const QString &cnp) { return CnpDayNumber(GetNascutLa(cnp)) > 1000; }

QString GetSex(const QString &cnp) {
    if (cnp.isEmpty())
        return SexMasculin;
    const QChar c = cnp[0];
    // Any other first character, non-digits included, gives feminin.
    const bool male = c == QLatin1Char('1') || c == QLatin1Char('5') || c == QLatin1Char('7') || c == QLatin1Char('9');
    return male ? SexMasculin : SexFeminin;
}

CnpEditState CnpBackspace(CnpEditState s) {
    s = clamped(s);
    if (s.selLength > 0)
        return withoutSelection(s);
    if (s.cursor > 0) {
        s.text.remove(s.cursor - 1, 1);
        --s.cursor;
    }
    return s;
}

CnpEditState CnpDelete(CnpEditState s) {
    s = clamped(s);
    if (s.selLength > 0)
        return withoutSelection(s);
    if (s.cursor < s.text.size())
        s.text.remove(s.cursor, 1);
    return s;
}

CnpEditState CnpTypeDigit(CnpEditState s, QChar digit, int maxLength) {
    s = clamped(s);
    if (!isDigit(digit))
        return s;
    if (s.selLength > 0)
        s = withoutSelection(s);
    // Example: text "0" with the caret at 1 and digit 5 gives "5" with the caret at 1.
    if (s.text == QLatin1String("0")) {
        s.text.clear();
        s.cursor = 0;
    }
    if (s.text.size() >= maxLength)
        return s;
    s.text.insert(s.cursor, digit);
    ++s.cursor;
    return s;
}

} // namespace kvt::cases
