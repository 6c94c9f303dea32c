#pragma once
// Small behaviours the forms' fields share: upper-case entry, digits-only
// entry, "*" as the password mask and Enter moving to the next field.
#include <QString>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace kvt {

// Letters typed become upper case; at most maxLength characters (0: no limit).
void makeUpperCase(QLineEdit *edit, int maxLength = 0);
// Only input matching the pattern is accepted (e.g. "\\d{0,6}").
void acceptOnly(QLineEdit *edit, const QString &pattern);
// Every character shown as "*".
void maskWithAsterisks(QLineEdit *edit);
// Enter or Return in a line edit of the form moves the focus to the next field.
void enterMovesOn(QWidget *form);
// Enter or Return in this field gives the focus to target (install after enterMovesOn).
void enterFocuses(QLineEdit *edit, QWidget *target);
// Enter or Return in this field presses the button (install after enterMovesOn).
void enterClicks(QLineEdit *edit, QAbstractButton *button);

} // namespace kvt
