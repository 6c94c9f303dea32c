#pragma once
// The case screen's "Export in Excel": every application with its latest
// decision into a workbook; the button stays disabled while the export runs.
namespace kvt::cases {
class CaseScreenWindow;
}

namespace kvt::reports {

void connectCaseScreenExport(cases::CaseScreenWindow *screen);

} // namespace kvt::reports
