#include "platform/Trace.h"

#include "platform/Cp1250.h"
#include "platform/Folders.h"

#include <QFile>

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace kvt::platform {

static std::atomic<bool> g_traceOn{false};

void setTraceEnabled(bool on) { g_traceOn = on; }
bool traceEnabled() { return g_traceOn; }

void trace(const QString &text) {
    if (!g_traceOn)
        return;
    const QByteArray path = QFile::encodeName(Folders::programFolder() + QStringLiteral("/Vuzudadev.txt"));
    const QByteArray line = toCp1250(text + QStringLiteral("   : OK.")) + "\r\n";
    // One write in append mode: lines of several processes never mix.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return; // tracing never stops the program
    const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    (void)written;
    ::close(fd);
}

} // namespace kvt::platform
