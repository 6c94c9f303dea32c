// The schema upgrade on data folders of older versions: the layouts reached,
// the rows kept and converted, the steps each kind of folder runs, and upgrades
// cut short by a table another process holds.
#include "UpgradeFixture.h"

#include "documents/Templates.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "store/engine/CaseLayouts.h"
#include "store/sql/StatementText.h"

#include <QRegularExpression>

using namespace kvt;
using namespace kvt::test;
using store::CaseTable;

namespace {

// Right after the first upgrade the applications still carry these two fields; the next start
// removes them, so the first comparison adds them to the current layout.
const QStringList kDiminFields = {QStringLiteral("DIMIN N 6"), QStringLiteral("DIMDATA D 8")};

// "NUME C(32); TSG N(6,0)" as layout() writes it: "NUME C 32", "TSG N 6".
QStringList layoutOfSpec(const QString &spec) {
    static const QRegularExpression field(QStringLiteral(R"((\w+) (\w)(?:\((\d+)(?:,\d+)?\))?)"));
    QStringList out;
    for (const QString &part : spec.split(u';', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = field.match(part.trimmed());
        out << QStringLiteral("%1 %2 %3").arg(m.captured(1), m.captured(2), m.captured(2) == "D" ? "8" : m.captured(3));
    }
    return out;
}

// Uses the same dd.MM.yyyy form as column() prints dates, so the expected identity-card dates can
// be computed from today.
QString daysAgo(int days) { return QDate::currentDate().addDays(-days).toString("dd.MM.yyyy"); }

} // namespace

// Checks the renumbering function alone, without a folder, against the same table
// writeOldestFolder stores in the members' occupation field.
TEST(OccupationRenumbering, CodeIsTheFirstItemBeginningWithTheText) {
    for (const OccupationCase &c : kOccupations)
        EXPECT_EQ(upgrade::renumberedOccupationCode(QString::fromUtf8(c.ocupclar)), QLatin1StringView(c.code))
            << c.ocupclar;
}

TEST_F(UpgradeFolder, OldestLayoutsReachTheCurrentOnesKeepingEveryRow) {
    writeOldestFolder();
    settings::writeSetting("SETARI", "PRIMAR", kMayor);
    setVersion("120");
    for (const char *name : {"ModDisp0.rtf", "ModCerere.rtf", "BPlati.xls"})
        TempHome::writeFile(data + u'/' + QLatin1StringView(name), "old");

    EXPECT_EQ(startOnce(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

    // The layouts are compared sorted, since the upgrade adds fields in an order other than the
    // creation layout's.
    EXPECT_EQ(sorted(layout("Cereri.dbf")), currentLayout(CaseTable::Cereri, kDiminFields));
    EXPECT_EQ(sorted(layout("Anchete.dbf")), currentLayout(CaseTable::Anchete));
    EXPECT_EQ(sorted(layout("Oameni.dbf")), currentLayout(CaseTable::Oameni));
    EXPECT_EQ(sorted(layout("Decizii.dbf")), currentLayout(CaseTable::Decizii));

    // Applications: kept, with empty marks and the defaults of the new fields.
    EXPECT_EQ(column("Cereri.dbf", "NUME"), (QStringList{"ŞTEFĂNESCU ŢĂRANU", "O\"NEIL ÎNVĂŢĂTOARE"}));
    EXPECT_EQ(column("Cereri.dbf", "LOCALIT"), (QStringList{"PÂNCOTA", "ARAD"}));
    // The old applications had no mark, so L416 is empty; TSG and DIMDATA hold the values put into
    // the new fields.
    EXPECT_EQ(column("Cereri.dbf", "L416"), (QStringList{"", ""}));
    EXPECT_EQ(column("Cereri.dbf", "TSG"), (QStringList{"0", "0"}));
    EXPECT_EQ(column("Cereri.dbf", "DIMDATA"), (QStringList{"01.01.2011", "01.01.2011"}));
    // Inquiries: the home is held as property.
    EXPECT_EQ(column("Anchete.dbf", "DETINEIN"), (QStringList{"proprietate", "proprietate"}));
    EXPECT_EQ(column("Anchete.dbf", "ADRESA"), (QStringList{"str. Mureşului nr. 3", "str. Ţării"}));
    // Members: renumbered, the new counters at zero, identity cards dated a year back.
    QStringList codes, names;
    // n counts from 1 in the order writeOldestFolder numbers its members, so matching names also
    // show that the row order was kept.
    int n = 0;
    for (const OccupationCase &c : kOccupations) {
        codes << QLatin1StringView(c.code);
        names << QStringLiteral("ŢUŢUIANU Ştefan %1").arg(++n);
    }
    EXPECT_EQ(column("Oameni.dbf", "OCUPCOD"), codes);
    EXPECT_EQ(column("Oameni.dbf", "NUME"), names);
    const qsizetype members = std::size(kOccupations);
    EXPECT_EQ(column("Oameni.dbf", "ABSENTE"), QStringList(members, "0"));
    // Both dates are relative to today, 365 and 360 days back, so the expected column is computed
    // when the test runs.
    EXPECT_EQ(column("Oameni.dbf", "CIDATA"), QStringList(members, daysAgo(365)));
    EXPECT_EQ(column("Oameni.dbf", "CIDATAEXP"), QStringList(members, daysAgo(360)));
    EXPECT_EQ(column("Oameni.dbf", "TSG"), QStringList(members, ""));
    // Decisions: the application's number and date, the mayor of the settings.
    EXPECT_EQ(column("Decizii.dbf", "CERENR"), (QStringList{"12", "13", ""}));
    EXPECT_EQ(column("Decizii.dbf", "CEREDATA"), (QStringList{"01.03.2010", "05.04.2011", ""}));
    EXPECT_EQ(column("Decizii.dbf", "PRIMAR"), (QStringList{kMayor, kMayor, kMayor}));
    EXPECT_EQ(column("Decizii.dbf", "MOTIV"), (QStringList{"ţ motiv", "", ""}));

    // Settings: version, renumbering mark, the amounts of 2023; templates replaced.
    EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "194");
    EXPECT_EQ(settings::readSetting("CONST", "UP7"), "DA");
    EXPECT_EQ(settings::readSetting("CONST", "UPSTEP"), "");
    EXPECT_EQ(settings::readSetting("SETARI", "V1"), "239.21");
    EXPECT_EQ(settings::readSetting("SETARI", "CB24"), "488");
    EXPECT_EQ(settings::readSetting("SETARI", "PRIMAR"), kMayor);
    EXPECT_EQ(TempHome::readFile(table("ModDisp0.rtf")), documents::templateBytes("Disp0"));
    EXPECT_NE(TempHome::readFile(table("BPlati.xls")), "old");
    EXPECT_FALSE(QFile::exists(data + "/ModCerere.rtf"));
    // Only one message is shown, the notice of the new amounts, and its text begins with a
    // carriage return.
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0].title, "Actualizare");
    EXPECT_EQ(script.messages[0].text, "\rAm actualizat cunatumurile cu ISR valabil de la 01.03.2023.");

