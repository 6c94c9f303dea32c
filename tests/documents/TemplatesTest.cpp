// The template registry, the start-up step that writes the missing templates
// and the template commands of the settings form.
#include "DocFiles.h"

#include "documents/Templates.h"
#include "documents/TemplatesMenu.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvt;
using namespace kvt::documents;
using kvt::test::readBytes;
using kvt::test::writeBytes;

namespace {

// The order in which WriteMissingTemplates reports the RTF templates it writes; the workbooks
// follow them.
const QStringList kRtfOrder = {"ModAncheta3.rtf", "ModDisp0M.rtf", "ModDisp0.rtf",      "ModDisp1.rtf",
                               "ModDisp2.rtf",    "ModDisp3.rtf",  "ModDisp4.rtf",      "ModDisp5.rtf",
                               "ModDisp6.rtf",    "ModDisp7.rtf",  "ModCerere2022.rtf", "ModCerereS2022.rtf",
                               "Referat.rtf",     "Adev.rtf"};
const QStringList kWorkbookOrder = {"DispModU.xls", "FisaC.xls", "BordDisp.xls", "Anexa3A.xls",
                                    "Anexa3.xls",   "BMod.xls",  "BPlati.xls"};
// Written again at every start: the two annexes of the monthly report.
const QStringList kAnnexes = {"Anexa3A.xls", "Anexa3.xls"};

// Each test gets its own data folder; TearDown clears the registered templates and resets the
// folders so no test sees another's state.
class TemplatesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    void SetUp() override { platform::Folders::setDataFolder(dir.path()); }
    void TearDown() override {
        resetRegisteredTemplates();
        platform::Folders::reset();
    }
    // Plain files of the data folder sorted by name, used to check deletions by exact case.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

// Lookups by key and by file name ignore case. For an unknown key, hasTemplate returns false,
// while templateBytes and WriteTemplate throw Error.
TEST_F(TemplatesTest, KeysMatchWithoutRegardToCase) {
    EXPECT_EQ(templateBytes("disp0"), templateBytes("DISP0"));
    EXPECT_EQ(templateBytes("Ref"), templateBytes("REF"));
    EXPECT_EQ(templateByKey("acereres")->fileName, QStringLiteral("ModCerereS2022.rtf"));
    EXPECT_EQ(templateByFileName("referat.rtf")->key, QStringLiteral("REF"));
    EXPECT_FALSE(hasTemplate("NoSuchKey"));
    EXPECT_THROW(templateBytes("NoSuchKey"), Error);
    EXPECT_THROW(WriteTemplate("NoSuchKey", path("x.rtf")), Error);
}

// On an empty folder, all 21 start-up files (14 RTF, 7 workbooks) are written in order with the
// shipped bytes; any other shipped template, such as Explicatii, stays unwritten.
TEST_F(TemplatesTest, MissingTemplatesAreWrittenInOrderByteForByte) {
    const QStringList startUp = kRtfOrder + kWorkbookOrder;
    EXPECT_EQ(WriteMissingTemplates(dir.path()), startUp);
    for (const TemplateInfo &info : shippedTemplates()) {
        if (startUp.contains(info.fileName)) {
            EXPECT_EQ(readBytes(path(info.fileName)), templateBytes(info.key)) << info.fileName.toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(path(info.fileName))) << info.fileName.toStdString() << " is written on demand";
        }
    }
    // Even with nothing missing, the two annexes are written again and reported.
    EXPECT_EQ(WriteMissingTemplates(dir.path()), kAnnexes) << "a second start writes only the annexes again";
}

// Edited files are kept, and only the deleted one is written back, reported before the annexes.
TEST_F(TemplatesTest, EditedTemplatesSurviveAndDeletedOnesComeBack) {
    WriteMissingTemplates(dir.path());
    writeBytes(path("ModDisp4.rtf"), "edited 4");
    writeBytes(path("ModCerere2022.rtf"), "edited cerere");
    QFile::remove(path("ModDisp5.rtf"));
    EXPECT_EQ(WriteMissingTemplates(dir.path()), QStringList{"ModDisp5.rtf"} + kAnnexes);
    EXPECT_EQ(readBytes(path("ModDisp4.rtf")), QByteArray("edited 4"));
    EXPECT_EQ(readBytes(path("ModCerere2022.rtf")), QByteArray("edited cerere"));
    // WriteTemplate returns false for a file that is already there.
    EXPECT_FALSE(WriteTemplate("Disp4", path("ModDisp4.rtf")));
}

