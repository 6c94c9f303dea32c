// The F2201 declaration: refusals, the selection, the split into files, the
// adult rule, request numbers, the bytes of the files and failures while writing.
#include "F2201Fixture.h"

#include "platform/Error.h"
#include "reports/F2201Declaration.h"

#include <QFileInfo>
#include <QSet>

namespace kvt::test {
namespace {

using reports::F2201Options;
using reports::F2201Outcome;
using reports::writeF2201;

// A fixed run moment passed as the options' "now". Data_creare_mesaj is expected as
// "202401011230", its date and time to the minute, and the request numbers are derived from it.
const QDateTime kMoment(QDate(2024, 1, 1), QTime(12, 30, 0));
const QString kFiscalCode = QStringLiteral("4267117");

// Only the fiscal code and the moment are set. Every other option keeps its default, so each test
// depends on just these two inputs.
F2201Options optionsAt(const QDateTime &moment = kMoment, const QString &fiscalCode = kFiscalCode) {
    F2201Options o;
    o.fiscalCode = fiscalCode;
    o.now = moment;
    return o;
}

// The request base worked out in whole numbers: (days - 2017) x 10^7 plus the
// part of the day, ms x 10^7 / 86,400,000 = ms x 25 / 216, rounded down.
qint64 requestBase(const QDateTime &m) {
    // For 2024-01-01 this count is 45292, so the day part is (45292 - 2017) x 10^7 =
    // 432,750,000,000, the value the midnight case expects.
    const qint64 days = QDate(1899, 12, 30).daysTo(m.date());
    // The cast to qint64 comes before the multiplication because 86,399,999 ms x 25 exceeds the
    // int range. At 12:30, 45,000,000 x 25 / 216 = 5,208,333, giving a base of 432,755,208,333.
    return (days - 2017) * 10000000 + qint64(m.time().msecsSinceStartOfDay()) * 25 / 216;
}

// None of these codes yields a birth date, so rows carrying them are never reported. They still
// count as rows when the output is split into files.
const QStringList kUndecodable = {QString(), QStringLiteral("ABC"), QStringLiteral("123456"),
                                  QStringLiteral("01.02.1980"), QStringLiteral("1801332123451")};

// Row i (from 1) of the split fixture: a minor every 7th row, a code that
// gives no birth date every 11th, an adult otherwise. The application numbers
// sort as text in row order.
MemberRow splitRow(int i) {
    // The application number is zero-padded to five digits so that text order matches row order:
    // row 9 gives "00009" and row 10 gives "00010".
    MemberRow r;
    r.cerenr = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    // The i % 300 keeps the dates within 300 days of 01.01.2023, repeating after that. The date
    // only has to be valid.
    r.ceredata = QDate(2023, 1, 1).addDays(i % 300);
    // The test for 7 comes first, so a row that is a multiple of both 7 and 11 is a minor. Row 77
    // is one example, and so is row 1001.
    if (i % 7 == 0)
        r.cnp = personalCode(QDate(2015, 6, 1), i);
    else if (i % 11 == 0)
        r.cnp = kUndecodable[(i / 11) % kUndecodable.size()];
    else
        r.cnp = personalCode(QDate(1980, 1, 1).addDays(i), i);
    return r;
}

// Mirrors the branches of splitRow, keeping only the adult rows, in row order. For rows 1 to 14,
// rows 7, 11 and 14 are dropped, which leaves 11 codes.
QStringList adultsOfRows(int from, int to) {
    QStringList codes;
    for (int i = from; i <= to; ++i)
        if (i % 7 != 0 && i % 11 != 0)
            codes << splitRow(i).cnp;
    return codes;
}

// Minors and undecodable rows still count towards the split. Row 501 starts the second file and
// row 1002 the third, so the second file spans 501 rows.
TEST_F(F2201Folder, EveryFiveHundredAndFirstRowStartsANewFile) {
    struct Case {
        int rows;
        QList<QPair<int, int>> files; // row ranges
    };
    const QList<Case> cases = {
        {500, {{1, 500}}},
        {501, {{1, 500}, {501, 501}}},
        {1001, {{1, 500}, {501, 1001}}},
        {1002, {{1, 500}, {501, 1001}, {1002, 1002}}},
    };
    // The cases share one table. Each pass adds only the rows beyond those already stored, so the
    // case for 1001 rows builds on the 501 stored before it.
    int stored = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        QList<MemberRow> more;
        for (int i = stored + 1; i <= c.rows; ++i)
            more << splitRow(i);
        addRows(more, stored + 1);
        stored = c.rows;

        // A separate folder per case keeps earlier cases' files out of the file count. Queuing the
        // folder in ui.folders supplies the answer when writeF2201 asks for an output folder.
        const QString folder = out + u'/' + QString::number(c.rows);
        QDir().mkpath(folder);
        ui.folders << folder;
        const F2201Outcome outcome = writeF2201(optionsAt());
        ASSERT_EQ(outcome.status, F2201Outcome::Status::Written);
        EXPECT_EQ(outcome.rows, c.rows);

        QStringList expectedFiles;
        int persons = 0;
        for (int k = 1; k <= c.files.size(); ++k)
            expectedFiles << folder + QStringLiteral("/F2201_%1.xml").arg(k);
        EXPECT_EQ(outcome.files, expectedFiles);
        // The count of plain files in the folder shows that only the declarations are left there,
        // with no work file beside them.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name).size(), c.files.size());
        for (int k = 1; k <= c.files.size(); ++k) {
            SCOPED_TRACE(k);
            const QString file = expectedFiles[k - 1];
            EXPECT_EQ(xmllintComplaint(file), QString());
            const Declaration d = readDeclaration(file);
            EXPECT_EQ(d.error, QString());
            const QStringList expected = adultsOfRows(c.files[k - 1].first, c.files[k - 1].second);
            // Each file lists only the adults from its own row range, in that order. Minors and
            // undecodable codes in the range are left out.
            EXPECT_EQ(codesIn(file), expected);
            persons += int(expected.size());
            // Req_id is the base plus the file's index, so at kMoment the first file carries
            // 432,755,208,334 and the second 432,755,208,335.
            EXPECT_EQ(d.root.value("Req_id").toString(), QString::number(requestBase(kMoment) + k));
            EXPECT_EQ(d.root.value("Data_creare_mesaj").toString(), QStringLiteral("202401011230"));
        }
        EXPECT_EQ(outcome.persons, persons);
        EXPECT_EQ(workTablesLeft(), QStringList());
    }
    // The lone row 1002 is an adult, so the third file is not empty; row 1001
    // (a minor) closes the second.
    EXPECT_EQ(codesIn(out + "/1002/F2201_3.xml"), QStringList{splitRow(1002).cnp});
}

TEST(F2201Rules, AdultsAreThoseWhoTurnedEighteenBeforeToday) {
    const QDate today(2024, 3, 15);
    struct Case {
        QString cnp;
        bool reported;
        const char *what;
    };
    const QList<Case> cases = {
        {personalCode(QDate(2006, 3, 15), 1), false, "18 today"},
        {personalCode(QDate(2006, 3, 14), 2), true, "18 yesterday"},
        {personalCode(QDate(2006, 3, 16), 3), false, "18 tomorrow"},
        {personalCode(QDate(1950, 1, 1), 4, false), true, "born in 1950"},
        {personalCode(QDate(2015, 6, 1), 5), false, "a child"},
        {QStringLiteral("5060314999999"), true, "wrong check digit: the date still decodes"},
        {QString(), false, "empty"},
        {QStringLiteral("ABC"), false, "letters"},
        {QStringLiteral("1800101"), true, "seven characters carry the date"},
        {QStringLiteral("180010"), false, "six characters carry none"},
        {QStringLiteral("01.02.1980"), false, "a birth date written instead of a code"},
        {QStringLiteral("1801301123456"), false, "month 13: 01.01.1900"},
        {QStringLiteral("6050229123456"), false, "29.02.2005 does not exist: 01.01.1900"},
    };
    // A person is reported only if the 18th birthday fell strictly before today. Someone born
    // 14.03.2006 turned 18 on 14.03.2024, before 15.03.2024. An impossible date, such as month 13,
    // is not reported. The check digit is not verified, and seven characters are enough to read
    // the date.
    for (const Case &c : cases)
        EXPECT_EQ(reports::f2201Reported(c.cnp, today), c.reported) << c.what;
}

// Surrounding spaces are trimmed, since " 14837428 " is accepted while "   " is refused. Only
// digits are allowed, with a value of at least 1000, and a twelve-digit code still fits.
TEST(F2201Rules, FiscalCodeReadAsANumberFromOneThousand) {
    for (const char *refused : {"", "   ", "0", "999", "abc", "12a45", "-5000"})
        EXPECT_FALSE(reports::f2201FiscalCodeAccepted(QString::fromLatin1(refused))) << refused;
    for (const char *accepted : {"1000", "4267117", " 14837428 ", "999999999999"})
        EXPECT_TRUE(reports::f2201FiscalCodeAccepted(QString::fromLatin1(accepted))) << accepted;
}

TEST(F2201Rules, RequestBaseFollowsTheMomentToTheSecond) {
    for (const QDateTime &m :
         {kMoment, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)),
          QDateTime(QDate(2025, 7, 4), QTime(8, 0, 1))})
        EXPECT_EQ(reports::f2201RequestBase(m), requestBase(m)) << m.toString().toStdString();
    EXPECT_EQ(reports::f2201RequestBase(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), 432750000000);
    // One minute is 6,944.4 request numbers; one second 115.7.
    EXPECT_EQ(reports::f2201RequestBase(kMoment.addSecs(60)) - reports::f2201RequestBase(kMoment), 6944);
    EXPECT_GT(reports::f2201RequestBase(kMoment.addSecs(1)), reports::f2201RequestBase(kMoment));
}

