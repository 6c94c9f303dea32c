#include "store/engine/TableWriter.h"

#include "store/dbf/DbfFile.h"
#include "store/dbf/DbfFormat.h"
#include "store/dbf/RollbackJournal.h"
#include "store/engine/SqliteConnection.h"
#include "store/engine/TableCache.h"
#include "store/sql/SqlToSqlite.h"
#include "store/sql/SqlValues.h"

#include <QHash>

#include <algorithm>
#include <limits>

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

// The bytes an UPDATE writes in each record: the fields it sets, grouped into
// runs of adjacent fields (one write each). Everything else in the record stays
// as it is on disk, whatever it holds: values this program cannot represent
// ("******" overflow, 20021231-style impossible dates, bytes with no letter)
// survive every statement that does not set their field.
struct FieldRuns {
    struct Run {
        int at = 0;     // byte in the record (0 is the deletion flag)
        int length = 0; // bytes
        int packed = 0; // where its bytes start in a record's packed bytes
    };
    std::vector<Run> runs;
    QHash<int, int> packedAt; // field index -> its bytes in the packed record
    int width = 0;            // packed bytes per record

    FieldRuns(const QList<DbfField> &fields, std::vector<int> set) {
        std::sort(set.begin(), set.end(), [&](int a, int b) { return fields[a].offset < fields[b].offset; });
        for (int f : set) {
            const DbfField &field = fields[f];
            const int at = 1 + field.offset;
            if (!runs.empty() && runs.back().at + runs.back().length == at)
                runs.back().length += field.length;
            else
                runs.push_back({at, field.length, width});
            packedAt.insert(f, width);
            width += field.length;
        }
    }
};

} // namespace

int runUpdate(SqliteConnection &db, TableCache &cache, const sql::Statement &st, bool sync) {
    const sql::TableInfo &info = *st.target.info;
    const int nFields = int(info.fields.size());
    const sql::GeneratedSql gen = sql::generateUpdateSource(st);

    std::vector<int> setFields;
    for (const sql::Assignment &a : st.assignments)
        if (std::find(setFields.begin(), setFields.end(), a.fieldIndex) == setFields.end())
            setFields.push_back(a.fieldIndex);
    const FieldRuns runs(info.fields, setFields);

    QList<int> recnos;
    QList<QList<QVariant>> rows; // the copy's row with the new values of the fields set
    QByteArray packed;           // the encoded bytes of the fields set, runs.width a record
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
            // Encoded now, so a value that does not fit stops the statement
            // before the first byte is written.
            const qsizetype at = packed.size();
            packed.resize(at + runs.width);
            for (int f : setFields) {
                char *bytes = packed.data() + at + runs.packedAt.value(f);
                dbfformat::encodeValue(info.fields[f], row[f], bytes);
                row[f] = dbfformat::decodeValue(info.fields[f], bytes); // as any reader of the file sees it
            }
            rows.append(std::move(row));
        }
    }
    if (recnos.isEmpty())
        return 0;

    DbfTable file = DbfTable::open(info.path, true);
    RollbackJournal journal(info.path, file.handle(), sync);
    journal.keep(0, dbfformat::kMainHeaderSize);
    const int first = runs.runs.front().at;
    const int end = runs.runs.back().at + runs.runs.back().length;
    for (int recno : recnos)
        journal.keep(file.recordOffset(recno) + first, end - first);
    journal.begin();
    for (qsizetype i = 0; i < recnos.size(); ++i) {
        const char *bytes = packed.constData() + i * runs.width;
        for (const FieldRuns::Run &run : runs.runs)
            file.writeRecordBytes(recnos[i], run.at, bytes + run.packed, run.length);
    }
    journal.commit();
    cache.updateRows(info.path, recnos, rows);
    cache.restamp(info.path);
    return int(recnos.size());
}

int runDelete(SqliteConnection &db, TableCache &cache, const sql::Statement &st, bool sync) {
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
    RollbackJournal journal(info.path, file.handle(), sync);
    journal.keep(0, dbfformat::kMainHeaderSize);
    for (int recno : recnos)
        journal.keep(file.recordOffset(recno), 1);
    journal.begin();
    for (int recno : recnos)
        file.setDeleted(recno, true);
    journal.commit();
    cache.deleteRows(info.path, recnos);
    cache.restamp(info.path);
    return int(recnos.size());
}

int runInsert(SqliteConnection &db, TableCache &cache, const sql::Statement &st, bool sync) {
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
    // The journal keeps the header and whatever follows the last record (the
    // end marker the new records overwrite); a rollback cuts the file back.
    file.refreshHeader();
    RollbackJournal journal(info.path, file.handle(), sync);
    journal.keep(0, dbfformat::kMainHeaderSize);
    journal.keep(file.recordOffset(file.recordCount()), std::numeric_limits<qint32>::max());
    journal.begin();
    const int first = file.appendEncoded(records);
    journal.commit();
    cache.insertRecords(info.path, first, records);
    cache.restamp(info.path);
    return int(rows.size());
}

} // namespace kvt::store
