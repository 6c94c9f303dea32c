// The monthly report: the folder "SUSTINERE_RAPORT" with its questions, the
// establishment, cessation and payments borderouri through their work tables,
// and the four workbooks.
#include "reports/MonthlyReport.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "platform/WorkFiles.h"
#include "reports/ExportXlsModel.h"
#include "reports/ListSupport.h"
#include "reports/ReportWorkTable.h"
#include "settings/Settings.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"
#include "store/engine/ResultSet.h"
#include "store/sql/StatementText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <cmath>
#include <functional>
#include <memory>

namespace kvt::reports {

using store::quoted;
using store::quotedDate;

namespace {

// The report folder's name under the chosen parent and the titles of the message windows.
const QString kFolderName = QStringLiteral("SUSTINERE_RAPORT");
const QString kFolderTitle = QStringLiteral("Raport AJPIS");
const QString kReportTitle = QStringLiteral("Raport Directia Muncii");
// How long the file system is given to show a deleted or created folder.
constexpr int kFolderWaitMs = 500;

// The name and address fields the three work tables share.
const QStringList kAddressFields = {
    QStringLiteral("STRADA"),  QStringLiteral("STRNR"),  QStringLiteral("BLOC"),
    QStringLiteral("SCARA"),   QStringLiteral("ETAJ"),   QStringLiteral("APT"),
    QStringLiteral("LOCALIT"), QStringLiteral("OFPOST"), QStringLiteral("CODPOST"),
};
// The leading columns of all three work tables. Their order must match kNameFields and
// ApplicantColumns::values, because rows are inserted positionally.
const QString kNameColumns = QStringLiteral(
    "NUME CHAR(24), PRENUME CHAR(24), CNP CHAR(13), STRADA CHAR(24), STRNR CHAR(10), BLOC CHAR(10), SCARA CHAR(6), "
    "ETAJ CHAR(6), APT CHAR(6), LOCALIT CHAR(32), OFPOST CHAR(12), CODPOST CHAR(7)");
const QString kNameFields =
    QStringLiteral("NUME, PRENUME, CNP, STRADA, STRNR, BLOC, SCARA, ETAJ, APT, LOCALIT, OFPOST, CODPOST");

// Waits up to kFolderWaitMs for the folder to be there (or gone).
bool folderBecomes(const QString &path, bool present) {
    // Polls every 25 ms and returns true once the directory's presence matches. It returns false
    // after at least 500 ms have passed without a match.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (platform::directoryExists(path) == present)
            return true;
        if (clock.elapsed() >= kFolderWaitMs)
            return false;
        QThread::msleep(25);
    }
}

QString supportSentence() {
    // The phone number comes from CONST/TELSUPORT, trimmed; a blank value gives the sentence
    // without a number.
    const QString phone = settings::readSetting(QStringLiteral("CONST"), QStringLiteral("TELSUPORT")).trimmed();
    QString text = QStringLiteral("Incercati sa puneti Directorul pe partitia D: (alt disc)");
    if (phone.isEmpty())
        return text + QStringLiteral(" sau sunati la suport!");
    return text + QStringLiteral(" sau sunati la suport: ") + phone + QStringLiteral(" !");
}

// Makes the folder anew: asks before deleting an existing one.
MonthlyReportOutcome::Status prepareFolder(const QString &path) {
    // An existing path needs a yes answer; any other answer returns KeptExisting and touches
    // nothing. After deletion the path must vanish within the wait. Creation is tried twice, each
    // try waiting up to 500 ms. Written here means the folder is ready and empty.
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path)) {
        const int answer = ui().message(kFolderTitle,
                                        QStringLiteral("\rDirectorul ") + shown + QStringLiteral(" exista!") + u'\r' +
                                            QStringLiteral("Il stergem?"),
                                        KindAtentie, ButtonDA | ButtonNU);
        if (answer != ResultDA)
            return MonthlyReportOutcome::Status::KeptExisting;
        platform::removeFolderTree(path);
        // folderBecomes only looks at directories, so the extra exists check refuses when anything
        // else, such as a file, still has that name.
        if (!folderBecomes(path, false) || QFileInfo::exists(path)) {
            ui().message(kFolderTitle,
                         QStringLiteral("\rDirectorul ") + shown + QStringLiteral(" nu poate fi sters!") + u'\r' +
                             QStringLiteral("Stergeti-l manual si incercati din nou!"),
                         KindEroare, ButtonOK);
            return MonthlyReportOutcome::Status::FolderNotDeleted;
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        // mkdir's result is ignored: success is judged by folderBecomes, so a folder that shows up
        // late still counts.
        QDir().mkdir(path);
        if (folderBecomes(path, true))
            return MonthlyReportOutcome::Status::Written;
    }
    ui().message(kFolderTitle,
                 QStringLiteral("\rNU pot crea Directorul ") + shown + QStringLiteral(" !") + u'\r' + supportSentence(),
                 KindEroare, ButtonOK);
    return MonthlyReportOutcome::Status::FolderNotCreated;
}

