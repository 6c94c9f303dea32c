/*
 * Gives each engine test its own temporary folder, whose Data subfolder the platform folders point
 * at, and a Database whose case tables are created there before the test runs. Statements are
 * written as text with "$D" and "$P" placeholders; lines() fills these in and splits the text at
 * newlines, and the other helpers hand the lines to db and return a count or a result set. show()
 * turns results into "a|b|c" rows, so expectations are plain string lists. seed() fills the tables
 * with linked records only for tests that call it after SetUp.
 */
#pragma once
// A data folder written by the test: the four case tables with a few
// applications, inquiries, members and decisions, an engine of its own, and
// helpers that run statements and print result rows as "a|b|c" texts.
#include "platform/Folders.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvt::test {
using namespace kvt::store;

// A value as the rows below print it: dates dd.MM.yyyy, numbers shortest, no value empty.
inline QString show(const QVariant &v) {
    // Invalid and null both print as an empty text, so an unfilled field and an empty text look
    // alike in the rows.
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Doubles print in their shortest form, so 200.0 prints "200" and 0.5 prints "0.5".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// One text per row, with columns in result order joined by '|'; an empty result gives an empty
// list.
inline QStringList show(const ResultSet &rows) {
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < rows.columnCount(); ++c)
            fields.append(show(rows.value(r, c)));
        out.append(fields.join(u'|'));
    }
    return out;
}

// Only the named columns.
inline QStringList pick(const ResultSet &rows, const QStringList &names) {
    // Works like show() for a result set, but the columns come in the order of names and are
    // looked up by name.
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList fields;
        for (const QString &n : names)
            fields.append(show(rows.value(r, rows.columnIndex(n))));
        out.append(fields.join(u'|'));
    }
    return out;
}

