/*
 * Implements the start-up form and its place in the start-up sequence. The constructor lays out
 * version, description, status and progress bar and arms the single-shot Timer1. The first
 * showEvent starts that timer, and Timer1Timer then runs shell::runPreparation and
 * shell::runCompletion. These report back through the StartupView overrides, then the form hides,
 * shows the main window and emits startupFinished. m_finished decides whether closing the form
 * ends the program.
 */
#include "shell/forms/StartupWindow.h"

#include "platform/AppState.h"
#include "platform/Error.h"
#include "platform/ProgramEnd.h"
#include "shell/forms/AboutDialog.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/KvtApplication.h"
#include "shell/forms/MainWindow.h"
#include "store/engine/CaseTables.h"
#include "widgets/ShadowLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <exception>

namespace kvt {

// A top-level window that stays on top; CustomizeWindowHint keeps only the title bar and close
// button asked for here.
StartupWindow::StartupWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KVT - Initializare"));
    // The wait cursor stays for the window's whole life; the window is hidden, not reset, when the
    // start-up ends.
    setCursor(Qt::WaitCursor);
    setFixedSize(460, 210);

    Titlu = new ShadowLabel(this);
    Titlu->setObjectName(QStringLiteral("Titlu"));
    Titlu->setText(platform::versionString());
    Descriere = new QLabel(QStringLiteral("Evidenta alocatiilor de sustinere a familiei 2023"), this);
    Descriere->setObjectName(QStringLiteral("Descriere"));
    Descriere->setAlignment(Qt::AlignCenter);
    QFont bold = Descriere->font();
    bold.setBold(true);
    Descriere->setFont(bold);
    Stare = new QLabel(QStringLiteral("Incarcare date"), this);
    Stare->setObjectName(QStringLiteral("Stare"));
    Stare->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 20);
    layout->addWidget(Titlu, 0, Qt::AlignHCenter);
    layout->addWidget(Descriere);
    layout->addStretch(1);
    layout->addWidget(Stare);
    layout->addWidget(ProgressBar1);

    Timer1.setSingleShot(true);
    Timer1.setInterval(kStartDelayMs);
    connect(&Timer1, &QTimer::timeout, this, &StartupWindow::Timer1Timer);
}

void StartupWindow::setStatus(const QString &text) { Stare->setText(text); }

void StartupWindow::advance(int by) {
    // Clamped to the maximum, e.g. 95 plus 10 gives 100, never 105.
    ProgressBar1->setValue(qMin(ProgressBar1->maximum(), ProgressBar1->value() + by));
}

// Also passes the version to the about dialog and the main window title. Either form may still be
// null here, and each is skipped then.
void StartupWindow::showVersion(const QString &version) {
    Titlu->setText(version);
    const AppForms &forms = appForms();
    if (forms.aboutDialog)
        forms.aboutDialog->setVersion(version);
    if (forms.mainWindow)
        forms.mainWindow->setWindowTitle(version);
}

void StartupWindow::processEvents() { QApplication::processEvents(); }

// Centred on the primary screen each time it shows. The timer starts on the first show only, after
// pending events have run.
void StartupWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    if (!m_started) {
        m_started = true;
        QApplication::processEvents();
        Timer1.start();
    }
}

// Runs once: a preparation error is shown and the method returns with the window still up and
// m_finished false, so closing it ends the program. An error from runCompletion does not stop the
// start-up; it is shown only after the main window appears and startupFinished has been emitted.
void StartupWindow::Timer1Timer() {
    Timer1.stop();
    try {
        shell::runPreparation(QApplication::arguments().mid(1), *this);
    } catch (const Error &e) {
        showStandardError(e.message());
        return;
    } catch (const std::exception &e) {
        showStandardError(QString::fromLocal8Bit(e.what()));
        return;
    }
    const std::optional<QString> error = shell::runCompletion(*this);
    // Hidden before m_finished is set, so this hide cannot end the program through closeEvent.
    hide();
    m_finished = true;
    if (MainWindow *main = appForms().mainWindow)
        main->show();
    store::preloadCaseTables(); // the case screen, usually opened next, then finds its tables read
    emit startupFinished();
    if (error)
        showStandardError(*error);
}

void StartupWindow::closeEvent(QCloseEvent *event) {
    // The start-up window is the application's main form: closing it while it
    // shows (after a failed start) ends the program.
    event->accept();
    // Once the start-up has finished, closing the form just hides it.
    if (!m_finished)
        endProgram();
}

// A vertical gradient from a pale top to a darker blue bottom, with a 1-pixel border. The -1
// adjustment keeps the right and bottom lines inside the widget.
void StartupWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xF4, 0xF6, 0xFB));
    g.setColorAt(1, QColor(0xC9, 0xD6, 0xEE));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x6A, 0x80, 0xB0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kvt
