/*
 * CaseFolder is a test fixture that makes a KVT program folder with a Data subfolder in a
 * temporary directory and points platform::Folders at it. It then creates the case tables through
 * the shared database engine. Helpers insert rows into Cereri, Anchete, Oameni and Decizii with
 * statements built from quoted and quotedDate, and rowsOf counts one application's rows in a
 * table. cnp and day build valid personal codes and dates for the tests. Folders is reset in both
 * SetUp and TearDown, so one test's folder does not carry into the next.
 */
#pragma once
// A program folder in a temporary directory with the four case tables in its
// data folder, written through the engine, and helpers that add rows and
// read them back. The interaction is scripted (messages, balloons).
#include "cases/Cnp.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"
#include "store/sql/StatementText.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvt::test {
using namespace kvt::cases;

using store::quoted;

// A valid personal code from its first 12 digits.
inline QString cnp(const QString &first12) { return first12 + QString::number(CnpControlDigit(first12)); }

// Text that does not match dd.MM.yyyy gives a null QDate.
inline QDate day(const char *ddMMyyyy) { return QDate::fromString(QString::fromLatin1(ddMMyyyy), "dd.MM.yyyy"); }

class CaseFolder : public ::testing::Test {
protected:
    // The folder is created before it is set as the program folder, and the earlier state is reset
    // first. dataFolder() therefore names this test's Data folder, where the tables are created.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("KVT/Data");
        platform::Folders::reset();
        platform::Folders::setProgramFolder(tmp.filePath("KVT"));
        data = platform::Folders::dataFolder();
        store::createMissingCaseTables(data, db());
    }
    void TearDown() override { platform::Folders::reset(); }

    // The engine is one shared instance. Tests stay apart only because every table path lies
    // inside this test's temporary folder.
    static store::Database &db() { return store::Database::shared(); }
    QString table(const char *name) const { return data + u'/' + QLatin1StringView(name); }

    void storeApplication(qlonglong id, const QString &nr, const QDate &date, const QString &name,
                          const QString &code = QString(), const QString &state = QStringLiteral("IN ASTEPTARE"),
                          const QString &locality = QStringLiteral("ARAD")) {
        // Besides the arguments, each application gets the two-parent family type, a fixed
        // address, TSG 2, post office "ARAD 1" and postal code "310001". Tests rely on these
        // values, for example in the lists the add dialog offers.
        db().execute(
            {"INSERT INTO " + quoted(table("Cereri.dbf")),
             "(IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP, LOCALIT, STRADA, STRNR, STARE, TSG, OFPOST, CODPOST)",
             QStringLiteral("VALUES (%1, %2, %3, \"cu sot, sotie si copii\", %4, %5, %6, \"MURESULUI\", \"3\", "
                            "%7, 2, \"ARAD 1\", \"310001\")")
                 .arg(id)
                 .arg(quoted(nr), store::quotedDate(date), quoted(name), quoted(code), quoted(locality),
                      quoted(state))});
    }
    void storeInquiry(qlonglong id, qlonglong idCerere, const QDate &date, int members, int children,
                      const QDate &expires) {
        db().execute({"INSERT INTO " + quoted(table("Anchete.dbf")),
                      "(IDANCHET, IDCERERE, LADATA, TMEMBRI, TCOPII, EXPIRA)",
                      QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6)")
                          .arg(id)
                          .arg(idCerere)
                          .arg(store::quotedDate(date))
                          .arg(members)
                          .arg(children)
                          .arg(store::quotedDate(expires))});
    }
    void storeMember(qlonglong idAnchet, qlonglong idCerere, int nrcrt, const QString &name, const QString &rudacod) {
        db().execute({"INSERT INTO " + quoted(table("Oameni.dbf")), "(IDANCHET, IDCERERE, NRCRT, NUME, RUDACOD)",
                      QStringLiteral("VALUES (%1, %2, %3, %4, %5)")
                          .arg(idAnchet)
                          .arg(idCerere)
                          .arg(nrcrt)
                          .arg(quoted(name), quoted(rudacod))});
    }
    void storeDecision(qlonglong id, qlonglong idCerere, const QDate &date, const QString &type, int suma, int suma2) {
        db().execute({"INSERT INTO " + quoted(table("Decizii.dbf")), "(IDDEC, IDCERERE, DATADEC, TIPDEC, SUMA, SUMA2)",
                      QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6)")
                          .arg(id)
                          .arg(idCerere)
                          .arg(store::quotedDate(date), quoted(type))
                          .arg(suma)
                          .arg(suma2)});
    }

    // Number of rows of a table with this IDCERERE.
    int rowsOf(const char *file, qlonglong idCerere) {
        const store::ResultSet rows = db().select(
            {"SELECT Count(*) AS N FROM " + quoted(table(file)), QStringLiteral("WHERE IDCERERE=%1").arg(idCerere)});
        // The count is read from the first row and first column of the result.
        return int(rows.value(0, 0).toLongLong());
    }

    QTemporaryDir tmp;
    QString data;
    // The scripted interaction records the messages and balloons shown and gives back the answers
    // queued in it.
    ScriptedInteraction ui;
};

} // namespace kvt::test