    // The next start removes DIMIN and DIMDATA and nothing else.
    const QStringList applications = rowTexts("Cereri.dbf");
    EXPECT_EQ(startOnce(), (QList<int>{8}));
    EXPECT_EQ(sorted(layout("Cereri.dbf")), currentLayout(CaseTable::Cereri));
    EXPECT_EQ(rowTexts("Cereri.dbf").size(), applications.size());
    EXPECT_EQ(column("Cereri.dbf", "NUME"), (QStringList{"ŞTEFĂNESCU ŢĂRANU", "O\"NEIL ÎNVĂŢĂTOARE"}));
    EXPECT_EQ(script.messages.size(), 1);
    // A third start finds nothing due.
    EXPECT_EQ(startOnce(), QList<int>{});
}

// Only exactly "DA" becomes "X"; "Da", "D", "NU", an empty mark and an existing "X" in the
// two-letter field all end empty.
TEST_F(UpgradeFolder, TwoLetterMarkBecomesXOrEmpty) {
    const struct {
        const char *before, *after;
    } cases[] = {{"DA", "X"}, {"NU", ""}, {"", ""}, {"Da", ""}, {"D", ""}, {"X", ""}};
    QJsonArray applications;
    int id = 0;
    for (const auto &c : cases)
        applications.append(QJsonArray{++id, "Ţ", QLatin1StringView(c.before)});
    // The address is there already; the mark is the two-letter one of step 4.
    QJsonArray rows;
    for (const QJsonValue &v : applications) {
        const QJsonArray a = v.toArray();
        // Eight empty address values sit between the name and the mark, matching the field list
        // below.
        rows.append(QJsonArray{a[0], a[1], "", "", "", "", "", "", "", "", a[2]});
    }
    writeWithPython({{"CERERI.DBF",
                      "IDCERERE N(10,0); NUME C(32); STRADA C(24); STRNR C(10); BLOC C(10); SCARA C(6); ETAJ C(6); "
                      "APT C(6); OFPOST C(12); CODPOST C(7); L416 C(2)",
                      rows}});
    setVersion("190");
    settings::writeSetting("CONST", "UP7", "DA");

    // With version 190 and UP7 set, the start must convert the mark (step 12) but not add the
    // address again (step 4).
    const QList<int> steps = startOnce();
    EXPECT_TRUE(steps.contains(12));
    EXPECT_FALSE(steps.contains(4));
    QStringList expected;
    for (const auto &c : cases)
        expected << QLatin1StringView(c.after);
    EXPECT_EQ(column("Cereri.dbf", "L416"), expected);
    // The mark ends one character wide, and no L416R field is left behind.
    EXPECT_TRUE(layout("Cereri.dbf").contains("L416 C 1"));
    EXPECT_FALSE(sorted(layout("Cereri.dbf")).join(u' ').contains("L416R"));
}

