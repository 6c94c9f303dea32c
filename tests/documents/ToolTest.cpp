// kvtctl templates and kvtctl fill.
#include "DocFiles.h"

#include "documents/Templates.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvt;

namespace {

// The exit code stays -1 until a run sets it.
struct ToolRun {
    int code = -1;
    QString out, err;
};

// Runs the kvtctl built at KVTCTL_PATH, waits up to 60 seconds, and decodes both output streams as
// UTF-8.
ToolRun kvtctl(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(KVTCTL_PATH), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(TemplateTool, WritesTheMissingTemplatesAndPutsOneBack) {
    QTemporaryDir dir;
    const QString d = dir.path();
    // The output names each written file on its own line, in start-up order.
    ToolRun r = kvtctl({"templates", "--data", d});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("ModAncheta3.rtf\nModDisp0M.rtf\nModDisp0.rtf\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("Referat.rtf\nAdev.rtf\nDispModU.xls\nFisaC.xls\nBordDisp.xls\nAnexa3A.xls\n"
                               "Anexa3.xls\nBMod.xls\nBPlati.xls\n"))
        << r.out.toStdString();

    test::writeBytes(d + "/ModDisp3.rtf", "edited");
    // A restore key is matched without regard to case; the annexes are written again after the
    // restored file.
    r = kvtctl({"templates", "--data", d, "--restore", "disp3"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ModDisp3.rtf\nAnexa3A.xls\nAnexa3.xls\n"))
        << "the annexes are written at every run";
    EXPECT_EQ(test::readBytes(d + "/ModDisp3.rtf"), documents::templateBytes("Disp3"));

    // An unknown key gives exit code 1.
    EXPECT_EQ(kvtctl({"templates", "--data", d, "--restore", "Nimic"}).code, 1);

    // The restore wrote a report workbook template too: any key the program carries.
    r = kvtctl({"templates", "--data", d, "--restore", "Tichete2021A"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("Tichete2021A.xlsx\n")) << r.out.toStdString();
    EXPECT_EQ(test::readBytes(d + "/Tichete2021A.xlsx"), documents::templateBytes("Tichete2021A"));

    // Each listed line holds the key, the file name and the kind, separated by tabs, one per
    // shipped template.
    r = kvtctl({"templates", "--list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Ancheta\tModAncheta3.rtf\trtf\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\nBordDisp\tBordDisp.xls\tworkbook\n"));
    EXPECT_EQ(r.out.count(u'\n'), documents::shippedTemplates().size());
    // Wrong or missing options give exit code 2: --list with --data, no options at all, or a data
    // folder that does not exist.
    EXPECT_EQ(kvtctl({"templates", "--list", "--data", d}).code, 2);
    EXPECT_EQ(kvtctl({"templates"}).code, 2);
    EXPECT_EQ(kvtctl({"templates", "--data", d + "/nu-exista"}).code, 2);
}

TEST(TemplateTool, FillsATemplateWithRepeatedFields) {
    QTemporaryDir dir;
    const QString d = dir.path();
    // A small template with a mixed-case [Cnp] and with [Copil] alone on its line.
    test::writeBytes(d + "/t.rtf", "{\\rtf1\r\n\\pard [NUME] [Cnp]\\par\r\n\\pard [Copil]\\par\r\n}\r\n");
    // A name may be written with brackets, and only the first "=" splits name from value, so [CNP]
    // gets "1=2". NUME's value is printed in upper case, and the two COPIL values repeat that
    // line.
    const ToolRun r =
        kvtctl({"fill", d + "/t.rtf", d + "/o.rtf", "NUME=Pop Ana", "[CNP]=1=2", "COPIL=Ion", "COPIL=Dan"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(test::readBytes(d + "/o.rtf"),
              QByteArray("{\\rtf1\r\n\\pard POP ANA 1=2\\par\r\n\\pard Ion\\par\r\n\\pard Dan\\par\r\n}\r\n"));

    // rtf-fill is the command's name, fill its first one; --until may stand anywhere.
    const ToolRun shipped = kvtctl({"rtf-fill", "@ACerereS", d + "/c.rtf", "--until", "terminoiu", "NUME=Pop"});
    // "@ACerereS" names a shipped template by key rather than by a file path.
    ASSERT_EQ(shipped.code, 0) << shipped.err.toStdString();
    const QByteArray out = test::readBytes(d + "/c.rtf");
    EXPECT_TRUE(out.contains("POP")) << "the short form prints [NUME] in upper case";
    EXPECT_FALSE(out.contains("terminoiu"));

    // A missing template gives exit code 1, a field without "=" gives 2, and a missing output path
    // gives 2 under either command name.
    EXPECT_EQ(kvtctl({"fill", d + "/missing.rtf", d + "/x.rtf"}).code, 1);
    EXPECT_EQ(kvtctl({"fill", d + "/t.rtf", d + "/x.rtf", "NOVALUE"}).code, 2);
    EXPECT_EQ(kvtctl({"fill", d + "/t.rtf"}).code, 2);
    EXPECT_EQ(kvtctl({"rtf-fill", d + "/t.rtf"}).code, 2);
}

TEST(TemplateTool, VersionPrintsTheVersionString) {
    const ToolRun r = kvtctl({"--version"});
    EXPECT_EQ(r.code, 0);
    // The version goes to standard output, ended by a newline.
    EXPECT_EQ(r.out, "K.V.T.2013 v.1.94\n");
}
