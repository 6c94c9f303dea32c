/*
 * Attaches shared input behaviours to line edits through validators, a proxy style and event
 * filters. Each of these objects gets the edit or the form as its QObject parent, so it lives as
 * long as the field. Validators shape the text as it is typed. WholeNumberValidator leaves a
 * decimal separator in place and reports Intermediate, and wholeNumbersComplete later checks every
 * such field of a form before saving. Enter handling has two layers: enterMovesOn puts one shared
 * focus-moving filter on all the form's line edits, and enterFocuses or enterClicks add a
 * per-field filter afterwards, which Qt runs first, so it takes Enter before the shared one.
 */
#include "widgets/EditHelpers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QValidator>
#include <functional>

#include "platform/Interaction.h"

namespace kvt {
namespace {

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        // The text is rewritten in place, so typed or pasted letters appear in upper case. It is
        // always Acceptable, so any character passes.
        input = input.toUpper();
        return Acceptable;
    }
};

// Digits only. A decimal separator stays in the field as typed (taking it out
// would turn 12.5 into 125 behind the user's back) but makes the text
// unfinished: the balloon says why at once and the form will not save it.
class WholeNumberValidator : public QValidator {
public:
    WholeNumberValidator(QLineEdit *edit, int digits) : QValidator(edit), m_edit(edit), m_digits(digits) {}
    // With 6 digits: "12345" is Acceptable, "12.5" is Intermediate with a balloon, and both
    // "1.2.3" (two separators) and "12a" are Invalid.
    State validate(QString &input, int &) const override {
        int digits = 0;
        int separators = 0;
        for (QChar c : input) {
            if (c == u',' || c == u'.')
                ++separators;
            else if (c.unicode() >= u'0' && c.unicode() <= u'9')
                ++digits;
            else
                return Invalid;
        }
        // Separators are not counted as digits, which is why the edit's length limit of digits + 1
        // still leaves room for one.
        if (digits > m_digits || separators > 1)
            return Invalid;
        if (separators == 0)
            return Acceptable;
        // The balloon is shown later from the event loop, and only if the field still exists and
        // is visible. Passing the edit as the timer's context drops the call if the edit is
        // destroyed first.
        QPointer<QLineEdit> edit(m_edit);
        QTimer::singleShot(0, edit, [edit] {
            if (edit && edit->isVisible())
                ui().balloon(QString::fromLatin1(kWholeNumberOnly), edit->objectName());
        });
        return Intermediate;
    }

private:
    QLineEdit *m_edit;
    int m_digits;
};

class AsteriskStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        // Masks with '*', and a delay of 0 means the last typed character is never shown briefly.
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
                // Walks the focus chain, skipping disabled, hidden and non-tab-focusable widgets.
                // If nothing qualifies, the walk stops back at the edit, which keeps the focus.
                if (QWidget *next = edit->nextInFocusChain()) {
                    while (next != edit &&
                           !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
                        next = next->nextInFocusChain();
                    next->setFocus(Qt::TabFocusReason);
                }
                // Every unmodified Enter is consumed, even with nowhere to go, so the line edit
                // never receives it.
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
    // Only Return or Enter whose modifiers are exactly NoModifier count.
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
    // The target is held through a QPointer; once the target is deleted, Enter is still consumed
    // but does nothing.
    edit->installEventFilter(new OnEnter(edit, [to] {
        if (to)
            to->setFocus(Qt::TabFocusReason);
    }));
}

void enterClicks(QLineEdit *edit, QAbstractButton *button) {
    QPointer<QAbstractButton> to(button);
    edit->installEventFilter(new OnEnter(edit, [to] {
        // A disabled button swallows Enter without a click.
        if (to && to->isEnabled())
            to->click();
    }));
}

void makeUpperCase(QLineEdit *edit, int maxLength) {
    edit->setValidator(new UpperCaseValidator(edit));
    // A maxLength of 0 or less leaves the edit's current limit as it is.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
}

void acceptOnly(QLineEdit *edit, const QString &pattern) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

void acceptWholeNumber(QLineEdit *edit, int digits) {
    edit->setValidator(new WholeNumberValidator(edit, digits));
    // With 6 digits the edit takes 7 characters, so "123456," can still be typed and refused with
    // a balloon instead of being blocked silently.
    edit->setMaxLength(digits + 1); // room for a separator, so it is seen and refused
}

bool wholeNumbersComplete(QWidget *form) {
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        // Skips fields without a WholeNumberValidator and fields whose text is already acceptable.
        if (!dynamic_cast<const WholeNumberValidator *>(edit->validator()) || edit->hasAcceptableInput())
            continue;
        if (edit->text().isEmpty())
            continue; // an empty field is the form's own rule
        edit->setFocus(Qt::OtherFocusReason);
        ui().balloon(QString::fromLatin1(kWholeNumberOnly), edit->objectName());
        return false;
    }
    return true;
}

void acceptDecimalNumber(QLineEdit *edit, int digits, int decimals) {
    // With digits 6 and decimals 2 the pattern is \d{0,6}([.,]\d{0,2})?, so "123,45" passes and
    // "123.456" does not. The whole text must match, and empty text also matches.
    acceptOnly(edit, QStringLiteral("\\d{0,%1}([.,]\\d{0,%2})?").arg(digits).arg(decimals));
}

// For example, " 12,5 " becomes "12.5": the text is trimmed and every comma becomes a point.
QString decimalText(const QLineEdit *edit) { return edit->text().trimmed().replace(u',', u'.'); }

void maskWithAsterisks(QLineEdit *edit) {
    auto *style = new AsteriskStyle();
    // setStyle does not take ownership, so the style is parented to the edit and deleted with it.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

void enterMovesOn(QWidget *form) {
    // One filter, owned by the form, is shared by every line edit that exists now; edits created
    // later get none.
    auto *filter = new EnterMovesOn(form);
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        edit->installEventFilter(filter);
}

} // namespace kvt
