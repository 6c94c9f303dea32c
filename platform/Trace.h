#pragma once
// The optional trace file program folder + "/Vuzudadev.txt".
#include <QString>

namespace kvt::platform {

void setTraceEnabled(bool on);
bool traceEnabled();
// When tracing is on, appends text + "   : OK." as one line (CR LF).
void trace(const QString &text);

} // namespace kvt::platform
