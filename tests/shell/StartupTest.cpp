// The start-up sequence on real folders: folders, migration, server folder,
// tables, counters, registry, trace switch and compaction.
#include "tests/TempHome.h"

#include "platform/AppState.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "shell/StartupSequence.h"
#include "store/dbf/DbfFile.h"

#include <gtest/gtest.h>

using namespace kvt;
using kvt::test::TempHome;

namespace {

// Records each call the start-up sequence makes on its view. Tests can then compare the status
// texts, the progress steps and the version shown.
struct RecordingView : shell::StartupView {
    QStringList statuses;
    QList<int> advances;
    QString version;
    void setStatus(const QString &text) override { statuses << text; }
    void advance(int by) override { advances << by; }
    void showVersion(const QString &v) override { version = v; }
};

QString dataFile(const QString &name) { return store::findFileCaseInsensitive(platform::Folders::dataFolder(), name); }

// The sequence comes in two halves. runPreparation() reports failure by throwing, while
// runCompletion() hands back an optional error text, which fails the test here with that text.
void startUp(const QStringList &arguments, RecordingView &view) {
    shell::runPreparation(arguments, view);
    const auto error = shell::runCompletion(view);
    ASSERT_FALSE(error.has_value()) << error->toStdString();
}

// One application row marked deleted: compaction removes it.
void addDeletedApplication() {
    // The second argument opens the table for writing; a handle opened without it refuses updates.
    store::DbfTable table = store::DbfTable::open(dataFile(QStringLiteral("Cereri.dbf")), true);
    // One null value per field, whatever the table's current layout.
    QList<QVariant> row;
    for (int i = 0; i < table.fields().size(); ++i)
        row << QVariant();
    // append() returns the record number of the first row it added, which is then marked deleted.
    const int recno = table.append({row});
    table.setDeleted(recno, true);
}

// recordCount() includes rows marked deleted: after addDeletedApplication() it is 1, and only
// compaction brings it to 0.
int applicationRecords() { return store::DbfTable::open(dataFile(QStringLiteral("Cereri.dbf"))).recordCount(); }

} // namespace

// Leading zeros are dropped ("007" gives "7"), and only the first argument counts ("42", "x" gives
// "42"). Any trailing non-digit refuses the whole value ("12abc" gives ""). "-5" is kept while
// "-1000" is refused.
TEST(StartParameter, WholeNumbersOnly) {
    const struct {
        QStringList arguments;
        const char *expected;
    } cases[] = {
        {{}, ""},       {{"abc"}, ""},   {{"-1000"}, ""}, {{"007"}, "7"}, {{"42", "x"}, "42"},
        {{"-5"}, "-5"}, {{"12abc"}, ""}, {{""}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::startParameter(c.arguments), QLatin1String(c.expected))
            << c.arguments.join(u' ').toStdString();
}

TEST(Startup, EmptyProgramFolderGetsEverything) {
    TempHome home;
    ScriptedInteraction script;
    RecordingView view;
    startUp({}, view);

    const QString program = home.program;
    EXPECT_TRUE(QFileInfo(program + "/Data").isDir());
    EXPECT_TRUE(QFileInfo(program + "/Temp").isDir());
    EXPECT_EQ(platform::Folders::dataFolder(), program + "/Data");
    for (const char *table : {"Cereri.dbf", "Anchete.dbf", "Oameni.dbf", "Decizii.dbf"})
        EXPECT_TRUE(store::fileExistsCaseInsensitive(program + "/Data/" + table)) << table;
    for (const char *counter : {"IDCERERE", "IDANCHET", "IDDEC"})
        EXPECT_EQ(settings::readSetting("INDEX", counter), "1") << counter;
    EXPECT_EQ(platform::registryRead("CALE"), program);
    EXPECT_EQ(platform::registryRead("VER"), platform::versionString());
    EXPECT_EQ(settings::readSetting("ADMIN", "DEPANARE"), "NU");
    EXPECT_FALSE(platform::traceEnabled());
    EXPECT_FALSE(platform::adminUnlocked());
    EXPECT_EQ(view.version, platform::versionString());
    EXPECT_EQ(view.statuses, (QStringList{"UpGrade baza de date...", "Refac bazele de date ..."}));
    // The four progress steps add up to 100.
    EXPECT_EQ(view.advances, (QList<int>{30, 30, 30, 10}));
    // A new folder gets the current amount table, and says so once.
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0].title, "Actualizare");
    // The amount-table update also records "194" as the data version.
    EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "194");
}

TEST(Startup, CompactsOnlyWithoutStartIdentifier) {
    TempHome home;
    ScriptedInteraction script;
    RecordingView first;
    startUp({}, first);
    addDeletedApplication();
    ASSERT_EQ(applicationRecords(), 1);

    // The program folders stay as they are, so the second start-up sees the deleted row added
    // above.
    TempHome::fresh();
    RecordingView withId;
    startUp({"007"}, withId);
    EXPECT_EQ(platform::startApplicationId(), "7");
    // With a start identifier, no progress steps are reported and compaction is skipped.
    EXPECT_TRUE(withId.advances.isEmpty());
    EXPECT_EQ(applicationRecords(), 1) << "no table is compacted with a start identifier";

    TempHome::fresh();
    RecordingView without;
    // "abc" is not a whole number, so no start identifier is set and compaction removes the
    // deleted row.
    startUp({"abc"}, without);
    EXPECT_EQ(platform::startApplicationId(), "");
    EXPECT_EQ(applicationRecords(), 0);
}

