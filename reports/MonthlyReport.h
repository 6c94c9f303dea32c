#pragma once
// "Raport Directia Muncii": the monthly report to the county agency for
// payments and social inspection (AJPIS). One run asks the period and a
// parent folder, makes the folder "SUSTINERE_RAPORT" there afresh and writes
// four workbooks into it from the data folder's templates, through
// TExportXLSModel:
//
//   Anexa3A.xls     establishments and modifications of the period
//   Anexa3.xls      establishments only
//   Modificare.xls  cessations, modifications, suspensions, resumptions (template BMod.xls)
//   Plati.xls       every active application with the amount in force at the
//                   period's start (template BPlati.xls)
//
//   reports::writeMonthlyReport(periodDialog);
//
// The rows are gathered in work tables of the program folder ("RapT<k>.dbf",
// "BPlati<k>.dbf"), deleted at the end of their borderou and on every failure.
// Values are written into the work tables as quoted constants, so names with
// double quotes or Romanian letters reach the workbooks unchanged.
//
// The report is all or nothing: when a workbook cannot be written (a missing
// template, a folder that refuses the file, an engine error) the new folder is
// removed again and the reason is shown; nothing half-made stays behind.
// Messages, the folder choice, the progress window and opening the folder go
// through kvt::ui().
#include "reports/PeriodChoices.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>

namespace kvt::reports {

struct MonthlyReportOptions {
    // The data folder (case tables, templates, settings); empty: this run's.
    QString dataFolder;
};

struct MonthlyReportOutcome {
    enum class Status {
        Written,          // the four workbooks are in the folder
        Cancelled,        // the period or the folder choice was cancelled
        KeptExisting,     // the user would not delete the existing folder
        FolderNotDeleted, // the existing folder could not be deleted
        FolderNotCreated, // the folder could not be made
        Failed,           // a workbook could not be written; the folder was removed
    };
    Status status = Status::Cancelled;
    QString folder;           // the "SUSTINERE_RAPORT" folder
    QStringList files;        // the workbooks written, in order
    int establishments = 0;   // rows of Anexa3A.xls
    int changes = 0;          // rows of Modificare.xls
    int payments = 0;         // rows of Plati.xls
    qint64 paymentsTotal = 0; // whole lei, "#TSUM1"
    // Where the time went: the whole build of the four workbooks, and of it
    // the part spent filling and saving them through the workbook engine
    // (the rest is the statements and the work tables).
    qint64 buildMs = 0, workbookMs = 0;
};

// The whole run of the menu entry.
MonthlyReportOutcome writeMonthlyReport(ReportPeriodView &periodDialog, const MonthlyReportOptions &options = {});

// The four workbooks of the period into an existing, empty folder. Throws
// kvt::Error when a statement fails or a workbook cannot be written; the work
// tables are deleted and the progress window hidden first.
MonthlyReportOutcome buildMonthlyReport(const ReportPeriod &period, const QString &folder,
                                        const MonthlyReportOptions &options = {});

// ---- The rules of the rows, one by one ----

// The applicant's name split at its first blank: the first word and the rest
// (empty when there is no blank).
std::pair<QString, QString> splitName(const QString &name);
// A text read as a whole number; 0 when it is none ("12A" gives 0).
qint64 wholeNumber(const QString &text);
// "CERENR" of the work table: the whole-number value of the application
// number, "/", the application date (dd.MM.yyyy).
QString applicationNumberAndDate(const QString &cerenr, const QDate &ceredata);
// The net income per family member: the family income divided by the members
// in fixed point with four decimals, rounded to a whole number with halves to
// the even neighbour (1250 / 4 gives 312, 1350 / 4 gives 338). No members
// give 0.
qint64 incomePerMember(qint64 familyIncome, qint64 members);
// The amount paid from the latest decision: its second amount when its type
// is a modification, otherwise its first.
qint64 amountInForce(const QString &decisionType, qint64 suma, qint64 suma2);

} // namespace kvt::reports
