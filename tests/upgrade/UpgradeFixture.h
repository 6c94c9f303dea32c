#pragma once
// Data folders of older program versions for the upgrade tests: the four case
// tables written by python3-dbf in the layouts older versions left behind (or
// by the codec, for large ones), with Romanian letters in their rows; and the
// layouts and rows read back after an upgrade.
#include "tests/TempHome.h"

#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "settings/SettingsForm.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseLayouts.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"
#include "upgrade/SchemaUpgrade.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace kvt::test {

// The oldest layouts: the applications without address, marks, vouchers and
// telephone; the inquiries with the fields dropped since and no DETINEIN; the
// members with none of the school, voucher and identity-card fields; the
// decisions without COPII2 and the application data.
inline const char *const kOldCereri =
    "IDCERERE N(10,0); CERENR C(12); CEREDATA D; TIP C(60); NUME C(32); CNP C(13); LOCALIT C(32); STARE C(16)";
inline const char *const kOldAnchete =
    "IDANCHET N(10,0); IDCERERE N(10,0); LADATA D; ADRESA C(80); TMEMBRI N(6,0); TCOPII N(6,0); INTOCMIT C(32); "
    "EXPIRA D; MOTIV C(50); TIPLOC C(20); RJLOC C(20); NRCAMERE N(6,0); SUPLOC N(6,0); BUNURI C(60); "
    "IGIENA C(20); LOCCU C(20); TEREN N(6,0); CLADIRI C(40); SPATII C(40); ALTEB C(60); STARES C(40); "
    "NEVOIS C(60); ASPECTES C(80)";
inline const char *const kOldOameni =
    "IDANCHET N(10,0); IDCERERE N(10,0); NRCRT N(6,0); NUME C(32); CNPDATA C(13); RUDACLAR C(16); RUDACOD C(2); "
    "OCUPCLAR C(20); OCUPCOD C(2); VENCODV C(16); CUANTUMV N(6,0); VENCODA C(16); CUANTUMA N(6,0); DATAN D; "
    "EXPIRA D; MOTIV C(50)";
inline const char *const kOldDecizii =
    "IDDEC N(10,0); IDCERERE N(10,0); TIPDEC C(50); DATADEC D; NRDEC C(12); SUMA N(6,0); SUMA2 N(6,0); "
    "LUNA0 C(12); ANUL0 C(4); MOTIV C(160); COPII C(200); NRCOPII N(6,0)";

inline const QString kMayor = QStringLiteral("ŞERBAN O\"NEIL");

// One member's occupation text and the code the renumbering gives it.
struct OccupationCase {
    const char *ocupclar;
    const char *code;
};
inline const OccupationCase kOccupations[] = {
    {"pensionar", "6"},
    {"salariat", "1"},
    {"elev, student", "9"},
    {"somer (care primeste", "3"}, // cut to the field width: still the beginning of its item
    {"persoana autorizata", "2"},
    {"copil de varsta", "10"}, // the first of two items beginning so
    {"", "12"},
    {"ţăran", "12"},
    {"Pensionar", "12"}, // the letter case counts
};

class UpgradeFolder : public ::testing::Test {
protected:
    TempHome home;
    ScriptedInteraction script;
    QString data;

    void SetUp() override {
        data = home.program + QStringLiteral("/Data");
        QDir().mkpath(data);
        platform::Folders::setDataFolder(data);
        platform::Folders::setLocalDataFolder(data);
    }
    void TearDown() override { store::Database::shared().setLockTimeout(10000); }

    static store::Database &db() { return store::Database::shared(); }
    QString table(const char *name) const { return store::findFileCaseInsensitive(data, QLatin1StringView(name)); }

