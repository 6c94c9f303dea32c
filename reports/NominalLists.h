#pragma once
// The nominal lists of the report menu and the case screen's export:
//
//   "Borderouri Dispozitii"              decisionBorderou     BordDisp.xls of the data folder
//   "Lista tuturor Beneficiarilor"       beneficiaryList      ListaBenef
//   "Lista Beneficiarilor dupa varsta"   birthDateList        Lista18
//   "Elevi in alocatie > ..."            studentsList         Elevi (two sections, TExpXLSOLE)
//   "Lista Beneficiarilor de TSG"        tsgCentraliser       CenTSG
//   case screen "Export in Excel"        exportAllApplications Export
//
// Apart from BordDisp.xls, which the office may edit, every list fills a copy
// of the shipped template written fresh just before use. Rows are gathered in
// work tables of the program folder, deleted on every path. Values typed by
// the user reach the statements as quoted constants.
//
//   reports::decisionBorderou({"modificarea", {}, {}, from, to});
//   reports::runBirthDateList(*reportForms().period);
//
// Each function returns the workbook written; statement and workbook errors
// are thrown as kvt::Error after the work tables and the progress window are
// cleaned up.
#include "reports/PeriodChoices.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvt::reports {

struct NominalListOptions {
    // The data folder of the case tables; empty: the data folder of this run.
    QString dataFolder;
    // Empty: the workbook is saved as a work file of the program folder and
    // shown. Otherwise it is saved there (replacing a file of that name) and
    // not shown.
    QString outputPath;
    // The day the lists are made (headers, the 18th birthdays); empty: today.
    QDate today;
};

// The choices of the borderou dialog. Empty type, locality or reason: all.
struct BorderouChoice {
    QString type; // "incetarea", "stabilirea", "modificarea", "reluarea", "suspendarea"
    QString locality;
    QString reason;
    QDate start, end;
};

// The items of the borderou dialog's lists.
inline const QString kAllTypes = QStringLiteral(" * toate *");
inline const QString kAnyReasonOfDecision = QStringLiteral(" * indiferent *");
const QStringList &borderouTypes(); // " * toate *", "incetarea", ...
// " * toate *" and the distinct non-blank localities of the applications, sorted.
QStringList borderouLocalities(const QString &dataFolder = QString());
// " * indiferent *" and the distinct non-blank reasons of the decisions, sorted.
QStringList borderouReasons(const QString &dataFolder = QString());

// The dialog "Borderouri" as the borderou sees it.
class BorderouView {
public:
    virtual ~BorderouView() = default;
    // The lists are refilled at every opening; nothing when cancelled.
    virtual std::optional<BorderouChoice> ask(const QStringList &localities, const QStringList &reasons) = 0;
};

// The condition of the borderou: parenthesised comparisons joined by " AND ",
// the decision date within the period, then the type ("... alocatiei"), the
// locality and the reason when chosen.
QString borderouCondition(const BorderouChoice &choice);
// The subtitle "[privind]".
QString borderouSubject(const QString &type);

QString decisionBorderou(const BorderouChoice &choice, const NominalListOptions &options = {});
QString beneficiaryList(const NominalListOptions &options = {});
QString birthDateList(const Period &birthDates, const NominalListOptions &options = {});
enum class StudentsSelection { All, Turning18 };
QString studentsList(StudentsSelection which, const NominalListOptions &options = {});
QString tsgCentraliser(const NominalListOptions &options = {});
QString exportAllApplications(const NominalListOptions &options = {});

// The menu commands that ask first; cancelling does nothing.
void runDecisionBorderou(BorderouView &dialog);
void runBirthDateList(PeriodView &dialog);

} // namespace kvt::reports