// Two folders are queued, one for each run, so the second run does not overwrite the first run's
// file.
TEST_F(F2201Folder, RunsAMinuteApartHaveOtherRequestNumbers) {
    addRows({{"1", QDate(2023, 5, 2), personalCode(QDate(1979, 4, 4), 1)}});
    QDir().mkpath(out + "/a");
    QDir().mkpath(out + "/b");
    ui.folders << out + "/a" << out + "/b";
    ASSERT_EQ(writeF2201(optionsAt(kMoment)).status, F2201Outcome::Status::Written);
    ASSERT_EQ(writeF2201(optionsAt(kMoment.addSecs(60))).status, F2201Outcome::Status::Written);
    const Declaration a = readDeclaration(out + "/a/F2201_1.xml");
    const Declaration b = readDeclaration(out + "/b/F2201_1.xml");
    EXPECT_NE(a.root.value("Req_id"), b.root.value("Req_id"));
    EXPECT_EQ(a.root.value("Data_creare_mesaj").toString(), QStringLiteral("202401011230"));
    EXPECT_EQ(b.root.value("Data_creare_mesaj").toString(), QStringLiteral("202401011231"));
    EXPECT_EQ(a.persons.size(), 1);
}

TEST_F(F2201Folder, ReportsTheEighteenthBirthdayOfYesterdayNotOfToday) {
    const QDate today = kMoment.date();
    // A person who turns 18 today is left out, and only the birthday of yesterday is reported.
    const QString turnsToday = personalCode(today.addYears(-18), 1, false);
    const QString turnedYesterday = personalCode(today.addYears(-18).addDays(-1), 2);
    addRows({{"1", QDate(2023, 5, 2), turnsToday}, {"2", QDate(2023, 5, 2), turnedYesterday}});
    ui.folders << out;
    ASSERT_EQ(writeF2201(optionsAt()).status, F2201Outcome::Status::Written);
    EXPECT_EQ(codesIn(out + "/F2201_1.xml"), QStringList{turnedYesterday});
}

