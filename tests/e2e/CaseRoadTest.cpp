// The road of a typical case, end to end, through the program's own windows on
// a real (virtual) display: the password and the office data on an empty
// program folder, the unlock, an application with an inquiry of four members
// and a decision, the three documents, the monthly report and the F2201 files,
// the automatic backup at close, and the backup restored into a second program
// folder where the case is found again.
//
// The program runs on the main thread exactly as it does for the user (its
// forms, its start-up window, its modal dialogs and event loops). The road is
// walked from a second thread that acts like the user: it waits for a window
// to come up, then sends it clicks and key strokes; every look at a widget
// runs on the main thread. Windows are found by their object names only.
//
// With $KVT_SCREENS_DIR set, a picture of the screen is saved at each step as
// road-NN-what.png in that folder.
#include "tests/OfficeConvert.h"
#include "tests/TempHome.h"

#include "platform/AppState.h"
#include "platform/ProgramEnd.h"
#include "settings/Amount.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/KvtApplication.h"
#include "shell/forms/StartupWindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <type_traits>

namespace kvt::test {
namespace {

using namespace std::chrono_literals;

// The road stops at the first step that does not come as expected.
struct RoadStopped {
    QString why;
};

[[noreturn]] void stop(const QString &why) { throw RoadStopped{why}; }

// ---------------------------------------------------------------------------
// The main thread's side.

// Counts the showings of every window by object name (class name when it has
// none), so each wait takes one showing and a window shown again for the next
// message is never mistaken for the one already answered.
class ShowCounter : public QObject {
public:
    QHash<QString, int> shown;
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow())
            ++shown[keyOf(object)];
        return false;
    }
    static QString keyOf(const QObject *o) {
        return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
    }
};

ShowCounter *g_counter = nullptr;
// How many times the program's event loop was left (the program ended).
std::atomic<int> g_programEnds{0};

QWidget *visibleWindow(const QString &key) {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && ShowCounter::keyOf(modal) == key)
        return modal;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && ShowCounter::keyOf(w) == key)
            return w;
    return nullptr;
}

template <class T = QWidget>
T *childOf(const QString &window, const QString &name) {
    QWidget *w = visibleWindow(window);
    return w ? w->findChild<T *>(name) : nullptr;
}

// What is on screen, for the report of a step that did not come.
QString screenState() {
    QStringList parts;
    if (QWidget *modal = QApplication::activeModalWidget()) {
        parts << QStringLiteral("modal %1 \"%2\"").arg(ShowCounter::keyOf(modal), modal->windowTitle());
        if (auto *heading = modal->findChild<QLabel *>(QStringLiteral("Titlu")))
            parts << QStringLiteral("heading \"%1\"").arg(heading->text());
        if (auto *text = modal->findChild<QLabel *>(QStringLiteral("Mesaj")))
            parts << QStringLiteral("text \"%1\"").arg(text->text());
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        parts << QStringLiteral("visible %1").arg(ShowCounter::keyOf(w));
        if (w->objectName() == QLatin1String("Balloon"))
            for (QLabel *l : w->findChildren<QLabel *>())
                parts << QStringLiteral("balloon \"%1\"").arg(l->text());
    }
    return parts.join(QStringLiteral("; "));
}

// Types text as key strokes; letters beyond Latin-1 (Ş, Ţ, Ă) go as key
// events that carry their text, the way an input method delivers them.
void typeText(QWidget *w, const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// ---------------------------------------------------------------------------
// The user's side: everything below runs on the road's thread.

// Runs f on the main thread and waits for its result.
template <class F>
auto onGui(F f) {
    using R = std::invoke_result_t<F>;
    if (QThread::currentThread() == qApp->thread())
        return f(); // already there (a condition that reads the screen)
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
    } else {
        R result{};
        QMetaObject::invokeMethod(
            qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

// Posts f to the main thread without waiting: a click that opens a modal
// window does not come back until that window closes.
void later(std::function<void()> f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); }

constexpr int kWaitMs = 90000;

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = kWaitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!onGui(condition)) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(25);
    }
    return true;
}

void mustBecome(const QString &what, const std::function<bool()> &condition, int timeoutMs = kWaitMs) {
    if (!waitUntil(condition, timeoutMs))
        stop(QStringLiteral("waited in vain for %1 (%2)").arg(what, onGui(screenState)));
}

