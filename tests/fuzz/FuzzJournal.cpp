// Fuzzes the playback of a rollback journal found beside a table: any bytes
// must end in a restored table or an untouched one, never a crash, a hang, a
// huge allocation or a table made longer than it was.
#include "store/dbf/RollbackJournal.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QByteArray table(4096, 'x');
    const int fd = ::memfd_create("table", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (::write(fd, table.constData(), size_t(table.size())) == table.size()) {
        kvt::store::RollbackJournal::playBack(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), fd);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size > table.size())
            __builtin_trap();
    }
    ::close(fd);
    return 0;
}
