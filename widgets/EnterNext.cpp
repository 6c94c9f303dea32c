/*
 * Installs one EnterFilter, owned by the form, on the form's editing widgets and check or radio
 * buttons, but not on push buttons. On an unmodified Enter (keypad allowed), the filter finds the
 * field the widget belongs to. It then walks the focus chain from that field to the next visible,
 * enabled, tab-focusable widget inside the form, gives it the focus and consumes the key. An open
 * combo list keeps Enter so it can pick its item.
 */
#include "widgets/EnterNext.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kvt::cases {
namespace {

bool isEnter(const QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // The keypad modifier is masked out, so the keypad's Enter counts the same as Return.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The field a widget belongs to: a combo or spin box for their inner editor.
QWidget *fieldOf(QWidget *widget, QWidget *form) {
    QWidget *field = widget;
    // Climbs the parents up to the form and keeps the outermost combo or spin box, so an editable
    // combo's inner line edit maps to the combo itself.
    for (QWidget *w = widget->parentWidget(); w && w != form; w = w->parentWidget())
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            field = w;
    return field;
}

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget *form) : QObject(form), m_form(form) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !isEnter(event))
            return QObject::eventFilter(watched, event);
        if (auto *combo = qobject_cast<QComboBox *>(fieldOf(widget, m_form)); combo && combo->view()->isVisible())
            return QObject::eventFilter(watched, event); // Enter picks the item of the open list
        QWidget *field = fieldOf(widget, m_form);
        for (QWidget *next = field->nextInFocusChain(); next && next != field; next = next->nextInFocusChain()) {
            // Skips the field's own children, such as its inner editor, and anything outside the
            // form. If the walk returns to the field, the focus stays put but the key is still
            // consumed.
            if (field->isAncestorOf(next) || !next->isVisibleTo(m_form) || !next->isEnabled() ||
                !(next->focusPolicy() & Qt::TabFocus) || !m_form->isAncestorOf(next))
                continue;
            next->setFocus(Qt::TabFocusReason);
            break;
        }
        return true;
    }

private:
    QWidget *m_form;
};

} // namespace

void enterMovesToNextField(QWidget *form) {
    auto *filter = new EnterFilter(form);
    // findChildren searches the whole subtree; widgets added after this call get no filter.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (qobject_cast<QPushButton *>(w))
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QAbstractButton *>(w))
            w->installEventFilter(filter);
    }
}

} // namespace kvt::cases