class Road {
public:
    QString screensDir = qEnvironmentVariable("KVT_SCREENS_DIR");
    QHash<QString, int> taken; // showings already waited for

    // Waits for the next showing of the window and for it to be on screen.
    void window(const QString &key, int timeoutMs = kWaitMs) {
        const int already = taken.value(key);
        mustBecome(
            QStringLiteral("window %1").arg(key),
            [&] {
                QWidget *w = visibleWindow(key);
                if (!w || g_counter->shown.value(key) <= already)
                    return false;
                if (w->isModal() && QApplication::activeModalWidget() != w)
                    return false;
                return w->windowHandle() && w->windowHandle()->isExposed();
            },
            timeoutMs);
        taken[key] = onGui([&] {
            // The window manager's part: the window shown last gets the keyboard.
            if (QWidget *w = visibleWindow(key))
                w->activateWindow();
            return g_counter->shown.value(key);
        });
    }

    void gone(const QString &key) {
        mustBecome(QStringLiteral("%1 to close").arg(key), [&] { return visibleWindow(key) == nullptr; });
    }

    // Clicks the named control once it can be clicked.
    void click(const QString &win, const QString &name) {
        mustBecome(QStringLiteral("%1/%2 enabled").arg(win, name), [&] {
            QWidget *w = childOf(win, name);
            return w && w->isVisible() && w->isEnabled();
        });
        later([win, name] {
            if (QWidget *w = childOf(win, name))
                QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        });
    }

    void key(const QString &win, const QString &name, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        later([win, name, k, mods] {
            QWidget *w = name.isEmpty() ? visibleWindow(win) : childOf(win, name);
            if (w)
                QTest::keyClick(w, k, mods);
        });
    }

