// Through the real windows: "Salvare" on the main window opens the
// save-restore form, its save writes the archive chosen in the file dialog,
// its restore replaces the data and asks for a restart, which ends the
// program; closing the main window offers the day's backup. The message
// dialog, the progress window and Qt's file dialogs are the program's own,
// answered by clicking their buttons.
#include "backup/forms/SaveRestoreDialog.h"
#include "backup/ArchiveFormat.h"
#include "backup/forms/BackupForms.h"
#include "platform/AppState.h"
#include "platform/Folders.h"
#include "platform/Formats.h"
#include "platform/Registry.h"
#include "shell/forms/MainWindow.h"
#include "tests/WidgetLookup.h"
#include "widgets/Balloon.h"
#include "widgets/MessageDialog.h"
#include "widgets/ProgressWindow.h"
#include "widgets/WidgetInteraction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kvt::test {
namespace {

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Answers the modal windows as they come up, in order: each step looks at the
// topmost modal window and acts on it (by a queued click, so the window's own
// loop runs the action) when it is the one the step expects.
class ModalSteps {
public:
    using Step = std::function<bool(QWidget *top)>;

    ModalSteps() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
        m_waiting.start();
    }

    void add(Step step) { m_steps.append(std::move(step)); }
    bool done() const { return m_steps.isEmpty(); }
    QStringList messages; // the texts the message dialog showed, line breaks as "|"

    Step click(const char *buttonName, const char *dialogClass) {
        return [=](QWidget *top) {
            if (!top->inherits(dialogClass))
                return false;
            auto *button = top->findChild<QPushButton *>(QLatin1String(buttonName));
            if (!button || !button->isEnabled())
                return false;
            QTimer::singleShot(0, button, &QPushButton::click);
            return true;
        };
    }
    // The file chosen at every look while the dialog is up, and the dialog
    // closed with it once it shows that file: while it still reads its folder
    // the dialog may put back its own name or ignore an accept. Done once the
    // dialog has gone.
    Step chooseFile(const QString &path) {
        auto seen = std::make_shared<bool>(false);
        return [=](QWidget *top) {
            auto *dialog = qobject_cast<QFileDialog *>(top);
            if (!dialog)
                return *seen;
            *seen = true;
            dialog->selectFile(path);
            // selectFile leaves the name field alone while it has the focus
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(path).fileName());
            if (QDir::cleanPath(dialog->selectedFiles().value(0)) == QDir::cleanPath(path))
                QMetaObject::invokeMethod(dialog, "done", Qt::QueuedConnection, Q_ARG(int, QDialog::Accepted));
            return false;
        };
    }
    // The message dialog showing a text that contains fragment: answered with
    // the button ("BE1" DA, "BE2" NU, "BE4" OK).
    Step answer(const QString &fragment, const char *buttonName) {
        return [this, fragment, buttonName](QWidget *top) {
            auto *dialog = qobject_cast<MessageDialog *>(top);
            if (!dialog)
                return false;
            const QString text = dialog->findChild<QLabel *>(QStringLiteral("Mesaj"))->text();
            if (!text.contains(fragment))
                return false;
            messages << dialog->windowTitle() + QStringLiteral(": ") + QString(text).replace(u'\n', u'|');
            QTimer::singleShot(0, dialog->findChild<QPushButton *>(QLatin1String(buttonName)), &QPushButton::click);
            return true;
        };
    }

private:
    QTimer m_timer;
    QElapsedTimer m_waiting;
    QList<Step> m_steps;

    void poll() {
        QWidget *top = QApplication::activeModalWidget();
        if (!top || !top->isVisible())
            return;
        if (!m_steps.isEmpty() && m_steps.first()(top)) {
            m_steps.removeFirst();
            m_waiting.restart();
        } else if (m_waiting.elapsed() > 15000) { // nothing expected this: do not hang the run
            ADD_FAILURE() << "unexpected modal window " << top->metaObject()->className() << " "
                          << top->windowTitle().toStdString();
            top->close();
            m_waiting.restart();
        }
    }
};

// Leaves the "program ended" state endProgram() puts the event loops in.
void afterProgramEnd() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

class SaveRestoreWindows : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString program, data;
    MessageDialog erori;
    ProgressWindow contor;
    Balloon balloon;
    WidgetInteraction interaction{&erori, &contor, &balloon};
    std::unique_ptr<MainWindow> main;

    void SetUp() override {
        program = dir.filePath("prog");
        data = program + "/Data";
        QDir().mkpath(data);
        qputenv("KVT_HOME", program.toLocal8Bit());
        qputenv("KVT_REGISTRY", dir.filePath("registry.ini").toLocal8Bit());
        platform::Folders::reset();
        platform::registryWrite("CALESALVARI", "-");
        writeFile(data + "/Cereri.dbf", QByteArray(6000, 'c'));
        writeFile(data + "/Oameni.dbf", "oameni");
        writeFile(data + "/Vozadazuv.set", "[SETARI]\r\n");
        main = std::make_unique<MainWindow>();
        backup::createBackupForms();
        platform::setAdminUnlocked(true);
        main->refreshLock();
        main->show();
    }
    void TearDown() override {
        backup::destroyBackupForms();
        main.reset();
        platform::setAdminUnlocked(false);
        platform::Folders::reset();
    }
};

