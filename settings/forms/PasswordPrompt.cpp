/*
 * Builds a reusable modal, always-on-top prompt with a bold label, a masked field and two buttons.
 * askPassword() retitles and relabels it through prepare(), clears the field, blocks in exec() and
 * returns the typed text only when the dialog was accepted. Verifica accepts at once without
 * looking at the text, so judging it is left to whoever called askPassword().
 */
#include "settings/forms/PasswordPrompt.h"

#include "widgets/EditHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kvt {

PasswordPrompt::PasswordPrompt(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Autentificare"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    maskWithAsterisks(Edit1);
    Verifica = new QPushButton(QStringLiteral("&Verifica"), this);
    Verifica->setObjectName(QStringLiteral("Verifica"));
    Renunt = new QPushButton(QStringLiteral("&Renunt"), this);
    Renunt->setObjectName(QStringLiteral("Renunt"));
    // Auto-default lets whichever button has focus take Enter, so one Enter in the field moves
    // focus to Verifica and a second Enter presses it.
    for (QPushButton *b : {Verifica, Renunt})
        b->setAutoDefault(true);
    connect(Verifica, &QPushButton::clicked, this, &QDialog::accept);
    connect(Renunt, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the field moves the focus to "&Verifica".
    enterFocuses(Edit1, Verifica);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(18, 16, 18, 14);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Verifica);
    buttons->addWidget(Renunt);
    grid->addLayout(buttons, 1, 0, 1, 2);
    setFixedSize(320, 110);
}

void PasswordPrompt::prepare(const QString &caption, const QString &label) {
    // The caption replaces the title set in the constructor, so one prompt object can serve
    // different questions.
    setWindowTitle(caption);
    Label1->setText(label);
    Edit1->clear();
    Edit1->setFocus();
}

std::optional<QString> PasswordPrompt::askPassword(const QString &caption, const QString &label) {
    prepare(caption, label);
    // Renunt, Esc and the close button all reject, and each gives no value.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Edit1->text();
}

} // namespace kvt
