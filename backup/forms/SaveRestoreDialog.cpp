// The save-restore form: three buttons, each calling one operation of the
// backup rules, which ask their questions through kvt::ui().
#include "backup/forms/SaveRestoreDialog.h"

#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSave.h"
#include "backup/RemoteHandOff.h"
#include "widgets/ButtonPictures.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kvt::backup {

// Builds the whole form in code: a bold, centred title and three buttons stacked in one vertical
// layout. CustomizeWindowHint together with only the title and close-button hints leaves a title
// bar with a close button and no minimize or maximize.
SaveRestoreDialog::SaveRestoreDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("Salvare - Restaurare"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);

    auto *title = new QLabel(QStringLiteral("Salvare si restaurare date"), this);
    title->setObjectName(QStringLiteral("Titlu"));
    QFont bold = title->font();
    bold.setBold(true);
    // The title is 1.2 times the inherited size, so a 9-point font becomes 10.8 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #1A3C8C;"));

    // Every button shares a minimum height of 40, 24-pixel icons and autoDefault off, so Enter
    // does not click a button just because it has focus.
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(40);
        b->setIconSize(QSize(24, 24));
        b->setAutoDefault(false);
        return b;
    };
    m_save = button("BE1", QStringLiteral("Salveaza baza de date"));
    m_save->setIcon(pictures::backup());
    m_restore = button("LbSpeedButton1", QStringLiteral("Restaureaza baza de date"));
    m_restore->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_remote = button("ServBut", QStringLiteral("Copie / Recupereaza date la Distanta"));
    m_remote->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 18);
    layout->setSpacing(10);
    layout->addWidget(title);
    for (QPushButton *b : {m_save, m_restore, m_remote})
        layout->addWidget(b);
    // Only the width is fixed; the height follows the layout's title, three buttons, spacing and
    // margins.
    setFixedWidth(340);

    connect(m_save, &QPushButton::clicked, this, &SaveRestoreDialog::saveClicked);
    connect(m_restore, &QPushButton::clicked, this, &SaveRestoreDialog::restoreClicked);
    connect(m_remote, &QPushButton::clicked, this, &SaveRestoreDialog::remoteClicked);
}

bool SaveRestoreDialog::execute() {
    // m_restored is reset on each showing, so a restore from an earlier call does not make this
    // call return true.
    m_restored = false;
    // The remote backup is there once its form exists.
    m_remote->setEnabled(bool(openRemoteBackup()));
    exec();
    return m_restored;
}

void SaveRestoreDialog::saveClicked() {
    if (saveToChosenArchive())
        close();
}

void SaveRestoreDialog::restoreClicked() {
    // The lambda lets the restore hide this form at the moment it chooses. Only a true result sets
    // m_restored before closing, so execute returns true only after a restore.
    if (restoreFromChosenArchive([this] { hide(); })) {
        m_restored = true;
        close();
    }
}

void SaveRestoreDialog::remoteClicked() {
    // The handler is looked up again on each click, and a click does nothing when none exists.
    const auto &open = openRemoteBackup();
    if (!open)
        return;
    // Hiding a dialog that runs in exec() ends its event loop. Once the remote form returns,
    // execute therefore returns with m_restored still false.
    hide();
    open(QString());
}

} // namespace kvt::backup
