#include "widgets/EditHelpers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>
#include <functional>

namespace kvt {
namespace {

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

class AsteriskStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class EnterMovesOn : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            auto *edit = qobject_cast<QLineEdit *>(watched);
            if (edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                if (QWidget *next = edit->nextInFocusChain()) {
                    while (next != edit &&
                           !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
                        next = next->nextInFocusChain();
                    next->setFocus(Qt::TabFocusReason);
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

bool isEnter(QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier;
}

class OnEnter : public QObject {
public:
    OnEnter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (isEnter(event)) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void enterFocuses(QLineEdit *edit, QWidget *target) {
    QPointer<QWidget> to(target);
    edit->installEventFilter(new OnEnter(edit, [to] {
        if (to)
            to->setFocus(Qt::TabFocusReason);
    }));
}

void enterClicks(QLineEdit *edit, QAbstractButton *button) {
    QPointer<QAbstractButton> to(button);
    edit->installEventFilter(new OnEnter(edit, [to] {
        if (to && to->isEnabled())
            to->click();
    }));
}

void makeUpperCase(QLineEdit *edit, int maxLength) {
    edit->setValidator(new UpperCaseValidator(edit));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
}

void acceptOnly(QLineEdit *edit, const QString &pattern) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

void maskWithAsterisks(QLineEdit *edit) {
    auto *style = new AsteriskStyle();
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

void enterMovesOn(QWidget *form) {
    auto *filter = new EnterMovesOn(form);
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        edit->installEventFilter(filter);
}

} // namespace kvt
