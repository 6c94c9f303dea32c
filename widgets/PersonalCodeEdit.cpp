#include "widgets/PersonalCodeEdit.h"

#include "cases/Cnp.h"

#include <QKeyEvent>
#include <QPainter>

namespace kvt::cases {

PersonalCodeEdit::PersonalCodeEdit(QWidget *parent) : QLineEdit(parent) {
    setMaxLength(CnpLength);
    setReadOnly(true);
    // A read-only line edit draws no caret of its own; ours is painted below.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { update(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { update(); });
}

bool PersonalCodeEdit::GetCorect() const { return kvt::cases::GetCorect(text(), m_acceptGol); }

QDate PersonalCodeEdit::GetNascutLa() const { return kvt::cases::GetNascutLa(text()); }

QString PersonalCodeEdit::GetSex() const { return kvt::cases::GetSex(text()); }

void PersonalCodeEdit::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const Qt::KeyboardModifiers shortcutMods = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & shortcutMods);
    if (!digit && key != Qt::Key_Backspace && key != Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event); // caret movement, selection, copy, Enter; read-only keeps the text
        return;
    }
    CnpEditState s;
    s.text = text();
    s.cursor = cursorPosition();
    if (hasSelectedText()) {
        s.selStart = selectionStart();
        s.selLength = selectionLength();
    }
    if (digit)
        s = CnpTypeDigit(s, QChar(u'0' + (key - Qt::Key_0)), maxLength());
    else if (key == Qt::Key_Backspace)
        s = CnpBackspace(s);
    else
        s = CnpDelete(s);
    if (s.text != text())
        setText(s.text); // raises textChanged, as any change of the box does
    deselect();
    setCursorPosition(s.cursor);
    event->accept();
}

void PersonalCodeEdit::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    if (!hasFocus() || hasSelectedText() || !isEnabled())
        return;
    const QRect r = cursorRect(); // the caret sits 5 pixels into this rectangle
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    p.drawLine(r.left() + 5, r.top(), r.left() + 5, r.bottom());
}

} // namespace kvt::cases
