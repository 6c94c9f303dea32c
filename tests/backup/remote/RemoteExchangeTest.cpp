// Whole exchanges against the reference server on loopback: login, code,
// password, upload, catalogue, delete, download and restore; servers that
// split or join packets or close as soon as the reply is out; servers that stay silent, never reply, never end a
// reply, send too much or name files outside the Temp folder.
#include "backup/remote/RemoteExchange.h"
#include "backup/remote/RemoteAccount.h"
#include "backup/remote/RemoteBackup.h"
#include "settings/Settings.h"

#include "tests/backup/BackupFixture.h"
#include "tests/backup/remote/ReferenceServer.h"

#include <QCoreApplication>
#include <QDate>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

using namespace kvt::backup::remote;

const QString kEmail = QStringLiteral("ana@primarie.ro");
// The password contains a space.
const QString kPassword = QStringLiteral("parola buna");

class RemoteExchangeTest : public BackupFixture {
protected:
    std::unique_ptr<ReferenceServer> server;

    void SetUp() override {
        BackupFixture::SetUp();
        script.defaultAnswer = ResultDA;
        settings::writeSetting("SETARI", "LOCALITATE", "Baia Mare");
        settings::writeSetting("SETARI", "JUDET", "Maramures");
        // Over 5000 bytes of data and an RTF with a double quote go through each round trip.
        writeFile(dataFile("Cereri.dbf"), QByteArray(5000, 'c') + "sfarsit");
        writeFile(dataFile("Anchete.dbf"), "anchete");
        writeFile(dataFile("Cere1.rtf"), "{\\rtf1 O\"NEIL}");
    }
    void TearDown() override {
        server.reset();
        qunsetenv("KVT_REMOTE_PORT");
        BackupFixture::TearDown();
    }

    // Replacing the pointer stops the previous server once the new one is made.
    void start(const QString &mode = "normal", const QStringList &accounts = {kEmail + ":" + kPassword},
               const QStringList &extra = {}) {
        server = std::make_unique<ReferenceServer>(path("server"), accounts, mode, extra);
        ASSERT_TRUE(server->ready());
        server->use();
    }

    // fromEnvironment() reads the port that use() put in KVT_REMOTE_PORT, so options() must come
    // after start(); only the two waits are overridden.
    ExchangeOptions options(int waitMs = 20000, int pingMs = 30000) const {
        ExchangeOptions o = ExchangeOptions::fromEnvironment();
        o.waitMs = waitMs;
        o.pingMs = pingMs;
        return o;
    }

