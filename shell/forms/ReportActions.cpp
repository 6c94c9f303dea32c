// The report menu's actions: each one hands the office data of the settings
// form to its report and lets the report talk to the user through kvt::ui().
#include "shell/forms/ReportActions.h"

#include "reports/F2201Declaration.h"
#include "settings/SettingsForm.h"
#include "shell/forms/ReportMenu.h"

namespace kvt {

void registerReportActions() {
    setReportAction(kF2201MenuEntry, [] {
        reports::F2201Options options;
        options.fiscalCode = settings::formFields().cui; // "C.U.I." as the settings form shows it
        reports::writeF2201(options);
    });
}

} // namespace kvt