    // Replaces the text of a line edit (or of an editable list) by typing.
    void type(const QString &win, const QString &name, const QString &text) {
        const bool ok = onGui([&] {
            QWidget *w = childOf(win, name);
            if (auto *combo = qobject_cast<QComboBox *>(w))
                w = combo->lineEdit();
            if (!w || !w->isEnabled())
                return false;
            w->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_Delete);
            typeText(w, text);
            return true;
        });
        if (!ok)
            stop(QStringLiteral("no field %1/%2 to type in (%3)").arg(win, name, onGui(screenState)));
    }

    // Moves a closed list down by a number of entries with the arrow key.
    void down(const QString &win, const QString &name, int times) {
        onGui([&] {
            if (QWidget *w = childOf(win, name)) {
                w->setFocus(Qt::TabFocusReason);
                for (int i = 0; i < times; ++i)
                    QTest::keyClick(w, Qt::Key_Down);
            }
        });
    }

    QString text(const QString &win, const QString &name) {
        return onGui([&] {
            QWidget *w = childOf(win, name);
            if (auto *e = qobject_cast<QLineEdit *>(w))
                return e->text();
            if (auto *l = qobject_cast<QLabel *>(w))
                return l->text();
            if (auto *c = qobject_cast<QComboBox *>(w))
                return c->currentText();
            return QStringLiteral("<no %1/%2>").arg(win, name);
        });
    }

    // Answers the next message with a button (BE1 DA, BE2 NU, BE3 RENUNT,
    // BE4 OK); gives back its title and text.
    QString answer(const QString &title, const QString &button) {
        window(QStringLiteral("Erori"));
        const QString seen = onGui([] {
            QWidget *w = visibleWindow(QStringLiteral("Erori"));
            auto *heading = w ? w->findChild<QLabel *>(QStringLiteral("Titlu")) : nullptr;
            auto *text = w ? w->findChild<QLabel *>(QStringLiteral("Mesaj")) : nullptr;
            return (heading ? heading->text() : QString()) + u'|' + (text ? text->text() : QString());
        });
        if (!seen.startsWith(title + u'|'))
            stop(QStringLiteral("message \"%1\" came instead of \"%2\"").arg(seen, title));
        click(QStringLiteral("Erori"), button);
        return seen.mid(title.size() + 1);
    }

    // Picks a file or folder in the file dialog shown next: the path typed in
    // its name field, then its accept button.
    void pickPath(const QString &path) {
        window(QStringLiteral("QFileDialog"));
        type(QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit"), path);
        const bool ok = onGui([] {
            auto *box = childOf<QDialogButtonBox>(QStringLiteral("QFileDialog"), QStringLiteral("buttonBox"));
            if (!box)
                return false;
            for (QAbstractButton *b : box->buttons()) {
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole && b->isEnabled()) {
                    QPointer<QAbstractButton> target(b);
                    later([target] {
                        if (target)
                            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
                    });
                    return true;
                }
            }
            return false;
        });
        if (!ok)
            stop(QStringLiteral("the file dialog has no accept button for %1").arg(path));
        gone(QStringLiteral("QFileDialog"));
    }

    // Opens an entry of the popup menu shown next.
    void menuEntry(const QString &menuKey, const QString &entry) {
        window(menuKey);
        const bool ok = onGui([&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *menu = qobject_cast<QMenu *>(w);
                if (!menu || !menu->isVisible() || ShowCounter::keyOf(menu) != menuKey)
                    continue;
                for (QAction *a : menu->actions()) {
                    if ((a->text() == entry || a->data().toString() == entry) && a->isEnabled()) {
                        const QPoint at = menu->actionGeometry(a).center();
                        QPointer<QMenu> target(menu);
                        later([target, at] {
                            if (target)
                                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
                        });
                        return true;
                    }
                }
            }
            return false;
        });
        if (!ok)
            stop(QStringLiteral("no menu entry \"%1\" (%2)").arg(entry, onGui(screenState)));
    }

    int gridRows(const QString &win, const QString &grid) {
        return onGui([&] {
            auto *view = childOf<QTableView>(win, grid);
            return view && view->model() ? view->model()->rowCount() : -1;
        });
    }

    QStringList gridRow(const QString &win, const QString &grid, int row) {
        return onGui([&] {
            QStringList cells;
            auto *view = childOf<QTableView>(win, grid);
            if (!view || !view->model())
                return cells;
            for (int c = 0; c < view->model()->columnCount(); ++c)
                cells << view->model()->index(row, c).data().toString();
            return cells;
        });
    }

    // A picture of the screen as the user sees it, cut to the windows shown.
    void picture(const QString &name) {
        if (screensDir.isEmpty())
            return;
        QThread::msleep(300); // the last repaint reaches the X server
        onGui([&] {
            QDir().mkpath(screensDir);
            QScreen *screen = QGuiApplication::primaryScreen();
            if (!screen)
                return;
            QRect shown;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !qobject_cast<QMenu *>(w))
                    shown |= w->frameGeometry();
            shown = shown.adjusted(-8, -8, 8, 8) & screen->geometry();
            screen->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                .save(screensDir + QStringLiteral("/road-") + name + QStringLiteral(".png"));
        });
    }
};

// A personal numeric code: twelve digits and their check digit.
QString personalCode(const QString &twelve) {
    static const char weights[] = "279146358279";
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).unicode() - '0') * (weights[i] - '0');
    const int check = sum % 11 == 10 ? 1 : sum % 11;
    return twelve + QString::number(check);
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// LibreOffice's reading of one file as text (documents) or CSV (workbooks).
QString officeText(const QString &file, const QString &filter, const QString &work) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        stop(QStringLiteral("LibreOffice (soffice) is not installed"));
    const QString out = work + QStringLiteral("/converted");
    QDir().mkpath(out);
    const QString failure = convertWithOffice(soffice, work + QStringLiteral("/office-profile"), filter, out, {file});
    if (!failure.isEmpty())
        stop(QStringLiteral("LibreOffice could not read %1: %2").arg(file, failure));
    const QString ext = filter.startsWith(QStringLiteral("csv")) ? QStringLiteral(".csv") : QStringLiteral(".txt");
    return utf8Text(out + u'/' + QFileInfo(file).completeBaseName() + ext);
}

// Every text and attribute value of an XML file; stops when it is not well formed.
QStringList xmlValues(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        stop(QStringLiteral("cannot read %1").arg(path));
    QXmlStreamReader xml(&f);
    QStringList values;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            for (const QXmlStreamAttribute &a : xml.attributes())
                values << a.value().toString();
        else if (xml.isCharacters() && !xml.isWhitespace())
            values << xml.text().toString();
    }
    if (xml.hasError())
        stop(QStringLiteral("%1 is not well formed: %2").arg(path, xml.errorString()));
    return values;
}

// ---------------------------------------------------------------------------

