// The shipped workbook templates: every key is carried byte for byte as the
// build made it, written unchanged, and handled by the start-up step and the
// settings form's template commands as the templates of the office.
#include "documents/Templates.h"
#include "documents/TemplatesMenu.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace kvt;
using namespace kvt::documents;

namespace {

// An unreadable or missing file gives an empty array, so a file that was never written fails the
// byte comparisons below instead of stopping the test.
QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes an edit shorter than the template leave none of the old bytes behind; a failed
// ASSERT here returns only from this helper, not from the calling test.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A workbook template as the tests expect it: the key in its cased form, and a file name whose
// extension picks the file signature the carried bytes must begin with.
struct Shipped {
    const char *key;
    const char *file;
    bool startUp; // written by the start-up step (else by its report, on demand)
};

// The seven start-up entries come first and in the order the start-up step must write them, since
// the second test compares that order with the tail of what WriteMissingTemplates returns.
const Shipped kWorkbooks[] = {
    {"DispModU", "DispModU.xls", true},
    {"FisaC", "FisaC.xls", true},
    {"BordDisp", "BordDisp.xls", true},
    {"Anexa3A", "Anexa3A.xls", true},
    {"Anexa3", "Anexa3.xls", true},
    {"BMod", "BMod.xls", true},
    {"BPlati", "BPlati.xls", true},
    {"AncExp", "AncExp.xls", false},
    {"CenTSG", "CenTSG.xls", false},
    {"CereriExp", "CereriExp.xls", false},
    {"CIExp", "CIExp.xls", false},
    {"Elevi", "Elevi.xls", false},
    {"Export", "Export.xls", false},
    {"Lista18", "Lista18.xls", false},
    {"ListaBenef", "ListaBenef.xls", false},
    {"Tichete", "Tichete.xls", false},
    {"Tichete2", "Tichete2.xls", false},
    {"Tichete2021A", "Tichete2021A.xlsx", false},
    {"Tichete2021I", "Tichete2021I.xlsx", false},
};

// The file the build made from resources/workbooks/<name>.fods.
QString built(const char *file) { return QStringLiteral(KVT_BINARY_DIR "/resources/workbooks/") + QLatin1String(file); }

// Each test gets its own temporary folder as the data folder; TearDown resets Folders so a later
// test does not see this one's folder.
class WorkbookTemplates : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    void SetUp() override { platform::Folders::setDataFolder(dir.path()); }
    void TearDown() override { platform::Folders::reset(); }
};

} // namespace

TEST_F(WorkbookTemplates, EveryKeyIsCarriedAsTheBuildMadeItAndWrittenUnchanged) {
    for (const Shipped &w : kWorkbooks) {
        SCOPED_TRACE(w.key);
        // The key is looked up lowercased, yet the returned info must give it back in its cased
        // form, so the lookup ignores case.
        const std::optional<TemplateInfo> info = templateByKey(QString::fromLatin1(w.key).toLower());
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->key, QLatin1String(w.key));
        EXPECT_EQ(info->fileName, QLatin1String(w.file));
        EXPECT_EQ(info->kind, TemplateKind::Workbook);
        // An upper-cased name, e.g. "DISPMODU.XLS", must still find the key "DispModU".
        EXPECT_EQ(templateByFileName(QString::fromLatin1(w.file).toUpper())->key, QLatin1String(w.key));

        const QByteArray bytes = templateBytes(QLatin1String(w.key));
        const QByteArray fromBuild = readBytes(built(w.file));
        ASSERT_FALSE(fromBuild.isEmpty()) << "the build did not make " << built(w.file).toStdString();
        EXPECT_EQ(bytes, fromBuild);
        // The extension decides which signature is expected: ".xlsx" for a zip package, anything
        // else for an OLE2 workbook.
        if (QString::fromLatin1(w.file).endsWith(QLatin1String(".xlsx")))
            EXPECT_TRUE(bytes.startsWith("PK\x03\x04")) << "an Office Open XML package";
        else
            EXPECT_TRUE(bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) << "an OLE2 (BIFF8) workbook";

        // A report writes its template to a fresh work file of any name.
        const QString out =
            path(QStringLiteral("Work0") + QLatin1String(w.file).mid(QLatin1String(w.file).indexOf(u'.')));
        // The work file keeps everything from the first dot of the template's name, e.g.
        // "Tichete2021A.xlsx" gives "Work0.xlsx"; the second write must then return false and
        // leave the first copy alone.
        EXPECT_TRUE(WriteTemplate(QLatin1String(w.key), out));
        EXPECT_EQ(readBytes(out), bytes);
        EXPECT_FALSE(WriteTemplate(QLatin1String(w.key), out)) << "an existing file is left alone";
        QFile::remove(out);
    }
}

