// The export button of the case screen.
#include "reports/forms/CaseScreenExport.h"

#include "cases/forms/CaseScreenWindow.h"
#include "reports/NominalLists.h"

#include <QPointer>
#include <QPushButton>

namespace kvt::reports {

void connectCaseScreenExport(cases::CaseScreenWindow *screen) {
    QPointer<QPushButton> button = screen->ExportXLSB;
    screen->setOperation(button, [button] {
        // Enabled again on every path, also when the export fails.
        struct Reenable {
            QPointer<QPushButton> button;
            ~Reenable() {
                if (button)
                    button->setEnabled(true);
            }
        } reenable{button};
        button->setEnabled(false);
        exportAllApplications();
    });
}

} // namespace kvt::reports