QString number(qint64 value) { return QString::number(value); }

// Column readers of a result.
struct Columns {
    // Holds a reference, so a Columns must not outlive its result set. A missing column throws an
    // Error, which stops the run instead of reading the wrong field.
    const store::ResultSet &rows;
    int index(const QString &name) const {
        const int i = rows.columnIndex(name);
        if (i < 0)
            throw Error(QStringLiteral("Campul %1 lipseste din rezultat").arg(name));
        return i;
    }
    QString text(int row, int column) const { return rows.value(row, column).toString(); }
    qint64 integer(int row, int column) const {
        const QVariant v = rows.value(row, column);
        // A null value reads as 0. Otherwise llround applies, halves going away from zero: 12.5
        // becomes 13.
        return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
    }
};

// The name and address values of an application row, quoted, in the order
// of kNameFields.
struct ApplicantColumns {
    int nume, cnp;
    QList<int> address;
    // Column positions are resolved once per result set; any missing name or address field throws
    // here, before a row is written.
    ApplicantColumns(const Columns &c) : nume(c.index(QStringLiteral("NUME"))), cnp(c.index(QStringLiteral("CNP"))) {
        for (const QString &f : kAddressFields)
            address << c.index(f);
    }
    QStringList values(const Columns &c, int row) const {
        // NUME is split at its first blank: "POPESCU ION VASILE" gives NUME "POPESCU" and PRENUME
        // "ION VASILE". The values follow kNameFields order.
        const auto [first, rest] = splitName(c.text(row, nume));
        QStringList v{quoted(first), quoted(rest), quoted(c.text(row, cnp))};
        for (int column : address)
            v << quoted(c.text(row, column));
        return v;
    }
};

// A case-insensitive substring match, so "Familie monoparentala" counts; callers turn the result
// into TIPF 1 or 2 (M or F for payments).
bool singleParent(const QString &tip) { return tip.toUpper().contains(QStringLiteral("MONOPARENTALA")); }

// The header values of every workbook from the settings; the prepared-by
// name is tidied before it is split, or (Modificare.xls) split as stored.
struct Header {
    QString primaria, judet, localit;
    QString intocmit;
    void fill(TExportXLSModel &model, bool tidyName) const {
        model.ReplaceText(QStringLiteral("[PRIMARIA]"), primaria);
        model.ReplaceText(QStringLiteral("[JUDET]"), judet);
        model.ReplaceText(QStringLiteral("[LOCALIT]"), localit);
        QString first, rest;
        // With tidyName false (Modificare.xls), the stored text is split as it is, without
        // collapseSpaces applied first.
        if (tidyName) {
            const QString tidy = store::collapseSpaces(intocmit);
            first = store::firstWord(tidy);
            rest = store::restAfterFirstWord(tidy);
        } else {
            first = store::firstWord(intocmit);
            rest = store::restAfterFirstWord(intocmit);
        }
        model.ReplaceText(QStringLiteral("[ASNUME]"), first);
        model.ReplaceText(QStringLiteral("[ASPRENUME]"), rest);
    }
};