// The fiscal code is refused before any folder is asked for. ui.folders is reset on each pass so
// that the unused answer does not pile up.
TEST_F(F2201Folder, RefusesAFiscalCodeBelowOneThousandAndWritesNothing) {
    addRows({{"1", QDate(2023, 5, 2), personalCode(QDate(1979, 4, 4), 1)}});
    for (const char *code : {"", "999", "0", "CUI"}) {
        SCOPED_TRACE(code);
        ui.messages.clear();
        ui.folders = {out};
        const F2201Outcome outcome = writeF2201(optionsAt(kMoment, QString::fromLatin1(code)));
        EXPECT_EQ(outcome.status, F2201Outcome::Status::MissingFiscalCode);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("F 2201"));
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("\rCompletati Codul fiscal la Administrare!"));
        EXPECT_EQ(ui.messages[0].kind, KindEroare);
        EXPECT_EQ(ui.messages[0].buttons, ButtonOK);
        EXPECT_EQ(ui.folders.size(), 1) << "no folder is asked for";
        EXPECT_TRUE(ui.progressLog.isEmpty());
        EXPECT_EQ(outputFiles(), QStringList());
        EXPECT_EQ(workTablesLeft(), QStringList());
    }
}

// The chosen inquiry is the one with the higher identifier, inquiry 8, even though inquiry 7 has
// the later LADATA. Application 2 has ended and is skipped. Application 4 has no inquiry, so it
// adds no row.
TEST_F(F2201Folder, TakesTheLatestInquiryOfEveryActiveApplication) {
    const QString older = personalCode(QDate(1970, 1, 1), 1);
    const QString latest1 = personalCode(QDate(1971, 2, 2), 2);
    const QString latest2 = personalCode(QDate(1972, 3, 3), 3, false);
    const QString ended = personalCode(QDate(1973, 4, 4), 4);
    const QString nine = personalCode(QDate(1974, 5, 5), 5);
    const QString cereri = quoted(table("Cereri.dbf"));
    db().execute({"INSERT INTO " + cereri, "(IDCERERE, CERENR, CEREDATA, STARE) VALUES",
                  "(1, \"10\", \"03.02.2023\", \"ACTIVA\"), (2, \"11\", \"04.02.2023\", \"INCETATA\"),",
                  "(3, \"9\", \"05.02.2023\", \"ACTIVA\"), (4, \"12\", \"06.02.2023\", \"ACTIVA\")"});
    // Application 1: inquiry 7 is the later by date, 8 the higher identifier.
    db().execute({"INSERT INTO " + quoted(table("Anchete.dbf")), "(IDANCHET, IDCERERE, LADATA) VALUES",
                  "(7, 1, \"01.06.2023\"), (8, 1, \"01.03.2023\"), (9, 2, \"01.03.2023\"), (10, 3, \"01.03.2023\")"});
    db().execute({"INSERT INTO " + quoted(table("Oameni.dbf")), "(IDANCHET, IDCERERE, NRCRT, CNPDATA) VALUES",
                  QStringLiteral("(7, 1, 1, %1), (8, 1, 1, %2), (8, 1, 2, %3), (9, 2, 1, %4), (10, 3, 1, %5)")
                      .arg(quoted(older), quoted(latest1), quoted(latest2), quoted(ended), quoted(nine))});
    ui.folders << out;
    const F2201Outcome outcome = writeF2201(optionsAt());
    ASSERT_EQ(outcome.status, F2201Outcome::Status::Written);
    // Three rows: the two members of inquiry 8 and the one member of inquiry 10.
    EXPECT_EQ(outcome.rows, 3);
    const Declaration d = readDeclaration(out + "/F2201_1.xml");
    ASSERT_EQ(d.persons.size(), 3);
    // Ordered by the application number as text: "10" before "9".
    EXPECT_EQ(d.persons[0].nrDosar, QStringLiteral("10"));
    EXPECT_EQ(d.persons[0].dataDosar, QStringLiteral("03.02.2023"));
    // The two members of one application are compared as a set, because their order within the
    // file is not fixed.
    EXPECT_EQ(QSet<QString>({d.persons[0].cif, d.persons[1].cif}), QSet<QString>({latest1, latest2}));
    EXPECT_EQ(d.persons[2].cif, nine);
    EXPECT_EQ(d.persons[2].nrDosar, QStringLiteral("9"));
    EXPECT_EQ(d.persons[2].motiv, QStringLiteral("2"));
}

