/*
 * Builds the main window as a single row of tool buttons and a date label, with a two-panel status
 * bar. It wires the buttons, function keys and a single-shot timer to their actions. Each time the
 * program shows the window, or it is restored from minimised, whenShown refreshes the date and
 * server text, stretches the window across the available screen width at the top and restarts the
 * timer. When a start application identifier exists, the timer relocks the administrator buttons
 * and opens the case screen. Closing first asks the automatic backup hook.
 */
#include "shell/forms/MainWindow.h"

#include "platform/AppState.h"
#include "platform/Formats.h"
#include "platform/ProgramEnd.h"
#include "settings/AdminPassword.h"
#include "settings/forms/PasswordPrompt.h"
#include "settings/forms/SettingsWindow.h"
#include "shell/forms/AboutDialog.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/ReportMenu.h"
#include "widgets/ButtonPictures.h"
#include "widgets/MainWindowHooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>

namespace kvt {

// No maximise button: the flags give only a title, system menu, minimise and close.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(platform::versionString());

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("ToolBar1"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 4, 12, 4);
    row->setSpacing(2);
    setCentralWidget(strip);

    MBut1 =
        addButton("MBut1", QStringLiteral("Cereri/Anchete"), QStringLiteral("Cereri si anchete."), pictures::cases());
    MBut2 =
        addButton("MBut2", QStringLiteral("Liste / Raport"), QStringLiteral("Diverse rapoarte."), pictures::reports());
    MButAdm = addButton("MButAdm", QStringLiteral("Administrare"), QStringLiteral("Administrare program."),
                        pictures::locked());
    MBut3 = addButton("MBut3", QStringLiteral("Salvare"), QStringLiteral("Salvare sau restaurare date."),
                      pictures::backup());
    ToolButton3 = addButton("ToolButton3", QStringLiteral("Despre..."), QStringLiteral("Date despre program."),
                            pictures::about());
    ToolButton1 =
        addButton("ToolButton1", QStringLiteral("Iesire"), QStringLiteral("Inchide programul."), pictures::exitDoor());
    // The order in the row follows this list.
    for (QToolButton *button : {MBut1, MBut2, MButAdm, MBut3, ToolButton3, ToolButton1})
        row->addWidget(button);
    row->addStretch(1);

    DataL = new QLabel(strip);
    DataL->setObjectName(QStringLiteral("DataL"));
    QFont dateFont = DataL->font();
    dateFont.setBold(true);
    dateFont.setPointSizeF(dateFont.pointSizeF() * 1.4);
    DataL->setFont(dateFont);
    DataL->setStyleSheet(QStringLiteral("color: #1A3C8C;"));
    row->addWidget(DataL, 0, Qt::AlignVCenter);

    Panel1 = new QLabel(QStringLiteral("ESC - Iesire din program"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(130);
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(250);
    for (QLabel *panel : {Panel1, Panel2}) {
        QFont small = panel->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        panel->setFont(small);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->addWidget(Panel1);
    bar->addWidget(Panel2);

    // MBut2Click pops this menu up under MBut2.
    RapMenu = buildReportMenu(this);

    connect(MBut1, &QToolButton::clicked, this, &MainWindow::MBut1Click);
    connect(MBut2, &QToolButton::clicked, this, &MainWindow::MBut2Click);
    connect(MButAdm, &QToolButton::clicked, this, &MainWindow::MButAdmClick);
    connect(MBut3, &QToolButton::clicked, this, &MainWindow::MBut3Click);
    connect(ToolButton3, &QToolButton::clicked, this, &MainWindow::ToolButton3Click);
    connect(ToolButton1, &QToolButton::clicked, this, &QWidget::close);

    // Keys: Esc and F12 close; F1 and F2 act as the first two buttons when they
    // are enabled (the strip's lock applies to the keys too).
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F12})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &QWidget::close);
    // A shortcut fires whatever the button's state, so this check keeps a locked strip locked for
    // F1 as well.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] {
        if (MBut1->isEnabled())
            MBut1Click();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, [this] {
        if (MBut2->isEnabled())
            MBut2Click();
    });

    // Single shot: Timer1Timer runs once per showing, and whenShown restarts the timer.
    Timer1.setSingleShot(true);
    Timer1.setInterval(kShowTimerMs);
    connect(&Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);

    // Sets the buttons' state before the first show.
    refreshLock();
    adjustSize();
    // The height is fixed to the strip plus the status bar. whenShown sets the width.
    setFixedHeight(sizeHint().height());
}

