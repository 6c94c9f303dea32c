/*
 * Helpers the case dialogs call while building themselves, so their frames, headings, fields and
 * button rows look and act alike. Each factory creates its widget under the given parent, which
 * then owns it through Qt's object tree. It sets the object name used to find the widget and
 * returns it for the dialog to place in its layouts. Upper-case fields go through makeUpperCase
 * from EditHelpers, which also applies the length limit.
 */
#include "widgets/DialogKit.h"

#include "widgets/EditHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kvt::cases {

QColor bandColour() { return QColor(0x36, 0x5F, 0x9C); }

void setUpDialog(QDialog *dialog, const QString &objectName, const QString &windowTitle, DialogFrame frame) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(windowTitle);
    // Fixed adds the fixed-size hint and leaves out the maximize button. Both branches set
    // CustomizeWindowHint, so only the listed title-bar buttons appear.
    if (frame == DialogFrame::Fixed)
        dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    else
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint);
    dialog->setModal(true);
}

QLabel *titleBand(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Titlu"));
    label->setAlignment(Qt::AlignCenter);
    // Without auto-fill the label does not paint its Window palette colour, and the band colour
    // would not show behind the text.
    label->setAutoFillBackground(true);
    label->setMinimumHeight(34);
    QFont f = label->font();
    f.setBold(true);
    // The font is scaled relative to the current one; for example, 9 points becomes 12.15.
    f.setPointSizeF(f.pointSizeF() * 1.35);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, bandColour());
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    return label;
}

QLabel *caption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *textField(QWidget *parent, const char *name, int maxLength, bool upperCase) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (upperCase)
        makeUpperCase(edit, maxLength);
    else
        edit->setMaxLength(maxLength);
    return edit;
}

QComboBox *listField(QWidget *parent, const char *name, int maxLength, bool upperCase) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Typed text stays as the current text but is never added to the list's items.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    if (upperCase)
        makeUpperCase(combo->lineEdit(), maxLength);
    else
        combo->lineEdit()->setMaxLength(maxLength);
    return combo;
}

QDateEdit *dateField(QWidget *parent, const char *name) {
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

void keepPlace(QWidget *w) {
    QSizePolicy p = w->sizePolicy();
    // While hidden, the widget keeps its space in the layout, so showing or hiding it does not
    // move the other fields.
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

QPushButton *rowButton(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Auto-default makes the button the dialog's default while it has the focus.
    b->setAutoDefault(true);
    b->setMinimumWidth(110);
    return b;
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &left, const QList<QPushButton *> &right) {
    auto *row = new QHBoxLayout();
    for (QPushButton *b : left)
        row->addWidget(b);
    // The stretch pushes the right group to the right edge. With an empty left list, every button
    // sits at the right.
    row->addStretch();
    for (QPushButton *b : right)
        row->addWidget(b);
    return row;
}

} // namespace kvt::cases
