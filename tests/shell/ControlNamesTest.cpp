// Every window of the program, as createForms() builds it: the controls that
// carry an object name (what balloons and tests find them by) carry one that
// no other control of the same window has. A dialog parented to a window is
// a window of its own and may reuse a name ("&Renunt" is "Renunt" in many).
#include "tests/TempHome.h"

#include "platform/Folders.h"
#include "shell/forms/AppForms.h"
#include "tests/WidgetLookup.h"

#include <QApplication>
#include <QMap>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

TEST(ControlNames, AreUniqueWithinEachWindow) {
    TempHome home;
    platform::Folders::setDataFolder(platform::Folders::localDataFolder());
    createForms();
    QSet<const QWidget *> windows;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (!top->parentWidget()) // each dialog parented to a window is reached through it
            windows << top;
    EXPECT_GE(windows.size(), 10) << "the forms of the program";
    QMap<const QWidget *, QMap<QString, int>> names;
    for (const QWidget *top : windows) {
        for (const QObject *o : top->findChildren<QObject *>()) {
            // Qt's own parts ("qt_..." and the style a control was given, "fusion") are no controls.
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")) &&
                !o->inherits("QStyle"))
                ++names[windowOf(o)][o->objectName()];
        }
    }
    int checked = 0;
    for (auto window = names.cbegin(); window != names.cend(); ++window) {
        for (auto name = window.value().cbegin(); name != window.value().cend(); ++name) {
            EXPECT_EQ(name.value(), 1) << name.key().toStdString() << " in "
                                       << window.key()->objectName().toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    destroyForms();
}

} // namespace
} // namespace kvt::test
