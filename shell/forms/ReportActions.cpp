// The report menu's actions: each one hands the office data of the settings
// form (or the report's dialog) to its report and lets the report talk to the
// user through kvt::ui().
#include "shell/forms/ReportActions.h"

#include "reports/AidPackageLists.h"
#include "reports/ExpiryLists.h"
#include "reports/F2201Declaration.h"
#include "reports/MonthlyReport.h"
#include "reports/NominalLists.h"
#include "reports/forms/BorderouDialog.h"
#include "reports/forms/ExpiredApplicationsDialog.h"
#include "reports/forms/ExpiryPeriodDialog.h"
#include "reports/forms/PeriodDialog.h"
#include "reports/forms/ReportForms.h"
#include "reports/forms/ReportPeriodDialog.h"
#include "reports/forms/VoucherListDialog.h"
#include "settings/SettingsForm.h"
#include "shell/forms/ReportMenu.h"

namespace kvt {

// Binds each menu entry's text constant to a lambda. Nothing runs until the entry is chosen.
void registerReportActions() {
    setReportAction(kF2201MenuEntry, [] {
        reports::F2201Options options;
        // The fiscal code is read from the settings form when the entry is chosen, not at
        // registration.
        options.fiscalCode = settings::formFields().cui; // "C.U.I." as the settings form shows it
        reports::writeF2201(options);
    });
    // The lambdas dereference reportForms() dialogs only when run, so createReportForms must have
    // made them by then. The expiring inquiries and expiring cards entries share the expiryPeriod
    // dialog.
    setReportAction(kExpiredApplicationsMenuEntry,
                    [] { reports::runExpiredApplications(*reports::reportForms().expired); });
    setReportAction(kExpiringInquiriesMenuEntry,
                    [] { reports::runExpiringInquiries(*reports::reportForms().expiryPeriod); });
    setReportAction(kExpiringCardsMenuEntry, [] { reports::runExpiringCards(*reports::reportForms().expiryPeriod); });
    setReportAction(kMonthlyReportMenuEntry, [] { reports::writeMonthlyReport(*reports::reportForms().reportPeriod); });
    setReportAction(kBorderouMenuEntry, [] { reports::runDecisionBorderou(*reports::reportForms().borderou); });
    setReportAction(kBeneficiariesMenuEntry, [] { reports::beneficiaryList(); });
    setReportAction(kBirthDatesMenuEntry, [] { reports::runBirthDateList(*reports::reportForms().period); });
    setReportAction(kAllStudentsMenuEntry, [] { reports::studentsList(reports::StudentsSelection::All); });
    setReportAction(kStudentsTurning18MenuEntry, [] { reports::studentsList(reports::StudentsSelection::Turning18); });
    setReportAction(kTsgMenuEntry, [] { reports::tsgCentraliser(); });
    // Returns one action per list kind: the captured value picks the list, and all four actions
    // share the voucherList dialog.
    const auto aidPackages = [](reports::AidPackageList which) {
        return [which] { reports::runAidPackageList(which, *reports::reportForms().voucherList); };
    };
    setReportAction(kFood2021MenuEntry, aidPackages(reports::AidPackageList::Food2021));
    setReportAction(kHygiene2021MenuEntry, aidPackages(reports::AidPackageList::Hygiene2021));
    setReportAction(kPackages2020MenuEntry, aidPackages(reports::AidPackageList::Packages2020));
    setReportAction(kBorderou2020MenuEntry, aidPackages(reports::AidPackageList::Borderou2020));
}

} // namespace kvt