class MonthlyReportRun {
public:
    MonthlyReportRun(const ReportPeriod &period, const QString &folder, const MonthlyReportOptions &options)
        : m_period(period), m_folder(folder) {
        // An empty option means the platform data folder. The table paths are quoted once here.
        // Header settings are read from SETARI now, assigned in member order: CONSILIU to
        // primaria, then JUDET, LOCALITATE and INTOCMIT.
        const QString data = options.dataFolder.isEmpty() ? platform::Folders::dataFolder() : options.dataFolder;
        m_data = data;
        m_cereri = quoted(data + QStringLiteral("/Cereri.dbf"));
        m_anchete = quoted(data + QStringLiteral("/Anchete.dbf"));
        m_oameni = quoted(data + QStringLiteral("/Oameni.dbf"));
        m_decizii = quoted(data + QStringLiteral("/Decizii.dbf"));
        const auto setting = [](const char *key) {
            return settings::readSetting(QStringLiteral("SETARI"), QLatin1String(key));
        };
        m_header = {setting("CONSILIU"), setting("JUDET"), setting("LOCALITATE"), setting("INTOCMIT")};
    }

    // The order matters: establishments creates m_rapt, and changes removes, reuses and finally
    // resets it. Status Written is set only after all three steps; an Error from any of them
    // propagates. buildMs includes the workbook time reported separately in workbookMs.
    MonthlyReportOutcome run() {
        QElapsedTimer clock;
        clock.start();
        MonthlyReportOutcome outcome;
        outcome.folder = m_folder;
        establishments(outcome);
        changes(outcome);
        payments(outcome);
        outcome.status = MonthlyReportOutcome::Status::Written;
        outcome.buildMs = clock.elapsed();
        outcome.workbookMs = m_workbookMs;
        return outcome;
    }

private:
    QString periodConditions(const QString &alias) const {
        // Both bounds are inclusive. The text starts with "AND", so it must follow a WHERE clause.
        return QStringLiteral("AND ") + alias + QStringLiteral(".DATADEC>=") + quotedDate(m_period.start) +
               QStringLiteral(" AND ") + alias + QStringLiteral(".DATADEC<=") + quotedDate(m_period.end);
    }

    // Exports the work table (ordered by name) from the data folder's template.
    QString exportTable(const QString &table, const QString &where, const QString &templateName,
                        const QString &outputName, bool tidyName, const std::function<void(TExportXLSModel &)> &extra) {
        QElapsedTimer clock;
        clock.start();
        // The template is read from the data folder and the result saved into the report folder
        // under outputName, which may differ ("BMod.xls" becomes "Modificare.xls"). Header
        // placeholders are filled before the extra callback, and both before the rows are
        // exported. Elapsed time adds to m_workbookMs.
        TExportXLSModel &model = exportXLSModel();
        model.OpenModel(m_data + u'/' + templateName);
        m_header.fill(model, tidyName);
        if (extra)
            extra(model);
        store::Query rows;
        rows.sql() << QStringLiteral("SELECT * FROM ") + table;
        if (!where.isEmpty())
            rows.sql() << where;
        rows.sql() << QStringLiteral("ORDER BY NUME, PRENUME");
        rows.open();
        model.ExportDataSet(rows);
        rows.close();
        const QString path = m_folder + u'/' + outputName;
        model.SaveModel(false, path);
        m_workbookMs += clock.elapsed();
        return path;
    }

