// The RTF filler on small hand-written templates.
#include "DocFiles.h"

#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/Interaction.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvt;
using kvt::test::Fields;
using kvt::test::fill;
using kvt::test::readBytes;
using kvt::test::writeBytes;

namespace {

// QTemporaryDir gives each test its own empty folder and removes it along with everything written
// there.
class RTFReplaceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
};

// ReplaceLine on one line with the given fields.
QByteArray replaced(const QByteArray &line, const Fields &fields) {
    // No document is begun here, so ReplaceLine only applies the fields and touches no file.
    TRTFReplace r;
    for (const auto &f : fields)
        r.AddField(f.first, f.second);
    return r.ReplaceLine(line);
}

} // namespace

TEST_F(RTFReplaceTest, HeaderEndsAtFirstPardAndBodyIsFilledWithCrLf) {
    // The template uses bare LF line endings. The first line with \pard also carries \margl1417
    // before it, and the body contains one empty line.
    const QByteArray templ = "{\\rtf1\\ansi\\ansicpg1250\\deff0\n"
                             "{\\fonttbl{\\f0 Times;}}\n"
                             "\\margl1417 \\pard\\plain Nume: [NUME]\\par\n"
                             "{\\b Nr. [NR]}\\par\n"
                             "\n"
                             "\\pard [Judet]\\par\n"
                             "}\n";
    const QByteArray out = fill(dir.path(), templ, {{"[NUME]", "Pop Ana"}, {"[NR]", "12"}, {"[JUDET]", "Vrancea"}});
    // Everything before the first \pard stays in the header, with its trailing space dropped, and
    // \pard starts the body on a new line. The empty body line disappears, [Judet] keeps its
    // value's case, and every line ends in CR LF.
    EXPECT_EQ(out, QByteArray("{\\rtf1\\ansi\\ansicpg1250\\deff0\r\n"
                              "{\\fonttbl{\\f0 Times;}}\r\n"
                              "\\margl1417\r\n"
                              "\\pard\\plain Nume: POP ANA\\par\r\n"
                              "{\\b Nr. 12}\\par\r\n"
                              "\\pard Vrancea\\par\r\n"
                              "}\r\n"));
    EXPECT_FALSE(out.contains("\r\r")) << "every line ends in exactly one CR LF";
    EXPECT_EQ(out.count('\n'), out.count("\r\n"));
}

TEST_F(RTFReplaceTest, BeginDocumentWritesOnlyTheHeader) {
    // BeginDocument stops before the line holding \pard, so the output is only the first two
    // lines, still in CR LF form.
    writeBytes(path("t.rtf"), "{\\rtf1\r\n{\\fonttbl{\\f0 A;}}\r\n   \\pard x\\par\r\n}\r\n");
    TRTFReplace r;
    r.RTFSursa = path("t.rtf");
    r.RTFDest = path("o.rtf");
    ASSERT_TRUE(r.BeginDocument());
    EXPECT_EQ(readBytes(path("o.rtf")), QByteArray("{\\rtf1\r\n{\\fonttbl{\\f0 A;}}\r\n"));
}

TEST_F(RTFReplaceTest, TheLastBodyLineLosesTheClosingBraceOnly) {
    // On the last body line the closing brace and the spaces after it are cut. EndDocument then
    // puts "}" on its own line.
    const QByteArray out = fill(dir.path(), "{\\rtf1\r\n\\pard {\\i a}\r\nend [NR]}  \r\n", {{"[NR]", "7"}});
    EXPECT_EQ(out, QByteArray("{\\rtf1\r\n\\pard {\\i a}\r\nend 7\r\n}\r\n"));
}

TEST_F(RTFReplaceTest, PlaceholderCaseDecidesTheValueCase) {
    // A placeholder written all in upper case upper-cases its value; any other spelling keeps the
    // value as given. Placeholders of four characters, such as [NR], never change case, and one
    // that was never added is left alone.
    const Fields fields{{"[NUME]", "Pop Ana"}, {"[NR]", "12"}, {"[DLUI]", "domnului"}, {"[JUDET]", "Vrancea"}};
    const struct {
        QByteArray line, expected;
    } cases[] = {
        {"[Nume] [NUME] [NR]", "Pop Ana POP ANA 12"},
        {"[dlui] [DLUI] [Dlui]", "domnului DOMNULUI domnului"},
        {"[nr] [Nr]", "12 12"}, // 4 characters never change case
        {"[JUDET], [judet]", "VRANCEA, Vrancea"},
        {"[ALTUL] stays", "[ALTUL] stays"}, // a placeholder nobody added stays
    };
    for (const auto &c : cases)
        EXPECT_EQ(replaced(c.line, fields), c.expected) << c.line.constData();
}

