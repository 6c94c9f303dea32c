/*
 * Builds a fresh program folder for each report test: a temporary KVT folder with a Data folder,
 * plus an out folder. It points the global Folders at them, and writes the case tables, the
 * templates and the office settings. The add overloads insert one row per struct into the .dbf
 * tables through the shared Database, using SQL text built from quoted values. csvOf and dataRows
 * turn written workbooks into comparable CSV lines, kvtctl runs the command-line tool against the
 * same folder, and workFilesLeft lists leftovers. Folders is reset in both SetUp and TearDown, so
 * no test sees another test's paths.
 */
#pragma once
// A program folder in a temporary directory with the case tables, the shipped
// templates and the office data in its data folder; applications, inquiries,
// members and decisions added one statement each; LibreOffice's own reading of
// the workbooks a report wrote. The interaction is scripted.
#include "documents/Templates.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"
#include "store/sql/StatementText.h"

#include "../OfficeConvert.h"
#include "../TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace kvt::test {

using store::quoted;
using store::quotedDate;

// The defaults let a test give only id, number, date and name. These defaults (ACTIVA, the CNP,
// MORII 7, LUGOJ) are what appear in the tests' expected rows.
struct Application {
    qlonglong id = 0;
    QString cerenr;
    QDate ceredata;
    QString nume;
    QString stare = QStringLiteral("ACTIVA");
    QString tip = QStringLiteral("FAMILIE CASATORITA");
    QString cnp = QStringLiteral("1800101123456");
    QString strada = QStringLiteral("MORII"), strnr = QStringLiteral("7"), localit = QStringLiteral("LUGOJ");
    QString l416 = QString();
    int tsg = 0;
    QString bloc = QString(), apt = QString();
};

// Tests fill this positionally, in the order id, application id, inquiry date, member count,
// expiry, reason.
struct Inquiry {
    qlonglong id = 0, idcerere = 0;
    QDate ladata = QDate();
    int tmembri = 0;
    QDate expira = QDate();
    QString motiv = QString();
};

// Filled positionally. For example, Member{1, 1, 1, "POPESCU ION", 400, 0, "", "", QDate()} gives
// inquiry 1, application 1, row 1, CUANTUMV 400, CUANTUMA 0, and no identity card series, number
// or expiry.
struct Member {
    qlonglong idanchet = 0, idcerere = 0;
    int nrcrt = 1;
    QString nume = QString();
    int cuantumv = 0, cuantuma = 0;
    QString ciseria = QString(), cinr = QString();
    QDate cidataexp = QDate();
    QString rudacod = QString(), cnpdata = QString(), suspendat = QString(), tsg = QString(), ocupcod = QString();
    QDate datan = QDate();
    QString gradinita = QString(), clasa = QString();
};

// id goes to the IDDEC column. Positional order: id, application id, type, date, number, SUMA,
// SUMA2, number of children.
struct Decision {
    qlonglong id = 0, idcerere = 0;
    QString tipdec;
    QDate datadec;
    QString nrdec;
    int suma = 0, suma2 = 0, nrcopii = 1;
    QString motiv = QString();
};

// code stays -1 unless set from the finished process.
struct ToolRun {
    int code = -1;
    QString out, err;
};

