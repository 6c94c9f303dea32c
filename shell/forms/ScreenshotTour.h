#pragma once
// A guided tour that photographs the program's windows into a folder, for the
// documentation: started when $KVT_SCREENSHOTS names a folder. It waits for the
// start-up to finish, shows each window in turn, saves a PNG of each and ends
// the program.
#include <QString>

namespace kvt {

void startScreenshotTour(const QString &folder);

} // namespace kvt
