#include "store/engine/SchemaChange.h"

#include "platform/Error.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/TableCache.h"
#include "store/engine/TableLock.h"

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

    QList<DbfRecord> records = file.readAll(true);
    for (DbfRecord &r : records) {
        QList<QVariant> values;
        values.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i)
            values.append(source[i] >= 0 ? r.values[source[i]] : QVariant());
        r.values = std::move(values);
    }
    DbfTable::rewrite(path, fields, records);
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
