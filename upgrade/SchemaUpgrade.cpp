// The schema upgrade: the preparation (renumbering flag, data version, the
// layouts of the four tables), then the nineteen steps in order, each under its
// condition, every statement run as soon as its lines are complete.
#include "upgrade/SchemaUpgrade.h"

#include "cases/MemberCodes.h"
#include "documents/Templates.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "settings/SettingsForm.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/Database.h"
#include "store/sql/StatementText.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace kvt::upgrade {
namespace {

using store::quoted;

// Settings keys: CONST and INDEX are the sections, UP7 holds "DA" once the occupation codes are
// renumbered, Versiune holds the data version, and UPSTEP holds the number of an unfinished
// field-keyed step (empty when none).
const QString kConst = QStringLiteral("CONST");
const QString kIndex = QStringLiteral("INDEX");
const QString kRenumbered = QStringLiteral("UP7");
const QString kVersion = QStringLiteral("Versiune");
const QString kPendingStep = QStringLiteral("UPSTEP");

// The fields of one table as they are now: read from its header once, before
// any change, then kept in step with the ALTER statements the upgrade runs.
class TableLayout {
public:
    // The path named in statements joins the folder and the name exactly as given, while the
    // header is read from the file found case-insensitively. Field names are stored upper-cased,
    // so every lookup below ignores case.
    TableLayout(const QString &dataFolder, const char *fileName)
        : m_statementPath(dataFolder + u'/' + QLatin1StringView(fileName)) {
        const store::DbfTable table =
            store::DbfTable::open(store::findFileCaseInsensitive(dataFolder, QLatin1StringView(fileName)));
        for (const store::DbfField &f : table.fields())
            m_widths.insert(f.name.toUpper(), f.length);
    }

    // The table as statements name it: "‹data folder›/Cereri.dbf" in quotes.
    QString name() const { return quoted(m_statementPath); }
    // An absent field has width 0, and add overwrites the width of a field that is already there.
    bool has(const QString &field) const { return m_widths.contains(field.toUpper()); }
    int width(const QString &field) const { return m_widths.value(field.toUpper(), 0); }
    void add(const QString &field, int width) { m_widths.insert(field.toUpper(), width); }
    void drop(const QString &field) { m_widths.remove(field.toUpper()); }

private:
    // The unquoted path, which name() quotes each time.
    QString m_statementPath;
    // Upper-cased field name to field length. A DATE added by the upgrade is recorded as 8, the
    // width parseClause gives it.
    QMap<QString, int> m_widths;
};

// "ADD STRADA CHAR(24)" / "DROP TIPLOC": one clause of an ALTER TABLE.
struct Clause {
    // Width is 0 for a DROP. It is the CHAR length or the DECIMAL precision for an ADD.
    bool add = false;
    QString field;
    int width = 0;
};

// For example, "ADD DIMIN DECIMAL(6,0)" gives add, DIMIN and 6; "ADD CEREDATA DATE" gives width 8;
// "DROP TIPLOC" gives width 0. Only these forms are accepted, and the assertion checks this in
// debug builds.
Clause parseClause(const QString &text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(ADD|DROP)\s+(\w+)(?:\s+(?:CHAR\((\d+)\)|DECIMAL\((\d+),\d+\)|(DATE)))?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    Q_ASSERT(m.hasMatch());
    Clause c;
    c.add = m.captured(1) == QLatin1StringView("ADD");
    c.field = m.captured(2);
    if (!m.captured(3).isEmpty())
        c.width = m.captured(3).toInt();
    else if (!m.captured(4).isEmpty())
        c.width = m.captured(4).toInt();
    else if (!m.captured(5).isEmpty())
        c.width = 8;
    return c;
}

// One run of the upgrade: the layouts are read in the constructor, before run() changes anything,
// and each alter keeps them current.
class Upgrade {
public:
    explicit Upgrade(UpgradeListener &listener)
        : m_listener(listener), m_data(platform::Folders::dataFolder()), m_db(store::Database::shared()),
          m_cereri(m_data, "Cereri.dbf"), m_anchete(m_data, "Anchete.dbf"), m_oameni(m_data, "Oameni.dbf"),
          m_decizii(m_data, "Decizii.dbf") {}

