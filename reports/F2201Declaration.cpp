// The F2201 run: fiscal-code check, the "Om" work table and the members
// statement, the folder choice and the progress window, then one streamed XML
// document per 500 (first file) or 501 member rows.
#include "reports/F2201Declaration.h"

#include "cases/Cnp.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "platform/WorkFiles.h"
#include "store/engine/Database.h"
#include "store/engine/ResultSet.h"
#include "store/sql/StatementText.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstdio>
#include <memory>

namespace kvt::reports {

using store::quoted;

namespace {

const QString kTitle = QStringLiteral("F 2201");
const QString kNamespace = QStringLiteral("mfp:anaf:dgti:primarii:formulare:v1");
const QString kSchemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// Every 501st row starts a new document; every 20th row is a step of the bar.
constexpr int kSplitEvery = 501;
constexpr int kStepEvery = 20;
constexpr int kAdultMonths = 216;

// XML 1.0 allows no control characters other than tab, line feed and carriage
// return, nor U+FFFE and U+FFFF; a stray one in a table field (a damaged record,
// a code pasted with a control character) is left out so the file stays
// well-formed. Everything else is escaped by the writer.
QString xmlText(const QString &value) {
    bool clean = true;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) {
            clean = false;
            break;
        }
    }
    if (clean)
        return value;
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (!((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF))
            out.append(c);
    }
    return out;
}

// "dd.MM.yyyy"; empty for no date (made for every person, so without a format string).
QString dayText(const QDate &date) {
    if (!date.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    return QString::fromLatin1(text, n);
}

// One declaration file, written as it goes: the declaration and the root when
// it starts, a "persoane" element per person, the end of the root when saved.
// The writer fills a small text buffer that goes to the file whenever it
// holds a few thousand characters, so memory stays the same however many
// persons there are (and the file is not handed one piece per token).
class F2201Document {
public:
    // Throws kvt::Error when the file cannot be created.
    F2201Document(const QString &path, qint64 requestId, const QString &fiscalCode, const QDateTime &started,
                  const QString &schemaLocation)
        : m_file(path), m_xml(&m_text) {
        if (!m_file.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("Nu pot crea fisierul %1: %2")
                            .arg(QDir::toNativeSeparators(path), m_file.errorString()));
        // The declaration as the authority's samples write it (lower-case
        // "utf-8"); the writer goes on with the root on the next line.
        m_text = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>)");
        m_xml.setAutoFormatting(true);
        m_xml.writeStartElement(QStringLiteral("F2201"));
        m_xml.writeAttribute(QStringLiteral("xmlns"), kNamespace);
        m_xml.writeAttribute(QStringLiteral("xmlns:xsi"), kSchemaInstance);
        m_xml.writeAttribute(QStringLiteral("xsi:schemaLocation"), xmlText(schemaLocation));
        m_xml.writeAttribute(QStringLiteral("Req_id"), QString::number(requestId));
        m_xml.writeAttribute(QStringLiteral("Cui_primarie"), xmlText(fiscalCode));
        m_xml.writeAttribute(QStringLiteral("Data_creare_mesaj"), started.toString(QStringLiteral("yyyyMMddHHmm")));
    }

    void addPerson(const QString &cnp, const QString &applicationNumber, const QString &applicationDate) {
        m_xml.writeEmptyElement(QStringLiteral("persoane"));
        m_xml.writeAttribute(QStringLiteral("cif"), xmlText(cnp));
        m_xml.writeAttribute(QStringLiteral("motiv"), QStringLiteral("2"));
        m_xml.writeAttribute(QStringLiteral("nr_dosar"), xmlText(applicationNumber));
        m_xml.writeAttribute(QStringLiteral("data_dosar"), applicationDate);
        m_xml.writeAttribute(QStringLiteral("banci"), QStringLiteral("0"));
        m_xml.writeAttribute(QStringLiteral("venituri_cu_sume"), QStringLiteral("1"));
        m_xml.writeAttribute(QStringLiteral("venituri_fara_sume"), QStringLiteral("0"));
        m_xml.writeAttribute(QStringLiteral("bunuri"), QStringLiteral("1"));
        if (m_text.size() >= kFlushAt)
            flush();
    }

    // Ends the document and puts the file in place; returns its path. Throws
    // kvt::Error when anything of it could not be written (the file is then
    // not created).
    QString save() {
        m_xml.writeEndDocument();
        flush();
        if (m_failed)
            m_file.cancelWriting();
        if (!m_file.commit())
            throw Error(QStringLiteral("Nu pot scrie fisierul %1: %2")
                            .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
        return m_file.fileName();
    }

private:
    static constexpr qsizetype kFlushAt = 16 * 1024;

    void flush() {
        const QByteArray bytes = m_text.toUtf8();
        m_failed = m_failed || m_file.write(bytes) != bytes.size();
        m_text.clear();
    }

    QSaveFile m_file;
    QString m_text;
    QXmlStreamWriter m_xml;
    bool m_failed = false;
};

// The end of every run, also after an error: hide the progress window when it
// was shown, forget and delete the work table.
class RunCleanup {
public:
    RunCleanup(store::Database &db, QString workTable) : m_db(db), m_workTable(std::move(workTable)) {}
    ~RunCleanup() {
        if (m_progressShown)
            ui().progressHide();
        m_db.forget(m_workTable);
        QFile::remove(m_workTable);
    }
    RunCleanup(const RunCleanup &) = delete;
    RunCleanup &operator=(const RunCleanup &) = delete;

    void progressShown() { m_progressShown = true; }
    void hideProgress() {
        if (m_progressShown)
            ui().progressHide();
        m_progressShown = false;
    }

private:
    store::Database &m_db;
    QString m_workTable;
    bool m_progressShown = false;
};

} // namespace

