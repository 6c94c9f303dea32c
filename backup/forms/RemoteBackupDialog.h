#pragma once
// The remote backup form "Copie / Recupereaza date la Distanta" (TNetF of the
// original): login to the backup service, the code check, the password by
// e-mail and its change, the upload of a copy of the data, and the catalogue
// of stored copies to delete one or load it back into the program.
//
// Five panels are shown by a pattern of 1 and 0 in this order: login, code
// check, account data, save and load buttons, catalogue. The form's height
// follows the shown panels. Every operation is one call into
// kvt::backup::remote::RemoteBackup; closing the form aborts a running
// exchange.
#include <QDialog>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kvt {
class NewPasswordDialog;
}

namespace kvt::backup::remote {
class RemoteBackup;
}

namespace kvt::backup {

class RemoteBackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit RemoteBackupDialog(QWidget *parent = nullptr);
    ~RemoteBackupDialog() override;

    // OpenRemote(archive or empty): shows the form modally with the login
    // panel and the remembered login; with an archive (the copy made at
    // closing) the upload starts as soon as the login succeeds, and the form
    // closes once it is on the server. The archive is removed when the form
    // closes.
    void execute(const QString &archive = QString());

    // The shown panels as the pattern of five places ("10000").
    QString pattern() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showPattern(const QString &pattern);
    void setBusy(bool busy);
    void showAccount();
    void fillCatalogue(bool toLastRow);

    void LoginBClick();
    void CheckCodBClick();
    void SendPassBClick();
    void PassChangeBClick();
    void SaveButClick();
    void LoadButClick();
    void LoadSBClick();
    void DelSBClick();
    void BackButClick();

    std::unique_ptr<remote::RemoteBackup> m_remote;
    NewPasswordDialog *m_newPassword = nullptr;
    QString m_archive;
    bool m_restored = false;

    QFrame *m_panels[5] = {};
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_remember = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_sendPassword = nullptr;
    QLabel *m_notConfigured = nullptr;
    QLineEdit *m_code = nullptr;
    QPushButton *m_checkCode = nullptr;
    QLabel *m_accountEmail = nullptr;
    QLabel *m_createdOn = nullptr;
    QLabel *m_expiresOn = nullptr;
    QPushButton *m_changePassword = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_load = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_loadData = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace kvt::backup