    UpgradeReport run();

private:
    UpgradeListener &m_listener;
    // Declared before the four layouts, so it is set when their initializers use it.
    const QString m_data;
    store::Database &m_db;
    TableLayout m_cereri, m_anchete, m_oameni, m_decizii;
    int m_pending = 0; // the field-keyed step an earlier start left unfinished
    // Filled by run(): the version found and each step number passed to done().
    UpgradeReport m_report;

    // The data folder's file path for delete and template steps.
    QString dataFile(const QString &name) const { return store::findFileCaseInsensitive(m_data, name); }

    // Every statement is followed by processEvents so the listener's window stays responsive. A
    // failing statement ends the run there.
    void execute(const QStringList &lines) {
        m_db.execute(lines);
        m_listener.processEvents();
    }

    // ALTER TABLE with the clauses of each line; a clause adding a field the
    // table has or dropping one it lacks is left out (an earlier start may have
    // run it), and nothing runs when no clause is left. True when it ran.
    bool alter(TableLayout &table, const QList<QStringList> &lines) {
        // One entry per input line, holding that line's surviving clauses joined by commas.
        QStringList kept;
        QList<Clause> clauses;
        for (const QStringList &line : lines) {
            QStringList keptOfLine;
            for (const QString &text : line) {
                const Clause c = parseClause(text);
                // An ADD is kept only while the field is missing, and a DROP only while it is
                // present. For example, if STRADA exists, "ADD STRADA CHAR(24)" is left out.
                if (c.add != table.has(c.field)) {
                    keptOfLine << text;
                    clauses << c;
                }
            }
            // A line whose clauses all fell away adds no empty line to the statement.
            if (!keptOfLine.isEmpty())
                kept << keptOfLine.join(QStringLiteral(", "));
        }
        if (kept.isEmpty())
            return false;
        // Kept lines "ADD A CHAR(1)" and "ADD B CHAR(2), ADD C DATE" become "ALTER TABLE ‹name›",
        // "ADD A CHAR(1),", "ADD B CHAR(2), ADD C DATE".
        QStringList statement{QStringLiteral("ALTER TABLE ") + table.name()};
        for (qsizetype i = 0; i < kept.size(); ++i)
            statement << kept[i] + (i + 1 < kept.size() ? QStringLiteral(",") : QString());
        execute(statement);
        // The layout changes only after execute returned, so a failed ALTER leaves it matching the
        // file.
        for (const Clause &c : clauses) {
            if (c.add)
                table.add(c.field, c.width);
            else
                table.drop(c.field);
        }
        return true;
    }

    // A field-keyed step: remembered in the settings file while it runs, so
    // that the next start finishes it when it is cut short.
    template <typename Body>
    void fieldStep(int step, bool condition, const QString &what, Body body) {
        // Resumed means an earlier start stopped inside this very step. It then runs even though
        // its fields were already added, so that the fills which followed are repeated.
        const bool resumed = m_pending == step;
        if (!condition && !resumed)
            return;
        // Written before the body, so that an interrupted body leaves its number behind for the
        // next start.
        settings::writeSetting(kConst, kPendingStep, QString::number(step));
        body(resumed);
        // Reached only when the body returned. An exception skips the clearing and keeps the step
        // pending.
        settings::writeSetting(kConst, kPendingStep, QString());
        m_pending = 0;
        done(step, what);
    }

    // Records the step in the report in run order and tells the listener.
    void done(int step, const QString &what) {
        m_report.stepsRun << step;
        m_listener.stepDone(step, what);
    }

    // A file that is absent is skipped. One that exists but cannot be removed throws with its
    // path, and the files after it stay.
    void deleteFiles(const QStringList &names) {
        for (const QString &name : names) {
            const QString path = dataFile(name);
            if (QFile::exists(path) && !QFile::remove(path))
                throw Error(QStringLiteral("Nu pot sterge fisierul %1").arg(path));
        }
    }

