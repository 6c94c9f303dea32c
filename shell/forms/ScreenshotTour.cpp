/*
 * Builds a list of steps that show one program window and then save a PNG of it, and runs them one
 * per kSettleMs tick once the start-up window emits startupFinished. When no step remains, the
 * program ends. Most steps come in pairs: one shows or prepares a form, the next saves and hides
 * it a tick later, so the form has painted in between. One extra shot of the start-up window is
 * taken half-way through its start delay. On the offscreen platform each widget is grabbed by
 * itself; otherwise a screen region is grabbed, so popups over the window appear too.
 */
#include "shell/forms/ScreenshotTour.h"

#include "platform/AppState.h"
#include "platform/Interaction.h"
#include "platform/ProgramEnd.h"
#include "settings/forms/PasswordPrompt.h"
#include "settings/forms/SettingsWindow.h"
#include "shell/forms/AboutDialog.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/MainWindow.h"
#include "shell/forms/StartupWindow.h"
#include "widgets/Balloon.h"
#include "widgets/MessageDialog.h"
#include "widgets/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace kvt {
namespace {

// Time given to each step before the next runs, enough for a shown window to paint.
constexpr int kSettleMs = 400;

// next indexes the step to run; steps run strictly in list order.
struct Tour {
    QString folder;
    QList<std::function<void()>> steps;
    int next = 0;

    // Runs one step, then schedules itself again after kSettleMs. Once next reaches steps.size()
    // it calls endProgram instead. The timer captures this, so the Tour must outlive the whole
    // chain; startScreenshotTour allocates it on the heap and nothing here frees it.
    void run() {
        if (next >= steps.size()) {
            endProgram();
            return;
        }
        steps[next++]();
        QTimer::singleShot(kSettleMs, [this] { run(); });
    }
};

// The offscreen platform has no screen to grab from, so save falls back to QWidget::grab there.
bool onScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

// A region of the screen as the user sees it (all windows over it).
void saveRegion(const QString &path, const QRect &region) {
    // Window id 0 grabs the whole screen area, whatever windows lie over it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0, region.x(), region.y(), region.width(), region.height()).save(path);
}

// extra widens the region to take in a popup outside the window, such as the report submenus or a
// balloon. The 1-pixel margin keeps the frame edges, e.g. a frame at (100,100) sized 400x300 is
// grabbed as (99,99) sized 402x302.
void save(const QString &path, QWidget *window, const QRect &extra = QRect()) {
    if (!onScreen()) {
        window->grab().save(path);
        return;
    }
    QRect region = window->frameGeometry();
    if (extra.isValid())
        region = region.united(extra);
    saveRegion(path, region.adjusted(-1, -1, 1, 1));
}

// Fills the one shared message dialog and centres it on the primary screen's available area; the
// following step saves and hides it.
void showMessage(int kind, int buttons, const QString &title, const QString &text) {
    MessageDialog *erori = appForms().messageDialog;
    erori->prepare(title, text, kind, buttons);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        erori->move(screen->availableGeometry().center() - QPoint(erori->width() / 2, erori->height() / 2));
    erori->show();
}

} // namespace

