/*
 * Sets up the case tables of a data folder through the Database engine: creating the missing ones
 * from their layouts, seeding the identifier counters in the settings from each table's largest
 * key, and starting a background preload. Each parameterless overload applies its counterpart to
 * this run's data folder and the shared engine. A table counts as present under any letter case,
 * and a present name that is not a regular file stops creation with an error.
 */
#include "store/engine/CaseTables.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "settings/Settings.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseLayouts.h"
#include "store/engine/Database.h"
#include "store/sql/StatementText.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kvt::store {

// A case table's name taken by a folder, a pipe or a device is reported
// here, where the table would be created, not later as a missing table.
static bool tableFileExists(const QString &path) {
    // Any letter case counts, so a folder holding cereri.dbf does not get a second CERERI.DBF.
    if (!fileExistsCaseInsensitive(path))
        return false;
    const QString found = resolvePathCaseInsensitive(path);
    // Throws instead of returning false, so a folder or device under the table's name is reported
    // with the path actually found rather than failing inside CREATE TABLE.
    if (!QFileInfo(found).isFile())
        throw Error(QStringLiteral("%1 exista, dar nu este un fisier obisnuit; mutati-l sau redenumiti-l").arg(found));
    return true;
}

void createMissingCaseTables(const QString &dataFolder, Database &db) {
    for (CaseTable table : kCaseTables) {
        const CaseLayout &layout = caseLayout(table);
        // New files get the createName spelling.
        const QString path = dataFolder + u'/' + QLatin1StringView(layout.createName);
        if (!tableFileExists(path))
            db.execute(creationStatement(path, layout));
    }
}

void createMissingCaseTables() { createMissingCaseTables(platform::Folders::dataFolder(), Database::shared()); }

void createMembersTable(const QString &path, Database &db) {
    if (!tableFileExists(path))
        db.execute(creationStatement(path, caseLayout(CaseTable::Oameni)));
}

void createMembersTable(const QString &path) { createMembersTable(path, Database::shared()); }

void seedIdentifierCounters(const QString &dataFolder, Database &db) {
    static const struct {
        CaseTable table;
        const char *key;
    } pairs[] = {{CaseTable::Cereri, "IDCERERE"}, {CaseTable::Anchete, "IDANCHET"}, {CaseTable::Decizii, "IDDEC"}};
    for (const auto &p : pairs) {
        const QString key = QLatin1StringView(p.key);
        // Selects by openName; a statement finds its table without regard to letter case, so this
        // reaches the file created under createName too.
        const QString path = dataFolder + u'/' + QLatin1StringView(caseLayout(p.table).openName);
        const ResultSet rows =
            db.select({QStringLiteral("SELECT MAX(%1) AS MAX1").arg(key), QStringLiteral("FROM ") + quoted(path)});
        // A table with rows gives MAX + 1, e.g. largest IDCERERE 41 stores "42"; an empty table's
        // MAX is null, whose toLongLong is 0, so the counter becomes "1", as it does when no row
        // comes back.
        const qlonglong max = rows.rowCount() > 0 ? rows.value(0, 0).toLongLong() : 0;
        settings::counterSet(key, QString::number(max + 1));
    }
}

void preloadCaseTables(const QString &dataFolder, Database &db) {
    // the largest first: it is the one a statement would otherwise wait for longest
    static const struct {
        CaseTable table;
        const char *lookedUpBy;
    } tables[] = {{CaseTable::Oameni, "IDANCHET"},
                  {CaseTable::Decizii, "IDCERERE"},
                  {CaseTable::Anchete, "IDCERERE"},
                  {CaseTable::Cereri, "IDCERERE"}};
    QList<QPair<QString, QStringList>> requests;
    // Each request pairs a table path with the one field the engine indexes while reading it.
    for (const auto &t : tables)
        requests.append(
            {dataFolder + u'/' + QLatin1StringView(caseLayout(t.table).openName), {QLatin1StringView(t.lookedUpBy)}});
    db.preload(requests);
}

void preloadCaseTables() {
    Database &db = Database::shared();
    // The engine outlives the application object; its preload must not: it
    // is abandoned when the program ends, however far it got.
    static const bool cancelledAtEnd = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { Database::shared().cancelPreload(); });
        return true;
    }();
    Q_UNUSED(cancelledAtEnd);
    preloadCaseTables(platform::Folders::dataFolder(), db);
}

void seedIdentifierCounters() { seedIdentifierCounters(platform::Folders::dataFolder(), Database::shared()); }

QString takeNextIdentifier(const QString &name) { return settings::counterTakeNext(name); }

} // namespace kvt::store