TEST_F(UpgradeFolder, FreshFolderRunsOnlyTheVersionStepsAndTheRenumbering) {
    // The tables are created by startOnce itself, so a new folder runs only the version steps and
    // the renumbering.
    EXPECT_EQ(startOnce(), (QList<int>{1, 2, 9, 13, 14, 19}));
    // Compared unsorted: a table created new must keep its creation order.
    for (CaseTable t : store::kCaseTables)
        EXPECT_EQ(layout(store::caseLayout(t).openName), [&] {
            QStringList l;
            for (const store::DbfField &f : store::dbfFields(store::caseLayout(t)))
                l << QStringLiteral("%1 %2 %3").arg(f.name).arg(QLatin1Char(f.type)).arg(f.length);
            return l;
        }()) << "a new table keeps its creation layout, in order";
    EXPECT_EQ(settings::readSetting("CONST", "UP7"), "DA");
    EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "194");
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0].kind, KindInformatie);
    EXPECT_EQ(script.messages[0].buttons, ButtonOK);

    // The second start runs nothing, and the amounts message is not repeated.
    EXPECT_EQ(startOnce(), QList<int>{});
    EXPECT_EQ(script.messages.size(), 1) << "the amount message is shown once";
}

// Read from the table: 193 and above run nothing, 184 to 192 run step 19, 178 to 183 add step 1,
// 137 to 177 add step 2, 135 and 136 add step 14, and 134 and below add step 13.
TEST_F(UpgradeFolder, VersionsDecideTheVersionSteps) {
    const struct {
        const char *stored;
        QList<int> steps;
    } cases[] = {
        {"190", {19}},
        {"193", {}},
        {"194", {}},
        {"192", {19}},
        {"184", {19}},
        {"183", {1, 19}},
        {"178", {1, 19}},
        {"177", {1, 2, 19}},
        {"137", {1, 2, 19}},
        {"136", {1, 2, 14, 19}},
        {"135", {1, 2, 14, 19}},
        {"134", {1, 2, 13, 14, 19}},
        {"abc", {1, 2, 13, 14, 19}}, // not a number: 0
        {"", {1, 2, 13, 14, 19}},    // missing: 1
    };
    // The tables are created in the current layout and UP7 is set, so only the version steps can
    // be due.
    store::createMissingCaseTables();
    settings::writeSetting("CONST", "UP7", "DA");
    for (const auto &c : cases) {
        setVersion(QLatin1StringView(c.stored));
        // Each case reuses the folder the previous one left at 194; only the stored version is
        // reset.
        EXPECT_EQ(startOnce(), c.steps) << c.stored;
        EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "194");
    }
    EXPECT_EQ(upgrade::storedDataVersion(), 194);
}

