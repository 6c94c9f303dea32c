#include "store/engine/TableWriter.h"

#include "store/dbf/DbfFile.h"
#include "store/engine/SqliteConnection.h"
#include "store/engine/TableCache.h"
#include "store/sql/SqlToSqlite.h"
#include "store/sql/SqlValues.h"

namespace kvt::store {
namespace {

using sql::SqlType;

// A blank value of each field (text fields blank, others null).
QList<QVariant> blankRow(const QList<DbfField> &fields) {
    QList<QVariant> row;
    row.reserve(fields.size());
    for (const DbfField &f : fields)
        row.append(f.type == 'C' ? QVariant(QString()) : QVariant());
    return row;
}

} // namespace

int runUpdate(SqliteConnection &db, TableCache &cache, const sql::Statement &st) {
    const sql::TableInfo &info = *st.target.info;
    const int nFields = int(info.fields.size());
    const sql::GeneratedSql gen = sql::generateUpdateSource(st);

    QList<int> recnos;
    QList<QList<QVariant>> rows;
    {
        SqliteStatement stmt = db.prepare(gen.sql);
        stmt.bindAll(gen.params);
        while (stmt.step()) {
            recnos.append(int(stmt.columnInt(0)));
            QList<QVariant> row;
            row.reserve(nFields);
            for (int i = 0; i < nFields; ++i)
                row.append(stmt.value(1 + i, sql::fieldType(info.fields[i])));
            for (size_t k = 0; k < st.assignments.size(); ++k) {
                const sql::Assignment &a = st.assignments[k];
                const QVariant v = stmt.value(1 + nFields + int(k), a.value->type);
                row[a.fieldIndex] = sql::toFieldValue(v, a.value->type, info.fields[a.fieldIndex], a.pos);
            }
            rows.append(std::move(row));
        }
    }
    if (recnos.isEmpty())
        return 0;

    DbfTable file = DbfTable::open(info.path, true);
    const qsizetype recordLength = file.recordLength();
    QByteArray encoded; // every record encoded (and so checked) before the first is written
    encoded.reserve(rows.size() * recordLength);
    for (const QList<QVariant> &row : rows)
        encoded += file.encode(row);
    rows.clear();
    // A run of consecutive records goes to the file in one write.
    qsizetype start = 0;
    for (qsizetype i = 1; i <= recnos.size(); ++i) {
        if (i < recnos.size() && recnos[i] == recnos[i - 1] + 1)
            continue;
        file.updateEncoded(recnos[start], encoded.constData() + start * recordLength, int(i - start));
        start = i;
    }
    // The copy reads the written bytes exactly as a copy of the file reads them.
    cache.updateRecords(info.path, recnos, encoded);
    cache.restamp(info.path);
    return int(recnos.size());
}

int runDelete(SqliteConnection &db, TableCache &cache, const sql::Statement &st) {
    const sql::TableInfo &info = *st.target.info;
    const sql::GeneratedSql gen = sql::generateDeleteSource(st);
    QList<int> recnos;
    {
        SqliteStatement stmt = db.prepare(gen.sql);
        stmt.bindAll(gen.params);
        while (stmt.step())
            recnos.append(int(stmt.columnInt(0)));
    }
    if (recnos.isEmpty())
        return 0;
    DbfTable file = DbfTable::open(info.path, true);
    for (int recno : recnos)
        file.setDeleted(recno, true);
    cache.deleteRows(info.path, recnos);
    cache.restamp(info.path);
    return int(recnos.size());
}

int runInsert(SqliteConnection &db, TableCache &cache, const sql::Statement &st) {
    const sql::TableInfo &info = *st.target.info;
    const std::vector<int> &targets = st.columnFields;
    QList<QList<QVariant>> rows;

    auto take = [&](SqliteStatement &stmt, const std::vector<SqlType> &types, const std::vector<sql::SourcePos> &pos) {
        QList<QVariant> row = blankRow(info.fields);
        for (size_t i = 0; i < targets.size(); ++i) {
            const DbfField &f = info.fields[targets[i]];
            row[targets[i]] = sql::toFieldValue(stmt.value(int(i), types[i]), types[i], f, pos[i]);
        }
        rows.append(std::move(row));
    };

    if (st.select) {
        std::vector<SqlType> types;
        std::vector<sql::SourcePos> pos;
        for (const sql::OutputColumn &c : st.select->columns) {
            types.push_back(c.type);
            pos.push_back(c.expr ? c.expr->pos : st.select->pos);
        }
        const sql::GeneratedSql gen = sql::generateSelect(*st.select);
        SqliteStatement stmt = db.prepare(gen.sql);
        stmt.bindAll(gen.params);
        while (stmt.step())
            take(stmt, types, pos);
    } else {
        for (const auto &values : st.values) {
            std::vector<SqlType> types;
            std::vector<sql::SourcePos> pos;
            for (const sql::ExprPtr &e : values) {
                types.push_back(e->type);
                pos.push_back(e->pos);
            }
            const sql::GeneratedSql gen = sql::generateValuesRow(values);
            SqliteStatement stmt = db.prepare(gen.sql);
            stmt.bindAll(gen.params);
            if (stmt.step())
                take(stmt, types, pos);
        }
    }
    if (rows.isEmpty())
        return 0;

    DbfTable file = DbfTable::open(info.path, true);
    QByteArray records; // every record encoded (and so checked) before anything is appended
    records.reserve(rows.size() * file.recordLength());
    for (const QList<QVariant> &row : rows)
        records += file.encode(row);
    const int first = file.appendEncoded(records);
    cache.insertRecords(info.path, first, records);
    cache.restamp(info.path);
    return int(rows.size());
}

} // namespace kvt::store
