#pragma once
// Whole reads and writes at a file offset, taken up again after a signal or a
// short transfer: the loop every file format of the program needs.
#include <QtGlobal>

namespace kvt::platform {

// False when the file ends first (errno then 0) or on an error (errno says which).
bool preadAll(int fd, char *buffer, qint64 size, qint64 offset);
// False on an error (errno says which).
bool pwriteAll(int fd, const char *data, qint64 size, qint64 offset);

} // namespace kvt::platform