// A file present under another case counts as present: no second copy is made, and the office's
// copy is left as it is.
TEST_F(TemplatesTest, FileNamesInTheDataFolderMatchWithoutRegardToCase) {
    writeBytes(path("MODDISP1.RTF"), "office copy");
    writeBytes(path("referat.rtf"), "office referat");
    const QStringList written = WriteMissingTemplates(dir.path());
    EXPECT_FALSE(written.contains("ModDisp1.rtf"));
    EXPECT_FALSE(written.contains("Referat.rtf"));
    EXPECT_FALSE(QFile::exists(path("ModDisp1.rtf")));
    EXPECT_EQ(readBytes(path("referat.rtf")), QByteArray("office referat"));
}

// A missing Disp0M also brings back Disp0 and Disp2 over their edits, in that order; Disp1 keeps
// its edit.
TEST_F(TemplatesTest, ANewDisp0MReplacesDisp0AndDisp2) {
    WriteMissingTemplates(dir.path());
    for (const char *f : {"ModDisp0.rtf", "ModDisp1.rtf", "ModDisp2.rtf"})
        writeBytes(path(f), "edited");
    QFile::remove(path("ModDisp0M.rtf"));
    EXPECT_EQ(WriteMissingTemplates(dir.path()),
              (QStringList{"ModDisp0M.rtf", "ModDisp0.rtf", "ModDisp2.rtf"} + kAnnexes));
    EXPECT_EQ(readBytes(path("ModDisp0.rtf")), templateBytes("Disp0"));
    EXPECT_EQ(readBytes(path("ModDisp2.rtf")), templateBytes("Disp2"));
    EXPECT_EQ(readBytes(path("ModDisp1.rtf")), QByteArray("edited"));
}

// Old workbook names are deleted whatever their case. Anexa3.xls gets the shipped bytes while the
// lower-case copy goes away; edited BPlati.xls stays.
TEST_F(TemplatesTest, WorkbookStepsDeleteTheOldNamesAndRewriteTheAnnexes) {
    EXPECT_EQ(WriteMissingTemplates(dir.path()), kRtfOrder + kWorkbookOrder);
    QFile::remove(path("Anexa3.xls"));
    writeBytes(path("anexa3.xls"), "edited annex");
    writeBytes(path("BPlati.xls"), "edited payments");
    writeBytes(path("BModificare.xls"), "old");
    writeBytes(path("bstabilire.XLS"), "old");
    // The deletions are not reported; only the annexes are.
    EXPECT_EQ(WriteMissingTemplates(dir.path()), kAnnexes);
    EXPECT_EQ(readBytes(path("Anexa3.xls")), templateBytes("Anexa3"));
    EXPECT_EQ(readBytes(path("BPlati.xls")), QByteArray("edited payments"));
    EXPECT_FALSE(files().contains("BModificare.xls"));
    EXPECT_FALSE(files().contains("bstabilire.XLS"));
    EXPECT_FALSE(files().contains("anexa3.xls"));
}

// Restore writes the shipped bytes over an edit. An RTF name is reported before the annexes, while
// Explicatii and workbooks are reported after them.
TEST_F(TemplatesTest, RestorePutsTheShippedVersionBack) {
    WriteMissingTemplates(dir.path());
    writeBytes(path("Adev.rtf"), "edited");
    EXPECT_EQ(restoreTemplate("adev", dir.path()), QStringList{"Adev.rtf"} + kAnnexes);
    EXPECT_EQ(readBytes(path("Adev.rtf")), templateBytes("ADEV"));
    writeBytes(path("Explicatii.rtf"), "edited");
    EXPECT_EQ(restoreTemplate("Explicatii", dir.path()), kAnnexes + QStringList{"Explicatii.rtf"});
    EXPECT_EQ(readBytes(path("Explicatii.rtf")), templateBytes("Explicatii"));
    writeBytes(path("BMod.xls"), "office borderou");
    EXPECT_EQ(restoreTemplate("bmod", dir.path()), kAnnexes + QStringList{"BMod.xls"});
    EXPECT_EQ(readBytes(path("BMod.xls")), templateBytes("BMod"));
    writeBytes(path("x.xls"), "office file");
    // An unknown key throws before any file is touched, so x.xls keeps its content.
    EXPECT_THROW(restoreTemplate("NoSuchKey", dir.path()), Error);
    EXPECT_EQ(readBytes(path("x.xls")), QByteArray("office file"));
}