    void establishments(MonthlyReportOutcome &outcome) {
        store::Database &db = store::Database::shared();
        // Kept in a member because changes() recreates its table at the same path.
        m_rapt = std::make_unique<ReportWorkFile>(QStringLiteral("RapT"), QStringLiteral(".dbf"));
        const QString work = quoted(m_rapt->path());
        db.execute({QStringLiteral("CREATE TABLE ") + work,
                    QStringLiteral("(") + kNameColumns +
                        QStringLiteral(", NRCOPII DECIMAL(6,0), TIPF DECIMAL(6,0), VENITN DECIMAL(6,0), CERENR "
                                       "CHAR(24), NRDEC DECIMAL(10,0), SUMA DECIMAL(6,0), TIPDEC CHAR(1))")});

        // Decisions dated inside the period whose type starts with "stabilire" or "modific", each
        // joined with its application's columns.
        const store::ResultSet decisions = db.select(
            {QStringLiteral("SELECT D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.TIPDEC, D.NRCOPII,"), QStringLiteral("C.*"),
             QStringLiteral("FROM ") + m_decizii + QStringLiteral(" D, ") + m_cereri + QStringLiteral(" C"),
             QStringLiteral("WHERE D.IDCERERE=C.IDCERERE"), periodConditions(QStringLiteral("D")),
             QStringLiteral("AND ((D.TIPDEC LIKE \"stabilire%\") OR (D.TIPDEC LIKE \"modific%\") )"),
             QStringLiteral("ORDER BY C.NUME")});
        // Per application and inquiry date, the members' CUANTUMV+CUANTUMA summed. Inquiries
        // without members drop out through the join. The latest date comes first within each
        // application.
        const store::ResultSet incomes = db.select(
            {QStringLiteral("SELECT A.IDCERERE, A.LADATA, A.TMEMBRI,"),
             QStringLiteral("SUM(O.CUANTUMV+O.CUANTUMA) AS TVENIT"),
             QStringLiteral("FROM ") + m_anchete + QStringLiteral(" A, ") + m_oameni + QStringLiteral(" O"),
             QStringLiteral("WHERE A.IDANCHET=O.IDANCHET"), QStringLiteral("GROUP BY A.IDCERERE, A.LADATA, A.TMEMBRI"),
             QStringLiteral("ORDER BY A.IDCERERE, A.LADATA DESC")});

        // The first row of each application: its latest inquiry with members.
        const Columns in{incomes};
        const int inId = in.index(QStringLiteral("IDCERERE")), inMembers = in.index(QStringLiteral("TMEMBRI")),
                  inIncome = in.index(QStringLiteral("TVENIT"));
        QHash<qint64, int> latestInquiry;
        // Walking backwards makes the first row of each application the last one inserted, so it
        // overwrites the others. Rows 3 and 4 for one application leave 3.
        for (int r = incomes.rowCount() - 1; r >= 0; --r)
            latestInquiry.insert(in.integer(r, inId), r); // the first row of each wins

        const Columns c{decisions};
        const ApplicantColumns applicant(c);
        const int cId = c.index(QStringLiteral("IDCERERE")), cTip = c.index(QStringLiteral("TIP")),
                  cNr = c.index(QStringLiteral("CERENR")), cData = c.index(QStringLiteral("CEREDATA")),
                  dNrCopii = c.index(QStringLiteral("NRCOPII")), dNrDec = c.index(QStringLiteral("NRDEC")),
                  dSuma = c.index(QStringLiteral("SUMA")), dSuma2 = c.index(QStringLiteral("SUMA2")),
                  dTipDec = c.index(QStringLiteral("TIPDEC"));

        m_progress.show(QStringLiteral("Creez Borderou Stabilire..."), decisions.rowCount());
        WorkTableRows writer(work,
                             kNameFields + QStringLiteral(", NRCOPII, TIPF, VENITN, CERENR, NRDEC, SUMA, TIPDEC"));
        for (int r = 0; r < decisions.rowCount(); ++r) {
            // A type containing "stabilire" gives TIPDEC "S" with SUMA. Anything else selected
            // here (modific...) gives "M" with SUMA2.
            const bool establishment = c.text(r, dTipDec).contains(QStringLiteral("stabilire"));
            qint64 venitn = 0;
            const auto found = latestInquiry.constFind(c.integer(r, cId));
            // An application without a matching inquiry gets VENITN 0.
            if (found != latestInquiry.constEnd())
                venitn = incomePerMember(in.integer(*found, inIncome), in.integer(*found, inMembers));
            QStringList values = applicant.values(c, r);
            values << number(c.integer(r, dNrCopii)) << number(singleParent(c.text(r, cTip)) ? 1 : 2) << number(venitn)
                   << quoted(applicationNumberAndDate(c.text(r, cNr), c.rows.value(r, cData).toDate()))
                   << number(wholeNumber(c.text(r, dNrDec)))
                   << number(establishment ? c.integer(r, dSuma) : c.integer(r, dSuma2))
                   << quoted(establishment ? QStringLiteral("S") : QStringLiteral("M"));
            writer.add(values);
            m_progress.step();
        }
        writer.flush();
        outcome.establishments = writer.count();

        outcome.files << exportTable(work, QString(), QStringLiteral("Anexa3A.xls"), QStringLiteral("Anexa3A.xls"),
                                     true, nullptr);
        // Both workbooks read the same table: Anexa3A takes every row, Anexa3 only establishments.
        outcome.files << exportTable(work, QStringLiteral("WHERE TIPDEC=\"S\""), QStringLiteral("Anexa3.xls"),
                                     QStringLiteral("Anexa3.xls"), true, nullptr);
    }