    // Writes tables with python3-dbf: (file name, field list, rows as JSON arrays).
    struct TableSpec {
        const char *file;
        QString fields;
        QJsonArray rows;
    };
    void writeWithPython(const QList<TableSpec> &tables) {
        QJsonArray specs;
        for (const TableSpec &t : tables) {
            QFile::remove(table(t.file));
            specs.append(
                QJsonObject{{"path", data + u'/' + QLatin1StringView(t.file)}, {"fields", t.fields}, {"rows", t.rows}});
        }
        const QString specPath = home.path(QStringLiteral("spec.json"));
        TempHome::writeFile(specPath, QJsonDocument(specs).toJson());
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(KVT_SOURCE_DIR "/tests/upgrade/write_dbf.py"), specPath});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }

    static QJsonArray rows(std::initializer_list<QJsonArray> list) {
        QJsonArray a;
        for (const QJsonArray &r : list)
            a.append(r);
        return a;
    }

    // The oldest folder: two applications, two inquiries, a member per
    // occupation case, three decisions (one of an application that is gone).
    void writeOldestFolder() {
        QJsonArray members;
        int n = 0;
        for (const OccupationCase &c : kOccupations) {
            ++n;
            members.append(QJsonArray{10, 1, n, QStringLiteral("ŢUŢUIANU Ştefan %1").arg(n), "2800101123456", "copil",
                                      "4", QString::fromUtf8(c.ocupclar), "5", "ALOCATIE", 100 + n, "", 0, "2008-05-17",
                                      "2026-05-17", "implinirea varstei"});
        }
        writeWithPython({
            {"CERERI.DBF", QLatin1StringView(kOldCereri),
             rows({{1, "12", "2010-03-01", "cu sot, sotie si copii", "ŞTEFĂNESCU ŢĂRANU", "1800101123456", "PÂNCOTA",
                    "ACTIVA"},
                   {2, "13", "2011-04-05", "MONOPARENTAL", "O\"NEIL ÎNVĂŢĂTOARE", "", "ARAD", "SUSPENDATA"}})},
            {"ANCHETE.DBF", QLatin1StringView(kOldAnchete),
             rows({{10,
                    1,
                    "2010-03-10",
                    "str. Mureşului nr. 3",
                    4,
                    2,
                    "ASISTENT ŞEF",
                    "2011-03-10",
                    "reevaluare",
                    "casa",
                    "proprietar",
                    3,
                    60,
                    "televizor",
                    "buna",
                    "da",
                    0,
                    "",
                    "",
                    "",
                    "buna",
                    "",
                    ""},
                   {11, 2,  "2011-04-10", "str. Ţării", 2, 1,  "ASISTENT", "2012-04-10", "", "bloc", "chirias", 2,
                    40, "", "",           "",           0, "", "",         "",           "", "",     ""}})},
            {"OAMENI.DBF", QLatin1StringView(kOldOameni), members},
            {"DECIZII.DBF", QLatin1StringView(kOldDecizii),
             rows({{100, 1, "STABILIRE", "2010-03-20", "55", 150, 0, "MARTIE", "2010", "ţ motiv", "ION, ANA", 2},
                   {101, 2, "SUSPENDARE", "2011-05-01", "56", 0, 0, "MAI", "2011", "", "", 1},
                   {102, 99, "INCETARE", "2011-06-01", "57", 0, 0, "IUNIE", "2011", "", "", 0}})},
        });
    }

    // Makes another folder of the program folder the data folder (a test that
    // compares two upgrades keeps them side by side).
    void useFolder(const QString &name) {
        data = home.program + u'/' + name;
        QDir().mkpath(data);
        platform::Folders::setDataFolder(data);
        platform::Folders::setLocalDataFolder(data);
        settings::formFields() = settings::SettingsFields::withDefaults();
    }

    // The tables of the folder as they stand: each layout in order and its rows.
    QStringList snapshot() const {
        QStringList out;
        for (const char *file : {"Cereri.dbf", "Anchete.dbf", "Oameni.dbf", "Decizii.dbf"})
            out << QLatin1StringView(file) + QStringLiteral(": ") + layout(file).join(QStringLiteral(", "))
                << rowTexts(file);
        return out;
    }

    // The fields of a python3-dbf field list ("NUME C(32); TSG N(6,0); DATAN D").
    static QList<store::DbfField> fieldsOfSpec(const char *spec) {
        QList<store::DbfField> out;
        for (const QString &part : QString::fromLatin1(spec).split(u';', Qt::SkipEmptyParts)) {
            const QString name = part.trimmed().section(u' ', 0, 0);
            const QString type = part.trimmed().section(u' ', 1);
            const int width = type.section(u'(', 1).section(u',', 0, 0).remove(u')').toInt();
            if (type.startsWith(u'C'))
                out << store::charField(name, width);
            else if (type.startsWith(u'N'))
                out << store::numField(name, width, 0);
            else
                out << store::dateField(name);
        }
        return out;
    }

    // A large oldest folder written by the codec: per application an inquiry,
    // three members and two decisions; every text with Romanian letters.
    void writeLargeOldestFolder(int applications) {
        const auto value = [](const store::DbfField &f, int i) -> QVariant {
            if (f.type == 'D')
                return QDate(2010, 1, 1).addDays(i % 3000);
            if (f.type == 'N')
                return qlonglong(i % 900000);
            return QStringLiteral("ŞŢĂÎÂ %1 %2").arg(f.name).arg(i).left(f.length);
        };
        const auto write = [&](const char *file, const char *spec, int count, auto fill) {
            const QList<store::DbfField> fields = fieldsOfSpec(spec);
            QList<store::DbfRecord> records;
            for (int i = 0; i < count; ++i) {
                store::DbfRecord r;
                for (const store::DbfField &f : fields)
                    r.values << value(f, i);
                fill(fields, r.values, i);
                records << r;
            }
            store::DbfTable::create(data + u'/' + QLatin1StringView(file), fields, records);
        };
        const auto set = [](const QList<store::DbfField> &fields, QList<QVariant> &values, const char *name,
                            const QVariant &v) {
            for (qsizetype k = 0; k < fields.size(); ++k)
                if (fields[k].name == QLatin1StringView(name))
                    values[k] = v;
        };
        write("CERERI.DBF", kOldCereri, applications,
              [&](const auto &f, auto &v, int i) { set(f, v, "IDCERERE", qlonglong(i + 1)); });
        write("ANCHETE.DBF", kOldAnchete, applications, [&](const auto &f, auto &v, int i) {
            set(f, v, "IDANCHET", qlonglong(i + 1));
            set(f, v, "IDCERERE", qlonglong(i + 1));
        });
        write("OAMENI.DBF", kOldOameni, applications * 3, [&](const auto &f, auto &v, int i) {
            set(f, v, "IDANCHET", qlonglong(i / 3 + 1));
            set(f, v, "IDCERERE", qlonglong(i / 3 + 1));
            const OccupationCase &c = kOccupations[i % std::size(kOccupations)];
            set(f, v, "OCUPCLAR", QString::fromUtf8(c.ocupclar));
        });
        write("DECIZII.DBF", kOldDecizii, applications * 2, [&](const auto &f, auto &v, int i) {
            set(f, v, "IDDEC", qlonglong(i + 1));
            set(f, v, "IDCERERE", qlonglong(i / 2 + 1));
        });
    }

    void setVersion(const QString &version) { settings::writeSetting("INDEX", "Versiune", version); }

    // What a start does to the folder: the settings form, the missing tables,
    // the upgrade. Returns the steps run.
    QList<int> startOnce() {
        settings::loadSettings(settings::formFields());
        store::createMissingCaseTables();
        upgrade::UpgradeListener listener;
        return upgrade::upgradeDataFolder(listener).stepsRun;
    }

    // "NAME C 12" per field, in the table's order.
    QStringList layout(const char *file) const {
        QStringList out;
        const store::DbfTable t = store::DbfTable::open(table(file));
        for (const store::DbfField &f : t.fields())
            out << QStringLiteral("%1 %2 %3").arg(f.name).arg(QLatin1Char(f.type)).arg(f.length);
        return out;
    }
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }
    // The current layout of a case table, plus extra fields, in name order.
    static QStringList currentLayout(store::CaseTable t, const QStringList &extra = {}) {
        QStringList out = extra;
        for (const store::DbfField &f : store::dbfFields(store::caseLayout(t)))
            out << QStringLiteral("%1 %2 %3").arg(f.name).arg(QLatin1Char(f.type)).arg(f.length);
        return sorted(out);
    }

    // Every row as "FIELD=value" in field-name order (independent of field order).
    QStringList rowTexts(const char *file) const {
        const store::DbfTable t = store::DbfTable::open(table(file));
        QStringList out;
        for (const store::DbfRecord &r : t.readAll()) {
            QStringList cells;
            for (qsizetype i = 0; i < t.fields().size(); ++i) {
                const QVariant &v = r.values[i];
                cells << t.fields()[i].name + u'=' +
                             (v.typeId() == QMetaType::QDate ? v.toDate().toString("dd.MM.yyyy") : v.toString());
            }
            cells.sort();
            out << cells.join(u'|');
        }
        return out;
    }

    // One field of the rows in record order.
    QStringList column(const char *file, const char *field) const {
        const store::DbfTable t = store::DbfTable::open(table(file));
        const int i = t.fieldIndex(QLatin1StringView(field));
        QStringList out;
        for (const store::DbfRecord &r : t.readAll()) {
            const QVariant &v = i < 0 ? QVariant() : r.values[i];
            out << (v.typeId() == QMetaType::QDate ? v.toDate().toString("dd.MM.yyyy") : v.toString());
        }
        return out;
    }
};

} // namespace kvt::test