TEST_F(RTFReplaceTest, ValuesAreEscapedSoTheDocumentStillOpens) {
    const struct {
        QString value;
        QByteArray expected;
    } cases[] = {
        {"", ".........."},
        {"a {b} c", "a (b) c"},
        {"C:\\dosar\\", "C:\\\\dosar\\\\"},
        {"O\"NEIL 'x'", "O\"NEIL 'x'"},
        {QString::fromUtf8("ăîşţ âĂÎ"), "\xE3\xEE\xBA\xFE \xE2\xC3\xCE"},
        {QString::fromUtf8("ŞTEFAN ŢUŢEA"), "\\'aaTEFAN \\'deU\\'deEA"},
        {QString::fromUtf8("ș ț Ș"), "\xBA \xFE \\'aa"}, // comma-below forms print as the cedilla ones
        {QString::fromUtf8("Жанна"), "\\u1046?\\u1072?\\u1085?\\u1085?\\u1072?"},
        {QString::fromUtf8("😀"), "\\u-10179?\\u-8704?"},
        {"a\tb\r\nc\nd", "a\\tab b\\line c\\line d"},
        {"Pop Ion C.N.P.1 \\par", "Pop Ion C.N.P.1 \\par "},
        {"mid \\par here", "mid \\\\par here"},
        {"[V] again", "[V] again"}, // inserted once, never expanded again
    };
    for (const auto &c : cases)
        EXPECT_EQ(replaced("[V]", {{"[V]", c.value}}), c.expected) << c.value.toStdString();
}

TEST_F(RTFReplaceTest, UpperCaseValuesKeepTheirEscapes) {
    EXPECT_EQ(replaced("[VALUE]", {{"[VALUE]", QString::fromUtf8("ştefan ţ {x} \\ ж")}}),
              QByteArray("\\'aaTEFAN \\'de (X) \\\\ \\u1046?"));
    EXPECT_EQ(replaced("[MEMBRU]", {{"[MEMBRU]", "pop \\par"}}), QByteArray("POP \\par "));
}

TEST_F(RTFReplaceTest, RepeatedFieldWritesItsLineOncePerValue) {
    // [X] is added three times in a row, so the line holding it is copied three times. The single
    // [Y] value fills every copy and the later line as well.
    const QByteArray templ = "{\\rtf1\r\n\\pard Copii:\\par\r\n\\pard [X] si [Y]\\par\r\nfinal [Y]\\par\r\n}\r\n";
    const QByteArray out = fill(dir.path(), templ, {{"[Y]", "y"}, {"[X]", "a"}, {"[X]", "b"}, {"[X]", "c"}});
    EXPECT_EQ(out, QByteArray("{\\rtf1\r\n\\pard Copii:\\par\r\n"
                              "\\pard a si y\\par\r\n\\pard b si y\\par\r\n\\pard c si y\\par\r\n"
                              "final y\\par\r\n}\r\n"));
}

TEST_F(RTFReplaceTest, KeysAddedApartAreNotARepeatedField) {
    // The two [X] values are separated by [Y], so [X] is not a repeated field; the first value is
    // used and the line is written once.
    const QByteArray out =
        fill(dir.path(), "{\\rtf1\r\n\\pard [X]\\par\r\n}\r\n", {{"[X]", "a"}, {"[Y]", "y"}, {"[X]", "b"}});
    EXPECT_EQ(out, QByteArray("{\\rtf1\r\n\\pard a\\par\r\n}\r\n"));
}

TEST_F(RTFReplaceTest, TwoRepeatedFieldsOnOneLineStillFinish) {
    // When two repeated fields share a line, the copies pair values by position. EXPECT_LE bounds
    // the number of copies so that a runaway loop shows as a failure.
    const QByteArray out = fill(dir.path(), "{\\rtf1\r\n\\pard [X] [Y]\\par\r\n}\r\n",
                                {{"[X]", "1"}, {"[X]", "2"}, {"[Y]", "3"}, {"[Y]", "4"}});
    EXPECT_LE(out.count("\\pard"), 4);
    EXPECT_TRUE(out.endsWith("\r\n}\r\n"));
    // They go together: one copy of the line per value, the values of the same number side by side.
    EXPECT_EQ(out, QByteArray("{\\rtf1\r\n\\pard 1 3\\par\r\n\\pard 2 4\\par\r\n}\r\n"));
    const QByteArray uneven =
        fill(dir.path(), "{\\rtf1\r\n\\pard [X] [Y] [Z]\\par\r\n}\r\n",
             {{"[X]", "1"}, {"[X]", "2"}, {"[X]", "3"}, {"[Y]", "a"}, {"[Y]", "b"}, {"[Z]", "z"}});
    // The shorter list goes on with its last value, so the third copy uses b, and the single [Z]
    // appears on every copy.
    EXPECT_EQ(uneven, QByteArray("{\\rtf1\r\n\\pard 1 a z\\par\r\n\\pard 2 b z\\par\r\n\\pard 3 b z\\par\r\n}\r\n"));
}

