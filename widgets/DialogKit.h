#pragma once
// What the case dialogs (ApplicationDialog, InquiryDialog, MemberDialog, DecisionDialog)
// build the same way: the dialog frame, the coloured heading "Titlu" and the
// small field factories.
#include <QColor>
#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kvt::cases {

// The blue of the headings and title strips of the case screens.
QColor bandColour();

enum class DialogFrame {
    Fixed,     // title bar with the close button only, no resizing
    Resizable, // title bar with the maximize and close buttons
};

// Names the dialog, sets its window title and frame and makes it modal.
void setUpDialog(QDialog *dialog, const QString &objectName, const QString &windowTitle, DialogFrame frame);

// The heading strip "Titlu": centred bold white text on the band colour; the
// text is set when the dialog opens ("Adaugare ...", "Modificare ...").
QLabel *titleBand(QWidget *parent);

// A caption to the left of its field, right-aligned.
QLabel *caption(const QString &text, QWidget *parent);

// A line edit of at most maxLength characters, optionally turning letters to upper case.
QLineEdit *textField(QWidget *parent, const char *name, int maxLength, bool upperCase = false);

// An editable list (suggestions, any text accepted) of at most maxLength characters.
QComboBox *listField(QWidget *parent, const char *name, int maxLength, bool upperCase = false);

// A date field shown as dd.MM.yyyy with a calendar.
QDateEdit *dateField(QWidget *parent, const char *name);

// A button of the dialog's bottom row ("&Memoreaza", "&Renunt"): named, Enter
// presses it when it has the focus, at least 110 pixels wide.
QPushButton *rowButton(QWidget *parent, const char *name, const QString &text);

// The bottom row: the buttons of left, a stretch, then the buttons of right
// ("&Memoreaza", "&Renunt").
QHBoxLayout *buttonRow(const QList<QPushButton *> &left, const QList<QPushButton *> &right);

// A part some choices hide keeps its place, so the dialog does not change size.
void keepPlace(QWidget *w);

} // namespace kvt::cases
