/*
 * Builds a fixed-size modal dialog with one field and two buttons that asks for a new password.
 * newPassword() clears the field, runs the dialog and returns the field's text only when
 * MemoreazaClick accepted it, which happens only after settings::memorizeNewPassword reports
 * success.
 */
#include "settings/forms/NewPasswordDialog.h"

#include "settings/AdminPassword.h"
#include "widgets/EditHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kvt {

NewPasswordDialog::NewPasswordDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditPassF"));
    setWindowTitle(QStringLiteral("Schimbare parola"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);

    auto *label = new QLabel(QStringLiteral("Parola noua"), this);
    PassN = new QLineEdit(this);
    PassN->setObjectName(QStringLiteral("PassN"));
    makeUpperCase(PassN, 40);
    Memoreaza = new QPushButton(QStringLiteral("&Memoreaza"), this);
    Memoreaza->setObjectName(QStringLiteral("Memoreaza"));
    Renunt = new QPushButton(QStringLiteral("&Renunt"), this);
    Renunt->setObjectName(QStringLiteral("Renunt"));
    connect(Memoreaza, &QPushButton::clicked, this, &NewPasswordDialog::MemoreazaClick);
    connect(Renunt, &QPushButton::clicked, this, &QDialog::reject);
    enterMovesOn(this);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(18, 16, 18, 14);
    grid->addWidget(label, 0, 0);
    grid->addWidget(PassN, 0, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Memoreaza);
    buttons->addWidget(Renunt);
    grid->addLayout(buttons, 1, 0, 1, 2);
    setFixedSize(340, 110);
}

void NewPasswordDialog::prepare() {
    PassN->clear();
    PassN->setFocus();
}

void NewPasswordDialog::MemoreazaClick() {
    QString text = PassN->text();
    // memorizeNewPassword receives the local variable, and the field is then refilled from it, so
    // the field and the value newPassword() returns both show what text holds after the call. On
    // failure the dialog stays open for another try.
    const bool ok = settings::memorizeNewPassword(text);
    PassN->setText(text);
    if (ok)
        accept();
}

std::optional<QString> NewPasswordDialog::newPassword() {
    prepare();
    // Renunt, Esc and the close button all end in reject, so each of them yields no value.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return PassN->text();
}

} // namespace kvt