struct Family {
    QString name, cnp;
    int relationship; // entries below "titularul"
    int occupation;   // entries below "salariat"
    QString income;
};

class CaseRoad {
public:
    // No blanks in the paths: they reach LibreOffice as file URLs.
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/kvt-road-XXXXXX")};
    Road road;
    const QString password = QStringLiteral("Parola7");
    const QString applicant = QStringLiteral("ŞTEFĂNESCU ŢICU \"NICU\"");
    const QList<Family> family = {
        {applicant, personalCode(QStringLiteral("185031235001")), 0, 0, QStringLiteral("1000")},
        {QStringLiteral("ŞTEFĂNESCU ANA-MARIA O\"NEIL"), personalCode(QStringLiteral("287041535002")), 1, 7, QString()},
        {QStringLiteral("ŞTEFĂNESCU ŞERBAN"), personalCode(QStringLiteral("515061035003")), 3, 8, QString()},
        {QStringLiteral("ŞTEFĂNESCU ĂNIŢA"), personalCode(QStringLiteral("618022035004")), 3, 8, QString()},
    };
    QString openedLog, backups, reportsOut;

    QString path(const QString &name) const { return root.filePath(name); }

    // One program folder with its own registry: a workstation.
    void useWorkstation(const QString &name) {
        const QString program = path(name);
        QDir().mkpath(program);
        onGui([&] {
            qputenv("KVT_HOME", program.toLocal8Bit());
            qputenv("KVT_REGISTRY", path(name + QStringLiteral("-registry.ini")).toLocal8Bit());
        });
    }

    // The program starts as main() starts it; the news the start-up gives
    // (each with its OK) are given back.
    QStringList startProgram() {
        endsBefore = g_programEnds;
        onGui([] {
            TempHome::fresh();
            createForms();
            appForms().startupWindow->show();
        });
        const QString main = QStringLiteral("Form3"), message = QStringLiteral("Erori");
        QStringList news;
        for (;;) {
            const int mains = road.taken.value(main), messages = road.taken.value(message);
            mustBecome(
                QStringLiteral("the main window"),
                [&] {
                    return (g_counter->shown.value(main) > mains && visibleWindow(main)) ||
                           (g_counter->shown.value(message) > messages && visibleWindow(message));
                },
                180000);
            if (onGui([&] { return g_counter->shown.value(main) > mains; }))
                break;
            road.window(message);
            news << road.text(message, QStringLiteral("Mesaj"));
            road.click(message, QStringLiteral("BE4"));
        }
        road.window(main);
        return news;
    }

    // After the program ended: its forms go, as at the end of main().
    int endsBefore = 0;
    void programEnded() {
        mustBecome(QStringLiteral("the program to end"), [this] { return g_programEnds > endsBefore; });
        onGui([] { destroyForms(); });
    }

    void unlockWithoutPassword() {
        road.click(QStringLiteral("Form3"), QStringLiteral("MButAdm"));
        road.answer(QStringLiteral("Administrare"), QStringLiteral("BE4"));
        mustBecome(QStringLiteral("the unlocked strip"), [] {
            auto *b = childOf(QStringLiteral("Form3"), QStringLiteral("MBut1"));
            return b && b->isEnabled();
        });
    }

    QStringList openedDocuments() { return QString::fromUtf8(readAll(openedLog)).split(u'\n', Qt::SkipEmptyParts); }

    // Waits for the program to hand a document to the word processor.
    QString nextOpened(int before, const QString &what) {
        mustBecome(
            what + QStringLiteral(" handed to the word processor"), [&] { return openedDocuments().size() > before; },
            300000);
        return openedDocuments().value(before);
    }

    void run();
    void firstStart();
    void caseRoad();
    void reportsForTheMonth();
    void restoreElsewhere();
};

