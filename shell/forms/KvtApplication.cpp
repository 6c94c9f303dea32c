/*
 * Sets up the application object: its title, a white hint palette and the Enter-key and
 * five-second hint filters. Any kvt::Error or std::exception thrown while an event is delivered is
 * caught and shown in a critical message box.
 */
#include "shell/forms/KvtApplication.h"

#include "platform/AppState.h"
#include "platform/Error.h"
#include "widgets/EnterPressesButton.h"
#include "widgets/HintDuration.h"

#include <QMessageBox>
#include <QPalette>
#include <QToolTip>

#include <exception>

namespace kvt {

KvtApplication::KvtApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(platform::applicationTitle());
    // Hints on a white background.
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::white);
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);
    installEnterPressesFocusedButton(*this);
    installFiveSecondHints(*this);
}

bool KvtApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error &e) {
        showStandardError(e.message());
    } catch (const std::exception &e) {
        showStandardError(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after an error box. The event counts as unhandled and the program keeps
    // running.
    return false;
}

void showStandardError(const QString &message) {
    // Parented to the active window, or to none when no window is active.
    QMessageBox box(QMessageBox::Critical, platform::applicationTitle(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Kept above other windows so it is not lost behind them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace kvt