    // The named templates are deleted first, so that the template writer called next treats them
    // as missing and writes them again.
    void replaceTemplates(const QStringList &names) {
        deleteFiles(names);
        documents::WriteMissingTemplates(m_data);
    }

    // Loads the current settings into the shared form fields first, so that only v1, v2 and the
    // amounts change on save. Amounts pair with amountKeys by position, so the list needs one
    // entry per key (sixteen are passed here).
    void setAmounts(const QString &v1, const QString &v2, const QStringList &amounts) {
        settings::SettingsFields &fields = settings::formFields();
        settings::loadSettings(fields);
        fields.v1 = v1;
        fields.v2 = v2;
        const QStringList &keys = settings::amountKeys();
        for (qsizetype i = 0; i < keys.size(); ++i)
            fields.amounts[keys[i]] = amounts[i];
        settings::saveSettings(fields);
    }

    void renumberOccupations();
};

UpgradeReport Upgrade::run() {
    // Preparation: the renumbering flag, the data version, the layouts (read
    // when the tables were opened above, before any change).
    const bool renumberingNeeded = settings::readSetting(kConst, kRenumbered) != QLatin1StringView("DA");
    // Read once. Every version-keyed step compares this value, and it is rewritten only at the
    // end, so an interrupted run repeats them.
    const int v = storedDataVersion();
    m_report.fromVersion = v;
    // Empty or not a number gives 0, which matches no step.
    m_pending = settings::readSetting(kConst, kPendingStep).trimmed().toInt();
    // Taken before step 7 can add DIMIN. So step 8 drops only fields present when this run began,
    // and a DIMIN added by step 7 now stays until the next start.
    const bool hadDimin = m_cereri.has(QStringLiteral("DIMIN"));

    // Each version-keyed step compares v against its own bound. For example, v = 180 runs step 1
    // but not step 2.
    if (v < 184) {
        deleteFiles({QStringLiteral("BPlati.xls")});
        documents::WriteMissingTemplates(m_data);
        done(1, QStringLiteral("BPlati.xls sters, modelele lipsa scrise"));
    }
    if (v < 178) {
        setAmounts(QStringLiteral("210.2"), QStringLiteral("557.03"),
                   {"87", "173", "259", "345", "79", "158", "237", "316", "113", "225", "338", "450", "108", "215",
                    "322", "429"});
        done(2, QStringLiteral("cuantumurile din 2018"));
    }

    // The fill runs when the ADD ran, or on a resume whose ALTER had already gone through before
    // the interruption.
    fieldStep(
        3, !m_anchete.has(QStringLiteral("DETINEIN")), QStringLiteral("Anchete.dbf: DETINEIN"), [&](bool resumed) {
            const bool added = alter(m_anchete, {{QStringLiteral("ADD DETINEIN CHAR(15)")}});
            if (added || resumed)
                execute({QStringLiteral("UPDATE ") + m_anchete.name(), QStringLiteral("SET DETINEIN=\"proprietate\"")});
        });

    // While L416R exists the two-letter mark is being turned into the one-letter one (step 12).
    fieldStep(4, !m_cereri.has(QStringLiteral("L416")) && !m_cereri.has(QStringLiteral("L416R")),
              QStringLiteral("Cereri.dbf: L416"), [&](bool resumed) {
                  // Same pattern as step 3: fill after the ADD, or again on a resume.
                  const bool added = alter(m_cereri, {{QStringLiteral("ADD L416 CHAR(2)")}});
                  if (added || resumed)
                      execute({QStringLiteral("UPDATE ") + m_cereri.name(), QStringLiteral("SET L416=\"NU\"")});
              });

    fieldStep(
        5, !m_decizii.has(QStringLiteral("PRIMAR")), QStringLiteral("Decizii.dbf: CERENR, CEREDATA, PRIMAR"),
        [&](bool resumed) {
            // All three fields go in one ALTER line, and the ones already present are left out.
            const bool added =
                alter(m_decizii, {{QStringLiteral("ADD CERENR CHAR(12)"), QStringLiteral("ADD CEREDATA DATE"),
                                   QStringLiteral("ADD PRIMAR CHAR(30)")}});
            // Neither added nor resumed: the fields exist from an earlier complete run, so the
            // fill is not repeated.
            if (!added && !resumed)
                return;
            // PRIMAR takes the form's primarE value. CERENR and CEREDATA take the largest value
            // found among the applications with the same IDCERERE.
            const QString cereri = quoted(m_data + QStringLiteral("/Cereri.dbf"));
            execute({QStringLiteral("UPDATE ") + quoted(m_data + QStringLiteral("/DECIZII.dbf")) + QStringLiteral(" D"),
                     QStringLiteral("SET D.PRIMAR=") + quoted(settings::formFields().primarE) + u',',
                     QStringLiteral("D.CERENR  =(SELECT MAX(C.CERENR) FROM ") + cereri +
                         QStringLiteral(" C   WHERE C.IDCERERE=D.IDCERERE),"),
                     QStringLiteral("D.CEREDATA=(SELECT MAX(A.CEREDATA) FROM ") + cereri +
                         QStringLiteral(" A WHERE A.IDCERERE=D.IDCERERE)")});
        });

    // COPII2 is emptied after it is added or on a resume.
    fieldStep(6, !m_decizii.has(QStringLiteral("COPII2")), QStringLiteral("Decizii.dbf: COPII2"), [&](bool resumed) {
        const bool added = alter(m_decizii, {{QStringLiteral("ADD COPII2 CHAR(200)")}});
        if (added || resumed)
            execute({QStringLiteral("UPDATE ") + quoted(m_data + QStringLiteral("/DECIZII.dbf")),
                     QStringLiteral("SET COPII2=\"\"")});
    });

    // The inquiry fields this step drops: a folder whose step was cut short
    // after the applications were altered still loses them.
    const QList<QStringList> droppedInquiryFields = {
        {QStringLiteral("DROP TIPLOC"), QStringLiteral("DROP RJLOC"), QStringLiteral("DROP NRCAMERE"),
         QStringLiteral("DROP SUPLOC"), QStringLiteral("DROP BUNURI")},
        {QStringLiteral("DROP IGIENA"), QStringLiteral("DROP LOCCU"), QStringLiteral("DROP TEREN"),
         QStringLiteral("DROP CLADIRI"), QStringLiteral("DROP SPATII")},
        {QStringLiteral("DROP ALTEB"), QStringLiteral("DROP STARES"), QStringLiteral("DROP NEVOIS"),
         QStringLiteral("DROP ASPECTES")}};
    // True while any of the fourteen fields is still in Anchete. This lets step 7 run when Cereri
    // was already altered but the drops were cut short.
    bool inquiryFieldsLeft = false;
    for (const QStringList &line : droppedInquiryFields)
        for (const QString &clause : line)
            inquiryFieldsLeft = inquiryFieldsLeft || m_anchete.has(parseClause(clause).field);
    fieldStep(7, !m_cereri.has(QStringLiteral("STRADA")) || inquiryFieldsLeft,
              QStringLiteral("Cereri.dbf: adresa, DIMIN, DIMDATA; Anchete.dbf: campurile vechi"), [&](bool resumed) {
                  const bool added =
                      alter(m_cereri, {{QStringLiteral("ADD STRADA CHAR(24)"), QStringLiteral("ADD STRNR CHAR(10)"),
                                        QStringLiteral("ADD BLOC CHAR(10)")},
                                       {QStringLiteral("ADD SCARA CHAR(6)"), QStringLiteral("ADD ETAJ CHAR(6)"),
                                        QStringLiteral("ADD APT CHAR(6)")},
                                       {QStringLiteral("ADD OFPOST CHAR(12)"), QStringLiteral("ADD CODPOST CHAR(7)"),
                                        QStringLiteral("ADD DIMIN DECIMAL(6,0)"), QStringLiteral("ADD DIMDATA DATE")}});
                  // The fill names DIMIN and DIMDATA, so it runs only while the layout holds both.
                  if ((added || resumed) && m_cereri.has(QStringLiteral("DIMIN")) &&
                      m_cereri.has(QStringLiteral("DIMDATA")))
                      execute({QStringLiteral("UPDATE ") + m_cereri.name(),
                               QStringLiteral("SET DIMIN=0, DIMDATA=\"01.01.2011\"")});
                  // Drops whatever of the fourteen fields is still there, in a separate ALTER
                  // after the Cereri one.
                  alter(m_anchete, droppedInquiryFields);
              });

    // Fields already gone are left out by alter, so this statement may not run at all.
    if (hadDimin) {
        alter(m_cereri, {{QStringLiteral("DROP DIMIN"), QStringLiteral("DROP DIMDATA")}});
        done(8, QStringLiteral("Cereri.dbf: DIMIN, DIMDATA sterse"));
    }

    // The flag is written only after the renumbering. Since the codes come from the texts alone, a
    // renumbering repeated after an interruption gives the same codes.
    if (renumberingNeeded) {
        renumberOccupations();
        settings::writeSetting(kConst, kRenumbered, QStringLiteral("DA"));
        done(9, QStringLiteral("Oameni.dbf: OCUPCOD renumerotat"));
    }

    // No fill follows the ADD, so the resume flag is ignored.
    fieldStep(10, !m_oameni.has(QStringLiteral("SUSPENDAT")), QStringLiteral("Oameni.dbf: SUSPENDAT"),
              [&](bool) { alter(m_oameni, {{QStringLiteral("ADD SUSPENDAT CHAR(1)")}}); });

    // Used by both step 11 and step 12.
    const QStringList inquiryAndApplicationTemplates = {
        QStringLiteral("ModAncheta3.rtf"), QStringLiteral("ModCerere.rtf"), QStringLiteral("ModCerereS.rtf")};
    fieldStep(
        11, !m_oameni.has(QStringLiteral("ABSENTE")), QStringLiteral("Oameni.dbf: ABSENTE, DIMINUARE"),
        [&](bool resumed) {
            const bool added = alter(
                m_oameni, {{QStringLiteral("ADD ABSENTE DECIMAL(6,0)"), QStringLiteral("ADD DIMINUARE DECIMAL(6,0)")}});
            if (added || resumed)
                execute({QStringLiteral("UPDATE ") + m_oameni.name(), QStringLiteral("SET ABSENTE=0, DIMINUARE=0")});
            // The templates are replaced whenever the step runs, including a resume with nothing
            // left to add.
            replaceTemplates(inquiryAndApplicationTemplates);
        });

    // The one-letter L416 mark: the old two-letter field is still there, or
    // L416R still carries the marks of a conversion cut short.
    const auto markConversionLeft = [&] {
        return m_cereri.has(QStringLiteral("L416R")) ||
               (m_cereri.has(QStringLiteral("L416")) && m_cereri.width(QStringLiteral("L416")) != 1);
    };
    fieldStep(
        12,
        !m_cereri.has(QStringLiteral("CALDURA")) || markConversionLeft() || !m_oameni.has(QStringLiteral("CISERIA")),
        QStringLiteral("Cereri.dbf: CALDURA, STCIV, SITSCOL, NRCAMERE, ASIG, L416; Oameni.dbf: acte de identitate"),
        [&](bool resumed) {
            // L416R is added first to hold the marks while L416 is rebuilt. Each ADD is skipped
            // when its field is already there.
            alter(m_cereri, {{QStringLiteral("ADD L416R CHAR(1)"), QStringLiteral("ADD CALDURA CHAR(1)")},
                             {QStringLiteral("ADD STCIV CHAR(2)"), QStringLiteral("ADD SITSCOL CHAR(2)")},
                             {QStringLiteral("ADD NRCAMERE DECIMAL(6,0)"), QStringLiteral("ADD ASIG CHAR(1)")}});
            const bool added =
                alter(m_oameni, {{QStringLiteral("ADD CISERIA CHAR(4)"), QStringLiteral("ADD CINR CHAR(10)")},
                                 {QStringLiteral("ADD CIDATA DATE"), QStringLiteral("ADD CIELIB CHAR(40)"),
                                  QStringLiteral("ADD CIDATAEXP DATE")}});
            if (added || resumed) {
                // CIDATA becomes 365 days before today and CIDATAEXP 360 days before today.
                const QDate today = QDate::currentDate();
                execute({QStringLiteral("UPDATE ") + m_oameni.name(),
                         QStringLiteral("SET CIDATA=") + store::quotedDate(today.addDays(-365)) + u',',
                         QStringLiteral("CIDATAEXP=") + store::quotedDate(today.addDays(-360))});
            }
            // Each statement of the conversion runs while its field says it is due,
            // so a conversion cut short goes on where it stopped.
            if (m_cereri.has(QStringLiteral("L416R"))) {
                // While the wide L416 exists, its "DA" rows are marked "X" in L416R and the wide
                // field is dropped. A resume after that drop skips this block because L416 is
                // gone.
                if (m_cereri.has(QStringLiteral("L416")) && m_cereri.width(QStringLiteral("L416")) != 1) {
                    execute({QStringLiteral("UPDATE ") + m_cereri.name(), QStringLiteral("SET L416R=\"X\""),
                             QStringLiteral("WHERE L416=\"DA\"")});
                    alter(m_cereri, {{QStringLiteral("DROP L416")}});
                }
                // A resume after this ADD leaves it out, repeats the copy, and then drops L416R.
                alter(m_cereri, {{QStringLiteral("ADD L416 CHAR(1)")}});
                execute({QStringLiteral("UPDATE ") + m_cereri.name(), QStringLiteral("SET L416=L416R")});
                alter(m_cereri, {{QStringLiteral("DROP L416R")}});
            }
            replaceTemplates(inquiryAndApplicationTemplates);
        });

    // Two bounds close together: v = 136 runs step 14 only, while v = 130 runs steps 13 and 14.
    if (v < 135) {
        replaceTemplates({QStringLiteral("ModDisp0.rtf"), QStringLiteral("ModDisp2.rtf")});
        done(13, QStringLiteral("ModDisp0.rtf, ModDisp2.rtf inlocuite"));
    }
    if (v < 137) {
        replaceTemplates({QStringLiteral("ModDisp0M.rtf")});
        done(14, QStringLiteral("ModDisp0M.rtf inlocuit"));
    }

    // Each table's fill depends on its own ADD or on the resume, so a resume refills both tables.
    fieldStep(15, !m_cereri.has(QStringLiteral("TSG")) || !m_oameni.has(QStringLiteral("TSG")),
              QStringLiteral("Cereri.dbf, Oameni.dbf: TSG"), [&](bool resumed) {
                  if (alter(m_cereri, {{QStringLiteral("ADD TSG DECIMAL(6,0)")}}) || resumed)
                      execute({QStringLiteral("UPDATE ") + m_cereri.name(), QStringLiteral("SET TSG=0")});
                  if (alter(m_oameni, {{QStringLiteral("ADD TSG CHAR(1)")}}) || resumed)
                      execute({QStringLiteral("UPDATE ") + m_oameni.name(), QStringLiteral("SET TSG=\" \"")});
              });

    fieldStep(16, !m_oameni.has(QStringLiteral("GRADINITA")), QStringLiteral("Oameni.dbf: GRADINITA"),
              [&](bool resumed) {
                  if (alter(m_oameni, {{QStringLiteral("ADD GRADINITA CHAR(80)")}}) || resumed)
                      execute({QStringLiteral("UPDATE ") + m_oameni.name(), QStringLiteral("SET GRADINITA=\"\"")});
              });

    // No fill, so the resume flag is not needed.
    fieldStep(17, !m_cereri.has(QStringLiteral("TEL")), QStringLiteral("Cereri.dbf: TEL"),
              [&](bool) { alter(m_cereri, {{QStringLiteral("ADD TEL CHAR(25)")}}); });

    fieldStep(18, !m_oameni.has(QStringLiteral("CLASA")), QStringLiteral("Oameni.dbf: CLASA"), [&](bool resumed) {
        if (alter(m_oameni, {{QStringLiteral("ADD CLASA CHAR(20)")}}) || resumed)
            execute({QStringLiteral("UPDATE ") + m_oameni.name(), QStringLiteral("SET CLASA=\"\"")});
    });

    // Runs before the version is written, so an interruption up to here repeats it, message
    // included.
    if (v < 193) {
        setAmounts(QStringLiteral("239.21"), QStringLiteral("633.9"),
                   {"99", "197", "295", "393", "90", "180", "270", "359", "128", "256", "384", "512", "122", "244",
                    "366", "488"});
        ui().message(QStringLiteral("Actualizare"),
                     QStringLiteral("\rAm actualizat cunatumurile cu ISR valabil de la 01.03.2023."), KindInformatie,
                     ButtonOK);
        done(19, QStringLiteral("cuantumurile valabile de la 01.03.2023"));
    }

    // Only now: an upgrade cut short runs its version-keyed steps again.
    settings::counterSet(kVersion, QString::number(kDataVersion));
    // Returned only when every step has finished; a failure throws before this point.
    return m_report;
}

// Every member gets the code of its occupation text: one UPDATE per code over
// the texts that give it (the texts are few, the members many).
void Upgrade::renumberOccupations() {
    // One statement per code, never one per member.
    const QString oameni = m_oameni.name();
    // One row per distinct occupation text in Oameni.
    const store::ResultSet texts =
        m_db.select({QStringLiteral("SELECT DISTINCT OCUPCLAR"), QStringLiteral("FROM ") + oameni});
    QMap<int, QStringList> textsOfCode;
    bool anyEmpty = false;
    const int column = texts.columnIndex(QStringLiteral("OCUPCLAR"));
    for (int row = 0; row < texts.rowCount(); ++row) {
        const QString text = texts.value(row, column).toString();
        // Empty values are not grouped. They are handled by the last statement, which matches rows
        // whose OCUPCLAR is NULL.
        if (text.isEmpty())
            anyEmpty = true;
        else
            textsOfCode[renumberedOccupationCode(text).toInt()] << text;
    }
    // The IN list is split into batches. For example, 450 texts of one code give three statements
    // of 200, 200 and 50 texts.
    constexpr qsizetype kTextsPerStatement = 200;
    for (auto it = textsOfCode.cbegin(); it != textsOfCode.cend(); ++it) {
        for (qsizetype from = 0; from < it.value().size(); from += kTextsPerStatement) {
            QStringList values;
            for (const QString &text : it.value().mid(from, kTextsPerStatement))
                values << quoted(text);
            execute({QStringLiteral("UPDATE ") + oameni, QStringLiteral("SET OCUPCOD=\"%1\"").arg(it.key()),
                     QStringLiteral("WHERE OCUPCLAR IN (") + values.join(QStringLiteral(", ")) + u')'});
        }
    }
    // Those rows get the code reserved for no match: the number of occupations plus 1.
    if (anyEmpty)
        execute({QStringLiteral("UPDATE ") + oameni,
                 QStringLiteral("SET OCUPCOD=\"%1\"").arg(renumberedOccupationCode(QString())),
                 QStringLiteral("WHERE OCUPCLAR IS NULL")});
}

} // namespace

// For example, " 184 " gives 184, a missing key gives 1 and "abc" gives 0. Both 1 and 0 fall below
// every version bound, so all version-keyed steps run.
int storedDataVersion() {
    const QString text = settings::readSetting(kIndex, kVersion).trimmed();
    if (text.isEmpty())
        return 1;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

// The first item that starts with the text wins. With the items "alpha" and "beta", "be" gives
// "2", while "gamma" and "" both give "3".
QString renumberedOccupationCode(const QString &ocupclar) {
    const QStringList &items = cases::occupationTexts();
    if (!ocupclar.isEmpty())
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].startsWith(ocupclar))
                return QString::number(i + 1);
    return QString::number(items.size() + 1);
}

// The Upgrade exists only for this call. Its constructor reads the four table layouts before run()
// begins.
UpgradeReport upgradeDataFolder(UpgradeListener &listener) { return Upgrade(listener).run(); }

} // namespace kvt::upgrade
