#pragma once
// The office process behind the workbook engine: one headless LibreOffice per
// program run, started on first use with a private profile and a pipe name of
// its own, kept for the run, started again when it died, and ended when the
// program ends (normally through the application object's clean-up; when the
// program is killed, the kernel ends the office with it).
//
// Environment (for debugging and tests):
//   KVT_SOFFICE      the office program to start (default: LibreOffice's soffice.bin)
//   KVT_OFFICE_LOG   when set, the office's own messages go to standard error
#include <QString>

namespace kvt::workbook {

// Starts the office now when it is not running (the engine does this by itself
// on first use). Throws kvt::Error when it cannot be started.
void startOffice();
// Ends the office (closing any workbook still open); the next use starts a new
// one. Called by itself when the application object goes away.
void shutdownOffice();

// The running office's process id (0 when none runs) and its profile folder.
qint64 officeProcessId();
QString officeProfileFolder();

} // namespace kvt::workbook
