// The start-up sequence on real folders: folders, migration, server folder,
// tables, counters, registry, trace switch and compaction.
#include "TempHome.h"

#include "settings/Settings.h"
#include "shell/AppState.h"
#include "shell/Interaction.h"
#include "shell/Startup.h"
#include "store/DbfFile.h"

#include <gtest/gtest.h>

using namespace kvt;
using kvt::testing::TempHome;

namespace {

struct RecordingView : shell::StartupView {
    QStringList statuses;
    QList<int> advances;
    QString version;
    void setStatus(const QString &text) override { statuses << text; }
    void advance(int by) override { advances << by; }
    void showVersion(const QString &v) override { version = v; }
};

QString dataFile(const QString &name) {
    return store::findFileCaseInsensitive(shell::Folders::dataFolder(), name);
}

void startUp(const QStringList &arguments, RecordingView &view) {
    shell::runPreparation(arguments, view);
    const auto error = shell::runCompletion(view);
    ASSERT_FALSE(error.has_value()) << error->toStdString();
}

// One application row marked deleted: compaction removes it.
void addDeletedApplication() {
    store::DbfTable table = store::DbfTable::open(dataFile(QStringLiteral("Cereri.dbf")), true);
    QList<QVariant> row;
    for (int i = 0; i < table.fields().size(); ++i)
        row << QVariant();
    const int recno = table.append({row});
    table.setDeleted(recno, true);
}

int applicationRecords() {
    return store::DbfTable::open(dataFile(QStringLiteral("Cereri.dbf"))).recordCount();
}

} // namespace