    void changes(MonthlyReportOutcome &outcome) {
        store::Database &db = store::Database::shared();
        // Deleting the previous table lets CREATE TABLE start empty at the same path. This needs
        // establishments() to have run first, because m_rapt is dereferenced.
        m_rapt->remove();
        const QString work = quoted(m_rapt->path());
        db.execute({QStringLiteral("CREATE TABLE ") + work,
                    QStringLiteral("(") + kNameColumns +
                        QStringLiteral(", NRCOPII DECIMAL(6,0), TIPF DECIMAL(6,0), NRDEC DECIMAL(10,0), SUMA "
                                       "DECIMAL(6,0), SUMA2 DECIMAL(6,0), INCETARE CHAR(1), RELUARE CHAR(1))")});
        const store::ResultSet decisions = db.select(
            {QStringLiteral("SELECT D.TIPDEC, D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.NRCOPII,"), QStringLiteral("C.*"),
             QStringLiteral("FROM ") + m_decizii + QStringLiteral(" D, ") + m_cereri + QStringLiteral(" C"),
             QStringLiteral("WHERE D.IDCERERE=C.IDCERERE"), periodConditions(QStringLiteral("D")),
             QStringLiteral("AND (D.TIPDEC=\"incetarea alocatiei\" OR D.TIPDEC=\"modificarea alocatiei\""),
             QStringLiteral("OR D.TIPDEC=\"suspendarea alocatiei\" OR D.TIPDEC=\"reluarea alocatiei\")"),
             QStringLiteral("ORDER BY C.NUME")});

        const Columns c{decisions};
        const ApplicantColumns applicant(c);
        const int cTip = c.index(QStringLiteral("TIP")), dNrCopii = c.index(QStringLiteral("NRCOPII")),
                  dNrDec = c.index(QStringLiteral("NRDEC")), dSuma = c.index(QStringLiteral("SUMA")),
                  dSuma2 = c.index(QStringLiteral("SUMA2")), dTipDec = c.index(QStringLiteral("TIPDEC"));

        m_progress.show(QStringLiteral("Creez Borderou Incetare..."), decisions.rowCount());
        WorkTableRows writer(work,
                             kNameFields + QStringLiteral(", NRCOPII, TIPF, NRDEC, SUMA, SUMA2, INCETARE, RELUARE"));
        for (int r = 0; r < decisions.rowCount(); ++r) {
            const QString type = c.text(r, dTipDec);
            // The comparisons are exact. Only a modification fills SUMA2 (else 0). Incetarea and
            // suspendarea mark INCETARE with X, reluarea marks RELUARE with X; unmarked columns
            // get a quoted empty text.
            const bool modification = type == QStringLiteral("modificarea alocatiei");
            const bool ends =
                type == QStringLiteral("incetarea alocatiei") || type == QStringLiteral("suspendarea alocatiei");
            const bool resumes = type == QStringLiteral("reluarea alocatiei");
            QStringList values = applicant.values(c, r);
            values << number(c.integer(r, dNrCopii)) << number(singleParent(c.text(r, cTip)) ? 1 : 2)
                   << number(wholeNumber(c.text(r, dNrDec))) << number(c.integer(r, dSuma))
                   << number(modification ? c.integer(r, dSuma2) : 0) << quoted(ends ? QStringLiteral("X") : QString())
                   << quoted(resumes ? QStringLiteral("X") : QString());
            writer.add(values);
            m_progress.step();
        }
        writer.flush();
        outcome.changes = writer.count();

        outcome.files << exportTable(work, QString(), QStringLiteral("BMod.xls"), QStringLiteral("Modificare.xls"),
                                     false, nullptr);
        // The work file is released once Modificare.xls is saved.
        m_rapt.reset();
    }

