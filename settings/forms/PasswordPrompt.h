#pragma once
// The password prompt PasswordPrompt "Autentificare": a label, a masked field and the
// buttons "&Verifica" and "&Renunt".
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvt {

class PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    explicit PasswordPrompt(QWidget *parent = nullptr);

    // Ask password(caption, label): the field's text when "&Verifica" closed
    // the prompt, nothing when it was cancelled (also Esc).
    std::optional<QString> askPassword(const QString &caption, const QString &label);
    // Sets caption and label and empties the field, without showing.
    void prepare(const QString &caption, const QString &label);

private:
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Verifica = nullptr; // "&Verifica"
    QPushButton *Renunt = nullptr;   // "&Renunt"
};

} // namespace kvt
