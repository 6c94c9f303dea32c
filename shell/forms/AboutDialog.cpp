/*
 * Builds the modal, fixed-size About window: a shadowed title label that starts out with the
 * program's version string, two centred text labels and a default CONTINUARE button that accepts
 * the dialog. setVersion later replaces only the title text.
 */
#include "shell/forms/AboutDialog.h"

#include "platform/AppState.h"
#include "widgets/ShadowLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvt {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Despre program"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);

    Titlu = new ShadowLabel(this);
    Titlu->setObjectName(QStringLiteral("Titlu"));
    // Filled here, so the window shows a version even if setVersion is never called.
    Titlu->setText(platform::versionString());
    auto *purpose = new QLabel(
        QStringLiteral("Program pentru evidenta alocatiilor de sustinere a familiei conform HG 778 / 09.10.2013"),
        this);
    purpose->setWordWrap(true);
    purpose->setAlignment(Qt::AlignCenter);
    auto *period = new QLabel(QStringLiteral("Realizat in perioada 2011 - 2018"), this);
    period->setAlignment(Qt::AlignCenter);
    Continuare = new QPushButton(QStringLiteral("CONTINUARE"), this);
    Continuare->setObjectName(QStringLiteral("Continuare"));
    // The default button, so Enter accepts the dialog.
    Continuare->setDefault(true);
    connect(Continuare, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(Titlu, 0, Qt::AlignHCenter);
    layout->addWidget(purpose);
    layout->addWidget(period);
    layout->addSpacing(6);
    layout->addWidget(Continuare, 0, Qt::AlignHCenter);
    // The fixed 420 by 220 size, together with the fixed-size hint, keeps the user from resizing
    // the window.
    setFixedSize(420, 220);
}

void AboutDialog::setVersion(const QString &version) { Titlu->setText(version); }

} // namespace kvt