    void payments(MonthlyReportOutcome &outcome) {
        store::Database &db = store::Database::shared();
        // A local work file that lives only for this method.
        ReportWorkFile table(QStringLiteral("BPlati"), QStringLiteral(".dbf"));
        const QString work = quoted(table.path());
        db.execute({QStringLiteral("CREATE TABLE ") + work,
                    QStringLiteral("(") + kNameColumns + QStringLiteral(", TIPF CHAR(1), SUMA DECIMAL(6,0))")});
        const store::ResultSet active =
            db.select({QStringLiteral("SELECT *"), QStringLiteral("FROM ") + m_cereri,
                       QStringLiteral("WHERE STARE=\"ACTIVA\""), QStringLiteral("ORDER BY NUME")});
        // Decisions dated up to and including the period's start, the latest first within each
        // application.
        const store::ResultSet decisions = db.select({QStringLiteral("SELECT *"), QStringLiteral("FROM ") + m_decizii,
                                                      QStringLiteral("WHERE DATADEC<=") + quotedDate(m_period.start),
                                                      QStringLiteral("ORDER BY IDCERERE, DATADEC DESC")});

        // The latest decision of each application on or before the period's start.
        const Columns d{decisions};
        const int dId = d.index(QStringLiteral("IDCERERE")), dTip = d.index(QStringLiteral("TIPDEC")),
                  dSuma = d.index(QStringLiteral("SUMA")), dSuma2 = d.index(QStringLiteral("SUMA2"));
        QHash<qint64, int> latestDecision;
        // The same backwards walk keeps the latest such decision per application.
        for (int r = decisions.rowCount() - 1; r >= 0; --r)
            latestDecision.insert(d.integer(r, dId), r); // the first row of each wins

        const Columns c{active};
        const ApplicantColumns applicant(c);
        const int cId = c.index(QStringLiteral("IDCERERE")), cTip = c.index(QStringLiteral("TIP"));
        m_progress.show(QStringLiteral("Creez Borderou Plati..."), active.rowCount());
        WorkTableRows writer(work, kNameFields + QStringLiteral(", TIPF, SUMA"));
        qint64 total = 0;
        for (int r = 0; r < active.rowCount(); ++r) {
            const auto found = latestDecision.constFind(c.integer(r, cId));
            if (found != latestDecision.constEnd()) {
                // The total also sums amounts that are zero or negative, but only positive amounts
                // become rows. Active applications without any decision are skipped yet still
                // advance the progress.
                const qint64 amount =
                    amountInForce(d.text(*found, dTip), d.integer(*found, dSuma), d.integer(*found, dSuma2));
                total += amount;
                if (amount > 0) {
                    QStringList values = applicant.values(c, r);
                    values << quoted(singleParent(c.text(r, cTip)) ? QStringLiteral("M") : QStringLiteral("F"))
                           << number(amount);
                    writer.add(values);
                }
            }
            m_progress.step();
        }
        writer.flush();
        outcome.payments = writer.count();
        outcome.paymentsTotal = total;

        // The year comes from the period's end, not its start.
        const QString year = QString::number(m_period.end.year());
        outcome.files << exportTable(work, QString(), QStringLiteral("BPlati.xls"), QStringLiteral("Plati.xls"), true,
                                     [&](TExportXLSModel &model) {
                                         model.ReplaceText(QStringLiteral("[LUNA]"), m_period.month);
                                         model.ReplaceText(QStringLiteral("[ANUL]"), year);
                                         model.PutNumber(QStringLiteral("#TSUM1"), total * 10000);
                                     });
        // Hidden here after the last step; m_progress's destructor covers the error paths.
        m_progress.hide();
    }

    ReportPeriod m_period;
    QString m_folder, m_data;
    QString m_cereri, m_anchete, m_oameni, m_decizii;
    Header m_header;
    ListProgress m_progress; // hidden at the end of the run, also after an error
    // Shared by establishments() and changes(); empty before and after them.
    std::unique_ptr<ReportWorkFile> m_rapt;
    qint64 m_workbookMs = 0;
};

} // namespace

std::pair<QString, QString> splitName(const QString &name) {
    // Only the first blank splits. A name without one gives an empty rest, and a leading blank
    // gives an empty first part.
    const qsizetype space = name.indexOf(u' ');
    if (space < 0)
        return {name, QString()};
    return {name.left(space), name.mid(space + 1)};
}

