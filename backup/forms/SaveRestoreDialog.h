#pragma once
// The save-restore form "Salvare - Restaurare" (TForm21 of the original): saves
// the data folder into an archive, restores it from one, or opens the remote
// backup. Escape closes it.
#include <QDialog>

class QPushButton;

namespace kvt::backup {

class SaveRestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveRestoreDialog(QWidget *parent = nullptr);

    // ShowSaveRestore(): shows the form modally; true when a restore took
    // place, after which the caller ends the program.
    bool execute();

private:
    void saveClicked();    // BE1 "Salveaza baza de date"
    void restoreClicked(); // LbSpeedButton1 "Restaureaza baza de date"
    void remoteClicked();  // ServBut "Copie / Recupereaza date la Distanta"

    QPushButton *m_save = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_remote = nullptr;
    bool m_restored = false;
};

} // namespace kvt::backup
