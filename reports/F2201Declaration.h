#pragma once
// The F2201 declaration for the tax authority (ANAF): the adult members of the
// families whose allowance is active, as XML files "F2201_1.xml",
// "F2201_2.xml", ... in a folder the user chooses, for the authority's
// validation tool.
//
//   reports::writeF2201({.fiscalCode = settings::formFields().cui});
//
// The run picks, for every active application, its inquiry with the highest
// identifier (work table "Om<k>.dbf" in the program folder, removed at the end
// whatever happens) and reads the members of those inquiries ordered by
// application number and date. A member is reported when his personal code
// gives a birth date strictly before today's date moved back by 18 years.
// Every 501st member row starts a new file (so the first file covers rows 1 to
// 500, the next ones 501 rows each); members left out still count as rows.
//
// Every file is streamed (QXmlStreamWriter): memory does not grow with the
// number of persons. A file is written under a temporary name and appears under
// its own name only once it is complete, so a failure never leaves half a
// declaration behind; the files saved before it stay.
//
// Messages, the folder choice and the progress window go through kvt::ui().
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvt::reports {

struct F2201Options {
    // The data folder holding Cereri.dbf, Anchete.dbf and Oameni.dbf; empty:
    // the data folder of this run.
    QString dataFolder;
    // The town hall's fiscal code as written in the settings form.
    QString fiscalCode;
    // The moment of the run, used for every "now" (request numbers, creation
    // times, today's date), so that a run can be repeated byte for byte; the
    // clock when not set.
    std::optional<QDateTime> now;
};

struct F2201Outcome {
    enum class Status {
        Written,           // the files are saved
        MissingFiscalCode, // refused: the fiscal code reads below 1000; nothing written
        NoPersons,         // the selection is empty; nothing written
        Cancelled,         // the folder choice was cancelled; nothing written
    };
    Status status = Status::Cancelled;
    QStringList files; // the saved files, in order
    int rows = 0;      // member rows read
    int persons = 0;   // persons reported
};

// The whole run of the menu entry "Formularul F 2201 ANAF - XML".
// Throws kvt::Error when a statement fails or a file cannot be written; the
// work table is removed and the progress window hidden first, and the files
// saved before the failure stay.
F2201Outcome writeF2201(const F2201Options &options);

// ---- The rules of the run, one by one ----

// The refusal threshold: the fiscal code read as a whole number (0 when it is
// empty or no number) must be at least 1000.
bool f2201FiscalCodeAccepted(const QString &fiscalCode);

// The request base: the whole part of (N - 2017) x 10000000, N being the
// moment as a number of days since 30.12.1899 with the time of day as its
// fraction. The first file gets the base + 1, each further file the next number.
qint64 f2201RequestBase(const QDateTime &moment);

// A member is reported when his code gives a birth date (a day number above
// 1000) strictly before today moved back by 216 months.
bool f2201Reported(const QString &cnp, const QDate &today);

// The file of the k-th document (k from 1): folder + "/F2201_" + k + ".xml".
QString f2201FileName(const QString &folder, int k);

// The root's "xsi:schemaLocation": the namespace, a blank and "file:/" + the
// folder + "/F2201_1.xsd". A folder here starts with "/" where a Windows one
// starts with its drive letter; that slash is not doubled, so the location
// stays a local file address ("file:/srv/out/F2201_1.xsd").
QString f2201SchemaLocation(const QString &folder);

} // namespace kvt::reports