// UPSTEP 12 marks step 12 as cut short; each state below is the table as one statement of that
// step leaves it, and the start must end all of them alike.
TEST_F(UpgradeFolder, CutShortConversionOfTheMarkGoesOnWhereItStopped) {
    // The applications as each statement of the conversion leaves them; the
    // marks "DA", "NU", "" must end as "X", "", "" whichever it was.
    const QString common = QStringLiteral(
        "IDCERERE N(10,0); NUME C(32); STRADA C(24); STRNR C(10); BLOC C(10); SCARA C(6); ETAJ C(6); APT C(6); "
        "OFPOST C(12); CODPOST C(7); CALDURA C(1); STCIV C(2); SITSCOL C(2); NRCAMERE N(6,0); ASIG C(1); "
        "TSG N(6,0); TEL C(25)");
    const struct {
        const char *what, *fields;
        QList<QStringList> tails; // the values of the trailing fields, row by row
    } states[] = {
        {"L416R added", "; L416 C(2); L416R C(1)", {{"DA", ""}, {"NU", ""}, {"", ""}}},
        {"L416R filled", "; L416 C(2); L416R C(1)", {{"DA", "X"}, {"NU", ""}, {"", ""}}},
        {"old L416 dropped", "; L416R C(1)", {{"X"}, {""}, {""}}},
        {"new L416 added", "; L416R C(1); L416 C(1)", {{"X", ""}, {"", ""}, {"", ""}}},
        {"new L416 filled", "; L416R C(1); L416 C(1)", {{"X", "X"}, {"", ""}, {"", ""}}},
    };
    for (const auto &s : states) {
        SCOPED_TRACE(s.what);
        QJsonArray rows;
        for (int i = 0; i < 3; ++i) {
            // Seventeen values, one per field of common from IDCERERE to TEL, after which the
            // state's trailing values are appended.
            QJsonArray row{i + 1, "ŞTEFAN", "", "", "", "", "", "", "", "", "", "", "", 0, "", 0, ""};
            for (const QString &value : s.tails[i])
                row.append(value);
            rows.append(row);
        }
        writeWithPython({{"CERERI.DBF", common + QLatin1StringView(s.fields), rows}});
        // Version 194 with UP7 set leaves step 12, resumed through UPSTEP, as the only step due.
        setVersion("194");
        settings::writeSetting("CONST", "UP7", "DA");
        settings::writeSetting("CONST", "UPSTEP", "12");

        EXPECT_EQ(startOnce(), QList<int>{12});
        // Whatever the state, the end layout is common plus a one-character L416, with no L416R;
        // it is sorted because the states differ in field order.
        EXPECT_EQ(sorted(layout("Cereri.dbf")), sorted(layoutOfSpec(common + "; L416 C(1)")));
        EXPECT_EQ(column("Cereri.dbf", "L416"), (QStringList{"X", "", ""}));
        EXPECT_EQ(settings::readSetting("CONST", "UPSTEP"), "");
    }
}