TEST_F(RTFReplaceTest, WriteBodyUntilCopiesTheRestVerbatim) {
    // The marker is cut out of its line. After that line the template is copied byte for byte: the
    // [NUME] in themedata stays and the empty line is kept. The empty line before the marker is
    // still dropped as body.
    const QByteArray templ = "{\\rtf1\\ansi\r\n"
                             "\\pard [NUME]\\par\r\n"
                             "\r\n"
                             "\\pard{\\fs2 terminoiu}\\par\r\n"
                             "{\\*\\themedata [NUME]}\r\n"
                             "\r\n"
                             "}\r\n";
    const QByteArray out = fill(dir.path(), templ, {{"[NUME]", "Ion"}}, "terminoiu");
    EXPECT_EQ(out, QByteArray("{\\rtf1\\ansi\r\n\\pard ION\\par\r\n\\pard{\\fs2 }\\par\r\n"
                              "{\\*\\themedata [NUME]}\r\n\r\n}\r\n"));
}

TEST_F(RTFReplaceTest, WriteBodyUntilWithoutTheMarkerKeepsTheClosingLine) {
    // Without the marker the result matches WriteBody followed by EndDocument, closing line
    // included.
    const QByteArray out = fill(dir.path(), "{\\rtf1\r\n\\pard [NR]\\par\r\n}\r\n", {{"[NR]", "5"}}, "terminoiu");
    EXPECT_EQ(out, QByteArray("{\\rtf1\r\n\\pard 5\\par\r\n}\r\n"));
}

TEST_F(RTFReplaceTest, FieldsDoNotLeakIntoTheNextDocument) {
    // This fill leaves t.rtf behind, and it is used as the template below.
    fill(dir.path(), "{\\rtf1\r\n\\pard [NR]\\par\r\n}\r\n", {{"[NR]", "5"}});
    TRTFReplace r;
    r.RTFSursa = path("t.rtf");
    r.RTFDest = path("second.rtf");
    // BeginDocument drops this field, and WriteBody clears [X], so the output keeps [NR] unfilled.
    r.AddField("[NR]", "5");
    ASSERT_TRUE(r.BeginDocument());
    EXPECT_EQ(r.fieldCount(), 0);
    r.AddField("[X]", "x");
    r.WriteBody();
    EXPECT_EQ(r.fieldCount(), 0);
    r.EndDocument();
    EXPECT_TRUE(readBytes(path("second.rtf")).contains("\\pard [NR]\\par"));
}

TEST_F(RTFReplaceTest, BeginDocumentFailures) {
    // The four cases are no source, a missing file, an empty file and a template without \pard.
    // Each makes BeginDocument return false and leaves no output file.
    writeBytes(path("empty.rtf"), "");
    writeBytes(path("nopard.rtf"), "{\\rtf1\r\nno paragraph}\r\n");
    const struct {
        QString source;
        bool outputLeft;
    } cases[] = {
        {QString(), false}, {path("missing.rtf"), false}, {path("empty.rtf"), false}, {path("nopard.rtf"), false}};
    for (const auto &c : cases) {
        TRTFReplace r;
        r.RTFSursa = c.source;
        r.RTFDest = path("out.rtf");
        QFile::remove(r.RTFDest);
        EXPECT_FALSE(r.BeginDocument()) << c.source.toStdString();
        EXPECT_EQ(QFile::exists(r.RTFDest), c.outputLeft) << c.source.toStdString();
    }
    // The builders do not test the result: the write that follows fails loudly.
    TRTFReplace r;
    // After a failed BeginDocument, WriteBody throws Error rather than writing a partial file.
    r.RTFSursa = path("missing.rtf");
    r.RTFDest = path("never.rtf");
    EXPECT_FALSE(r.BeginDocument());
    EXPECT_THROW(r.WriteBody(), Error);
    EXPECT_FALSE(QFile::exists(r.RTFDest));
}

