/*
 * Loops pread and pwrite until the whole span has moved, advancing the pointer, size and offset by
 * each partial count and retrying when a signal interrupts the call.
 */
#include "platform/PositionalIo.h"

#include <cerrno>
#include <unistd.h>

namespace kvt::platform {

bool preadAll(int fd, char *buffer, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, buffer, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero read means the file ended early; errno is cleared so the caller can tell that
        // from an error.
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        buffer += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool pwriteAll(int fd, const char *data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

} // namespace kvt::platform
