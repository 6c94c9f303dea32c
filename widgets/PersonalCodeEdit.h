#pragma once
// PersonalCodeEdit: the personal numeric code box. Read-only for the ordinary text
// editing, so that nothing but a digit can enter; its own key handling types
// digits (main keyboard and keypad), Backspace and Delete. Caret movement keys
// keep their ordinary effect.
#include <QDate>
#include <QLineEdit>

namespace kvt::cases {

class PersonalCodeEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool AcceptGol READ AcceptGol WRITE setAcceptGol)

public:
    explicit PersonalCodeEdit(QWidget *parent = nullptr);

    // Whether an empty text counts as valid (false on every form of the program).
    bool AcceptGol() const { return m_acceptGol; }
    void setAcceptGol(bool accept) { m_acceptGol = accept; }

    bool GetCorect() const;    // the text is a valid code (empty: AcceptGol)
    QDate GetNascutLa() const; // the birth date read from the text
    QString GetSex() const;    // "masculin" or "feminin"

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_acceptGol = false;
};

} // namespace kvt::cases