// The registry already holds the current version, so CALE keeps the other folder written before
// start-up.
TEST(Startup, VersionRecordedOnlyWhenItChanges) {
    TempHome home;
    platform::registryWrite("VER", platform::versionString());
    platform::registryWrite("CALE", "/somewhere/else");
    ScriptedInteraction script;
    RecordingView view;
    startUp({}, view);
    EXPECT_EQ(platform::registryRead("CALE"), "/somewhere/else");
}

TEST(Startup, TraceSwitchInAnyCase) {
    TempHome home;
    // The switch is on for "da" written in lower case, and the setting keeps the spelling it was
    // written with.
    TempHome::writeFile(home.program + "/Data/Vozadazuv.set", "[ADMIN]\r\nDEPANARE=da\r\n");
    ScriptedInteraction script;
    RecordingView view;
    startUp({}, view);
    EXPECT_TRUE(platform::traceEnabled());
    EXPECT_EQ(settings::readSetting("ADMIN", "DEPANARE"), "da");
}

TEST(Startup, OlderFolderIsUpgradedBeforeTheTemplates) {
    TempHome home;
    ScriptedInteraction script;
    // An inquiries table of an older version: no DETINEIN, a field dropped since.
    QDir().mkpath(home.program + "/Data");
    // The row's values follow the four fields. The upgrade must add DETINEIN, fill it with
    // "proprietate" for this row, and drop TIPLOC.
    store::DbfTable::create(home.program + "/Data/ANCHETE.DBF",
                            {store::numField("IDANCHET", 10), store::numField("IDCERERE", 10),
                             store::dateField("LADATA"), store::charField("TIPLOC", 20)},
                            {{false, {qlonglong(1), qlonglong(1), QDate(2010, 3, 1), QStringLiteral("casă")}}});
    RecordingView view;
    startUp({}, view);

    EXPECT_EQ(view.statuses.value(0), "UpGrade baza de date...");
    const store::DbfTable anchete = store::DbfTable::open(dataFile("Anchete.dbf"));
    EXPECT_GE(anchete.fieldIndex("DETINEIN"), 0);
    EXPECT_LT(anchete.fieldIndex("TIPLOC"), 0);
    EXPECT_EQ(anchete.read(0).values.value(anchete.fieldIndex("DETINEIN")).toString(), "proprietate");
    EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "194");
    // The templates step ran after the upgrade and wrote its files into the data folder.
    EXPECT_TRUE(QFileInfo::exists(dataFile("ModDisp0.rtf")));
}

// The previous installation's folder is written under registry key number 49, then the number is
// set to 83 before the folders are prepared. Migration must find the old folder and leave the
// number at 83.
class Migration : public ::testing::Test {
protected:
    TempHome home;
    QString previous = home.path("old");

    void SetUp() override {
        platform::setRegistryKeyNumber(49);
        platform::registryWrite("CALE", previous);
        platform::setRegistryKeyNumber(83);
        shell::prepareDataAndTempFolders();
    }
    // Puts a file into the previous installation's data folder.
    void offer(const QString &name, const QByteArray &bytes) { TempHome::writeFile(previous + "/Data/" + name, bytes); }
    QByteArray local(const QString &name) { return TempHome::readFile(platform::Folders::dataFolder() + "/" + name); }
};

TEST_F(Migration, CopiesTheListedFilesInOrder) {
    offer("Cereri.dbf", "cereri");
    offer("ANCHETE.DBF", "anchete");
    offer("ModDisp3.rtf", "{\\rtf1}");
    offer("Altceva.txt", "not listed");
    // Only listed files are copied, and they are reported under the listed spelling: "ANCHETE.DBF"
    // comes back as "Anchete.dbf".
    EXPECT_EQ(shell::migratePreviousInstallation(), (QStringList{"Cereri.dbf", "Anchete.dbf", "ModDisp3.rtf"}));
    EXPECT_EQ(local("Cereri.dbf"), "cereri");
    EXPECT_EQ(local("Anchete.dbf"), "anchete");
    EXPECT_EQ(local("ModDisp3.rtf"), "{\\rtf1}");
    EXPECT_FALSE(QFileInfo::exists(platform::Folders::dataFolder() + "/Altceva.txt"));
    EXPECT_EQ(platform::registryKeyNumber(), 83);
}