qint64 wholeNumber(const QString &text) {
    bool ok = false;
    // The text is trimmed and parsed as an int. Non-numeric or out-of-range text gives 0: " 45 "
    // gives 45, "12/A" gives 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString applicationNumberAndDate(const QString &cerenr, const QDate &ceredata) {
    // Leading zeros drop out through wholeNumber: "0017" gives "17/" followed by the date text.
    return QString::number(wholeNumber(cerenr)) + u'/' + store::dateText(ceredata);
}

namespace {
// a / b rounded to the nearest whole number, halves to the even one (b > 0).
qint64 divideHalfEven(qint64 a, qint64 b) {
    // Rounding works on the magnitude and then restores the sign, so ties behave the same on both
    // sides. 7/2: q=3, r=1, 2r equals b and q is odd, so 4. 5/2: q=2, even, so 2. It divides by b
    // unchecked.
    const bool negative = a < 0;
    const qint64 n = negative ? -a : a;
    qint64 q = n / b;
    const qint64 r = n % b;
    if (2 * r > b || (2 * r == b && (q % 2) == 1))
        ++q;
    return negative ? -q : q;
}
} // namespace

qint64 incomePerMember(qint64 familyIncome, qint64 members) {
    // Zero or negative member counts give 0 rather than dividing.
    if (members <= 0)
        return 0;
    // The result is rounded twice: first to four decimals, then to a whole number. For 1000 and 3:
    // 10000000/3 gives 3333333, then /10000 gives 333. For 5 and 2: 50000/2 gives 25000, then 2
    // remainder 5000, a tie with even 2, so 2.
    const qint64 fourDecimals = divideHalfEven(familyIncome * 10000, members);
    return divideHalfEven(fourDecimals, 10000);
}

qint64 amountInForce(const QString &decisionType, qint64 suma, qint64 suma2) {
    // "modificarea alocatiei" contains "modificare", so a modification yields SUMA2; every other
    // type yields SUMA.
    return decisionType.contains(QStringLiteral("modificare")) ? suma2 : suma;
}

MonthlyReportOutcome buildMonthlyReport(const ReportPeriod &period, const QString &folder,
                                        const MonthlyReportOptions &options) {
    // Skips the dialogs and the folder preparation, so the folder must already exist.
    MonthlyReportRun run(period, folder, options);
    return run.run();
}

MonthlyReportOutcome writeMonthlyReport(ReportPeriodView &periodDialog, const MonthlyReportOptions &options) {
    MonthlyReportOutcome outcome;
    const std::optional<ReportPeriod> period = periodDialog.ask();
    if (!period)
        return outcome; // Cancelled
    // Cancelling either the period or the folder choice returns the default outcome with nothing
    // created.
    const std::optional<QString> parent = ui().browseFolder(QStringLiteral("Unde punem Raportul ?"), QString());
    if (!parent)
        return outcome;
    QString base = QDir::fromNativeSeparators(*parent);
    // Trailing slashes are trimmed but a lone "/" is kept. "D:\Rap\" becomes "D:/Rap", then
    // "D:/Rap/SUSTINERE_RAPORT".
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    const QString folder = base + u'/' + kFolderName;
    outcome.folder = folder;

    outcome.status = prepareFolder(folder);
    // KeptExisting, FolderNotDeleted and FolderNotCreated all stop here; their messages were
    // already shown.
    if (outcome.status != MonthlyReportOutcome::Status::Written)
        return outcome;

    try {
        // Only kvt::Error is caught; any other exception leaves the folder in place and
        // propagates.
        outcome = buildMonthlyReport(*period, folder, options);
    } catch (const Error &e) {
        // Nothing half-made: the folder this run created goes again.
        platform::removeFolderTree(folder);
        ui().message(kFolderTitle,
                     QStringLiteral("\rRaportul nu a putut fi facut in Directorul ") +
                         QDir::toNativeSeparators(folder) + QStringLiteral(" !") + u'\r' + e.message(),
                     KindEroare, ButtonOK);
        // The outcome is reset so no counts or files from the partial run are reported.
        outcome = MonthlyReportOutcome();
        outcome.folder = folder;
        outcome.status = MonthlyReportOutcome::Status::Failed;
        return outcome;
    }
    // Only a completed report shows the reminder and then opens the folder.
    ui().message(kReportTitle, QStringLiteral("Completati celulele ramase goale!"), KindAtentie, ButtonOK);
    ui().openDocument(folder);
    return outcome;
}

} // namespace kvt::reports
