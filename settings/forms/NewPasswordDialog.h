#pragma once
// The new-password dialog NewPasswordDialog "Schimbare parola" (the remote backup's
// service password).
#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace kvt {

class NewPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewPasswordDialog(QWidget *parent = nullptr);

    // New password(): opens with an empty field; the reduced text when
    // "&Memoreaza" closed it, nothing on "&Renunt" or Esc.
    std::optional<QString> newPassword();
    void prepare();

public slots:
    void MemoreazaClick();

private:
    QLineEdit *PassN = nullptr;
    QPushButton *Memoreaza = nullptr; // "&Memoreaza"
    QPushButton *Renunt = nullptr;    // "&Renunt"
};

} // namespace kvt