    // No command or reply file stays in the program folder.
    void expectNoWorkFiles() {
        const QStringList left = QDir(program).entryList({"Comanda*", "Primit*"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }

    QMap<QString, QByteArray> dataFiles() {
        QMap<QString, QByteArray> files = snapshot(data);
        files.remove("Vozadazuv.set"); // rewritten by the program as it goes
        return files;
    }
};

// The program's progress window lets pending events run at every caption and
// step, so socket events arrive while a packet is being handled.
class EventProcessingScript : public ScriptedInteraction {
public:
    // Each progress call runs pending events, so socket reads nest inside the handling of a
    // packet.
    void progressShow(const QString &caption, int maximum) override {
        ScriptedInteraction::progressShow(caption, maximum);
        QCoreApplication::processEvents();
    }
    void progressStep() override {
        ScriptedInteraction::progressStep();
        QCoreApplication::processEvents();
    }
};

// Each mode runs the whole round trip; "+events" adds nested event processing on top of the
// server's packet shaping.
TEST_F(RemoteExchangeTest, RoundTripUploadListDownloadRestoresTheSameData) {
    for (const QString mode :
         {"normal", "split", "coalesce", "hasty", "split+events", "coalesce+events", "hasty+events"}) {
        SCOPED_TRACE(mode.toStdString());
        std::optional<EventProcessingScript> busy;
        if (mode.endsWith("+events")) {
            busy.emplace();
            busy->defaultAnswer = ResultDA;
        }
        // script names the event-processing one in "+events" modes and the fixture's otherwise.
        ScriptedInteraction &script = busy ? *busy : this->script;
        // Emptying the server folder gives each mode a fresh catalogue, so exactly one copy is
        // expected.
        QDir(path("server")).removeRecursively();
        // "split+events" starts the server in mode "split".
        start(mode.section('+', 0, 0));
        RemoteBackup remote(options());
        script.progressLog.clear();
        ASSERT_EQ(remote.login(kEmail, kPassword, false), RemoteBackup::LoginResult::LoggedIn);
        QStringList captions;
        // Each "show:" entry yields its caption, the text between the first and second colon.
        for (const QString &entry : script.progressLog)
            if (entry.startsWith("show:"))
                captions << entry.section(':', 1, 1);
        EXPECT_EQ(captions, (QStringList{"Verific conexiunea...", "Conectare Server...", "Transmit comanda...",
                                         "Astept raspuns...", "Primesc raspunsul..."}));
        EXPECT_EQ(script.progressLog.last(), "hide");
        EXPECT_EQ(remote.createdOn(), QDate::currentDate().toString("dd.MM.yyyy"));
        EXPECT_FALSE(remote.expiresOn().isEmpty());
        const QMap<QString, QByteArray> before = dataFiles();

        // A null archive means the current data is packed and sent; Temp/Srv must not remain
        // afterwards.
        ASSERT_TRUE(remote.upload(QString(), "  copie   de test "));
        EXPECT_FALSE(QFileInfo::exists(program + "/Temp/Srv"));
        ASSERT_TRUE(remote.fetchCatalogue());
        const QList<StoredCopy> copies = remote.catalogue();
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(copies[0].remark, "copie de test");
        EXPECT_EQ(copies[0].dateText(), QDate::currentDate().toString("dd.MM.yyyy"));
        EXPECT_EQ(copies[0].timeText().size(), 8);

        // Changing one file and adding another shows that restore replaces the data and moves the
        // extra file into DataBAK.
        writeFile(dataFile("Cereri.dbf"), "schimbat");
        writeFile(dataFile("Nou.dbf"), "nou");
        ASSERT_TRUE(remote.downloadAndRestore(copies[0].id));
        EXPECT_EQ(dataFiles(), before);
        EXPECT_EQ(readFile(program + "/DataBAK/Nou.dbf"), "nou");
        EXPECT_FALSE(QFileInfo::exists(remote.cataloguePath()));
        expectNoWorkFiles();
        // Clearing the messages lets the next mode's first message be its own.
        EXPECT_EQ(script.messages.value(0).text, "Terminat.");
        script.messages.clear();
    }
}

// A given archive is sent unread, byte for byte, and its remark is replaced by the fixed closing
// text.
TEST_F(RemoteExchangeTest, UploadAtClosingSendsTheGivenArchiveWithItsRemark) {
    start();
    const QString archive = program + "/Sav0.as2";
    writeFile(archive, "not checked by the client");
    RemoteBackup remote(options());
    ASSERT_EQ(remote.login(kEmail, kPassword, false), RemoteBackup::LoginResult::LoggedIn);
    ASSERT_TRUE(remote.upload(archive, "ignored"));
    ASSERT_TRUE(remote.fetchCatalogue());
    ASSERT_EQ(remote.catalogue().size(), 1);
    EXPECT_EQ(remote.catalogue()[0].remark, "Salvare la inchiderea programului.");
    EXPECT_EQ(readFile(path("server/" + kEmail + "/1.as2")), "not checked by the client");
}

TEST_F(RemoteExchangeTest, EmptyRemarkIsStarsAndDeleteRemovesTheCopyEverywhere) {
    start();
    RemoteBackup remote(options());
    ASSERT_EQ(remote.login(kEmail, kPassword, false), RemoteBackup::LoginResult::LoggedIn);
    ASSERT_TRUE(remote.upload(QString(), "   "));
    ASSERT_TRUE(remote.upload(QString(), QString(150, u'r')));
    ASSERT_TRUE(remote.fetchCatalogue());
    QList<StoredCopy> copies = remote.catalogue();
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0].remark, "***");
    EXPECT_EQ(copies[1].remark, QString(120, u'r'));

