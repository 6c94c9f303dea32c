#pragma once
// The widgets of a form are private: tests reach them by object name, the way
// balloons and the screenshot tour do. child<T>(form, "CereNrE") is the one
// control of that name and type in the form's window (dialogs that hang under
// it are windows of their own and not searched through; its drop-down menus
// are). A missing or doubled name fails the test with the name instead of
// following a null pointer.
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kvt::test {

// The window a control belongs to: its nearest ancestor that is a window of
// its own (a drop-down menu belongs to the window it drops from).
inline const QWidget *windowOf(const QObject *object) {
    for (const QObject *o = object->parent(); o; o = o->parent()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (w && w->isWindow() && w->windowType() != Qt::Popup)
            return w;
    }
    return nullptr;
}

namespace detail {

// True when nothing between the object and the form is a window of its own.
inline bool inWindowOf(const QObject *object, const QObject *form) {
    for (const QObject *o = object->parent(); o && o != form; o = o->parent()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (w && w->isWindow() && w->windowType() != Qt::Popup)
            return false;
    }
    return true;
}

} // namespace detail

template <class T>
T *child(const QObject *form, const char *name) {
    const QString wanted = QString::fromLatin1(name);
    QList<T *> found;
    if (form)
        for (T *candidate : form->findChildren<T *>(wanted))
            if (detail::inWindowOf(candidate, form))
                found << candidate;
    if (found.size() == 1)
        return found.first();
    const std::string what = std::string(found.isEmpty() ? "no control " : "more than one control ") + name +
                             " of type " + T::staticMetaObject.className() + " in " +
                             (form ? form->objectName().toStdString() : std::string("(no form)"));
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
}

} // namespace kvt::test
