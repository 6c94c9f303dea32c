// Creation and destruction of the report dialogs.
#include "reports/forms/ReportForms.h"

#include "reports/forms/BorderouDialog.h"
#include "reports/forms/ExpiredApplicationsDialog.h"
#include "reports/forms/ExpiryPeriodDialog.h"
#include "reports/forms/PeriodDialog.h"
#include "reports/forms/ReportPeriodDialog.h"
#include "reports/forms/VoucherListDialog.h"

namespace kvt::reports {
namespace {
// One set of dialogs serves the whole program. The flag tells "not made yet" apart from a set that
// has been made.
ReportForms g_forms;
bool g_created = false;
} // namespace

ReportForms &reportForms() {
    // The set is created lazily on first use, so the pointers are filled whenever this returns.
    if (!g_created)
        createReportForms();
    return g_forms;
}

void createReportForms() {
    if (g_created)
        return;
    // Each dialog is created without a parent, so the deletes in destroyReportForms are what free
    // them.
    g_forms.expired = new ExpiredApplicationsDialog();
    g_forms.expiryPeriod = new ExpiryPeriodDialog();
    g_forms.reportPeriod = new ReportPeriodDialog();
    g_forms.period = new PeriodDialog();
    g_forms.voucherList = new VoucherListDialog();
    g_forms.borderou = new BorderouDialog();
    g_created = true;
}

void destroyReportForms() {
    delete g_forms.expired;
    delete g_forms.expiryPeriod;
    delete g_forms.reportPeriod;
    delete g_forms.period;
    delete g_forms.voucherList;
    delete g_forms.borderou;
    // The pointers are reset to null and the flag cleared, so a later reportForms() builds a new
    // set instead of returning deleted dialogs.
    g_forms = ReportForms();
    g_created = false;
}

} // namespace kvt::reports