TEST_F(Migration, NothingWhenDataFolderHoldsCereri) {
    // A CERERI.DBF in any letter case in the current data folder stops migration entirely, and
    // nothing is overwritten.
    TempHome::writeFile(platform::Folders::dataFolder() + "/CERERI.DBF", "mine");
    offer("Cereri.dbf", "theirs");
    offer("Anchete.dbf", "theirs");
    EXPECT_TRUE(shell::migratePreviousInstallation().isEmpty());
    EXPECT_EQ(local("CERERI.DBF"), "mine");
    EXPECT_FALSE(QFileInfo::exists(platform::Folders::dataFolder() + "/Anchete.dbf"));
}

TEST_F(Migration, NothingWhenPreviousFolderHasNoCereri) {
    offer("Anchete.dbf", "theirs");
    EXPECT_TRUE(shell::migratePreviousInstallation().isEmpty());
}

TEST_F(Migration, FailedCopyIsPassedOver) {
    offer("Cereri.dbf", "cereri");
    offer("Decizii.dbf", "decizii");
    offer("Oameni.dbf", "oameni");
    // A folder at the target name makes that one copy fail. Decizii.dbf is left out of the result
    // while Oameni.dbf, listed after it, is still copied.
    QDir().mkpath(platform::Folders::dataFolder() + "/Decizii.dbf"); // cannot be replaced by a file
    EXPECT_EQ(shell::migratePreviousInstallation(), (QStringList{"Cereri.dbf", "Oameni.dbf"}));
    EXPECT_EQ(local("Oameni.dbf"), "oameni");
}

class ServerFolder : public ::testing::Test {
protected:
    TempHome home;
    ScriptedInteraction script;
    QString server = home.path("server");

    // The local data folder is prepared, and the local SERVER setting points at a folder made per
    // test.
    void SetUp() override {
        shell::prepareDataAndTempFolders();
        settings::writeLocalSetting("CONST", "SERVER", server);
    }
};

TEST_F(ServerFolder, IncompleteFolderIsRefusedAndWorkGoesOnLocally) {
    // Only Anchete.dbf is present. The folder counts as incomplete: a single error message with an
    // OK button, and the local folder stays in use.
    TempHome::writeFile(server + "/Anchete.dbf", "x");
    EXPECT_FALSE(shell::joinServerFolder());
    EXPECT_EQ(platform::Folders::dataFolder(), home.program + "/Data");
    EXPECT_EQ(platform::serverStatusText(), "");
    ASSERT_EQ(script.messages.size(), 1);
    const auto &m = script.messages.first();
    EXPECT_EQ(m.title, "Conectare server");
    EXPECT_EQ(m.text,
              "Baza de date " + server +
                  "\rNU este accesibila sau este incompleta!\rVerificati conexiunea si baza si reporniti programul!");
    EXPECT_EQ(m.kind, KindEroare);
    EXPECT_EQ(m.buttons, ButtonOK);
}

TEST_F(ServerFolder, CompleteFolderBecomesTheDataFolder) {
    // Upper-case DECIZII.DBF is found as well, so with Anchete.dbf beside it the server folder is
    // accepted.
    TempHome::writeFile(server + "/DECIZII.DBF", "x");
    TempHome::writeFile(server + "/Anchete.dbf", "x");
    EXPECT_TRUE(shell::joinServerFolder());
    EXPECT_EQ(platform::Folders::dataFolder(), server);
    EXPECT_EQ(platform::Folders::localDataFolder(), home.program + "/Data");
    EXPECT_EQ(platform::serverStatusText(), "Lucru pe Server: " + server);
    EXPECT_TRUE(script.messages.isEmpty());
}

TEST_F(ServerFolder, WholeStartUpGoesOnLocallyAfterTheRefusal) {
    TempHome::writeFile(server + "/Anchete.dbf", "x");
    // The whole sequence runs after fresh(), and the SERVER setting written in SetUp() still leads
    // it to the refused server folder.
    TempHome::fresh();
    RecordingView view;
    startUp({}, view);
    ASSERT_EQ(script.messages.size(), 2) << "the refusal, then the amount refresh of the new local folder";
    EXPECT_EQ(script.messages[0].title, "Conectare server");
    EXPECT_EQ(script.messages[1].title, "Actualizare");
    EXPECT_EQ(platform::Folders::dataFolder(), home.program + "/Data");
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

TEST(StartupFailure, UpgradeErrorStopsBeforeTheTemplates) {
    TempHome home;
    ScriptedInteraction script;
    // A file that is no table makes the upgrade step throw. Status stops at its first text, no
    // templates are written and no data version is recorded.
    TempHome::writeFile(home.program + "/Data/OAMENI.DBF", "not a table");
    RecordingView view;
    EXPECT_ANY_THROW(shell::runPreparation({}, view));
    EXPECT_EQ(view.statuses, QStringList{"UpGrade baza de date..."});
    EXPECT_FALSE(QFileInfo::exists(home.program + "/Data/ModDisp0.rtf")) << "the templates step did not run";
    EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "");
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
    // Registry writes that come before compaction in completion have already taken effect when the
    // error is returned.
    EXPECT_EQ(platform::registryRead("VER"), platform::versionString()) << "steps before the failing one ran";
}
