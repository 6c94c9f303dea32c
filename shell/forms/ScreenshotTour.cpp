#include "shell/forms/ScreenshotTour.h"

#include "settings/forms/Unit4.h"
#include "settings/forms/Unit5.h"
#include "shell/AppState.h"
#include "shell/Interaction.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/Balloon.h"
#include "shell/forms/ErrorUnit.h"
#include "shell/forms/Unit1.h"
#include "shell/forms/Unit2.h"
#include "shell/forms/Unit3.h"
#include "shell/forms/Unit7.h"

#include <QApplication>
#include <QAction>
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

constexpr int kSettleMs = 400;

struct Tour {
    QString folder;
    QList<std::function<void()>> steps;
    int next = 0;

    void run() {
        if (next >= steps.size()) {
            endProgram();
            return;
        }
        steps[next++]();
        QTimer::singleShot(kSettleMs, [this] { run(); });
    }
};

bool onScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

// A region of the screen as the user sees it (all windows over it).
void saveRegion(const QString &path, const QRect &region) {
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0, region.x(), region.y(), region.width(), region.height()).save(path);
}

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

void showMessage(int kind, int buttons, const QString &title, const QString &text) {
    TErori *erori = appForms().Erori;
    erori->prepare(title, text, kind, buttons);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        erori->move(screen->availableGeometry().center() - QPoint(erori->width() / 2, erori->height() / 2));
    erori->show();
}

} // namespace

void startScreenshotTour(const QString &folder) {
    QDir().mkpath(folder);
    auto *tour = new Tour{folder, {}, 0};
    auto file = [folder](const char *name) { return folder + u'/' + QLatin1String(name); };
    AppForms &f = appForms();

    // The start-up window while it waits for its timer.
    QTimer::singleShot(TForm1::kStartDelayMs / 2, [f, file] { save(file("startup.png"), f.Form1); });

    auto &s = tour->steps;
    s << [f, file] { save(file("main-locked.png"), f.Form3); };
    const struct {
        int kind, buttons;
        const char *title, *text, *name;
    } messages[] = {
        {KindAtentie, ButtonOK, "Administrare", "        ATENTIE!\rNu aveti nici o parola!", "message-atentie.png"},
        {KindEroare, ButtonOK, "Conectare server",
         "Baza de date /srv/kvt\rNU este accesibila sau este incompleta!\rVerificati conexiunea si baza si reporniti "
         "programul!",
         "message-eroare.png"},
        {KindInformatie, ButtonOK, "Salvari automate", "Calea pentru Salvari Automate este acum\r/home/asistent/Salvari_KVT.",
         "message-informatie.png"},
        {KindConfirmare, ButtonDA | ButtonNU, "Stergere cale salvari", "Doriti sa dezactivati salvarea automata?",
         "message-confirmare.png"},
    };
    for (const auto &m : messages) {
        s << [m] { showMessage(m.kind, m.buttons, QString::fromLatin1(m.title), QString::fromLatin1(m.text)); };
        s << [f, file, m] {
            save(file(m.name), f.Erori);
            f.Erori->hide();
        };
    }
    s << [f] { f.Form2->show(); };
    s << [f, file] {
        save(file("about.png"), f.Form2);
        f.Form2->hide();
    };
    s << [f] {
        f.Form5->prepare(QStringLiteral("IDENTIFICARE ADMIN"), QStringLiteral("PAROLA :"));
        f.Form5->show();
    };
    s << [f, file] {
        save(file("password.png"), f.Form5);
        f.Form5->hide();
    };
    s << [f] {
        shell::setAdminUnlocked(true);
        f.Form3->refreshLock();
        f.Form3->activateWindow();
    };
    s << [f, file] { save(file("main-unlocked.png"), f.Form3); };
    s << [f] { f.Form3->MBut2Click(); };
    s << [f] {
        for (QAction *action : f.Form3->RapMenu->actions())
            if (action->text() == QLatin1String("Liste POAD"))
                f.Form3->RapMenu->setActiveAction(action);
    };
    s << [f, file] {
        QRect menu = f.Form3->RapMenu->geometry();
        for (QMenu *sub : f.Form3->RapMenu->findChildren<QMenu *>())
            if (sub->isVisible())
                menu = menu.united(sub->geometry());
        save(file("report-menu.png"), f.Form3, menu.adjusted(0, 0, 40, 0));
        f.Form3->RapMenu->hide();
    };
    s << [f] { f.Form4->show(); };
    s << [f, file] { save(file("settings.png"), f.Form4); };
    s << [] { ui().balloon(QStringLiteral("Valoare incorecta!"), QStringLiteral("V2")); };
    s << [f, file] {
        save(file("settings-balloon.png"), f.Form4, f.balloon->frameGeometry());
        f.balloon->hide();
        f.Form4->hide();
    };
    s << [] {
        ui().progressShow(QStringLiteral("Salvez datele..."), 100);
        for (int i = 0; i < 40; ++i)
            ui().progressStep();
    };
    s << [f, file] {
        save(file("progress.png"), f.Contor);
        ui().progressHide();
    };

    QObject::connect(f.Form1, &TForm1::startupFinished, f.Form1, [tour] { QTimer::singleShot(kSettleMs, [tour] { tour->run(); }); });
}

} // namespace kvt
