// An application-wide filter: Enter on a focused button clicks it.
#include "widgets/EnterPressesButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace kvt {
namespace {

// Installed on the application, so it sees key events for every object, and it acts only when the
// watched object is a button.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Any modifier other than the keypad's refuses the key, and auto-repeat is ignored, so
        // holding Enter down clicks only once.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        // Returning true stops the button and its window from handling the same Enter a second
        // time.
        return true;
    }
};

} // namespace

void installEnterPressesFocusedButton(QApplication &application) {
    const QString name = QStringLiteral("EnterPressesButton");
    // The lookup by object name among the application's direct children lets repeated calls
    // install only one filter.
    if (application.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new EnterPressesButton(&application);
    filter->setObjectName(name);
    application.installEventFilter(filter);
}

} // namespace kvt
