// The remote backup form: panels and buttons over RemoteBackup, which does
// the exchanges and asks its questions through kvt::ui().
#include "backup/forms/RemoteBackupDialog.h"

#include "backup/remote/RemoteAccount.h"
#include "backup/remote/RemoteBackup.h"
#include "backup/remote/ServerAddress.h"
#include "platform/ProgramEnd.h"
#include "settings/forms/NewPasswordDialog.h"
#include "widgets/EditHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvt::backup {
namespace {

using remote::RemoteBackup;

// With autoDefault off, a focused button does not become the dialog's default button.
QPushButton *button(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    return b;
}

// Each panel is a named, styled frame; showPattern shows or hides the five panels together.
QFrame *panel(QWidget *parent, const char *name) {
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// Builds five panels into m_panels in this order: login, code check, account, save/load buttons
// and catalogue. Each panel's position is the position of its character in a pattern string.
RemoteBackupDialog::RemoteBackupDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NetF"));
    setWindowTitle(QStringLiteral("Copie / Recupereaza date la Distanta"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    m_newPassword = new NewPasswordDialog(this);

    // Login.
    QFrame *login = m_panels[0] = panel(this, "LoginP");
    m_email = new QLineEdit(login);
    m_email->setObjectName(QLatin1String(RemoteBackup::kEmailControl));
    m_email->setMaxLength(100);
    m_password = new QLineEdit(login);
    m_password->setObjectName(QLatin1String(RemoteBackup::kPasswordControl));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(100);
    m_remember = new QCheckBox(QStringLiteral("Memoreaza-mi datele"), login);
    m_remember->setObjectName(QStringLiteral("MemoC"));
    m_login = button(login, "LoginB", QStringLiteral("Conectare la cont"));
    m_sendPassword = button(login, "SendPassB", QStringLiteral("Trimte-mi parola pe email !"));
    m_notConfigured = new QLabel(
        QStringLiteral("Copia la distanta nu este configurata:\nlipseste adresa serverului in setari."), login);
    m_notConfigured->setObjectName(QStringLiteral("NuConfigL"));
    m_notConfigured->setStyleSheet(QStringLiteral("color: #B00000;"));
    auto *loginGrid = new QGridLayout(login);
    loginGrid->addWidget(new QLabel(QStringLiteral("Email"), login), 0, 0);
    loginGrid->addWidget(m_email, 0, 1);
    loginGrid->addWidget(new QLabel(QStringLiteral("Parola"), login), 1, 0);
    loginGrid->addWidget(m_password, 1, 1);
    loginGrid->addWidget(m_remember, 2, 1);
    loginGrid->addWidget(m_login, 3, 0, 1, 2);
    loginGrid->addWidget(m_sendPassword, 4, 0, 1, 2);
    loginGrid->addWidget(m_notConfigured, 5, 0, 1, 2);

    // Code check.
    QFrame *code = m_panels[1] = panel(this, "CodP");
    // The code field starts at "0" and accepts at most nine digits; the pattern also lets it be
    // empty.
    m_code = new QLineEdit(QStringLiteral("0"), code);
    m_code->setObjectName(QLatin1String(RemoteBackup::kCodeControl));
    acceptOnly(m_code, QStringLiteral("\\d{0,9}"));
    m_checkCode = button(code, "CheckCodB", QStringLiteral("Verifica Codul"));
    auto *codeGrid = new QGridLayout(code);
    codeGrid->addWidget(new QLabel(QStringLiteral("Codul primit pe email"), code), 0, 0);
    codeGrid->addWidget(m_code, 0, 1);
    codeGrid->addWidget(m_checkCode, 1, 0, 1, 2);

    // Account data.
    QFrame *account = m_panels[2] = panel(this, "ContP");
    m_accountEmail = new QLabel(account);
    m_accountEmail->setObjectName(QStringLiteral("EmailL"));
    m_createdOn = new QLabel(account);
    m_createdOn->setObjectName(QStringLiteral("DataInL"));
    m_expiresOn = new QLabel(account);
    m_expiresOn->setObjectName(QStringLiteral("DataExpL"));
    m_changePassword = button(account, "PassChangeB", QStringLiteral("Schimba Parola"));
    auto *accountGrid = new QGridLayout(account);
    accountGrid->addWidget(new QLabel(QStringLiteral("Cont"), account), 0, 0);
    accountGrid->addWidget(m_accountEmail, 0, 1);
    accountGrid->addWidget(new QLabel(QStringLiteral("Data crearii"), account), 1, 0);
    accountGrid->addWidget(m_createdOn, 1, 1);
    accountGrid->addWidget(new QLabel(QStringLiteral("Data Expirarii"), account), 2, 0);
    accountGrid->addWidget(m_expiresOn, 2, 1);
    accountGrid->addWidget(m_changePassword, 3, 0, 1, 2);

    // Save and load buttons.
    QFrame *buttons = m_panels[3] = panel(this, "ButP");
    m_save = button(buttons, "SaveBut", QStringLiteral("Salveaza o copie a datelor"));
    m_load = button(buttons, "LoadBut", QStringLiteral("Incarca o salvare anterioara"));
    auto *buttonsBox = new QVBoxLayout(buttons);
    buttonsBox->addWidget(m_save);
    buttonsBox->addWidget(m_load);

    // Catalogue.
    QFrame *list = m_panels[4] = panel(this, "StocP");
    m_grid = new QTableWidget(0, 3, list);
    m_grid->setObjectName(QStringLiteral("StocG"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Observatii")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumHeight(200);
    m_loadData = button(list, "LoadSB", QStringLiteral("Incarca datele in program"));
    m_delete = button(list, "DelSB", QStringLiteral("Sterge salvarea"));
    m_back = button(list, "BackBut", QStringLiteral("Inapoi"));
    auto *listBox = new QVBoxLayout(list);
    listBox->addWidget(m_grid);
    auto *listButtons = new QHBoxLayout();
    listButtons->addWidget(m_loadData);
    listButtons->addWidget(m_delete);
    listButtons->addWidget(m_back);
    listBox->addLayout(listButtons);

    auto *layout = new QVBoxLayout(this);
    // SetFixedSize makes the form grow and shrink to fit as panels are shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QFrame *p : m_panels)
        layout->addWidget(p);
    setMinimumWidth(420);
    enterMovesOn(this);

    connect(m_login, &QPushButton::clicked, this, &RemoteBackupDialog::LoginBClick);
    connect(m_checkCode, &QPushButton::clicked, this, &RemoteBackupDialog::CheckCodBClick);
    connect(m_sendPassword, &QPushButton::clicked, this, &RemoteBackupDialog::SendPassBClick);
    connect(m_changePassword, &QPushButton::clicked, this, &RemoteBackupDialog::PassChangeBClick);
    connect(m_save, &QPushButton::clicked, this, &RemoteBackupDialog::SaveButClick);
    connect(m_load, &QPushButton::clicked, this, &RemoteBackupDialog::LoadButClick);
    connect(m_loadData, &QPushButton::clicked, this, &RemoteBackupDialog::LoadSBClick);
    connect(m_delete, &QPushButton::clicked, this, &RemoteBackupDialog::DelSBClick);
    connect(m_back, &QPushButton::clicked, this, &RemoteBackupDialog::BackButClick);
}

RemoteBackupDialog::~RemoteBackupDialog() = default;

// Each opening gets a fresh RemoteBackup, cleared fields, and a remembered login when one exists.
// Only the login panel is shown, and exec() blocks until the form closes.
void RemoteBackupDialog::execute(const QString &archive) {
    m_archive = archive;
    m_remote = std::make_unique<RemoteBackup>();
    m_email->clear();
    m_password->clear();
    m_remember->setChecked(false);
    if (const auto remembered = remote::rememberedLogin()) {
        m_email->setText(remembered->email);
        m_password->setText(remembered->password);
        m_remember->setChecked(true);
    }
    m_sendPassword->hide();
    // Without a configured server the login button is disabled and the red notice is shown.
    const bool configured = remote::remoteBackupConfigured();
    m_notConfigured->setVisible(!configured);
    m_login->setEnabled(configured);
    m_code->setText(QStringLiteral("0"));
    setBusy(false);
    // Only the first character is set, so only the login panel shows; showPattern reads just five
    // characters and ignores the sixth.
    showPattern(QStringLiteral("100000"));
    m_email->setFocus();
    exec();
    // After exec() returns, the handed-over copy is deleted whether or not it was uploaded.
    if (!m_archive.isEmpty())
        QFile::remove(m_archive); // the copy handed over at closing is ours
    m_archive.clear();
    // The RemoteBackup lives only while the form is open; it is dropped before a possible program
    // end.
    m_remote.reset();
    // m_restored is set only by a successful restore in LoadSBClick.
    if (m_restored)
        endProgram();
}

// One character per panel, '1' when the panel would be visible once the form is shown (isVisibleTo
// ignores whether the form itself is shown). Example: account and buttons visible gives "00110".
QString RemoteBackupDialog::pattern() const {
    QString p;
    for (const QFrame *f : m_panels)
        p += f->isVisibleTo(this) ? u'1' : u'0';
    return p;
}

// Positions past the pattern's end are hidden. The form is then resized and re-centred on its own
// screen, or on the primary screen when it has none.
void RemoteBackupDialog::showPattern(const QString &pattern) {
    for (int i = 0; i < 5; ++i)
        m_panels[i]->setVisible(i < pattern.size() && pattern[i] == u'1');
    adjustSize();
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void RemoteBackupDialog::setBusy(bool busy) {
    // The panels, not the form: its close button must still abort the exchange.
    for (QFrame *p : m_panels)
        p->setEnabled(!busy);
}

// Both the close button and reject (Escape) abort a running exchange before the dialog closes,
// since they are separate routes.
void RemoteBackupDialog::closeEvent(QCloseEvent *event) {
    if (m_remote)
        m_remote->abort();
    QDialog::closeEvent(event);
}

void RemoteBackupDialog::reject() {
    if (m_remote)
        m_remote->abort();
    QDialog::reject();
}

// Copies the account data from RemoteBackup. The code-check button shows only while RemoteBackup
// says a code is still needed.
void RemoteBackupDialog::showAccount() {
    m_accountEmail->setText(m_remote->email());
    m_createdOn->setText(m_remote->createdOn());
    m_expiresOn->setText(m_remote->expiresOn());
    m_checkCode->setVisible(m_remote->codeNeeded());
}

// The code is reset to "0" and the send-password button hidden before the exchange; afterwards
// that button shows only when RemoteBackup offers it. NeedsCode shows login, code and account;
// LoggedIn shows account and buttons and uploads a handed-over archive at once. Any other result
// leaves only the login panel.
void RemoteBackupDialog::LoginBClick() {
    setBusy(true);
    m_code->setText(QStringLiteral("0"));
    m_sendPassword->hide();
    const auto result = m_remote->login(m_email->text(), m_password->text(), m_remember->isChecked());
    setBusy(false);
    m_sendPassword->setVisible(m_remote->sendPasswordOffered());
    using Result = RemoteBackup::LoginResult;
    if (result == Result::NeedsCode) {
        showAccount();
        showPattern(QStringLiteral("011000"));
    } else if (result == Result::LoggedIn) {
        showAccount();
        showPattern(QStringLiteral("001100"));
        if (!m_archive.isEmpty())
            SaveButClick();
    }
}

// The account data is refreshed whatever the result; only Confirmed moves on to the account and
// buttons panels.
void RemoteBackupDialog::CheckCodBClick() {
    setBusy(true);
    const auto result = m_remote->checkCode(m_code->text());
    setBusy(false);
    showAccount();
    if (result == RemoteBackup::CodeResult::Confirmed)
        showPattern(QStringLiteral("00110"));
}

// Hidden first, so one offer sends only one request.
void RemoteBackupDialog::SendPassBClick() {
    m_sendPassword->hide();
    setBusy(true);
    m_remote->sendPasswordByEmail();
    setBusy(false);
}

// An empty optional means the password dialog was cancelled. The change button stays disabled
// during the exchange.
void RemoteBackupDialog::PassChangeBClick() {
    const std::optional<QString> password = m_newPassword->newPassword();
    if (!password)
        return;
    m_changePassword->setEnabled(false);
    setBusy(true);
    m_remote->changePassword(*password);
    setBusy(false);
    m_changePassword->setEnabled(true);
}

// A handed-over archive is uploaded with an empty remark and no question. Otherwise the user is
// asked for a remark, and the empty m_archive is passed to upload.
void RemoteBackupDialog::SaveButClick() {
    QString remark;
    if (m_archive.isEmpty()) {
        QInputDialog ask(this);
        ask.setObjectName(QStringLiteral("ObservatiiD"));
        ask.setWindowTitle(QStringLiteral("Transmitere salvare"));
        ask.setLabelText(QStringLiteral("Observatii"));
        ask.setTextValue(QString());
        if (ask.exec() != QDialog::Accepted)
            return; // no upload the user called off
        remark = ask.textValue();
    }
    setBusy(true);
    const bool sent = m_remote->upload(m_archive, remark);
    setBusy(false);
    // Only a successful upload of the handed-over copy closes the form; a manual upload leaves it
    // open.
    if (sent && !m_archive.isEmpty())
        accept();
}

// Rebuilds the table from RemoteBackup's catalogue. Every cell stores the copy's id under
// UserRole, which selectedId reads from column 0. toLastRow selects the last row, otherwise the
// first. Load and delete are disabled when the list is empty.
void RemoteBackupDialog::fillCatalogue(bool toLastRow) {
    const QList<remote::StoredCopy> copies = m_remote->catalogue();
    m_grid->setRowCount(int(copies.size()));
    for (int r = 0; r < copies.size(); ++r) {
        const remote::StoredCopy &c = copies[r];
        const QString cells[] = {c.dateText(), c.timeText(), c.remark};
        for (int col = 0; col < 3; ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            item->setData(Qt::UserRole, c.id);
            m_grid->setItem(r, col, item);
        }
    }
    m_grid->resizeColumnToContents(0);
    m_grid->resizeColumnToContents(1);
    if (!copies.isEmpty())
        m_grid->selectRow(toLastRow ? int(copies.size()) - 1 : 0);
    m_loadData->setEnabled(!copies.isEmpty());
    m_delete->setEnabled(!copies.isEmpty());
}

// The catalogue is shown only when the fetch succeeded: "00101" shows the account and catalogue
// panels.
void RemoteBackupDialog::LoadButClick() {
    setBusy(true);
    const bool ok = m_remote->fetchCatalogue();
    setBusy(false);
    if (!ok)
        return;
    showPattern(QStringLiteral("00101"));
    fillCatalogue(false);
}

namespace {
// With no current row the item is null and the id is empty, so callers return without an exchange.
QString selectedId(const QTableWidget *grid) {
    const QTableWidgetItem *item = grid->item(grid->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toString() : QString();
}
} // namespace

// After a successful delete the list is read again and its last row is selected.
void RemoteBackupDialog::DelSBClick() {
    const QString id = selectedId(m_grid);
    if (id.isEmpty())
        return;
    setBusy(true);
    const bool deleted = m_remote->deleteCopy(id);
    setBusy(false);
    if (deleted)
        fillCatalogue(true);
}

void RemoteBackupDialog::LoadSBClick() {
    const QString id = selectedId(m_grid);
    if (id.isEmpty())
        return;
    setBusy(true);
    const bool restored = m_remote->downloadAndRestore(id);
    setBusy(false);
    // When the id is among RemoteBackup's attachments, the table is emptied and the form returns
    // to account and buttons, even if the restore then failed.
    if (m_remote->attachments().contains(id)) { // the copy came: the list is closed
        m_grid->setRowCount(0);
        showPattern(QStringLiteral("00110"));
    }
    // Success sets m_restored, so execute() ends the program after exec() returns.
    if (restored) {
        m_restored = true;
        accept();
    }
}

// Drops the catalogue in RemoteBackup and in the table, then shows the account and buttons panels
// again.
void RemoteBackupDialog::BackButClick() {
    m_remote->dropCatalogue();
    m_grid->setRowCount(0);
    showPattern(QStringLiteral("00110"));
}

} // namespace kvt::backup