class ReportsFolder : public ::testing::Test {
protected:
    // If the temporary directory is not valid, the fatal assert stops SetUp and gtest skips the
    // test body. Folders is reset before the program folder is set, so nothing from a previous
    // test leaks in; the data folder is then read back from Folders.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("KVT/Data");
        QDir(tmp.path()).mkpath("out");
        platform::Folders::reset();
        platform::Folders::setProgramFolder(tmp.filePath("KVT"));
        data = platform::Folders::dataFolder();
        out = tmp.filePath("out");
        store::createMissingCaseTables(data, db());
        documents::WriteMissingTemplates(data);
        settings::writeSetting("SETARI", "CONSILIU", "PRIMARIA COMUNEI BOLDUR");
        settings::writeSetting("SETARI", "JUDET", "TIMIS");
        settings::writeSetting("SETARI", "LOCALITATE", "BOLDUR");
        settings::writeSetting("SETARI", "INTOCMIT", "  POPA   MARIA  ELENA ");
    }
    void TearDown() override { platform::Folders::reset(); }

    static store::Database &db() { return store::Database::shared(); }
    // Tables are named by their full .dbf path, quoted as SQL text.
    QString table(const char *name) const { return quoted(data + u'/' + QLatin1StringView(name)); }

    // The first arg() call fills the lowest-numbered markers %1 to %9. The second then fills %10
    // to %14, in the same order as the column list.
    void add(const Application &a) {
        db().execute(
            {"INSERT INTO " + table("Cereri.dbf"),
             "(IDCERERE, CERENR, CEREDATA, NUME, STARE, TIP, CNP, STRADA, STRNR, LOCALIT, L416, TSG, BLOC, APT)",
             QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14)")
                 .arg(QString::number(a.id), quoted(a.cerenr), quotedDate(a.ceredata), quoted(a.nume), quoted(a.stare),
                      quoted(a.tip), quoted(a.cnp), quoted(a.strada), quoted(a.strnr))
                 .arg(quoted(a.localit), quoted(a.l416), QString::number(a.tsg), quoted(a.bloc), quoted(a.apt))});
    }
    // The dates go through quotedDate; the counts and ids are written as bare numbers.
    void add(const Inquiry &i) {
        db().execute({"INSERT INTO " + table("Anchete.dbf"), "(IDANCHET, IDCERERE, LADATA, TMEMBRI, EXPIRA, MOTIV)",
                      QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6)")
                          .arg(QString::number(i.id), QString::number(i.idcerere), quotedDate(i.ladata),
                               QString::number(i.tmembri), quotedDate(i.expira), quoted(i.motiv))});
    }
    // Seventeen columns. The first arg() call fills %1 to %9 and the second fills %10 to %17.
    void add(const Member &m) {
        db().execute(
            {"INSERT INTO " + table("Oameni.dbf"),
             "(IDANCHET, IDCERERE, NRCRT, NUME, CUANTUMV, CUANTUMA, CISERIA, CINR, CIDATAEXP, RUDACOD, "
             "CNPDATA, SUSPENDAT, TSG, OCUPCOD, DATAN, GRADINITA, CLASA)",
             QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17)")
                 .arg(QString::number(m.idanchet), QString::number(m.idcerere), QString::number(m.nrcrt),
                      quoted(m.nume), QString::number(m.cuantumv), QString::number(m.cuantuma), quoted(m.ciseria),
                      quoted(m.cinr), quotedDate(m.cidataexp))
                 .arg(quoted(m.rudacod), quoted(m.cnpdata), quoted(m.suspendat), quoted(m.tsg), quoted(m.ocupcod),
                      quotedDate(m.datan), quoted(m.gradinita), quoted(m.clasa))});
    }
    // The second arg() call fills only %9, the reason.
    void add(const Decision &d) {
        db().execute(
            {"INSERT INTO " + table("Decizii.dbf"),
             "(IDDEC, IDCERERE, TIPDEC, DATADEC, NRDEC, SUMA, SUMA2, NRCOPII, MOTIV)",
             QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                 .arg(QString::number(d.id), QString::number(d.idcerere), quoted(d.tipdec), quotedDate(d.datadec),
                      quoted(d.nrdec), QString::number(d.suma), QString::number(d.suma2), QString::number(d.nrcopii))
                 .arg(quoted(d.motiv))});
    }

    // LibreOffice's reading of the first sheet of each workbook, as CSV lines
    // (one soffice run for all of them).
    QList<QStringList> csvOf(const QStringList &files) {
        // The CSV folder is emptied first, because a test may call csvOf more than once and must
        // not read an earlier conversion.
        const QString csvDir = tmp.filePath("csv");
        QDir(csvDir).removeRecursively();
        // A non-empty return is the failure text. EXPECT, not ASSERT, lets the reading below still
        // run.
        const QString failure =
            convertWithOffice(QStringLiteral("soffice"), tmp.filePath("convert-profile"), kCsv, csvDir, files);
        EXPECT_EQ(failure, QString());
        QList<QStringList> sheets;
        for (const QString &file : files) {
            // The CSV is named after the workbook's base name, so Anexa3.xls is read back as
            // Anexa3.csv; two inputs with the same base name would share one CSV.
            QString text = utf8Text(csvDir + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".csv"));
            // CRs are removed and trailing empty lines dropped, so a file ending in a newline does
            // not add an empty last line.
            text.remove(u'\r');
            QStringList lines = text.split(u'\n');
            while (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            sheets << lines;
        }
        return sheets;
    }

    // The CSV lines that hold a running number in the first column: the data
    // rows (not the row of column numbers "1,2,3,..." some templates have).
    static QStringList dataRows(const QStringList &lines) {
        // A line is kept when its first field is an integer. For example, "1,POPESCU,..." is kept,
        // a header such as "Nr,Nume" is dropped, and so is the numbering row "1,2,3,...".
        QStringList rows;
        for (const QString &line : lines) {
            bool ok = false;
            line.section(u',', 0, 0).toInt(&ok);
            if (ok && !line.startsWith(QStringLiteral("1,2,3,")))
                rows << line;
        }
        return rows;
    }
    // Returns the first line containing the text, or an empty string when none does.
    static QString lineWith(const QStringList &lines, const QString &text) {
        for (const QString &line : lines)
            if (line.contains(text))
                return line;
        return QString();
    }

    // KVT_HOME points the tool at this test's program folder. The test waits at most 300000 ms
    // (five minutes), and the exit code and both streams are read after the wait.
    ToolRun kvtctl(const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVT_HOME"), platform::Folders::programFolder()); // work tables go there
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KVTCTL_PATH), args);
        p.waitForFinished(300000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Work tables and work files left in the program folder.
    QStringList workFilesLeft() const {
        // Only plain files directly in the program folder are matched against these name patterns.
        return QDir(platform::Folders::programFolder())
            .entryList({"RapT*", "BPlati*", "CExpirate*", "CereriExp*", "AncExp*", "Borderou*", "ListaBenef*",
                        "ListCopii*", "AncT*", "Lista18*", "AncMax*", "EleviXLS*", "CenTSG*", "DecT0*", "TabExcel*",
                        "idAnchet*", "Tichete*", "Tik*"},
                       QDir::Files);
    }

    // tmp owns the whole tree. data and out are set in SetUp, and ui holds the scripted answers
    // and records what the program opened or showed.
    QTemporaryDir tmp;
    QString data, out;
    ScriptedInteraction ui;
};

} // namespace kvt::test