// A file that cannot be opened yields empty bytes.
inline QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh temporary folder, so no test sees another's tables.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_data = m_tmp.path() + QStringLiteral("/Data");
        ASSERT_TRUE(QDir().mkpath(m_data));
        // Resetting first clears folder settings left by an earlier test. The program folder is
        // the temporary root, and both data folders are the Data subfolder.
        platform::Folders::reset();
        platform::Folders::setProgramFolder(m_tmp.path());
        platform::Folders::setLocalDataFolder(m_data);
        platform::Folders::setDataFolder(m_data);
        // Runs only once the folders are set, creating the case tables in the Data subfolder
        // through db.
        createMissingCaseTables(m_data, db);
    }
    // Leaves no folder setting pointing into this test's temporary folder.
    void TearDown() override { platform::Folders::reset(); }

    const QString &data() const { return m_data; }
    QString program() const { return m_tmp.path(); }
    QString table(const QString &name) const { return m_data + u'/' + name; }

    // Statement lines; "$D" stands for the data folder, "$P" for the program folder.
    QStringList lines(const QString &text) const {
        QString t = text;
        t.replace(QStringLiteral("$D"), m_data);
        t.replace(QStringLiteral("$P"), m_tmp.path());
        // Each line becomes its own element, which lets the engine report a failing statement by
        // line, as the error tests check.
        return t.split(u'\n');
    }
    // rows() and result() go through db.select; exec() goes through db.execute, which returns the
    // number of records changed.
    QStringList rows(const QString &text) { return show(db.select(lines(text))); }
    ResultSet result(const QString &text) { return db.select(lines(text)); }
    int exec(const QString &text) { return db.execute(lines(text)); }

    // Five applications over two years, their inquiries, members and decisions.
    void seed() {
        // Applications 1 and 2 share the date 01.02.2020, 3 has no personal code, 4 has a doubled
        // quote and the number "12A", and 1 and 5 carry the mark "X".
        exec(R"(INSERT INTO "$D/Cereri.dbf"
(IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP, STRADA, STRNR, BLOC, LOCALIT, STARE, L416, TSG, TEL)
VALUES (1, "9", "01.02.2020", "cu sot, sotie si copii", "POPESCU ION VASILE", "1800101123456", "LALELELOR", "5", "", "DEJ", "ACTIVA", "X", 0, "0744"),
(2, "10", "01.02.2020", "monoparentala", "IONESCU MARIA", "2850202123457", "FLORILOR", "7A", "B2", "DEJ", "ACTIVA", "", 0, ""),
(3, "8", "15.01.2020", "cu sot, sotie si copii", "ANTON ANA", "", "MORII", "1", "", "GHERLA", "IN ASTEPTARE", "", 0, ""),
(4, "12A", "10.12.2019", "cu sot, sotie si copii", "O""NEIL DAN", "1700303123458", "", "", "", "GHERLA", "INCETATA", "", 0, ""),
(5, "11", "03.03.2021", "monoparentala", "BARBU ELENA", "2900404123459", "VIILOR", "12", "", "DEJ", "SUSPENDATA", "X", 0, ""))");
        // Application 1 has two inquiries, 2 and 5 have one each, and 3 and 4 have none.
        exec(R"(INSERT INTO "$D/Anchete.dbf"
(IDCERERE, IDANCHET, LADATA, TMEMBRI, TCOPII, INTOCMIT, EXPIRA, MOTIV)
VALUES (1, 1, "05.02.2020", 4, 2, "ASISTENT", "05.05.2020", "adeverinta venit"),
(1, 2, "10.01.2021", 4, 2, "ASISTENT", "10.04.2021", "adeverinta venit"),
(2, 3, "06.02.2020", 2, 1, "ASISTENT", "31.12.2020", "adeverinta scolara"),
(5, 4, "04.03.2021", 2, 1, "ASISTENT", "04.06.2021", "adeverinta venit"))");
        // Inquiry 2 has four members, and its two children carry TSG "X". Inquiry 1 has one
        // member, and inquiries 3 and 4 have two each.
        exec(R"(INSERT INTO "$D/Oameni.dbf"
(IDANCHET, IDCERERE, NRCRT, NUME, CNPDATA, RUDACLAR, RUDACOD, OCUPCLAR, OCUPCOD, VENCODV, CUANTUMV, VENCODA, CUANTUMA,
 DATAN, EXPIRA, MOTIV, SUSPENDAT, TSG, GRADINITA, CLASA, ABSENTE, DIMINUARE, CISERIA, CINR, CIDATAEXP)
VALUES (1, 1, 1, "POPESCU ION VASILE", "1800101123456", "titularul", "1", "salariat", "1", "salariu", 800, "", 0,
 "01.01.1980", "05.05.2020", "", "", "", "", "", 0, 0, "CJ", "111111", "15.03.2021"),
(2, 1, 1, "POPESCU ION VASILE", "1800101123456", "titularul", "1", "salariat", "1", "salariu", 1000, "", 0,
 "01.01.1980", "10.04.2021", "adeverinta venit", "", "", "", "", 0, 0, "CJ", "111111", "15.03.2021"),
(2, 1, 2, "POPESCU ANA", "2820202123456", "sotie", "2", "salariat", "1", "salariu", 250, "", 0,
 "02.02.1982", "10.04.2021", "", "", "", "", "", 0, 0, "CJ", "222222", "20.03.2021"),
(2, 1, 3, "POPESCU DAN", "5100303123456", "copil", "4", "elev", "9", "", 0, "alocatie", 0,
 "03.03.2010", "03.03.2028", "implinirea varstei de 18 ani", "", "X", "SCOALA 1", "V", 2, 0, "", "", ""),
(2, 1, 4, "POPESCU EVA", "6160404123456", "copil", "4", "prescolar", "11", "", 0, "", 0,
 "04.04.2016", "04.04.2034", "implinirea varstei de 18 ani", "X", "X", "GRADINITA 2", "MARE", 25, 100, "", "", ""),
(3, 2, 1, "IONESCU MARIA", "2850202123457", "titularul", "1", "salariat", "1", "salariu", 900, "pensie", 100,
 "02.02.1985", "31.12.2020", "", "", "", "", "", 0, 0, "", "", "01.02.2021"),
(3, 2, 2, "IONESCU PAUL", "5050505123456", "copil", "4", "elev", "9", "", 0, "", 0,
 "05.05.2005", "05.05.2023", "implinirea varstei de 18 ani", "", "", "LICEUL 3", "XI", 0, 0, "", "", ""),
(4, 5, 1, "BARBU ELENA", "2900404123459", "titularul", "1", "somer", "5", "ajutor somaj", 300, "", 0,
 "04.04.1990", "04.06.2021", "", "", "", "", "", 0, 0, "SB", "333333", "01.05.2021"),
(4, 5, 2, "BARBU IOAN", "5150606123456", "copil", "4", "prescolar", "11", "", 0, "", 0,
 "06.06.2015", "06.06.2033", "implinirea varstei de 18 ani", "", "X", "", "", 0, 0, "", "", ""))");
        // Application 1 has two decisions, 2, 4 and 5 have one each, and 3 has none.
        exec(R"(INSERT INTO "$D/Decizii.dbf"
(IDDEC, IDCERERE, TIPDEC, DATADEC, NRDEC, SUMA, SUMA2, LUNA0, ANUL0, MOTIV, NRCOPII, CERENR, CEREDATA, PRIMAR)
VALUES (1, 1, "stabilirea alocatiei", "15.02.2020", "101", 200, 0, "martie", "2020", "", 2, "9", "01.02.2020", "PRIMAR"),
(2, 1, "modificarea alocatiei", "20.01.2021", "150", 200, 250, "februarie", "2021", "venit", 2, "9", "01.02.2020", "PRIMAR"),
(3, 2, "stabilirea alocatiei", "16.02.2020", "102", 180, 0, "martie", "2020", "", 1, "10", "01.02.2020", "PRIMAR"),
(4, 5, "suspendarea alocatiei", "10.03.2021", "160", 150, 0, "aprilie", "2021", "lipsa acte", 1, "11", "03.03.2021", "PRIMAR"),
(5, 4, "incetarea alocatiei", "31.12.2019", "99", 120, 0, "ianuarie", "2020", "cerere", 1, "12A", "10.12.2019", "PRIMAR"))");
    }

    Database db;

private:
    // The temporary folder is removed together with the fixture.
    QTemporaryDir m_tmp;
    QString m_data;
};

} // namespace kvt::test