TEST(StartParameter, WholeNumbersOnly) {
    const struct {
        QStringList arguments;
        const char *expected;
    } cases[] = {
        {{}, ""},           {{"abc"}, ""},  {{"-1000"}, ""}, {{"007"}, "7"},
        {{"42", "x"}, "42"}, {{"-5"}, "-5"}, {{"12abc"}, ""}, {{""}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::startParameter(c.arguments), QLatin1String(c.expected)) << c.arguments.join(u' ').toStdString();
}

TEST(Startup, EmptyProgramFolderGetsEverything) {
    TempHome home;
    ScriptedInteraction script;
    RecordingView view;
    startUp({}, view);

    const QString program = home.program;
    EXPECT_TRUE(QFileInfo(program + "/Data").isDir());
    EXPECT_TRUE(QFileInfo(program + "/Temp").isDir());
    EXPECT_EQ(shell::Folders::dataFolder(), program + "/Data");
    for (const char *table : {"Cereri.dbf", "Anchete.dbf", "Oameni.dbf", "Decizii.dbf"})
        EXPECT_TRUE(store::fileExistsCaseInsensitive(program + "/Data/" + table)) << table;
    for (const char *counter : {"IDCERERE", "IDANCHET", "IDDEC"})
        EXPECT_EQ(settings::readSetting("INDEX", counter), "1") << counter;
    EXPECT_EQ(shell::registryRead("CALE"), program);
    EXPECT_EQ(shell::registryRead("VER"), shell::versionString());
    EXPECT_EQ(settings::readSetting("ADMIN", "DEPANARE"), "NU");
    EXPECT_FALSE(shell::traceEnabled());
    EXPECT_FALSE(shell::adminUnlocked());
    EXPECT_EQ(view.version, shell::versionString());
    EXPECT_EQ(view.statuses.value(0), "Refac bazele de date ...");
    EXPECT_EQ(view.advances, (QList<int>{30, 30, 30, 10}));
    EXPECT_TRUE(script.messages.isEmpty());
}

TEST(Startup, CompactsOnlyWithoutStartIdentifier) {
    TempHome home;
    ScriptedInteraction script;
    RecordingView first;
    startUp({}, first);
    addDeletedApplication();
    ASSERT_EQ(applicationRecords(), 1);

    TempHome::fresh();
    RecordingView withId;
    startUp({"007"}, withId);
    EXPECT_EQ(shell::startApplicationId(), "7");
    EXPECT_TRUE(withId.advances.isEmpty());
    EXPECT_EQ(applicationRecords(), 1) << "no table is compacted with a start identifier";

    TempHome::fresh();
    RecordingView without;
    startUp({"abc"}, without);
    EXPECT_EQ(shell::startApplicationId(), "");
    EXPECT_EQ(applicationRecords(), 0);
}

TEST(Startup, VersionRecordedOnlyWhenItChanges) {
    TempHome home;
    shell::registryWrite("VER", shell::versionString());
    shell::registryWrite("CALE", "/somewhere/else");
    ScriptedInteraction script;
    RecordingView view;
    startUp({}, view);
    EXPECT_EQ(shell::registryRead("CALE"), "/somewhere/else");
}

TEST(Startup, TraceSwitchInAnyCase) {
    TempHome home;
    TempHome::writeFile(home.program + "/Data/Vozadazuv.set", "[ADMIN]\r\nDEPANARE=da\r\n");
    ScriptedInteraction script;
    RecordingView view;
    startUp({}, view);
    EXPECT_TRUE(shell::traceEnabled());
    EXPECT_EQ(settings::readSetting("ADMIN", "DEPANARE"), "da");
}

class Migration : public ::testing::Test {
protected:
    TempHome home;
    QString previous = home.path("old");

    void SetUp() override {
        shell::setRegistryKeyNumber(49);
        shell::registryWrite("CALE", previous);
        shell::setRegistryKeyNumber(83);
        shell::prepareDataAndTempFolders();
    }
    void offer(const QString &name, const QByteArray &bytes) { TempHome::writeFile(previous + "/Data/" + name, bytes); }
    QByteArray local(const QString &name) { return TempHome::readFile(shell::Folders::dataFolder() + "/" + name); }
};

TEST_F(Migration, CopiesTheListedFilesInOrder) {
    offer("Cereri.dbf", "cereri");
    offer("ANCHETE.DBF", "anchete");
    offer("ModDisp3.rtf", "{\\rtf1}");
    offer("Altceva.txt", "not listed");
    EXPECT_EQ(shell::migratePreviousInstallation(), (QStringList{"Cereri.dbf", "Anchete.dbf", "ModDisp3.rtf"}));
    EXPECT_EQ(local("Cereri.dbf"), "cereri");
    EXPECT_EQ(local("Anchete.dbf"), "anchete");
    EXPECT_EQ(local("ModDisp3.rtf"), "{\\rtf1}");
    EXPECT_FALSE(QFileInfo::exists(shell::Folders::dataFolder() + "/Altceva.txt"));
    EXPECT_EQ(shell::registryKeyNumber(), 83);
}

TEST_F(Migration, NothingWhenDataFolderHoldsCereri) {
    TempHome::writeFile(shell::Folders::dataFolder() + "/CERERI.DBF", "mine");
    offer("Cereri.dbf", "theirs");
    offer("Anchete.dbf", "theirs");
    EXPECT_TRUE(shell::migratePreviousInstallation().isEmpty());
    EXPECT_EQ(local("CERERI.DBF"), "mine");
    EXPECT_FALSE(QFileInfo::exists(shell::Folders::dataFolder() + "/Anchete.dbf"));
}

TEST_F(Migration, NothingWhenPreviousFolderHasNoCereri) {
    offer("Anchete.dbf", "theirs");
    EXPECT_TRUE(shell::migratePreviousInstallation().isEmpty());
}

TEST_F(Migration, FailedCopyIsPassedOver) {
    offer("Cereri.dbf", "cereri");
    offer("Decizii.dbf", "decizii");
    offer("Oameni.dbf", "oameni");
    QDir().mkpath(shell::Folders::dataFolder() + "/Decizii.dbf"); // cannot be replaced by a file
    EXPECT_EQ(shell::migratePreviousInstallation(), (QStringList{"Cereri.dbf", "Oameni.dbf"}));
    EXPECT_EQ(local("Oameni.dbf"), "oameni");
}

class ServerFolder : public ::testing::Test {
protected:
    TempHome home;
    ScriptedInteraction script;
    QString server = home.path("server");

    void SetUp() override {
        shell::prepareDataAndTempFolders();
        settings::writeLocalSetting("CONST", "SERVER", server);
    }
};

TEST_F(ServerFolder, IncompleteFolderIsRefusedAndWorkGoesOnLocally) {
    TempHome::writeFile(server + "/Anchete.dbf", "x");
    EXPECT_FALSE(shell::joinServerFolder());
    EXPECT_EQ(shell::Folders::dataFolder(), home.program + "/Data");
    EXPECT_EQ(shell::serverStatusText(), "");
    ASSERT_EQ(script.messages.size(), 1);
    const auto &m = script.messages.first();
    EXPECT_EQ(m.title, "Conectare server");
    EXPECT_EQ(m.text, "Baza de date " + server +
                          "\rNU este accesibila sau este incompleta!\rVerificati conexiunea si baza si reporniti programul!");
    EXPECT_EQ(m.kind, KindEroare);
    EXPECT_EQ(m.buttons, ButtonOK);
}

TEST_F(ServerFolder, CompleteFolderBecomesTheDataFolder) {
    TempHome::writeFile(server + "/DECIZII.DBF", "x");
    TempHome::writeFile(server + "/Anchete.dbf", "x");
    EXPECT_TRUE(shell::joinServerFolder());
    EXPECT_EQ(shell::Folders::dataFolder(), server);
    EXPECT_EQ(shell::Folders::localDataFolder(), home.program + "/Data");
    EXPECT_EQ(shell::serverStatusText(), "Lucru pe Server: " + server);
    EXPECT_TRUE(script.messages.isEmpty());
}

TEST_F(ServerFolder, WholeStartUpGoesOnLocallyAfterTheRefusal) {
    TempHome::writeFile(server + "/Anchete.dbf", "x");
    TempHome::fresh();
    RecordingView view;
    startUp({}, view);
    EXPECT_EQ(script.messages.size(), 1);
    EXPECT_EQ(shell::Folders::dataFolder(), home.program + "/Data");
    EXPECT_TRUE(store::fileExistsCaseInsensitive(home.program + "/Data/Decizii.dbf"));
}

TEST(StartupFailure, PreparationStopsOnError) {
    TempHome home;
    ScriptedInteraction script;
    // The data folder's place is taken by a file: the folder cannot be made.
    TempHome::writeFile(home.program + "/Data", "not a folder");
    RecordingView view;
    EXPECT_ANY_THROW(shell::runPreparation({}, view));
}

TEST(StartupFailure, CompletionReportsInsteadOfThrowing) {
    TempHome home;
    ScriptedInteraction script;
    RecordingView view;
    shell::runPreparation({}, view);
    // A damaged table cannot be compacted: the error is handed back.
    TempHome::writeFile(dataFile("Anchete.dbf"), "broken");
    const auto error = shell::runCompletion(view);
    EXPECT_TRUE(error.has_value());
    EXPECT_EQ(shell::registryRead("VER"), shell::versionString()) << "steps before the failing one ran";
}