bool f2201FiscalCodeAccepted(const QString &fiscalCode) {
    bool ok = false;
    const qlonglong code = fiscalCode.trimmed().toLongLong(&ok);
    return ok && code >= 1000;
}

qint64 f2201RequestBase(const QDateTime &moment) {
    const double days = double(cases::CnpDayNumber(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
    return qint64(std::trunc((days - 2017.0) * 10000000.0));
}

bool f2201Reported(const QString &cnp, const QDate &today) {
    if (!cases::CnpHasBirthDate(cnp))
        return false;
    return cases::GetNascutLa(cnp) < today.addMonths(-kAdultMonths);
}

QString f2201FileName(const QString &folder, int k) {
    return folder + QStringLiteral("/F2201_") + QString::number(k) + QStringLiteral(".xml");
}

QString f2201SchemaLocation(const QString &folder) {
    QString path = QDir::fromNativeSeparators(folder);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return kNamespace + QStringLiteral(" file:/") + path + QStringLiteral("/F2201_1.xsd");
}

F2201Outcome writeF2201(const F2201Options &options) {
    const auto now = [&options] { return options.now ? *options.now : QDateTime::currentDateTime(); };
    F2201Outcome outcome;

    // The fiscal code.
    if (!f2201FiscalCodeAccepted(options.fiscalCode)) {
        ui().message(kTitle, QStringLiteral("\rCompletati Codul fiscal la Administrare!"), KindEroare, ButtonOK);
        outcome.status = F2201Outcome::Status::MissingFiscalCode;
        return outcome;
    }

    const QString data = options.dataFolder.isEmpty() ? platform::Folders::dataFolder() : options.dataFolder;
    const QString cereri = quoted(data + QStringLiteral("/Cereri.dbf"));
    const QString anchete = quoted(data + QStringLiteral("/Anchete.dbf"));
    const QString oameni = quoted(data + QStringLiteral("/Oameni.dbf"));
    store::Database &db = store::Database::shared();

    // The work table.
    const QString workPath = platform::uniqueWorkFile(QStringLiteral("Om"), QStringLiteral(".dbf"));
    if (workPath.isEmpty())
        throw Error(QStringLiteral("Nu pot crea tabela de lucru Om in %1")
                        .arg(QDir::toNativeSeparators(platform::Folders::programFolder())));
    RunCleanup cleanup(db, workPath);
    const QString work = quoted(workPath);
    db.execute(
        {QStringLiteral("CREATE TABLE ") + work, QStringLiteral("(IDANCHET DECIMAL(10,0), IDCERERE DECIMAL(10,0))")});

    // The latest inquiry (highest identifier) of every active application.
    db.execute({QStringLiteral("INSERT INTO ") + work, QStringLiteral("(IDCERERE, IDANCHET)"),
                QStringLiteral("SELECT A.IDCERERE, MAX(B.IDANCHET)"),
                QStringLiteral("FROM ") + cereri + QStringLiteral(" A"),
                QStringLiteral("JOIN ") + anchete + QStringLiteral(" B"), QStringLiteral("  ON A.IDCERERE=B.IDCERERE"),
                QStringLiteral("WHERE A.STARE=\"ACTIVA\""), QStringLiteral("GROUP BY A.IDCERERE")});

    // The members of those inquiries.
    store::ResultSet rows = db.select(
        {QStringLiteral("SELECT A.CERENR, A.CEREDATA, B.IDANCHET, C.CNPDATA"),
         QStringLiteral("FROM ") + cereri + QStringLiteral(" A"),
         QStringLiteral("INNER JOIN ") + work + QStringLiteral(" B"), QStringLiteral("  ON A.IDCERERE=B.IDCERERE"),
         QStringLiteral("INNER JOIN ") + oameni + QStringLiteral(" C"), QStringLiteral("  ON B.IDANCHET=C.IDANCHET"),
         QStringLiteral("WHERE A.STARE=\"ACTIVA\""), QStringLiteral("ORDER BY A.CERENR, A.CEREDATA")});
    const int count = rows.rowCount();
    outcome.rows = count;

    // Nobody to report.
    if (count == 0) {
        ui().message(kTitle, QStringLiteral("\rNu aveti nicio persoana pe luna curenta!"), KindEroare, ButtonOK);
        outcome.status = F2201Outcome::Status::NoPersons;
        return outcome;
    }

    // The folder.
    const std::optional<QString> chosen =
        ui().browseFolder(QStringLiteral("Alegeti directorul unde punem Raportul"), QString());
    if (!chosen)
        return outcome; // Cancelled
    QString folder = QDir::fromNativeSeparators(*chosen);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);

    // The progress window.
    ui().progressShow(QStringLiteral("Generez XML-ul..."), count / kStepEvery);
    cleanup.progressShown();

    // The request numbers, and the first document.
    qint64 request = f2201RequestBase(now());
    const QDate today = now().date();
    const QString schemaLocation = f2201SchemaLocation(folder);
    const int cCereNr = rows.columnIndex(QStringLiteral("CERENR"));
    const int cCereData = rows.columnIndex(QStringLiteral("CEREDATA"));
    const int cCnp = rows.columnIndex(QStringLiteral("CNPDATA"));

    std::unique_ptr<F2201Document> document;
    const auto startDocument = [&] {
        ++request;
        document = std::make_unique<F2201Document>(f2201FileName(folder, int(outcome.files.size()) + 1), request,
                                                   options.fiscalCode, now(), schemaLocation);
    };
    const auto saveDocument = [&] { outcome.files << document->save(); };
    startDocument();

    // The rows: every 501st starts a new document; every 20th moves the bar.
    for (int r = 1; r <= count; ++r) {
        if (r % kSplitEvery == 0) {
            saveDocument();
            startDocument();
        }
        const QString cnp = rows.value(r - 1, cCnp).toString();
        if (f2201Reported(cnp, today)) {
            document->addPerson(cnp, rows.value(r - 1, cCereNr).toString(),
                                dayText(rows.value(r - 1, cCereData).toDate()));
            ++outcome.persons;
        }
        if (r < count && (r + 1) % kStepEvery == 0) {
            ui().progressStep();
            ui().processEvents();
        }
    }

    // The last document, and the news.
    saveDocument();
    document.reset();
    rows = store::ResultSet();
    cleanup.hideProgress();
    outcome.status = F2201Outcome::Status::Written;
    ui().message(QStringLiteral("ANAF F2201"), QStringLiteral("\rXML a fost creat!\rIncarcati-l in DuckIntegrator!"),
                 KindInformatie, ButtonOK);
    return outcome;
}

} // namespace kvt::reports