TEST_F(WorkbookTemplates, TheStartUpWritesItsSevenAfterTheRtfTemplatesAndNoReportTemplate) {
    // The result lists the written file names in writing order; the RTF templates come first, so
    // only its last entries are compared with the workbooks.
    const QStringList written = WriteMissingTemplates(dir.path());
    QStringList workbooks;
    for (const Shipped &w : kWorkbooks)
        if (w.startUp)
            workbooks << QLatin1String(w.file);
    // Guards the tail slice below, which would start before the list when fewer names come back
    // than start-up workbooks.
    ASSERT_GE(written.size(), workbooks.size());
    EXPECT_EQ(written.mid(written.size() - workbooks.size()), workbooks) << "step 5 comes last, in this order";
    for (const Shipped &w : kWorkbooks) {
        SCOPED_TRACE(w.key);
        if (w.startUp)
            EXPECT_EQ(readBytes(path(QLatin1String(w.file))), templateBytes(QLatin1String(w.key)));
        else
            EXPECT_FALSE(QFile::exists(path(QLatin1String(w.file))));
    }
    // In the list of the program's templates the start-up ones come first.
    const QList<TemplateInfo> all = shippedTemplates();
    // The starting values keep the check true when one group is empty; e.g. written templates at
    // indices 0 to 6 and the first unwritten one at 7 give 6 < 7.
    qsizetype lastStartUp = -1, firstOnDemand = all.size();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (written.contains(all[i].fileName))
            lastStartUp = i;
        else
            firstOnDemand = std::min(firstOnDemand, i);
    }
    EXPECT_LT(lastStartUp, firstOnDemand);
}

TEST_F(WorkbookTemplates, AnEditedAnnexIsReplacedAtTheNextStartAndOtherEditsSurvive) {
    // A first run writes everything, so the second run below sees only the edits and the two files
    // with old names.
    WriteMissingTemplates(dir.path());
    const QByteArray edited("edited by the office");
    for (const char *file :
         {"Anexa3.xls", "Anexa3A.xls", "BordDisp.xls", "DispModU.xls", "FisaC.xls", "BMod.xls", "BPlati.xls"})
        writeBytes(path(QLatin1String(file)), edited);
    writeBytes(path("BModificare.xls"), "old name");
    writeBytes(path("BStabilire.xls"), "old name");

    // Only the two annexes are rewritten, Anexa3A before Anexa3, and the two old-name files
    // disappear while the other edits stay.
    EXPECT_EQ(WriteMissingTemplates(dir.path()), (QStringList{"Anexa3A.xls", "Anexa3.xls"}));
    EXPECT_EQ(readBytes(path("Anexa3.xls")), templateBytes("Anexa3"));
    EXPECT_EQ(readBytes(path("Anexa3A.xls")), templateBytes("Anexa3A"));
    for (const char *file : {"BordDisp.xls", "DispModU.xls", "FisaC.xls", "BMod.xls", "BPlati.xls"})
        EXPECT_EQ(readBytes(path(QLatin1String(file))), edited) << file;
    EXPECT_FALSE(QFile::exists(path("BModificare.xls")));
    EXPECT_FALSE(QFile::exists(path("BStabilire.xls")));

    // Deleted, a workbook template comes back; an annex under another spelling
    // of its name is replaced all the same.
    QFile::remove(path("FisaC.xls"));
    // The annex is replaced by an upper-cased copy, which the next run must remove and write back
    // as "Anexa3.xls".
    QFile::remove(path("Anexa3.xls"));
    writeBytes(path("ANEXA3.XLS"), edited);
    // The deleted FisaC comes back and is listed before the annexes, matching the order of
    // kWorkbooks.
    EXPECT_EQ(WriteMissingTemplates(dir.path()), (QStringList{"FisaC.xls", "Anexa3A.xls", "Anexa3.xls"}));
    EXPECT_EQ(readBytes(path("FisaC.xls")), templateBytes("FisaC"));
    EXPECT_FALSE(QFile::exists(path("ANEXA3.XLS")));
}