void startScreenshotTour(const QString &folder) {
    QDir().mkpath(folder);
    auto *tour = new Tour{folder, {}, 0};
    // Maps a bare file name to its path in the folder, e.g. "about.png" becomes folder +
    // "/about.png".
    auto file = [folder](const char *name) { return folder + u'/' + QLatin1String(name); };
    AppForms &f = appForms();

    // The start-up window while it waits for its timer.
    QTimer::singleShot(StartupWindow::kStartDelayMs / 2, [f, file] { save(file("startup.png"), f.startupWindow); });

    // Steps are appended in the order they will run.
    auto &s = tour->steps;
    s << [f, file] { save(file("main-locked.png"), f.mainWindow); };
    // Each entry yields two steps, show and then save and hide, so the four messages add eight
    // steps.
    const struct {
        int kind, buttons;
        const char *title, *text, *name;
    } messages[] = {
        {KindAtentie, ButtonOK, "Administrare", "        ATENTIE!\rNu aveti nici o parola!", "message-atentie.png"},
        {KindEroare, ButtonOK, "Conectare server",
         "Baza de date /srv/kvt\rNU este accesibila sau este incompleta!\rVerificati conexiunea si baza si reporniti "
         "programul!",
         "message-eroare.png"},
        {KindInformatie, ButtonOK, "Salvari automate",
         "Calea pentru Salvari Automate este acum\r/home/asistent/Salvari_KVT.", "message-informatie.png"},
        {KindConfirmare, ButtonDA | ButtonNU, "Stergere cale salvari", "Doriti sa dezactivati salvarea automata?",
         "message-confirmare.png"},
    };
    for (const auto &m : messages) {
        s << [m] { showMessage(m.kind, m.buttons, QString::fromLatin1(m.title), QString::fromLatin1(m.text)); };
        s << [f, file, m] {
            save(file(m.name), f.messageDialog);
            f.messageDialog->hide();
        };
    }
    s << [f] { f.aboutDialog->show(); };
    s << [f, file] {
        save(file("about.png"), f.aboutDialog);
        f.aboutDialog->hide();
    };
    s << [f] {
        f.passwordPrompt->prepare(QStringLiteral("IDENTIFICARE ADMIN"), QStringLiteral("PAROLA :"));
        f.passwordPrompt->show();
    };
    s << [f, file] {
        save(file("password.png"), f.passwordPrompt);
        f.passwordPrompt->hide();
    };
    // Unlocks the admin state and refreshes the main window so that the next shot shows it
    // unlocked.
    s << [f] {
        platform::setAdminUnlocked(true);
        f.mainWindow->refreshLock();
        f.mainWindow->activateWindow();
    };
    s << [f, file] { save(file("main-unlocked.png"), f.mainWindow); };
    // The two steps after this act on the report menu, found by its object name, so it has to be
    // open by then.
    s << [f] { f.mainWindow->MBut2Click(); };
    // The report menu, found by its object name like any control a balloon points at.
    auto reportMenu = [f] { return f.mainWindow->findChild<QMenu *>(QStringLiteral("RapMenu")); };
    // Highlights the "Liste POAD" entry; the next step then takes in whichever of its submenus are
    // visible.
    s << [reportMenu] {
        QMenu *rapMenu = reportMenu();
        for (QAction *action : rapMenu->actions())
            if (action->text() == QLatin1String("Liste POAD"))
                rapMenu->setActiveAction(action);
    };
    // Joins the menu with every visible submenu and adds 40 pixels on the right. The result is the
    // extra region grabbed together with the main window.
    s << [f, file, reportMenu] {
        QMenu *rapMenu = reportMenu();
        QRect menu = rapMenu->geometry();
        for (QMenu *sub : rapMenu->findChildren<QMenu *>())
            if (sub->isVisible())
                menu = menu.united(sub->geometry());
        save(file("report-menu.png"), f.mainWindow, menu.adjusted(0, 0, 40, 0));
        rapMenu->hide();
    };
    s << [f] { f.settingsWindow->show(); };
    s << [f, file] { save(file("settings.png"), f.settingsWindow); };
    // Points a balloon at the control named "V2"; the next step grabs it together with the
    // settings window.
    s << [] { ui().balloon(QStringLiteral("Valoare incorecta!"), QStringLiteral("V2")); };
    s << [f, file] {
        save(file("settings-balloon.png"), f.settingsWindow, f.balloon->frameGeometry());
        f.balloon->hide();
        f.settingsWindow->hide();
    };
    // Forty progress steps against a total of 100, so the shot shows the bar after it has moved.
    s << [] {
        ui().progressShow(QStringLiteral("Salvez datele..."), 100);
        for (int i = 0; i < 40; ++i)
            ui().progressStep();
    };
    s << [f, file] {
        save(file("progress.png"), f.progressWindow);
        ui().progressHide();
    };

    // The tour starts kSettleMs after the start-up finishes, so the main window has shown before
    // the first step runs.
    QObject::connect(f.startupWindow, &StartupWindow::startupFinished, f.startupWindow,
                     [tour] { QTimer::singleShot(kSettleMs, [tour] { tour->run(); }); });
}

} // namespace kvt
