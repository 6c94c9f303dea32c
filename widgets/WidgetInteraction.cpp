/*
 * Implements Interaction by forwarding to the MessageDialog, ProgressWindow and Balloon it is
 * given, and to Qt's file pickers and desktop services. The constructor installs this object as
 * ui() and keeps the one it replaced. The destructor puts that one back, but only while this
 * object is still the installed one.
 */
#include "widgets/WidgetInteraction.h"

#include "widgets/Balloon.h"
#include "widgets/MessageDialog.h"
#include "widgets/ProgressWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace kvt {
namespace {
// A modal dialog that is open wins over the active window, so the pickers sit above it.
QWidget *owner() {
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// An empty path from a Qt picker means it was cancelled. Any other path is normalised, for example
// "/a//b/../c" becomes "/a/c".
std::optional<QString> chosen(const QString &path) {
    if (path.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(path);
}
} // namespace

WidgetInteraction::WidgetInteraction(MessageDialog *erori, ProgressWindow *contor, Balloon *balloon)
    : m_erori(erori), m_contor(contor), m_balloon(balloon), m_previous(&ui()) {
    setInteraction(this);
}

WidgetInteraction::~WidgetInteraction() {
    // The previous interaction is never set back to this object, which is being destroyed; null is
    // installed instead.
    if (&ui() == this)
        setInteraction(m_previous == this ? nullptr : m_previous);
}

int WidgetInteraction::message(const QString &title, const QString &text, int kind, int buttons) {
    return m_erori->message(title, text, kind, buttons);
}

void WidgetInteraction::balloon(const QString &text, const QString &control) {
    m_balloon->showAt(Balloon::findControl(control), text);
}

void WidgetInteraction::progressShow(const QString &caption, int maximum) {
    // A maximum of zero or less becomes 100.
    m_contor->setProgress(caption, maximum > 0 ? maximum : 100);
    m_contor->showProgress();
    // Lets the window paint even though the caller does its long work without returning to the
    // event loop.
    QApplication::processEvents();
}

void WidgetInteraction::progressStep() {
    m_contor->step();
    QApplication::processEvents();
}

void WidgetInteraction::progressHide() { m_contor->hideProgress(); }

std::optional<QString> WidgetInteraction::browseFolder(const QString &title, const QString &current) {
    // Only an existing directory is used as the start folder; otherwise the picker chooses where
    // to start.
    const QString start = QFileInfo(current).isDir() ? current : QString();
    return chosen(QFileDialog::getExistingDirectory(owner(), title, start, QFileDialog::ShowDirsOnly));
}

std::optional<QString> WidgetInteraction::openFileName(const QString &title, const QString &folder,
                                                       const QString &filter) {
    return chosen(QFileDialog::getOpenFileName(owner(), title, folder, filter));
}

std::optional<QString> WidgetInteraction::saveFileName(const QString &title, const QString &path,
                                                       const QString &filter) {
    // DontConfirmOverwrite means the picker itself asks nothing when the chosen file already
    // exists.
    return chosen(
        QFileDialog::getSaveFileName(owner(), title, path, filter, nullptr, QFileDialog::DontConfirmOverwrite));
}

void WidgetInteraction::openDocument(const QString &path) {
    // The desktop's default handler, reached through a file URL, is used only when
    // openWithEnvironmentCommand returns false.
    if (!openWithEnvironmentCommand(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void WidgetInteraction::processEvents() { QApplication::processEvents(); }

} // namespace kvt
