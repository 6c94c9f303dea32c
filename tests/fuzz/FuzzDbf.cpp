// Fuzzes the dBase reader on bytes held in memory: any input must give either
// records or a kvt::Error, never a crash, a hang or a huge allocation. Values
// that read back and encode again must read back the same.
#include "platform/Error.h"
#include "store/dbf/DbfFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace kvt::store;

namespace {

// Texts, dates, logicals and whole numbers survive encode + decode unchanged
// (except bytes the code page leaves undefined: they read as U+FFFD, written as '?').
bool stable(const QVariant &v) {
    const int type = v.metaType().id();
    if (type == QMetaType::QString)
        return !v.toString().contains(QChar(QChar::ReplacementCharacter));
    return v.isNull() || type == QMetaType::QDate || type == QMetaType::Bool || type == QMetaType::LongLong;
}

void checkRoundTrip(const DbfTable &t, const DbfRecord &r) {
    QByteArray bytes;
    try {
        bytes = t.encode(r.values, r.deleted);
    } catch (const kvt::Error &) {
        return; // a value that does not fit its field (e.g. a foreign number spelling)
    }
    if (bytes.size() != t.recordLength())
        __builtin_trap();
    for (int i = 0; i < int(r.values.size()); ++i)
        if (stable(r.values[i]) && t.decode(i, bytes.constData()) != r.values[i])
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const DbfTable t = DbfTable::fromBytes(bytes, QStringLiteral("fuzz.dbf"));
        const QList<DbfRecord> all = t.readAll(true);
        if (all.size() != t.recordCount())
            __builtin_trap();
        for (const DbfRecord &r : all)
            checkRoundTrip(t, r);
        if (!all.isEmpty() && t.read(t.recordCount() - 1).values != all.last().values)
            __builtin_trap();
    } catch (const kvt::Error &) {}
    return 0;
}