// ScriptedInteraction records messages and opened paths in place of showing them.
TEST_F(TemplatesTest, EditDecisionTemplateWarnsThenOpensOrReportsTheMissingFile) {
    ScriptedInteraction ui;
    writeBytes(path("moddisp4.rtf"), "x");
    // Decision template 4 is found as moddisp4.rtf despite the case; one OK warning is shown, then
    // that path is opened.
    editDecisionTemplate(4);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Modificare formulare"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Dupa modificare, apasati SAVE!\rNu modificati textul dintre "
                                                  "parantezele patrate!\rLa Listare, parantezele patrate vor fi "
                                                  "inlocuite cu valori!"));
    EXPECT_EQ(ui.messages[0].buttons, int(ButtonOK));
    EXPECT_EQ(ui.opened, QStringList{path("moddisp4.rtf")});

    // Number 8 is the DispModU.xls workbook, which is missing here: two more messages come, the
    // third being the error, and nothing new is opened.
    editDecisionTemplate(8);
    ASSERT_EQ(ui.messages.size(), 3);
    EXPECT_EQ(ui.messages[2].title, QStringLiteral("Modificare format dispozitie"));
    EXPECT_EQ(ui.messages[2].text,
              QStringLiteral("Fisierul ") + path("DispModU.xls") +
                  QStringLiteral("\rlipseste !\rReinstalati programul sau contactati producatorul!"));
    EXPECT_EQ(ui.messages[2].kind, int(KindEroare));
    EXPECT_EQ(ui.opened.size(), 1);
}

TEST_F(TemplatesTest, SettingsCommandsEditRestoreAndExplain) {
    ScriptedInteraction ui;
    WriteMissingTemplates(dir.path());
    // A lower-case file name opens the file under the name it has in the folder.
    editTemplateFile("referat.rtf");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Modificare formular"));
    EXPECT_EQ(ui.opened.last(), path("Referat.rtf"));

    writeBytes(path("ModAncheta3.rtf"), "edited");
    // Restore by file name puts the Ancheta template back and ends with an information message.
    restoreTemplateFile("ModAncheta3.rtf");
    EXPECT_EQ(readBytes(path("ModAncheta3.rtf")), templateBytes("Ancheta"));
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Refacere Model initial"));
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("\rA fost pus inapoi modelul initial!"));
    EXPECT_EQ(ui.messages.last().kind, int(KindInformatie));

    // Explicatii.rtf is not a start-up template, so openExplanations is expected to write it with
    // the shipped bytes before opening it.
    openExplanations();
    EXPECT_EQ(ui.opened.last(), path("Explicatii.rtf"));
    EXPECT_EQ(readBytes(path("Explicatii.rtf")), templateBytes("Explicatii"));
}

TEST_F(TemplatesTest, TheMenuHoldsEveryEntryAndRunsItsCommand) {
    ScriptedInteraction ui;
    WriteMissingTemplates(dir.path());
    QStringList captions;
    // Collects every caption as its path of parent captions joined with " > ".
    const std::function<void(const QList<TemplateMenuEntry> &, const QString &)> walk =
        [&](const QList<TemplateMenuEntry> &entries, const QString &at) {
            for (const TemplateMenuEntry &e : entries) {
                captions << at + e.caption;
                // Every entry must have exactly one of the two: a command or sub-entries.
                EXPECT_NE(bool(e.run), !e.entries.isEmpty()) << e.caption.toStdString();
                walk(e.entries, at + e.caption + " > ");
            }
        };
    const QList<TemplateMenuEntry> menu = templatesMenu();
    walk(menu, QString());
    for (const char *c :
         {"Modele Dispozitie > de Stabilire > Prima stabilire > Modificare model",
          "Modele Dispozitie > de Stabilire > Stabilire cu modificare > Refa modelul initial",
          "Modele Dispozitie > de Modificare > Individuala > Modificare model", "Modele Dispozitie > de Reevaluare",
          "Model Cerere > Prescurtat > Editare Model", "Model Ancheta > Refa Modelul initial", "Model Referat",
          "Raport AJPIS > Borderou Plati > Reafa modelul initial"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(c))) << c;
    // Runs the top-level "Model Referat" entry, which is expected to open Referat.rtf.
    for (const TemplateMenuEntry &e : menu)
        if (e.caption == QLatin1String("Model Referat"))
            e.run();
    EXPECT_EQ(ui.opened.last(), path("Referat.rtf"));
}