TEST_F(WorkbookTemplates, TheSettingsFormEditsAndPutsBackTheWorkbookTemplates) {
    // The assertions read what ui recorded: the messages shown and the files opened.
    ScriptedInteraction ui;
    WriteMissingTemplates(dir.path());

    // "Modele Dispozitie > de Modificare > Unica" opens the single decision.
    editDecisionTemplate(8);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Modificare formulare"));
    EXPECT_EQ(ui.opened, QStringList{path("DispModU.xls")});

    // Every workbook entry of the menu edits its file and puts it back.
    std::function<const TemplateMenuEntry *(const QList<TemplateMenuEntry> &, QStringList)> find =
        [&](const QList<TemplateMenuEntry> &entries, QStringList at) -> const TemplateMenuEntry * {
        for (const TemplateMenuEntry &e : entries)
            if (e.caption == at.first())
                return at.size() == 1 ? &e : find(e.entries, at.mid(1));
        return nullptr;
    };
    const QList<TemplateMenuEntry> menu = templatesMenu();
    const struct {
        QStringList at;
        const char *file;
        const char *key;
    } entries[] = {
        {{"Borderou Dispozitii"}, "BordDisp.xls", "BordDisp"},
        {{"Raport AJPIS", "Anexa 3"}, "Anexa3.xls", "Anexa3"},
        {{"Raport AJPIS", "Anexa 3A"}, "Anexa3A.xls", "Anexa3A"},
        {{"Raport AJPIS", "Borderou Modificari"}, "BMod.xls", "BMod"},
        {{"Raport AJPIS", "Borderou Plati"}, "BPlati.xls", "BPlati"},
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.file);
        // Both commands sit under the template's own submenu, e.g. "Raport AJPIS" > "Anexa 3" >
        // "Editare Model".
        const TemplateMenuEntry *edit = find(menu, entry.at + QStringList{"Editare Model"});
        const TemplateMenuEntry *restore = find(menu, entry.at + QStringList{"Reafa modelul initial"});
        // Each command must exist and have a run callback before it is called.
        ASSERT_TRUE(edit && edit->run);
        ASSERT_TRUE(restore && restore->run);
        edit->run();
        EXPECT_EQ(ui.messages.last().title, QStringLiteral("Modificare formular"));
        EXPECT_EQ(ui.opened.last(), path(QLatin1String(entry.file)));

        // The file is overwritten first, so the check after restore shows the template was written
        // again rather than merely left in place.
        writeBytes(path(QLatin1String(entry.file)), "edited");
        restore->run();
        EXPECT_EQ(readBytes(path(QLatin1String(entry.file))), templateBytes(QLatin1String(entry.key)));
        EXPECT_EQ(ui.messages.last().title, QStringLiteral("Refacere Model initial"));
        // The expected text begins with a carriage return.
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("\rA fost pus inapoi modelul initial!"));
    }
}

TEST_F(WorkbookTemplates, AReportTemplatePutBackIsWrittenAgain) {
    writeBytes(path("ListaBenef.xls"), "edited");
    // ListaBenef is a report template that the start-up step does not write, yet putting it back
    // by its lowercase key still overwrites the edit and names the file in the result.
    EXPECT_TRUE(restoreTemplate("listabenef", dir.path()).contains("ListaBenef.xls"));
    EXPECT_EQ(readBytes(path("ListaBenef.xls")), templateBytes("ListaBenef"));
}
