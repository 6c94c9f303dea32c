// The export button of the case screen.
#include "reports/forms/CaseScreenExport.h"

#include "cases/forms/CaseScreenWindow.h"
#include "reports/NominalLists.h"

namespace kvt::reports {

void connectCaseScreenExport(cases::CaseScreenWindow *screen) {
    // The export takes a while; the button stays disabled until it is over.
    screen->setOperation(
        "ExportXLSB", [] { exportAllApplications(); }, true);
}

} // namespace kvt::reports