    // The first delete is declined with NU; the second takes the default DA.
    script.answers = {ResultNU};
    EXPECT_FALSE(remote.deleteCopy(copies[0].id));
    ASSERT_TRUE(remote.deleteCopy(copies[0].id));
    ASSERT_EQ(remote.catalogue().size(), 1); // the local copy lost the row
    EXPECT_EQ(remote.catalogue()[0].id, copies[1].id);
    ASSERT_TRUE(remote.fetchCatalogue()); // and so did the server
    ASSERT_EQ(remote.catalogue().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path("server/" + kEmail + "/1.as2")));

    // A copy the server no longer has: nothing restored, the list kept.
    const QMap<QString, QByteArray> before = dataFiles();
    script.messages.clear();
    // The deleted copy is asked for: the server says it does not exist, the restore fails and the
    // data stays as it was.
    EXPECT_FALSE(remote.downloadAndRestore(copies[0].id));
    EXPECT_EQ(messageTexts(),
              (QStringList{"Incarcare date | \rDoriti sa inlocuim datele cu cele din Salvarea selectata?",
                           "Mesaj de la Server | \rSalvarea nu exista.", "Restaurare date | Restaurare esuata!"}));
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(remote.catalogue().size(), 1);

    // An identifier that would make a second command line or a path is not sent.
    for (const QString id : {"1\r\n/SET_PASS x", "../1", ""}) {
        script.messages.clear();
        EXPECT_FALSE(remote.deleteCopy(id, false));
        EXPECT_FALSE(remote.downloadAndRestore(id));
        EXPECT_EQ(script.messages.last().text, "\rEroare la transmisie.");
    }
    // The server still accepts a login after the refused ids.
    ASSERT_TRUE(remote.login(kEmail, kPassword, std::nullopt) == RemoteBackup::LoginResult::LoggedIn);
}

// In both modes a wrong password offers the e-mail option, which is withdrawn once used.
TEST_F(RemoteExchangeTest, WrongPasswordOffersThePasswordByEmail) {
    for (const QString mode : {"normal", "lower-no"}) {
        SCOPED_TRACE(mode.toStdString());
        start(mode);
        RemoteBackup remote(options());
        EXPECT_EQ(remote.login(kEmail, "alta", false), RemoteBackup::LoginResult::WrongPassword);
        EXPECT_TRUE(remote.sendPasswordOffered());
        EXPECT_EQ(script.messages.last().title, "Conectare la server");
        EXPECT_EQ(script.messages.last().text, "\rParola este incorecta!");
        ASSERT_TRUE(remote.sendPasswordByEmail());
        EXPECT_FALSE(remote.sendPasswordOffered());
        EXPECT_EQ(script.messages.last().title, "Mesaj de la Server");
        EXPECT_EQ(script.messages.last().text, "\rParola a fost trimisa pe adresa de email.");
        script.messages.clear();
    }
}

TEST_F(RemoteExchangeTest, CodeCheckOnlyForAnUpperCaseNo) {
    start("normal", {kEmail + ":" + kPassword + ":004321"});
    RemoteBackup remote(options());
    ASSERT_EQ(remote.login(kEmail, kPassword, false), RemoteBackup::LoginResult::NeedsCode);
    // Seven digits give no code, so the refusal comes as a balloon.
    EXPECT_EQ(remote.checkCode("1234567"), RemoteBackup::CodeResult::Refused);
    ASSERT_EQ(script.balloons.size(), 1);
    EXPECT_EQ(script.balloons[0].text, "Cod incorect!");
    // "4322" pads to "004322" and is wrong; "4321" pads to the account's "004321".
    EXPECT_EQ(remote.checkCode("4322"), RemoteBackup::CodeResult::Wrong);
    EXPECT_EQ(script.messages.last().text, "\rCodul introdus este incorect!");
    EXPECT_EQ(remote.checkCode("4321"), RemoteBackup::CodeResult::Confirmed);

    // Under "lower-no" an account with a code logs straight in.
    start("lower-no", {"ion@primarie.ro:" + kPassword + ":111111"});
    RemoteBackup lower(options());
    EXPECT_EQ(lower.login("ion@primarie.ro", kPassword, false), RemoteBackup::LoginResult::LoggedIn);
}

