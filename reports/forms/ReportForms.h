#pragma once
// The report dialogs, created once with the program's forms and kept until it
// ends, so each keeps the values of its last opening. The first use creates
// them when the program's forms did not (tests of a single menu entry).
namespace kvt::reports {

class ExpiredApplicationsDialog;
class ExpiryPeriodDialog;
class ReportPeriodDialog;
class PeriodDialog;
class VoucherListDialog;
class BorderouDialog;

struct ReportForms {
    ExpiredApplicationsDialog *expired = nullptr; // "Cereri expirate"
    ExpiryPeriodDialog *expiryPeriod = nullptr;   // "Alegere perioada"
    ReportPeriodDialog *reportPeriod = nullptr;   // "Raport Directia Muncii"
    PeriodDialog *period = nullptr;               // "Perioada"
    VoucherListDialog *voucherList = nullptr;     // "Ce punem in lista ?"
    BorderouDialog *borderou = nullptr;           // "Borderouri"
};

ReportForms &reportForms();
void createReportForms();
void destroyReportForms();

} // namespace kvt::reports
