// Through the remote backup form against the reference server: the panels
// as the account goes from login to code check to the catalogue, an upload
// with a typed remark, a download that restores the data, the upload at
// closing, the close button during an exchange, and a program without a
// server address.
#include "backup/forms/RemoteBackupDialog.h"
#include "backup/RemoteHandOff.h"
#include "backup/forms/BackupForms.h"
#include "backup/forms/SaveRestoreDialog.h"
#include "backup/remote/RemoteAccount.h"
#include "settings/Settings.h"

#include "tests/backup/BackupFixture.h"
#include "tests/backup/remote/ReferenceServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kvt::test {
namespace {

using backup::RemoteBackupDialog;

// Runs steps in order while the form's modal loop runs: a step acts when it
// returns true; it is tried again every 20 ms until then.
class Steps {
public:
    using Step = std::function<bool()>;
    // The timer only fires inside an event loop, so steps begin once execute() enters the form's
    // modal loop; the clock measures how long the current step has waited.
    explicit Steps(QList<Step> steps) : m_steps(std::move(steps)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
        m_clock.start();
    }
    bool done() const { return m_steps.isEmpty(); }
    int left() const { return int(m_steps.size()); }

private:
    // A call that arrives from a nested loop opened by a running step finds m_busy set and
    // returns, so one step is never entered twice.
    void poll() {
        if (m_busy || m_steps.isEmpty())
            return;
        m_busy = true; // a step may open a nested loop; never run two at once
        // A step that acts is dropped, and the 30-second wait starts over for the next one.
        if (m_steps.first()()) {
            m_steps.removeFirst();
            m_clock.restart();
        } else if (m_clock.elapsed() > 30000) {
            ADD_FAILURE() << "step " << m_steps.size() << " from the end never came";
            m_steps.clear();
            if (QWidget *top = QApplication::activeModalWidget())
                top->close();
        }
        m_busy = false;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    QList<Step> m_steps;
    bool m_busy = false;
};

// Leaves the "program ended" state endProgram() puts the event loops in.
void afterProgramEnd() {
    // The exit is queued before exec() starts, so the fresh loop handles the pending events and
    // then returns 0.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Every question is answered DA by default so confirmations go through; the two data files give
// uploads and restores something to compare.
class RemoteBackupDialogTest : public BackupFixture {
protected:
    std::unique_ptr<ReferenceServer> server;
    std::unique_ptr<RemoteBackupDialog> form;

    void SetUp() override {
        BackupFixture::SetUp();
        script.defaultAnswer = ResultDA;
        writeFile(dataFile("Cereri.dbf"), QByteArray(3000, 'c'));
        writeFile(dataFile("Oameni.dbf"), "oameni");
        form = std::make_unique<RemoteBackupDialog>();
    }
    void TearDown() override {
        // The form goes before the server, and both environment variables are cleared so the next
        // test starts without a port or wait.
        form.reset();
        server.reset();
        qunsetenv("KVT_REMOTE_PORT");
        qunsetenv("KVT_REMOTE_WAIT_MS");
        BackupFixture::TearDown();
    }
    void start(const QString &mode, const QStringList &accounts) {
        // use() puts the address into the settings and the port into the environment, where the
        // form looks when it connects.
        server = std::make_unique<ReferenceServer>(path("server"), accounts, mode);
        ASSERT_TRUE(server->ready());
        server->use();
    }

    template <class T>
    T *child(const char *name) {
        return form->findChild<T *>(QLatin1String(name));
    }
    // The panels are enabled again once an exchange is over.
    bool idle() { return child<QFrame>("LoginP")->isEnabled() && child<QFrame>("StocP")->isEnabled(); }
    // Waits until no exchange runs, the form shows the given pattern and no message box or dialog
    // sits above it; the click is posted, not made here, so a dialog it opens runs its loop
    // outside poll() and later steps can act on it.
    Steps::Step click(const char *name, const char *whenPattern) {
        return [this, name, whenPattern] {
            if (!idle() || form->pattern() != QLatin1String(whenPattern) ||
                QApplication::activeModalWidget() != form.get())
                return false;
            QTimer::singleShot(0, child<QPushButton>(name), &QPushButton::click);
            return true;
        };
    }
    // Setting text never waits, so this step acts on its first try.
    Steps::Step type(const char *name, const QString &text) {
        return [this, name, text] {
            child<QLineEdit>(name)->setText(text);
            return true;
        };
    }
    // Vozadazuv.set is left out because the program rewrites it.
    QMap<QString, QByteArray> dataFiles() {
        QMap<QString, QByteArray> files = snapshot(data);
        files.remove("Vozadazuv.set");
        return files;
    }
};

// The account requires code 000777, so after the login the form shows the code panel before the
// catalogue.
TEST_F(RemoteBackupDialogTest, LoginCodeUploadListAndRestoreThroughTheForm) {
    start("normal", {"ana@primarie.ro:parola:000777"});
    QStringList patterns;
    QString remarkTitle, remarkLabel, gridRemark;
    const QMap<QString, QByteArray> before = dataFiles();
    Steps steps({
        [&] {
            // Records the pattern shown on opening and waits until the form is the modal window.
            patterns << form->pattern();
            return QApplication::activeModalWidget() == form.get();
        },
        type("EmailE", "ana@primarie"),
        type("PassE", "parola"),
        click("LoginB", "10000"),
        [&] { return !script.balloons.isEmpty(); }, // "Email incorect!!", no exchange
        type("EmailE", " ana@primarie.ro "),
        [&] {
            // The tick makes the login remembered, which the last checks confirm.
            child<QCheckBox>("MemoC")->setChecked(true);
            return true;
        },
        click("LoginB", "10000"),
        click("CheckCodB", "01100"), // the code box was reset to "0": a wrong code
        [&] { return idle() && !script.messages.isEmpty(); },
        type("CodConf", "777"),
        [&] {
            // Still the code pattern just before the right code goes; "777" is padded to "000777".
            patterns << form->pattern();
            return true;
        },
        click("CheckCodB", "01100"),
        click("SaveBut", "00110"),
        [&] {
            // The upload asks for its remark in an input dialog; the title and label are kept for
            // later checks, and the padded remark must reach the catalogue collapsed.
            auto *ask = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!ask)
                return false;
            remarkTitle = ask->windowTitle();
            remarkLabel = ask->labelText();
            ask->setTextValue("  din   formular ");
            QTimer::singleShot(0, ask, &QDialog::accept);
            return true;
        },
        [&] { return idle() && script.messages.last().text == "Terminat."; },
        [&] {
            // The data changes after the upload, so the restore has something to undo.
            writeFile(dataFile("Cereri.dbf"), "schimbat");
            return true;
        },
        click("LoadBut", "00110"),
        [&] {
            // Waits for the catalogue pattern, then reads the remark column of the only row.
            if (!idle() || form->pattern() != "00101")
                return false;
            auto *grid = child<QTableWidget>("StocG");
            gridRemark = grid->rowCount() == 1 ? grid->item(0, 2)->text() : QString();
            return true;
        },
        click("LoadSB", "00101"),
    });
    // Blocks in the form's modal loop while the steps drive it.
    form->execute();
    // The restore ends the program; this clears that state before the checks.
    afterProgramEnd();
    EXPECT_TRUE(steps.done()) << steps.left() << " steps left";
    // Only two patterns are recorded: the one on opening and the one before the right code.
    EXPECT_EQ(patterns, (QStringList{"10000", "01100"}));
    EXPECT_EQ(script.balloons.first().text, "Email incorect!!");
    EXPECT_EQ(script.balloons.first().control, "EmailE");
    EXPECT_EQ(remarkTitle, "Transmitere salvare");
    EXPECT_EQ(remarkLabel, "Observatii");
    EXPECT_EQ(gridRemark, "din formular");
    // Equal to the snapshot taken before the upload, so the server's copy came back.
    EXPECT_EQ(dataFiles(), before); // restored from the server's copy
    EXPECT_TRUE(messageTexts().contains("Verificare Cod | \rCodul introdus este incorect!"));
    EXPECT_TRUE(
        messageTexts().contains("Incarcare date | \rDoriti sa inlocuim datele cu cele din Salvarea selectata?"));
    EXPECT_EQ(messageTexts().last(),
              "Informatie | Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !");
    // The login is remembered, readable by its owner only.
    EXPECT_EQ(settings::readSetting("CONST", "MEMOPASS"), "DA");
    EXPECT_EQ(backup::remote::rememberedLogin()->email, "ana@primarie.ro");
}

// The login is remembered beforehand so the form opens with the e-mail filled in; the first step
// waits for that.
TEST_F(RemoteBackupDialogTest, TheCopyMadeAtClosingIsSentRightAfterTheLogin) {
    start("normal", {"ana@primarie.ro:parola"});
    backup::remote::storeLogin("ana@primarie.ro", "parola", true);
    const QString copy = program + "/Sav0.as2";
    writeFile(copy, "arhiva de azi");
    Steps steps({
        [&] { return child<QLineEdit>("EmailE")->text() == "ana@primarie.ro"; },
        click("LoginB", "10000"),
    });
    form->execute(copy); // returns once the copy is on the server
    EXPECT_TRUE(steps.done());
    // The copy becomes the account's first archive, 1.as2, and the local file is deleted.
    EXPECT_EQ(readFile(path("server/ana@primarie.ro/1.as2")), "arhiva de azi");
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(messageTexts().last(), "Salvare pe server | Terminat.");
}

TEST_F(RemoteBackupDialogTest, ClosingTheFormAbortsTheExchange) {
    // The "mute" server takes the login but never answers a command.
    start("mute", {"ana@primarie.ro:parola"});
    Steps steps({
        type("EmailE", "ana@primarie.ro"),
        type("PassE", "parola"),
        click("LoginB", "10000"),
        [&] { return !idle(); },
        [&] {
            // Logged in by now on loopback: the abort comes while the reply is awaited.
            static QElapsedTimer since;
            // static keeps the start time across retries of this step, which holds until a second
            // has passed.
            if (!since.isValid())
                since.start();
            return since.elapsed() > 1000;
        },
        [&] {
            // The form still repaints and takes the close button while it waits.
            form->repaint();
            // Closing is posted so the form gets it from its own loop while the reply is awaited.
            QTimer::singleShot(0, form.get(), &QWidget::close);
            return true;
        },
    });
    QElapsedTimer clock;
    clock.start();
    form->execute();
    EXPECT_TRUE(steps.done());
    // Well under the 30 s step limit, so the close cut the wait short, and the forced stop is the
    // only message.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(messageTexts(), QStringList{"Transmitere date | \rOprire fortata."});
}

// No server is started, so the settings hold no address.
TEST_F(RemoteBackupDialogTest, WithoutAServerAddressTheFormSaysSo) {
    Steps steps({[&] {
        if (QApplication::activeModalWidget() != form.get())
            return false;
        // These checks run inside the step while the form is shown.
        EXPECT_TRUE(child<QLabel>("NuConfigL")->isVisible());
        EXPECT_FALSE(child<QPushButton>("LoginB")->isEnabled());
        form->close();
        return true;
    }});
    form->execute();
    EXPECT_TRUE(steps.done());
}

// "Schimba Parola" through the new-password dialog; an empty catalogue keeps
// its load and delete buttons disabled; "Inapoi" drops the received list.
TEST_F(RemoteBackupDialogTest, PasswordChangeAndAnEmptyCatalogue) {
    start("normal", {"ana@primarie.ro:parola"});
    bool loadEnabled = true, deleteEnabled = true, catalogueThere = false;
    Steps steps({
        type("EmailE", "ana@primarie.ro"),
        type("PassE", "parola"),
        click("LoginB", "10000"),
        click("PassChangeB", "00110"),
        [&] {
            QWidget *top = QApplication::activeModalWidget();
            if (!top || top->objectName() != "EditPassF")
                return false;
            // Two spaces inside; the server's account file then holds it upper-case with one, as
            // checked below.
            top->findChild<QLineEdit *>("PassN")->setText("parola  noua");
            QTimer::singleShot(0, top->findChild<QPushButton *>("Memoreaza"), &QPushButton::click);
            return true;
        },
        [&] { return idle() && !script.messages.isEmpty(); },
        click("LoadBut", "00110"),
        [&] {
            if (!idle() || form->pattern() != "00101")
                return false;
            // With nothing uploaded the catalogue is empty: load and delete stay disabled while
            // Temp/Stoc.dbf holds the received list.
            loadEnabled = child<QPushButton>("LoadSB")->isEnabled();
            deleteEnabled = child<QPushButton>("DelSB")->isEnabled();
            catalogueThere = QFileInfo::exists(program + "/Temp/Stoc.dbf");
            return true;
        },
        click("BackBut", "00101"),
        [&] {
            // "Inapoi" brings back the "00110" pattern.
            if (form->pattern() != "00110")
                return false;
            form->close();
            return true;
        },
    });
    form->execute();
    EXPECT_TRUE(steps.done()) << steps.left() << " steps left";
    EXPECT_EQ(messageTexts(), QStringList{"Mesaj de la Server | \rParola a fost schimbata."});
    EXPECT_TRUE(readFile(path("server/accounts.json")).contains("\"PAROLA NOUA\""));
    EXPECT_TRUE(catalogueThere);
    EXPECT_FALSE(loadEnabled);
    EXPECT_FALSE(deleteEnabled);
    // Going back removed the received list file.
    EXPECT_FALSE(QFileInfo::exists(program + "/Temp/Stoc.dbf"));
}

// The save-restore form's third button opens this form (created with the
// other backup forms), without a file.
TEST_F(RemoteBackupDialogTest, TheSaveRestoreFormOpensTheRemoteBackup) {
    // The fixture's form is dropped so the one made by createBackupForms() is the one that opens.
    form.reset();
    backup::createBackupForms();
    bool remoteShown = false;
    QString title;
    Steps steps({
        [&] {
            auto *saveRestore = qobject_cast<backup::SaveRestoreDialog *>(QApplication::activeModalWidget());
            if (!saveRestore)
                return false;
            QTimer::singleShot(0, saveRestore->findChild<QPushButton *>("ServBut"), &QPushButton::click);
            return true;
        },
        [&] {
            auto *remote = qobject_cast<RemoteBackupDialog *>(QApplication::activeModalWidget());
            if (!remote)
                return false;
            remoteShown = remote->pattern() == "10000";
            title = remote->windowTitle();
            QTimer::singleShot(0, remote, &QWidget::close);
            return true;
        },
    });
    // With the remote form opened and closed from inside its loop, the save-restore form reports
    // false.
    EXPECT_FALSE(backup::saveRestoreDialog()->execute());
    EXPECT_TRUE(steps.done());
    EXPECT_TRUE(remoteShown);
    EXPECT_EQ(title, "Copie / Recupereaza date la Distanta");
    backup::destroyBackupForms();
    // After the forms are destroyed, openRemoteBackup() reports false.
    EXPECT_FALSE(backup::openRemoteBackup());
}

} // namespace
} // namespace kvt::test