void CaseRoad::run() {
    openedLog = path(QStringLiteral("opened.log"));
    backups = path(QStringLiteral("backups"));
    reportsOut = path(QStringLiteral("reports"));
    QDir().mkpath(backups);
    QDir().mkpath(reportsOut);
    QDir().mkpath(path(QStringLiteral("home")));
    QDir().mkpath(path(QStringLiteral("run")));
    QFile::setPermissions(path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The word processor: the paths it is asked to open are written down.
    const QString opener = path(QStringLiteral("open.sh"));
    QFile script(opener);
    if (!script.open(QIODevice::WriteOnly))
        stop(QStringLiteral("cannot write %1").arg(opener));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened.log\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    onGui([&] {
        qputenv("HOME", path(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", path(QStringLiteral("run")).toLocal8Bit());
        qputenv("KVT_OPEN_COMMAND", (u'"' + opener + u'"').toLocal8Bit()); // the path may hold blanks
    });

    firstStart();
    caseRoad();
    restoreElsewhere();
}

// 1. An empty program folder: the start-up sequence, the password and the
// office data; then the program closed and started again, unlocked with the
// password.
void CaseRoad::firstStart() {
    useWorkstation(QStringLiteral("prog"));
    // An empty folder gets the amount table in force.
    const QStringList news = startProgram();
    if (news.size() != 1 || !news[0].contains(QStringLiteral("Am actualizat")))
        stop(QStringLiteral("the first start said: ") + news.join(u'|'));
    road.picture(QStringLiteral("01-locked"));
    unlockWithoutPassword();

    road.click(QStringLiteral("Form3"), QStringLiteral("MButAdm"));
    const QString form = QStringLiteral("Form4");
    road.window(form);
    const struct {
        const char *field;
        QString text;
    } office[] = {{"NumeConsiliu", QStringLiteral("COMUNA BALINT")},
                  {"Localitatea", QStringLiteral("BALINT")},
                  {"Judet", QStringLiteral("TIMIS")},
                  {"PrimarE", QStringLiteral("ION POPA")},
                  {"SecretarE", QStringLiteral("ANA DAN")},
                  {"Intocmit", QStringLiteral("MARIA IANCU")},
                  {"CUI", QStringLiteral("4267117")},
                  {"V1", QStringLiteral("300")},
                  {"V2", QStringLiteral("600")},
                  {"CA12", QStringLiteral("321")}};
    for (const auto &f : office)
        road.type(form, QString::fromLatin1(f.field), f.text);

    // The administrator password.
    road.type(form, QStringLiteral("Edit2"), password);
    road.type(form, QStringLiteral("Edit3"), password);
    road.picture(QStringLiteral("02-settings"));
    road.click(form, QStringLiteral("BitBtn1"));
    road.answer(QStringLiteral("Confirmare"), QStringLiteral("BE4"));

    // The folder of the automatic backups.
    road.click(form, QStringLiteral("SelCaleSB"));
    road.pickPath(backups);
    const QString backupNews = road.answer(QStringLiteral("Salvari automate"), QStringLiteral("BE4"));
    EXPECT_TRUE(backupNews.contains(backups)) << backupNews.toStdString();

    road.click(form, QStringLiteral("Salveaza"));
    road.gone(form);

    // Closed without a copy of the day; started again, it asks the password.
    road.click(QStringLiteral("Form3"), QStringLiteral("ToolButton1"));
    road.answer(QStringLiteral("Salvare Automata"), QStringLiteral("BE2"));
    programEnded();

    EXPECT_EQ(startProgram(), QStringList());
    EXPECT_FALSE(onGui([] { return childOf(QStringLiteral("Form3"), QStringLiteral("MBut1"))->isEnabled(); }));
    road.click(QStringLiteral("Form3"), QStringLiteral("MButAdm"));
    road.window(QStringLiteral("Form5"));
    road.type(QStringLiteral("Form5"), QStringLiteral("Edit1"), password);
    road.picture(QStringLiteral("03-password"));
    road.click(QStringLiteral("Form5"), QStringLiteral("Verifica"));
    road.gone(QStringLiteral("Form5"));
    mustBecome(QStringLiteral("the strip unlocked by the password"), [] {
        auto *b = childOf(QStringLiteral("Form3"), QStringLiteral("MBut1"));
        return b && b->isEnabled();
    });
}

// 2 to 5. The case, its documents, the month's reports, the backup at close.
void CaseRoad::caseRoad() {
    const QString screen = QStringLiteral("AnchetaF");
    road.click(QStringLiteral("Form3"), QStringLiteral("MBut1"));
    road.window(screen);

    // The application.
    road.click(screen, QStringLiteral("AddCereB"));
    const QString cerere = QStringLiteral("AddCerere");
    road.window(cerere);
    road.type(cerere, QStringLiteral("NumeE"), applicant);
    road.type(cerere, QStringLiteral("CNPE"), family[0].cnp);
    road.type(cerere, QStringLiteral("LocalitCB"), QStringLiteral("BALINT"));
    road.type(cerere, QStringLiteral("StradaE"), QStringLiteral("ŢARINEI"));
    road.type(cerere, QStringLiteral("StrNrE"), QStringLiteral("7"));
    EXPECT_EQ(road.text(cerere, QStringLiteral("NumeE")), applicant);
    road.picture(QStringLiteral("04-application"));
    road.click(cerere, QStringLiteral("MemoreazaB"));
    road.gone(cerere);
    mustBecome(QStringLiteral("the application in the grid"),
               [&] { return road.gridRows(screen, QStringLiteral("SMDBGrid3")) == 1; });
    EXPECT_TRUE(road.gridRow(screen, QStringLiteral("SMDBGrid3"), 0).contains(applicant))
        << road.gridRow(screen, QStringLiteral("SMDBGrid3"), 0).join(u'|').toStdString();

    // The inquiry with its four members; saved, it is printed at once.
    int opened = int(openedDocuments().size());
    road.click(screen, QStringLiteral("AddAncheB"));
    const QString ancheta = QStringLiteral("AddAncheF");
    const QString membru = QStringLiteral("AddMembruF");
    road.window(ancheta);
    for (const Family &m : family) {
        road.click(ancheta, QStringLiteral("AddMembruB"));
        road.window(membru);
        road.type(membru, QStringLiteral("NumeE"), m.name);
        road.type(membru, QStringLiteral("CNPE"), m.cnp);
        road.down(membru, QStringLiteral("RudaCB"), m.relationship);
        road.down(membru, QStringLiteral("OcupCB"), m.occupation);
        if (!m.income.isEmpty())
            road.type(membru, QStringLiteral("CuantumVE"), m.income);
        EXPECT_EQ(road.text(membru, QStringLiteral("NumeE")), m.name);
        if (m.relationship == 3)
            road.picture(QStringLiteral("05-member"));
        road.click(membru, QStringLiteral("MemoreazaB"));
        road.gone(membru);
    }
    mustBecome(QStringLiteral("four members in the inquiry"),
               [&] { return road.gridRows(ancheta, QStringLiteral("MembriG")) == 4; });
    EXPECT_EQ(road.text(ancheta, QStringLiteral("TMembriL")), QStringLiteral("4"));
    EXPECT_EQ(road.text(ancheta, QStringLiteral("TCopiiL")), QStringLiteral("2"));
    road.picture(QStringLiteral("06-inquiry"));
    road.click(ancheta, QStringLiteral("MemoreazaB"));
    road.gone(ancheta);
    const QString inquiryDoc = nextOpened(opened, QStringLiteral("the inquiry"));
    mustBecome(QStringLiteral("four members on the case screen"),
               [&] { return road.gridRows(screen, QStringLiteral("SMDBGrid4")) == 4; });

    // The decision: the amount proposed on screen is the table's amount for
    // two parents and two children with 1000 lei in the family (250 lei a
    // member, under V1).
    road.click(screen, QStringLiteral("AddDispB"));
    const QString decizie = QStringLiteral("AddDispozitie");
    road.window(decizie);
    const settings::AmountTable table = onGui([] { return settings::AmountTable::fromSettings(); });
    const qint64 expected = settings::amountFor(table, false, 2, 250 * 10000);
    EXPECT_EQ(expected, 321);
    EXPECT_EQ(road.text(decizie, QStringLiteral("SumaE")), QString::number(expected));
    road.picture(QStringLiteral("07-decision"));
    road.click(decizie, QStringLiteral("MemoreazaB"));
    road.gone(decizie);
    mustBecome(QStringLiteral("the decision in the grid"),
               [&] { return road.gridRows(screen, QStringLiteral("SMDBGrid2")) == 1; });
    EXPECT_TRUE(road.gridRow(screen, QStringLiteral("SMDBGrid3"), 0).contains(QStringLiteral("ACTIVA")))
        << road.gridRow(screen, QStringLiteral("SMDBGrid3"), 0).join(u'|').toStdString();

    // 3. The application form and the decision printed.
    opened = int(openedDocuments().size());
    road.click(screen, QStringLiteral("ListCereB"));
    road.menuEntry(QStringLiteral("ListCereM"), QStringLiteral("Model complet - Anexa 1"));
    const QString applicationDoc = nextOpened(opened, QStringLiteral("the application form"));
    opened = int(openedDocuments().size());
    road.click(screen, QStringLiteral("ListDispB"));
    const QString decisionDoc = nextOpened(opened, QStringLiteral("the decision"));
    road.picture(QStringLiteral("08-case-screen"));
    road.key(screen, QString(), Qt::Key_Escape);
    road.gone(screen);

    const QString work = path(QStringLiteral("office"));
    for (const QString &doc : {applicationDoc, inquiryDoc, decisionDoc}) {
        EXPECT_TRUE(doc.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)) << doc.toStdString();
        const QString text = officeText(doc, kUtf8Text, work);
        EXPECT_TRUE(text.contains(applicant)) << doc.toStdString() << "\n" << text.left(3000).toStdString();
    }
    const QString inquiryText = utf8Text(work + QStringLiteral("/converted/") +
                                         QFileInfo(inquiryDoc).completeBaseName() + QStringLiteral(".txt"));
    for (const Family &m : family) {
        // The inquiry form has a cell for the surname and one for the first names.
        const QString surname = m.name.section(u' ', 0, 0), firstNames = m.name.section(u' ', 1);
        EXPECT_TRUE(inquiryText.contains(surname + u'\n' + firstNames + u'\n' + m.cnp)) << m.name.toStdString() << "\n"
                                                                                        << inquiryText.toStdString();
        EXPECT_TRUE(inquiryText.contains(m.cnp)) << m.cnp.toStdString();
    }
    const QString decisionText = utf8Text(work + QStringLiteral("/converted/") +
                                          QFileInfo(decisionDoc).completeBaseName() + QStringLiteral(".txt"));
    EXPECT_TRUE(decisionText.contains(QStringLiteral("321"))) << decisionText.left(3000).toStdString();
    EXPECT_TRUE(decisionText.contains(QStringLiteral("ŞTEFĂNESCU ŞERBAN")));
    EXPECT_TRUE(decisionText.contains(QStringLiteral("ŞTEFĂNESCU ĂNIŢA")));

    reportsForTheMonth();

    // 5. Closed with the day's copy.
    road.click(QStringLiteral("Form3"), QStringLiteral("ToolButton1"));
    road.answer(QStringLiteral("Salvare Automata"), QStringLiteral("BE1"));
    programEnded();
    const QStringList archives = QDir(backups).entryList({QStringLiteral("*.as2")}, QDir::Files);
    if (archives.size() != 1)
        stop(QStringLiteral("archives in the backup folder: ") + archives.join(u' '));
    EXPECT_GT(QFileInfo(backups + u'/' + archives[0]).size(), 1000);
}

// 4. The monthly report for the county agency and the F2201 declaration.
void CaseRoad::reportsForTheMonth() {
    const QDate today = QDate::currentDate();
    road.click(QStringLiteral("Form3"), QStringLiteral("MBut2"));
    road.menuEntry(QStringLiteral("RapMenu"), QStringLiteral("Raport Directia Muncii"));
    road.window(QStringLiteral("SelPer"));
    road.down(QStringLiteral("SelPer"), QStringLiteral("LunaR"), today.month() - 1);
    road.picture(QStringLiteral("09-report-period"));
    road.click(QStringLiteral("SelPer"), QStringLiteral("AmAlesB"));
    const int opened = int(openedDocuments().size());
    road.pickPath(reportsOut);
    // The workbooks are filled by LibreOffice Calc, started on first use.
    mustBecome(
        QStringLiteral("the monthly report"),
        [] {
            QWidget *w = visibleWindow(QStringLiteral("Erori"));
            auto *text = w ? w->findChild<QLabel *>(QStringLiteral("Mesaj")) : nullptr;
            return text && text->text() == QStringLiteral("Completati celulele ramase goale!");
        },
        600000);
    road.answer(QStringLiteral("Raport Directia Muncii"), QStringLiteral("BE4"));
    const QString folder = nextOpened(opened, QStringLiteral("the report folder"));
    EXPECT_EQ(QDir::cleanPath(folder), reportsOut + QStringLiteral("/SUSTINERE_RAPORT"));
    const QStringList books = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(books, (QStringList{"Anexa3.xls", "Anexa3A.xls", "Modificare.xls", "Plati.xls"}));
    const QString sheet = officeText(folder + QStringLiteral("/Anexa3.xls"), kCsv, path(QStringLiteral("office")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("ŞTEFĂNESCU"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(family[0].cnp)) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("321"))) << sheet.toStdString();

    road.click(QStringLiteral("Form3"), QStringLiteral("MBut2"));
    road.menuEntry(QStringLiteral("RapMenu"), QStringLiteral("Formularul F 2201 ANAF - XML"));
    road.pickPath(reportsOut);
    road.answer(QStringLiteral("ANAF F2201"), QStringLiteral("BE4"));
    const QStringList declarations =
        QDir(reportsOut).entryList({QStringLiteral("F2201_*.xml")}, QDir::Files, QDir::Name);
    if (declarations.size() != 1)
        stop(QStringLiteral("declarations written: ") + declarations.join(u' '));
    const QStringList values = xmlValues(reportsOut + u'/' + declarations[0]);
    // The declaration reports the adults of the family.
    for (const Family &m : family)
        EXPECT_EQ(values.contains(m.cnp), m.relationship < 3) << m.cnp.toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("4267117")));
}

