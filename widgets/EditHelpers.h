#pragma once
// Small behaviours the forms' fields share: upper-case entry, digits-only
// entry, "*" as the password mask and Enter moving to the next field.
#include <QString>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace kvt {

// The balloon of a whole-number field given a decimal separator.
inline constexpr char kWholeNumberOnly[] = "Numai numar intreg, fara virgula sau punct!";

// Letters typed become upper case; at most maxLength characters (0: no limit).
void makeUpperCase(QLineEdit *edit, int maxLength = 0);
// Only input matching the pattern is accepted (e.g. "\\d{0,6}").
void acceptOnly(QLineEdit *edit, const QString &pattern);
// A whole number of at most `digits` digits (whole lei, counts, codes). A
// decimal separator typed or pasted stays visible and gets a balloon at the
// field (dropping it silently would turn 12.5 into 125); the form does not
// save until it is gone (see wholeNumbersComplete).
void acceptWholeNumber(QLineEdit *edit, int digits);
// False, with the balloon and the focus at the first one, while a
// whole-number field of the form still holds a decimal separator.
bool wholeNumbersComplete(QWidget *form);
// A number with at most `digits` whole digits and `decimals` decimals; both
// "," and "." are taken as the decimal separator (read it with decimalText).
void acceptDecimalNumber(QLineEdit *edit, int digits, int decimals);
// The field's number with "." as the decimal separator, as it is stored.
QString decimalText(const QLineEdit *edit);
// Every character shown as "*".
void maskWithAsterisks(QLineEdit *edit);
// Enter or Return in a line edit of the form moves the focus to the next field.
void enterMovesOn(QWidget *form);
// Enter or Return in this field gives the focus to target (install after enterMovesOn).
void enterFocuses(QLineEdit *edit, QWidget *target);
// Enter or Return in this field presses the button (install after enterMovesOn).
void enterClicks(QLineEdit *edit, QAbstractButton *button);

} // namespace kvt