// A body that cannot be written takes the header already written with it: no
// half document stays behind to be reopened later as the stored one.
TEST_F(RTFReplaceTest, AFailedBodyLeavesNoOutput) {
    // Removing the template after the header is written makes the body read fail, and the header
    // file is deleted along with it.
    writeBytes(path("t.rtf"), "{\\rtf1\r\n\\pard [NUME]\r\n}\r\n");
    TRTFReplace r;
    r.RTFSursa = path("t.rtf");
    r.RTFDest = path("half.rtf");
    ASSERT_TRUE(r.BeginDocument());
    ASSERT_TRUE(QFile::exists(r.RTFDest));
    QFile::remove(path("t.rtf")); // the template is gone before the body is read
    EXPECT_THROW(r.WriteBody(), Error);
    EXPECT_FALSE(QFile::exists(r.RTFDest));
}

TEST_F(RTFReplaceTest, TemplateNameMatchesWithoutRegardToCase) {
    // The file on disk is Referat.rtf while the source names referat.rtf, and the match still
    // succeeds on a case-sensitive temporary folder.
    writeBytes(path("Referat.rtf"), "{\\rtf1\r\n\\pard [NR]\\par\r\n}\r\n");
    TRTFReplace r;
    r.RTFSursa = path("referat.rtf");
    r.RTFDest = path("Ref0.rtf");
    ASSERT_TRUE(r.BeginDocument());
    r.AddField("[NR]", "3");
    r.WriteBody();
    r.EndDocument();
    EXPECT_EQ(readBytes(r.RTFDest), QByteArray("{\\rtf1\r\n\\pard 3\\par\r\n}\r\n"));
}

TEST_F(RTFReplaceTest, NewDestinationSkipsFilesInUse) {
    // NewDestination tries prefix plus 0, 1, and so on with .rtf. A name that does not exist is
    // taken as it is; an existing unlocked file is deleted and its name reused. A file held by a
    // FileLock is skipped and kept.
    TRTFReplace r;
    const QString prefix = path("Ref");
    ASSERT_TRUE(r.NewDestination(prefix));
    EXPECT_EQ(r.RTFDest, prefix + "0.rtf");

    writeBytes(prefix + "0.rtf", "old"); // present and free: deleted and reused
    ASSERT_TRUE(r.NewDestination(prefix));
    EXPECT_EQ(r.RTFDest, prefix + "0.rtf");
    EXPECT_FALSE(QFile::exists(prefix + "0.rtf"));

    writeBytes(prefix + "0.rtf", "open in a word processor");
    {
        FileLock lock = FileLock::acquire(prefix + "0.rtf", FileLock::Mode::Shared);
        ASSERT_TRUE(r.NewDestination(prefix));
        EXPECT_EQ(r.RTFDest, prefix + "1.rtf");
        EXPECT_TRUE(QFile::exists(prefix + "0.rtf"));
    }
    // A ".~lock.<name>#" file next to Ref0.rtf counts as in use too, so the choice stays at 1.
    writeBytes(path(".~lock.Ref0.rtf#"), "LibreOffice lock");
    ASSERT_TRUE(r.NewDestination(prefix));
    EXPECT_EQ(r.RTFDest, prefix + "1.rtf");
}

TEST_F(RTFReplaceTest, NewDestinationGivesUpAfterAHundredNames) {
    // Every name from Ref0 to Ref99 is present and has a lock file beside it.
    for (int n = 0; n < 100; ++n) {
        writeBytes(path(QStringLiteral("Ref%1.rtf").arg(n)), "x");
        writeBytes(path(QStringLiteral(".~lock.Ref%1.rtf#").arg(n)), "x");
    }
    TRTFReplace r;
    r.RTFDest = QStringLiteral("unchanged");
    // After the hundred names run out, NewDestination returns false and leaves RTFDest unchanged.
    EXPECT_FALSE(r.NewDestination(path("Ref")));
    EXPECT_EQ(r.RTFDest, QStringLiteral("unchanged"));
}

TEST_F(RTFReplaceTest, OpenResultHandsAnExistingOutputToTheShell) {
    // ScriptedInteraction records every path handed to the shell in opened.
    ScriptedInteraction ui;
    TRTFReplace r;
    // Of the calls below, only the last one, an existing file with a folder part, is opened. An
    // empty RTFDest, a bare file name and a missing file each open nothing.
    r.OpenResult(); // empty
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    r.RTFDest = QStringLiteral("Dispozitie0.rtf");
    writeBytes(r.RTFDest, "x"); // exists, but has no folder part
    r.OpenResult();
    QDir::setCurrent(cwd);
    r.RTFDest = path("missing.rtf");
    r.OpenResult();
    EXPECT_TRUE(ui.opened.isEmpty());
    r.RTFDest = path("doc.rtf");
    writeBytes(r.RTFDest, "{\\rtf1 x}");
    r.OpenResult();
    EXPECT_EQ(ui.opened, QStringList{r.RTFDest});
}