TEST_F(UpgradeFolder, UpgradeStoppedByAHeldTableEndsLikeAnUninterruptedOne) {
    const auto prepare = [&](const QString &folder) {
        useFolder(folder);
        writeOldestFolder();
        settings::writeSetting("SETARI", "PRIMAR", kMayor);
        setVersion("120");
    };
    prepare("Reference");
    // Two starts: the first upgrades, the second runs step 8, so the reference is the fully
    // settled folder.
    startOnce();
    startOnce();
    const QStringList reference = snapshot();
    ASSERT_EQ(script.messages.size(), 1);

    // A short lock wait makes the blocked start fail fast; TearDown puts back 10000.
    db().setLockTimeout(200);
    for (const char *held : {"Anchete.dbf", "Cereri.dbf", "Decizii.dbf", "Oameni.dbf"}) {
        SCOPED_TRACE(held);
        script.messages.clear();
        prepare(QStringLiteral("Held") + QLatin1StringView(held));
        {
            // Another workstation holds the table for itself.
            store::DbfTable other = store::DbfTable::open(table(held), true);
            // A wait of 0 must take the lock at once, or the test could not hold the table.
            ASSERT_TRUE(other.lock(FileLock::Mode::Exclusive, 0));
            // The start throws on the held table; the lock is released when other leaves this
            // block.
            EXPECT_THROW(startOnce(), Error);
        }
        // The failed start writes no version and shows no message, and every table stays readable.
        EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "120") << "the version steps are still due";
        EXPECT_TRUE(script.messages.isEmpty());
        for (const char *file : {"Cereri.dbf", "Anchete.dbf", "Oameni.dbf", "Decizii.dbf"})
            EXPECT_NO_THROW(store::DbfTable::open(table(file)).readAll()) << file;

        // Two starts, as for the reference, must end with the same rows and layouts and a single
        // message.
        startOnce();
        startOnce();
        EXPECT_EQ(snapshot(), reference);
        EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "194");
        EXPECT_EQ(settings::readSetting("SETARI", "V1"), "239.21");
        EXPECT_EQ(script.messages.size(), 1);
        EXPECT_EQ(startOnce(), QList<int>{});
    }
}

// Step 5 is cut between statements here: it changes the decisions' layout, then throws on the held
// applications.
TEST_F(UpgradeFolder, StepStoppedBetweenItsStatementsIsFinishedAtTheNextStart) {
    // Current applications, decisions of the oldest layout: step 5 adds its
    // fields, then cannot read the applications to fill them.
    store::createMissingCaseTables();
    // Inserts one application, id 1, in the current layout, which the old decision below refers
    // to.
    db().execute({"INSERT INTO " + store::quoted(data + "/Cereri.dbf"), "(IDCERERE, CERENR, CEREDATA, NUME)",
                  "VALUES (1, \"12\", \"01.03.2010\", \"ŞTEFAN\")"});
    writeWithPython({{"DECIZII.DBF", QLatin1StringView(kOldDecizii),
                      rows({{100, 1, "STABILIRE", "2010-03-20", "55", 150, 0, "MARTIE", "2010", "", "ION", 1}})}});
    settings::writeSetting("SETARI", "PRIMAR", kMayor);
    settings::writeSetting("CONST", "UP7", "DA");
    setVersion("194");
    db().setLockTimeout(200);
    {
        store::DbfTable other = store::DbfTable::open(table("Cereri.dbf"), true);
        ASSERT_TRUE(other.lock(FileLock::Mode::Exclusive, 0));
        // The lock is held only inside this block, so the next start can read the applications.
        EXPECT_THROW(startOnce(), Error);
    }
    // The field exists but is empty, and UPSTEP records 5, proving the step stopped between
    // statements.
    EXPECT_TRUE(layout("Decizii.dbf").contains("PRIMAR C 30"));
    EXPECT_EQ(column("Decizii.dbf", "PRIMAR"), QStringList{""});
    EXPECT_EQ(settings::readSetting("CONST", "UPSTEP"), "5");

    // The next start reruns step 5 from its recorded mark, fills the mayor and the application
    // data, and then runs step 6.
    EXPECT_EQ(startOnce(), (QList<int>{5, 6}));
    EXPECT_EQ(column("Decizii.dbf", "PRIMAR"), QStringList{kMayor});
    EXPECT_EQ(column("Decizii.dbf", "CERENR"), QStringList{"12"});
    EXPECT_EQ(column("Decizii.dbf", "CEREDATA"), QStringList{"01.03.2010"});
    EXPECT_EQ(sorted(layout("Decizii.dbf")), currentLayout(CaseTable::Decizii));
    EXPECT_EQ(settings::readSetting("CONST", "UPSTEP"), "");
    EXPECT_EQ(startOnce(), QList<int>{});
}
