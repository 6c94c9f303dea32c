// Program entry of the desktop application: one copy per user, all forms
// created once, the start-up window runs the start-up sequence and the main
// window then holds the message loop.
#include "platform/ProgramEnd.h"
#include "shell/SingleInstance.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/KvtApplication.h"
#include "shell/forms/MainWindow.h"
#include "shell/forms/ScreenshotTour.h"
#include "shell/forms/StartupWindow.h"

#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt keeps per-session files in $XDG_RUNTIME_DIR. A session without one (a
// bare X server, a service account) gets a private /tmp/runtime-<uid>, made
// here the way the desktop session would make it.
void ensureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray path = "/tmp/runtime-" + QByteArray::number(::getuid());
    ::mkdir(path.constData(), 0700);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", path);
}

// A later copy asked this one to come forward: the window the user works in
// (a dialog over it first) is restored when minimised, otherwise raised.
void comeForward() {
    const kvt::AppForms &forms = kvt::appForms();
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = forms.mainWindow && forms.mainWindow->isVisible() ? static_cast<QWidget *>(forms.mainWindow)
                                                                   : static_cast<QWidget *>(forms.startupWindow);
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace

int main(int argc, char **argv) {
    ensureRuntimeFolder();
    kvt::KvtApplication app(argc, argv);

    kvt::shell::SingleInstance instance;
    if (instance.askRunningCopy())
        return 0;
    instance.listen();

    kvt::createForms();
    QObject::connect(&instance, &kvt::shell::SingleInstance::raiseRequested, &app, comeForward);

    const QString screenshots = qEnvironmentVariable("KVT_SCREENSHOTS");
    if (!screenshots.isEmpty())
        kvt::startScreenshotTour(screenshots);
    if (qEnvironmentVariableIsSet("KVT_QUIT_AFTER_MS"))
        QTimer::singleShot(qEnvironmentVariableIntValue("KVT_QUIT_AFTER_MS"), &app, kvt::endProgram);

    kvt::appForms().startupWindow->show();
    const int result = app.exec();
    kvt::destroyForms();
    return result;
}
