#pragma once
// A program folder in a temporary directory with the case tables in its data
// folder, families added in bulk through the engine, an output folder for the
// declaration and readers of the files it writes. The interaction is scripted.
#include "cases/Cnp.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"
#include "store/sql/StatementText.h"

#include "../TestFiles.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace kvt::test {

using store::quoted;

// A personal code with the birth date given (first digit chosen by century)
// and the serial digits; the check digit follows the rule.
inline QString personalCode(const QDate &birth, int serial, bool male = true) {
    const int first = birth.year() >= 2000 ? (male ? 5 : 6) : (male ? 1 : 2);
    const QString first12 = QString::number(first) + birth.toString(QStringLiteral("yyMMdd")) +
                            QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
    return first12 + QString::number(cases::CnpControlDigit(first12));
}

// One member row of the declaration's selection: an application (its number,
// date and state), its inquiry and the member's code.
struct MemberRow {
    QString cerenr;
    QDate ceredata;
    QString cnp;
    QString stare = QStringLiteral("ACTIVA");
};

// The "persoane" elements of a declaration file, as a parser reads them.
struct Person {
    QString cif, motiv, nrDosar, dataDosar;
};

struct Declaration {
    QXmlStreamAttributes root;
    QList<Person> persons;
    QString error; // the parser's complaint, empty when the file is well-formed
};

inline Declaration readDeclaration(const QString &path) {
    Declaration d;
    QXmlStreamReader xml(readBytes(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("F2201"))
            d.root = a;
        else if (xml.name() == QLatin1String("persoane"))
            d.persons.append({a.value("cif").toString(), a.value("motiv").toString(), a.value("nr_dosar").toString(),
                              a.value("data_dosar").toString()});
    }
    if (xml.hasError())
        d.error = xml.errorString();
    return d;
}

inline QStringList codesIn(const QString &path) {
    QStringList codes;
    for (const Person &p : readDeclaration(path).persons)
        codes << p.cif;
    return codes;
}

// xmllint --noout: exit 0 and nothing said for a well-formed file.
inline QString xmllintComplaint(const QString &path) {
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(p.exitCode());
    return QString();
}

class F2201Folder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("KVT/Data");
        QDir(tmp.path()).mkpath("out");
        platform::Folders::reset();
        platform::Folders::setProgramFolder(tmp.filePath("KVT"));
        data = platform::Folders::dataFolder();
        out = tmp.filePath("out");
        store::createMissingCaseTables(data, db());
    }
    void TearDown() override { platform::Folders::reset(); }

    static store::Database &db() { return store::Database::shared(); }
    QString table(const char *name) const { return data + u'/' + QLatin1StringView(name); }

    // Each row its own application with one inquiry holding the member
    // (identifiers from firstId on), written in a few multi-row statements.
    void addRows(const QList<MemberRow> &rows, qlonglong firstId = 1) {
        for (qsizetype start = 0; start < rows.size(); start += 400) {
            QStringList cereri, anchete, oameni;
            for (qsizetype i = start; i < std::min(rows.size(), start + 400); ++i) {
                const MemberRow &r = rows[i];
                const QString id = QString::number(firstId + i);
                cereri << QStringLiteral("(%1, %2, %3, %4)")
                              .arg(id, quoted(r.cerenr), store::quotedDate(r.ceredata), quoted(r.stare));
                anchete << QStringLiteral("(%1, %1)").arg(id);
                oameni << QStringLiteral("(%1, %1, 1, %2)").arg(id, quoted(r.cnp));
            }
            db().execute({"INSERT INTO " + quoted(table("Cereri.dbf")), "(IDCERERE, CERENR, CEREDATA, STARE)",
                          "VALUES " + cereri.join(QStringLiteral(", "))});
            db().execute({"INSERT INTO " + quoted(table("Anchete.dbf")), "(IDANCHET, IDCERERE)",
                          "VALUES " + anchete.join(QStringLiteral(", "))});
            db().execute({"INSERT INTO " + quoted(table("Oameni.dbf")), "(IDANCHET, IDCERERE, NRCRT, CNPDATA)",
                          "VALUES " + oameni.join(QStringLiteral(", "))});
        }
    }

    // Work tables "Om<k>.dbf" left in the program folder.
    QStringList workTablesLeft() const {
        return QDir(platform::Folders::programFolder()).entryList({QStringLiteral("Om*.dbf")}, QDir::Files);
    }
    QStringList outputFiles() const {
        return QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir tmp;
    QString data, out;
    ScriptedInteraction ui;
};

} // namespace kvt::test