// 6. A second workstation: the archive restored through the restore window,
// the case found by its name.
void CaseRoad::restoreElsewhere() {
    const QStringList archives = QDir(backups).entryList({QStringLiteral("*.as2")}, QDir::Files);
    if (archives.isEmpty())
        stop(QStringLiteral("no archive to restore"));
    useWorkstation(QStringLiteral("prog2"));
    startProgram();
    unlockWithoutPassword();
    road.click(QStringLiteral("Form3"), QStringLiteral("MBut3"));
    road.window(QStringLiteral("Form21"));
    road.picture(QStringLiteral("10-restore"));
    road.click(QStringLiteral("Form21"), QStringLiteral("LbSpeedButton1"));
    road.answer(QStringLiteral("Incarcare date"), QStringLiteral("BE1"));
    road.pickPath(backups + u'/' + archives[0]);
    road.answer(QStringLiteral("Informatie"), QStringLiteral("BE4"));
    programEnded();

    startProgram();
    unlockWithoutPassword();
    const QString screen = QStringLiteral("AnchetaF");
    road.click(QStringLiteral("Form3"), QStringLiteral("MBut1"));
    road.window(screen);
    road.type(screen, QStringLiteral("CautaNumeE"), QStringLiteral("ŞTEFĂNESCU Ţ"));
    mustBecome(QStringLiteral("the restored case found by its name"),
               [&] { return road.gridRows(screen, QStringLiteral("SMDBGrid3")) == 1; });
    EXPECT_TRUE(road.gridRow(screen, QStringLiteral("SMDBGrid3"), 0).contains(applicant));
    mustBecome(QStringLiteral("the restored members"),
               [&] { return road.gridRows(screen, QStringLiteral("SMDBGrid4")) == 4; });
    road.picture(QStringLiteral("11-restored-case"));
    road.key(screen, QString(), Qt::Key_Escape);
    road.gone(screen);
    // Closed without a copy (its automatic copies would go to ~/Salvari_KVT).
    road.click(QStringLiteral("Form3"), QStringLiteral("ToolButton1"));
    road.answer(QStringLiteral("Salvare Automata"), QStringLiteral("BE2"));
    programEnded();
}

TEST(CaseRoad, FromAnEmptyFolderToTheRestoredCase) {
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"))
        << "runs on a display: xvfb-run -a " << QCoreApplication::applicationFilePath().toStdString();
    ShowCounter counter;
    g_counter = &counter;
    qApp->installEventFilter(&counter);

    CaseRoad road;
    ASSERT_TRUE(road.root.isValid());
    std::atomic<bool> done{false};
    QThread *user = QThread::create([&] {
        try {
            road.run();
        } catch (const RoadStopped &s) {
            ADD_FAILURE() << s.why.toStdString();
        }
        done = true;
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    user->start();
    // The program's event loop; ending the program leaves it, and the next
    // start enters it again, as a new run of main() would.
    while (!done) {
        QCoreApplication::exec();
        ++g_programEnds;
    }
    user->wait();
    delete user;
    if (appForms().mainWindow)
        destroyForms();
    qApp->removeEventFilter(&counter);
    g_counter = nullptr;
}

} // namespace
} // namespace kvt::test

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    kvt::KvtApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