TEST_F(F2201Folder, WritesTheDocumentByteForByte) {
    const QString man = personalCode(QDate(1980, 1, 1), 1);
    const QString woman = personalCode(QDate(1985, 12, 31), 2, false);
    addRows({{"12/2023", QDate(2023, 2, 3), man}, {"7", QDate(2022, 11, 30), woman}});
    const QString folder = out + "/Raport F2201";
    QDir().mkpath(folder);
    // The folder answer ends in a slash, yet the file path in outcome.files has a single slash.
    ui.folders << folder + "/";
    const F2201Outcome outcome = writeF2201(optionsAt());
    ASSERT_EQ(outcome.files, QStringList{folder + "/F2201_1.xml"});

    // The schema location takes "file:/" plus the folder without its leading slash, so only one
    // slash appears.
    const QString location = folder.mid(1); // "file:/" + the folder, its slash not doubled
    // "12/2023" comes before "7" as text. The motiv and the four flags are the same fixed values
    // on every person.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<F2201 xmlns=\"mfp:anaf:dgti:primarii:formulare:v1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"mfp:anaf:dgti:primarii:formulare:v1 file:/" +
        location.toUtf8() + "/F2201_1.xsd\" Req_id=\"" + QByteArray::number(requestBase(kMoment) + 1) +
        "\" Cui_primarie=\"4267117\" Data_creare_mesaj=\"202401011230\">\n"
        "    <persoane cif=\"" +
        man.toUtf8() +
        "\" motiv=\"2\" nr_dosar=\"12/2023\" data_dosar=\"03.02.2023\" banci=\"0\" venituri_cu_sume=\"1\" "
        "venituri_fara_sume=\"0\" bunuri=\"1\"/>\n"
        "    <persoane cif=\"" +
        woman.toUtf8() +
        "\" motiv=\"2\" nr_dosar=\"7\" data_dosar=\"30.11.2022\" banci=\"0\" venituri_cu_sume=\"1\" "
        "venituri_fara_sume=\"0\" bunuri=\"1\"/>\n"
        "</F2201>\n";
    EXPECT_EQ(readBytes(outcome.files[0]).toStdString(), expected.toStdString());
    EXPECT_EQ(xmllintComplaint(outcome.files[0]), QString());
}

