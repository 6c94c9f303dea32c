#pragma once
// The four case tables of the data folder: creating the missing ones, the
// members table (also the scratch one), and the identifier counters.
#include <QString>

namespace kvt::store {

class Database;

// Runs the creation statement of each of CERERI.DBF, ANCHETE.DBF, OAMENI.DBF
// and DECIZII.DBF that does not exist in the data folder (any letter case
// counts as existing); existing files are left unchanged.
void createMissingCaseTables(const QString &dataFolder, Database &db);
void createMissingCaseTables(); // the data folder of this run, the shared engine

// Creates the members table at path with the members layout, when missing.
void createMembersTable(const QString &path, Database &db);
void createMembersTable(const QString &path);

// For (Cereri, IDCERERE), (Anchete, IDANCHET), (Decizii, IDDEC) in this order:
// SELECT MAX(key) AS MAX1 and stores MAX1 + 1 (1 for an empty table) as the
// counter of section INDEX in the settings file of the data folder.
void seedIdentifierCounters(const QString &dataFolder, Database &db);
void seedIdentifierCounters();

// Starts reading the four case tables of the data folder into the engine in
// the background, with the indexes the case screen looks its rows up by
// (Database::preload): the case screen, opened right after the start, then
// finds them ready.
void preloadCaseTables(const QString &dataFolder, Database &db);
void preloadCaseTables(); // the data folder of this run, the shared engine

// The counter's value ("1" when missing), stored plus 1: the identifier of one
// new row of IDCERERE, IDANCHET or IDDEC.
QString takeNextIdentifier(const QString &name);

} // namespace kvt::store