TEST_F(SaveRestoreWindows, SalvareSavesThenRestoresAndTheProgramEnds) {
    ASSERT_TRUE(child<QToolButton>(main.get(), "MBut3")->isEnabled());
    const QString archive = dir.filePath("copie.as2");

    // Save: the form, the file dialog, the success message.
    ModalSteps save;
    QString formTitle;
    bool remoteEnabled = false;
    const ModalSteps::Step clickSave = save.click("BE1", "kvt::backup::SaveRestoreDialog");
    save.add([&](QWidget *top) {
        if (auto *form = qobject_cast<backup::SaveRestoreDialog *>(top)) {
            formTitle = form->windowTitle();
            remoteEnabled = form->findChild<QPushButton *>("ServBut")->isEnabled();
        }
        return clickSave(top);
    });
    save.add(save.chooseFile(archive));
    save.add(save.answer("Salvare incheiata cu succes !", "BE4"));
    child<QToolButton>(main.get(), "MBut3")->click();
    EXPECT_TRUE(save.done());
    EXPECT_EQ(formTitle, "Salvare - Restaurare");
    EXPECT_TRUE(remoteEnabled); // the remote backup form is there (it says when no server is set)
    EXPECT_EQ(save.messages, QStringList{"Informatie: Salvare incheiata cu succes !"});
    EXPECT_TRUE(main->isVisible());

    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    backup::ArchiveReader reader(file);
    QStringList names;
    backup::ArchiveEntry entry;
    while (reader.next(entry))
        names << entry.name;
    EXPECT_EQ(names, (QStringList{"Cereri.dbf", "Oameni.dbf", "Vozadazuv.set"}));
    file.close();

    // Work after the save, then the restore brings the saved data back.
    writeFile(data + "/Cereri.dbf", "changed");
    writeFile(data + "/Nou.dbf", "new");
    ModalSteps restore;
    restore.add(restore.click("LbSpeedButton1", "kvt::backup::SaveRestoreDialog"));
    restore.add(restore.answer("se sterg datele curente", "BE1"));
    restore.add(restore.chooseFile(archive));
    restore.add(restore.answer("Va rog sa porniti programul din nou !", "BE4"));
    child<QToolButton>(main.get(), "MBut3")->click();
    EXPECT_TRUE(restore.done());
    EXPECT_EQ(restore.messages,
              (QStringList{"Atentie !: Prin preluarea datelor dintr-o salvare anterioara,|se sterg datele curente si "
                           "sunt inlocuite cu cele din salvare!|Continuam operatiunea?",
                           "Informatie: Restaurare incheiata cu succes !|Va rog sa porniti programul din nou !"}));
    EXPECT_EQ(readFile(data + "/Cereri.dbf"), QByteArray(6000, 'c'));
    EXPECT_FALSE(QFileInfo::exists(data + "/Nou.dbf"));
    EXPECT_EQ(readFile(program + "/DataBAK/Cereri.dbf"), "changed");
    EXPECT_EQ(readFile(program + "/DataBAK/Nou.dbf"), "new");
    // The restore ended the program: the Temp folder is gone.
    EXPECT_FALSE(QFileInfo::exists(program + "/Temp"));
    afterProgramEnd();
}

TEST_F(SaveRestoreWindows, ClosingTheMainWindowOffersTheDaysBackup) {
    const QString folder = dir.filePath("Salvari_KVT");
    QDir().mkpath(folder);
    platform::registryWrite("CALESALVARI", folder);
    ModalSteps close;
    close.add(close.answer("Doriti sa facem o copie la datele de azi?", "BE1"));
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(close.done());
    EXPECT_EQ(close.messages, QStringList{"Confirmare: Doriti sa facem o copie la datele de azi?"});
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + platform::dateText(QDate::currentDate()) + "_0.as2"));
    EXPECT_FALSE(QFileInfo::exists(program + "/Temp"));
    afterProgramEnd();
}

TEST_F(SaveRestoreWindows, AFailedBackupKeepsTheMainWindowOpen) {
    const QString folder = dir.filePath("Salvari_KVT");
    QDir().mkpath(folder);
    platform::registryWrite("CALESALVARI", folder);
    for (const QString &f : QDir(data).entryList(QDir::Files))
        QFile::remove(data + "/" + f);
    ModalSteps close;
    close.add(close.answer("Doriti sa facem o copie la datele de azi?", "BE1"));
    close.add(close.answer("Nu pot scrie pe harddisk!!", "BE4"));
    close.add(close.answer("Eroare la salvare!", "BE4"));
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(close.done());
    EXPECT_TRUE(main->isVisible());
}

} // namespace
} // namespace kvt::test