QToolButton *MainWindow::addButton(const char *name, const QString &caption, const QString &hint,
                                   const QIcon &picture) {
    auto *button = new QToolButton(centralWidget());
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolTipDuration(5000);
    button->setIcon(picture);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedWidth(kButtonWidth);
    QFont small = button->font();
    small.setPointSizeF(8);
    button->setFont(small);
    button->setMinimumHeight(58);
    // Without focus, clicking a button leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void MainWindow::refreshLock() {
    const bool unlocked = platform::adminUnlocked();
    for (QToolButton *button : {MBut1, MBut2, MBut3})
        button->setEnabled(unlocked);
    MButAdm->setIcon(unlocked ? pictures::unlocked() : pictures::locked());
    // Stored so showsUnlockedPicture can report which picture is shown without comparing icons.
    m_unlockedPicture = unlocked;
}

void MainWindow::whenShown() {
    DataL->setText(platform::dateText(QDate::currentDate()));
    Panel2->setText(platform::serverStatusText());
    Timer1.start();
    // Falls back to the primary screen when the window has no screen yet.
    if (const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The width the frame adds. For example, an available width of 1920 with a frame adding 8
        // gives a client width of 1912, so the framed window spans the screen exactly.
        const int frameExtra = frameGeometry().width() - geometry().width();
        resize(area.width() - frameExtra, height());
        move(area.topLeft());
    }
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // The program's own show() calls arrive as non-spontaneous events. A restore from minimised is
    // caught in changeEvent instead.
    if (!event->spontaneous())
        whenShown();
}

void MainWindow::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        // Only the change from minimised to not minimised counts.
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
            whenShown();
    }
}

void MainWindow::Timer1Timer() {
    Timer1.stop();
    // Without a start parameter the timer does nothing. With one, the administrator lock is set
    // again and the case screen opens directly.
    if (platform::startApplicationId().isEmpty())
        return;
    platform::setAdminUnlocked(false);
    refreshLock();
    // An unset hook tests false and is skipped.
    if (const auto &open = mainWindowHooks().openCaseScreen)
        open();
}

void MainWindow::MBut1Click() {
    if (const auto &open = mainWindowHooks().openCaseScreen)
        open();
}

// Opens below the button's lower-left corner, in global coordinates.
void MainWindow::MBut2Click() { RapMenu->popup(MBut2->mapToGlobal(QPoint(0, MBut2->height()))); }

void MainWindow::MButAdmClick() {
    // settings::unlockOrOpenSettings drives the flow and reaches the windows only through these
    // callbacks.
    settings::AdminCallbacks callbacks;
    callbacks.askPassword = [](const QString &caption, const QString &label) {
        return appForms().passwordPrompt->askPassword(caption, label);
    };
    callbacks.showSettingsForm = [] { appForms().settingsWindow->exec(); };
    callbacks.refreshLock = [this] { refreshLock(); };
    settings::unlockOrOpenSettings(callbacks);
}

void MainWindow::MBut3Click() {
    const auto &saveRestore = mainWindowHooks().showSaveRestore;
    // The program ends only when the save/restore hook is set and returns true.
    if (saveRestore && saveRestore())
        endProgram();
}

void MainWindow::ToolButton3Click() { appForms().aboutDialog->exec(); }

void MainWindow::closeEvent(QCloseEvent *event) {
    const auto &backup = mainWindowHooks().automaticBackupAtClose;
    // A backup hook that returns false cancels the close and the window stays open. Without a hook
    // the close goes ahead.
    if (backup && !backup()) {
        event->ignore();
        return;
    }
    event->accept();
    // Disabled before ending so no further clicks reach the window while endProgram runs.
    setEnabled(false);
    endProgram();
}

} // namespace kvt
