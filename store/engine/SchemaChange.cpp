#include "store/engine/SchemaChange.h"

#include "platform/Error.h"
#include "store/dbf/DbfFile.h"
#include "store/dbf/DbfFormat.h"
#include "store/dbf/DbfWriter.h"
#include "store/engine/TableCache.h"
#include "store/engine/TableLock.h"

#include <cstring>

namespace kvt::store {

void runCreate(const sql::Statement &st, const QString &path) {
    if (fileExistsCaseInsensitive(path))
        throw sql::SqlError(QStringLiteral("Tabela exista deja: %1").arg(path), st.target.pos);
    QList<DbfField> fields;
    for (const sql::ColumnDef &def : st.columnDefs)
        fields.append(def.field);
    DbfTable::create(path, fields);
}

void runAlter(TableCache &cache, const sql::Statement &st) {
    const QString &path = st.target.info->path;
    DbfTable file = DbfTable::open(path, false);
    const QList<DbfField> &old = file.fields();

    QList<DbfField> fields;
    QList<int> source; // old field index per new field, -1 for an added one
    for (int i = 0; i < old.size(); ++i) {
        bool dropped = false;
        for (const sql::AlterItem &item : st.alterItems)
            dropped = dropped || (!item.add && item.column.field.name.compare(old[i].name, Qt::CaseInsensitive) == 0);
        if (!dropped) {
            DbfField f = old[i];
            f.offset = 0;
            fields.append(f);
            source.append(i);
        }
    }
    for (const sql::AlterItem &item : st.alterItems) {
        if (item.add) {
            fields.append(item.column.field);
            source.append(-1);
        }
    }

    // Kept fields move as their bytes, exactly as they are on disk; added
    // fields start blank. Deleted records stay deleted.
    DbfWriter out(path, fields);
    QList<QVariant> blanks;
    for (const DbfField &f : out.fields())
        blanks.append(f.type == 'C' ? QVariant(QString()) : QVariant());
    QByteArray blank(out.recordLength(), ' ');
    dbfformat::encodeRecord(out.fields(), blanks, false, blank.data(), out.recordLength());
    const QList<DbfField> &laid = out.fields();
    QByteArray record(out.recordLength(), ' ');
    file.forEachRaw([&](int, const char *raw) {
        std::memcpy(record.data(), blank.constData(), size_t(record.size()));
        record[0] = raw[0];
        for (qsizetype i = 0; i < laid.size(); ++i)
            if (source[i] >= 0)
                std::memcpy(record.data() + 1 + laid[i].offset, raw + 1 + old[source[i]].offset,
                            size_t(laid[i].length));
        out.addRaw(record.constData());
    });
    out.commit();
    cache.forget(path);
}

void packTable(TableCache &cache, const QString &path, int waitMs) {
    const QString resolved = resolvePathCaseInsensitive(path);
    TableLock lock = TableLock::acquire(resolved, FileLock::Mode::Exclusive, waitMs);
    DbfTable file = DbfTable::open(resolved, false);
    bool anyDeleted = false;
    file.forEachRaw([&](int, const char *raw) { anyDeleted = anyDeleted || raw[0] == '*'; });
    if (!anyDeleted) // nothing to remove: the file stays as it is
        return;
    // The records move as their bytes and the header stays as it was (its
    // version, language driver and any padding), only the count and date new.
    DbfWriter out(resolved, file);
    file.forEachRaw([&](int, const char *raw) {
        if (raw[0] != '*')
            out.addRaw(raw);
    });
    out.commit();
    cache.forget(resolved);
}

} // namespace kvt::store
