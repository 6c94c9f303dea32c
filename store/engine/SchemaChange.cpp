#include "store/engine/SchemaChange.h"

#include "platform/Error.h"
#include "store/dbf/DbfFile.h"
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

    // Record by record, as bytes: a kept field's bytes move over unchanged and
    // an added field starts blank, so the table is written once without
    // decoding a value (and a value the codec would read as blank stays as it was).
    DbfWriter writer(resolvePathCaseInsensitive(path), fields);
    const QList<DbfField> &placed = writer.fields();
    QByteArray record(writer.recordLength(), ' ');
    file.forEachRaw([&](int, const char *raw) {
        record.fill(' ');
        record[0] = raw[0]; // the deletion flag: deleted records stay deleted
        for (qsizetype i = 0; i < placed.size(); ++i)
            if (source[i] >= 0)
                std::memcpy(record.data() + 1 + placed[i].offset, raw + 1 + old[source[i]].offset,
                            size_t(old[source[i]].length));
        writer.addRaw(record.constData());
    });
    writer.commit();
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
    const QList<DbfRecord> records = file.readAll(false);
    QList<DbfField> fields = file.fields();
    DbfTable::rewrite(resolved, fields, records);
    cache.forget(resolved);
}

} // namespace kvt::store