TEST_F(F2201Folder, MarkupCharactersAndRomanianLettersStayWellFormed) {
    const QString number = QStringLiteral("A&B<\"'>ăîşţ");
    const QString code = personalCode(QDate(1980, 1, 1), 1);
    // A control character in a damaged code: left out, the rest written.
    const QString damaged = code.left(12) + QChar(0x01);
    // As text, "2" sorts before "A", so the damaged row comes first and the marked-up number
    // second.
    addRows({{number, QDate(2023, 2, 3), code}, {"2", QDate(2023, 2, 3), damaged}});
    ui.folders << out;
    ASSERT_EQ(writeF2201(optionsAt()).status, F2201Outcome::Status::Written);
    const QString file = out + "/F2201_1.xml";
    EXPECT_EQ(xmllintComplaint(file), QString());
    const Declaration d = readDeclaration(file);
    ASSERT_EQ(d.error, QString());
    ASSERT_EQ(d.persons.size(), 2);
    EXPECT_EQ(d.persons[1].nrDosar, number) << "read back unchanged";
    EXPECT_EQ(d.persons[0].cif, code.left(12));
    // In the attribute, &, <, " and > are escaped, while the apostrophe is left as it is inside
    // double quotes. The Romanian letters are written as UTF-8 bytes.
    EXPECT_TRUE(readBytes(file).contains("nr_dosar=\"A&amp;B&lt;&quot;'&gt;\xc4\x83\xc3\xae\xc5\x9f\xc5\xa3\""));
}

// Suspended and waiting applications are not reported. With nobody left, the run ends with a
// message before any folder is asked for.
TEST_F(F2201Folder, NobodyToReportSaysSoAndWritesNothing) {
    addRows({{"1", QDate(2023, 5, 2), personalCode(QDate(1979, 4, 4), 1), "SUSPENDATA"},
             {"2", QDate(2023, 5, 2), personalCode(QDate(1979, 4, 4), 2), "IN ASTEPTARE"}});
    ui.folders << out;
    const F2201Outcome outcome = writeF2201(optionsAt());
    EXPECT_EQ(outcome.status, F2201Outcome::Status::NoPersons);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("F 2201"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("\rNu aveti nicio persoana pe luna curenta!"));
    EXPECT_EQ(ui.messages[0].kind, KindEroare);
    EXPECT_EQ(ui.messages[0].buttons, ButtonOK);
    EXPECT_EQ(ui.folders.size(), 1) << "no folder is asked for";
    EXPECT_EQ(outputFiles(), QStringList());
    EXPECT_EQ(workTablesLeft(), QStringList());
}

