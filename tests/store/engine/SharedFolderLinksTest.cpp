// A workstation pointed at the server's tables through symbolic links: every
// statement, pack and ALTER reaches the server's file, the links stay links,
// and the journal and temporary files lie beside the server's file.
#include "EngineFixture.h"

#include "store/dbf/RollbackJournal.h"
#include "store/sql/StatementText.h"

#include <QFileInfo>

using namespace kvt::store;
using namespace kvt::test;

TEST(SharedFolderLinks, WritesPackAndAlterGoToTheLinkedTableAndKeepTheLink) {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath(QStringLiteral("server"));
    QDir(tmp.path()).mkpath(QStringLiteral("local"));
    const QString shared = tmp.filePath(QStringLiteral("server/T.DBF"));
    const QString link = tmp.filePath(QStringLiteral("local/T.DBF"));
    DbfTable::create(shared, {numField("ID", 4), charField("NUME", 10)});
    ASSERT_TRUE(QFile::link(QStringLiteral("../server/T.DBF"), link));
    EXPECT_EQ(RollbackJournal::pathFor(link), tmp.filePath(QStringLiteral("server/.T.DBF-journal")));

    Database db;
    db.setBaseFolder(tmp.filePath(QStringLiteral("local")));
    const QStringList steps = {
        QStringLiteral("INSERT INTO \"T.DBF\" (ID, NUME) VALUES (1, \"UNU\"), (2, \"DOI\"), (3, \"TREI\")"),
        QStringLiteral("UPDATE \"T.DBF\" SET NUME=\"DOI B\" WHERE ID=2"),
        QStringLiteral("DELETE FROM \"T.DBF\" WHERE ID=1"),
        QStringLiteral("PACK"),
        QStringLiteral("ALTER TABLE \"T.DBF\" ADD W CHAR(2)"),
    };
    for (const QString &s : steps) {
        SCOPED_TRACE(s.toStdString());
        if (s == u"PACK")
            db.pack(link);
        else
            db.execute({s});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("local"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("T.DBF")});
        EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("server"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("T.DBF")});
    }
    const DbfTable t = DbfTable::open(shared);
    EXPECT_EQ(t.recordCount(), 2); // packed on the server
    EXPECT_EQ(t.fieldIndex(QStringLiteral("W")), 2);
    Database other; // another workstation reading the server's file directly
    EXPECT_EQ(show(other.select({QStringLiteral("SELECT ID, NUME FROM ") + quoted(shared)})),
              (QStringList{QStringLiteral("2|DOI B"), QStringLiteral("3|TREI")}));
}