TEST_F(RemoteExchangeTest, ChangedPasswordOfFiftyCharactersLogsIn) {
    start();
    const QString fifty(50, u'x');
    RemoteBackup remote(options());
    // Logging in with remember set makes the stored login follow the change.
    ASSERT_EQ(remote.login(kEmail, kPassword, true), RemoteBackup::LoginResult::LoggedIn);
    ASSERT_TRUE(remote.changePassword(fifty));
    EXPECT_EQ(script.messages.last().text, "\rParola a fost schimbata.");
    EXPECT_EQ(rememberedLogin()->password, fifty); // the remembered login follows
    ASSERT_EQ(remote.login(kEmail, fifty, false), RemoteBackup::LoginResult::LoggedIn);
    RemoteBackup again(options());
    EXPECT_EQ(again.login(kEmail, kPassword, false), RemoteBackup::LoginResult::WrongPassword);
}

// Short waits make "silent" and "mute" fail fast; "stall" depends on the 200 ms ping getting no
// answer.
TEST_F(RemoteExchangeTest, FailuresGiveTheirReasonAndLeaveNoFiles) {
    struct Case {
        const char *mode;
        int waitMs, pingMs;
        const char *reason;
    } cases[] = {
        {"silent", 800, 30000, "Timp de asteptare prea mare!"}, // never accepts the login
        {"mute", 800, 30000, "Oprire fortata."},                // never replies
        {"stall", 30000, 200, "Eroare la transmisie."},         // a reply that never ends, no pong
        {"overflow", 30000, 30000, "Eroare la transmisie."},    // more than announced
        {"bad-length", 30000, 30000, "Eroare la transmisie."},  // length field 4
        {"evil-attach", 30000, 30000, "Eroare la transmisie."}, // "../evil.txt"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        start(c.mode);
        RemoteBackup remote(options(c.waitMs, c.pingMs));
        EXPECT_EQ(remote.login(kEmail, kPassword, false), RemoteBackup::LoginResult::Failed);
        EXPECT_EQ(remote.reason(), c.reason);
        EXPECT_EQ(script.messages.last().title, "Transmitere date");
        EXPECT_EQ(script.messages.last().text, QString("\r") + c.reason);
        expectNoWorkFiles();
        // The "evil-attach" reply names ../evil.txt; nothing may appear outside Temp.
        EXPECT_FALSE(QFileInfo::exists(program + "/evil.txt"));
    }
}

TEST_F(RemoteExchangeTest, NoAddressOrNoServer) {
    RemoteBackup remote(options());
    // No server was started, so the settings hold no address.
    EXPECT_EQ(remote.login(kEmail, kPassword, false), RemoteBackup::LoginResult::Failed); // no web address
    EXPECT_EQ(remote.reason(), "Nu aveti internet!");

    // A 4-character address file fails the 5-character minimum and gives the same reason as no
    // address.
    start("normal", {kEmail + ":" + kPassword}, {"--address-text", "1.2."}); // too short
    EXPECT_EQ(remote.login(kEmail, kPassword, false), RemoteBackup::LoginResult::Failed);
    EXPECT_EQ(remote.reason(), "Nu aveti internet!");

    start();
    // Set after start() so use() does not overwrite it; remote read its port when made, so a new
    // object is built to pick up port 1.
    qputenv("KVT_REMOTE_PORT", "1"); // nobody listens there
    RemoteBackup refused(ExchangeOptions::fromEnvironment());
    EXPECT_EQ(refused.login(kEmail, kPassword, false), RemoteBackup::LoginResult::Failed);
    EXPECT_EQ(refused.reason(), "Serverul nu raspunde!");
    expectNoWorkFiles();
}

TEST_F(RemoteExchangeTest, AbortEndsARunningExchangeAsForced) {
    start("mute");
    RemoteBackup remote(options(60000));
    // The abort fires from the event loop the login waits in, long before the 60 s wait ends.
    QTimer::singleShot(500, [&] { remote.abort(); });
    EXPECT_EQ(remote.login(kEmail, kPassword, false), RemoteBackup::LoginResult::Failed);
    EXPECT_EQ(remote.reason(), "Oprire fortata.");
    expectNoWorkFiles();
}

} // namespace
} // namespace kvt::test