TEST_F(F2201Folder, CancellingTheFolderWritesNothing) {
    addRows({{"1", QDate(2023, 5, 2), personalCode(QDate(1979, 4, 4), 1)}});
    // A nullopt answer stands for the user cancelling the folder choice.
    ui.folders << std::nullopt;
    EXPECT_EQ(writeF2201(optionsAt()).status, F2201Outcome::Status::Cancelled);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.progressLog.isEmpty());
    EXPECT_EQ(outputFiles(), QStringList());
    EXPECT_EQ(workTablesLeft(), QStringList());
}

// Forty-five rows give two progress steps, one after each twenty rows (rows 20 and 40). The
// success message follows the hide.
TEST_F(F2201Folder, ProgressStepsEveryTwentyRowsThenTheNews) {
    QList<MemberRow> rows;
    for (int i = 1; i <= 45; ++i)
        rows << splitRow(i);
    addRows(rows);
    ui.folders << out;
    ASSERT_EQ(writeF2201(optionsAt()).status, F2201Outcome::Status::Written);
    EXPECT_EQ(ui.progressLog, (QStringList{"show:Generez XML-ul...:2", "step", "step", "hide"}));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("ANAF F2201"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("\rXML a fost creat!\rIncarcati-l in DuckIntegrator!"));
    EXPECT_EQ(ui.messages[0].kind, KindInformatie);
    EXPECT_EQ(ui.messages[0].buttons, ButtonOK);
}

// 501 rows need two files. The first file is written whole before the second fails, and the run
// ends with an Error instead of a success message.
TEST_F(F2201Folder, AFileThatCannotBeWrittenStopsTheRunAndKeepsTheSavedOnes) {
    QList<MemberRow> rows;
    for (int i = 1; i <= 501; ++i)
        rows << splitRow(i);
    addRows(rows);
    // The second file's name is taken by a folder: that file cannot be created.
    QDir().mkpath(out + "/F2201_2.xml");
    ui.folders << out;
    try {
        writeF2201(optionsAt());
        ADD_FAILURE() << "the run went on";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith("Nu pot crea fisierul " + out + "/F2201_2.xml"))
            << e.message().toStdString();
    }
    EXPECT_EQ(outputFiles(), (QStringList{"F2201_1.xml", "F2201_2.xml"})) << "no half-written file left";
    EXPECT_TRUE(QFileInfo(out + "/F2201_2.xml").isDir());
    EXPECT_EQ(xmllintComplaint(out + "/F2201_1.xml"), QString());
    EXPECT_EQ(codesIn(out + "/F2201_1.xml"), adultsOfRows(1, 500));
    EXPECT_EQ(ui.progressLog.last(), QStringLiteral("hide"));
    EXPECT_TRUE(ui.messages.isEmpty()) << "no news of success";
    EXPECT_EQ(workTablesLeft(), QStringList());

    // A folder that is gone: nothing is written at all.
    ui.folders << out + "/gone";
    // The chosen folder does not exist, so writing fails and the folder is not created.
    EXPECT_THROW(writeF2201(optionsAt()), Error);
    EXPECT_FALSE(QFileInfo::exists(out + "/gone"));
    EXPECT_EQ(workTablesLeft(), QStringList());
}

TEST_F(F2201Folder, AFailingStatementStillRemovesTheWorkTable) {
    // With the members table's file deleted and forgotten by db(), the run's statement fails. The
    // work table created for the run must still be gone afterwards.
    ASSERT_TRUE(QFile::remove(table("OAMENI.DBF")));
    db().forget(table("OAMENI.DBF"));
    db().execute(
        {"INSERT INTO " + quoted(table("Cereri.dbf")), "(IDCERERE, CERENR, STARE) VALUES (1, \"1\", \"ACTIVA\")"});
    db().execute({"INSERT INTO " + quoted(table("Anchete.dbf")), "(IDANCHET, IDCERERE) VALUES (1, 1)"});
    ui.folders << out;
    EXPECT_THROW(writeF2201(optionsAt()), Error);
    EXPECT_EQ(workTablesLeft(), QStringList());
    EXPECT_EQ(outputFiles(), QStringList());
}

} // namespace
} // namespace kvt::test
