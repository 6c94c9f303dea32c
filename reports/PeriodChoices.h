#pragma once
// The small dialogs that ask the reports for a date, a period or a selection,
// as the reports see them: their values, their starting values and the check
// each runs when the user confirms. The windows themselves are in
// reports/forms/ and implement the views below; tests script the views.
//
//   ExpiryPeriodView  "Alegere perioada" (expiring inquiries and cards): two days,
//                     a one-day period accepted
//   ReportPeriodView  "Raport Directia Muncii": two dates and the month reported,
//                     start strictly before end
//   PeriodView        "Perioada" (birth dates of the age list): start strictly before end
//   ExpiredApplicationsView  "Cereri expirate": a date and the expiry reason
//   VoucherListView   "Ce punem in lista ?": who goes into the voucher lists and
//                     optionally a period of application dates
//
// Every dialog is created once and keeps its values between openings; each
// ask() shows it modally and gives its values when the user confirmed,
// nothing when he cancelled (Escape or "&Renunt"). A failed check shows its
// balloon at the field and keeps the dialog open.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvt::reports {

struct Period {
    QDate start, end;
};

struct ReportPeriod {
    QDate start, end;
    QString month; // "ianuarie" ... "decembrie"
};

struct ExpiredApplicationsChoice {
    QDate date;
    QString reason; // empty: any reason (" * indiferent *")
};

struct VoucherListChoice {
    enum Who {
        WithoutVmg = 0, // "Persoanele care NU beneficeaza de V.M.G." (default)
        OnlyVmg = 1,    // "Doar persoanele care beneficeaza de V.M.G."
        Everyone = 2,   // "Toate persoanele, indiferent daca beneficiaza sau nu de V.M.G."
    };
    Who who = WithoutVmg;
    bool periodChosen = false; // "Data cererii in perioada"; otherwise "Indiferent de data cererii"
    QDate start, end;
};

// "ianuarie" ... "decembrie", in order.
const QStringList &monthNames();
// The first item of the reason list, standing for any reason.
inline const QString kAnyReason = QStringLiteral(" * indiferent *");

// Starting values, from the day the dialog is created.
Period expiryPeriodStart(const QDate &today);       // yesterday .. the same day next month
ReportPeriod reportPeriodStart(const QDate &today); // the same day last month .. today, "ianuarie"
Period periodStart(const QDate &today);             // the same day last month .. today
VoucherListChoice voucherListStart(const QDate &today);

// The checks on confirmation: true when the values pass; otherwise the
// balloon is shown at the field through kvt::ui() and the result is false.
// Whole days: an end day before the start day is refused ("Interval de timp
// incorect!" at Data0); a one-day period passes.
bool checkExpiryPeriod(const Period &period);
// The start must lie strictly before the end ("Interval ales aiurea!" at
// Data1): the same date twice is refused.
bool checkReportPeriod(const QDate &start, const QDate &end);
// Only with a period chosen: an end before the start is refused ("Interval
// incorect!" at Data0). Without one the hidden dates are not looked at.
bool checkVoucherList(const VoucherListChoice &choice);

// The reason list of "Cereri expirate": " * indiferent *" and the distinct
// non-blank MOTIV values of the inquiries of the data folder, sorted.
// Throws kvt::Error when the inquiries cannot be read.
QStringList expiryReasons(const QString &dataFolder = QString());

class ExpiryPeriodView {
public:
    virtual ~ExpiryPeriodView() = default;
    // heading: "C.I. care expira" or "Anchete care expira".
    virtual std::optional<Period> ask(const QString &heading) = 0;
};

class ReportPeriodView {
public:
    virtual ~ReportPeriodView() = default;
    virtual std::optional<ReportPeriod> ask() = 0;
};

class PeriodView {
public:
    virtual ~PeriodView() = default;
    // heading: "Alegeti Data nasterii".
    virtual std::optional<Period> ask(const QString &heading) = 0;
};

class ExpiredApplicationsView {
public:
    virtual ~ExpiredApplicationsView() = default;
    // reasons: the list to show (expiryReasons()), refilled at every opening.
    virtual std::optional<ExpiredApplicationsChoice> ask(const QStringList &reasons) = 0;
};

class VoucherListView {
public:
    virtual ~VoucherListView() = default;
    virtual std::optional<VoucherListChoice> ask() = 0;
};

} // namespace kvt::reports
