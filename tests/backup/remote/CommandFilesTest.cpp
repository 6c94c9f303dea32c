// Command files as the server reads them, reply files as the client reads
// them: keys and values, attachments that must add up and be bare names.
#include "backup/remote/CommandFiles.h"
#include "platform/Error.h"

#include "tests/backup/BackupFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

using namespace kvt::backup::remote;

// The expected bytes show the layout: the text lines, one "#ATTACH name : size" line per
// attachment in order, "/END", then the attachment bytes back to back. Every line ends in CRLF.
TEST(CommandFiles, CommandFileHasLinesAttachLinesEndAndTheBytes) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.bin"), b = dir.filePath("b.bin"), cmd = dir.filePath("Comanda0.cmd");
    writeFile(a, "AAAA");
    writeFile(b, QByteArray(3, '\0'));
    // The expected output shows ș and ă written as the single bytes 0xBA and 0xE3, not as UTF-8.
    writeCommandFile(cmd, {"/PUT_FILE Observatie cu diacritice \u0219i \u0103"}, {{"Srv", a}, {"Doi", b}});
    EXPECT_EQ(readFile(cmd), QByteArray("/PUT_FILE Observatie cu diacritice \xba"
                                        "i \xe3\r\n"
                                        "#ATTACH Srv : 4\r\n#ATTACH Doi : 3\r\n/END\r\nAAAA") +
                                 QByteArray(3, '\0'));
    // An attachment whose file cannot be read raises Error.
    EXPECT_THROW(writeCommandFile(cmd, {"/X"}, {{"Srv", dir.filePath("missing")}}), Error);
}

// The key is trimmed and upper-cased. The value is trimmed but keeps its inner spaces, is empty
// when there is no space, and is cut to 1000 characters (1500 x become 1000).
TEST(CommandFiles, ReplyLinesSplitAtTheFirstSpace) {
    struct Case {
        QString line, key, value;
    } cases[] = {
        {"/PASS NO", "/PASS", "NO"},
        {"  /pass   no  ", "/PASS", "no"},
        {"/MSG_DLG Contul   expira curand ", "/MSG_DLG", "Contul   expira curand"},
        {"/INFO", "/INFO", ""},
        {"/MSG_DLG " + QString(1500, u'x'), "/MSG_DLG", QString(1000, u'x')},
    };
    for (const Case &c : cases) {
        const ReplyLine l = splitReplyLine(c.line);
        EXPECT_EQ(l.key, c.key) << c.line.toStdString();
        EXPECT_EQ(l.value, c.value) << c.line.toStdString();
    }
}

// The end line is matched trimmed and case-insensitively (" /end "). "12" is accepted as an
// attachment name.
TEST(CommandFiles, ReplyHeaderFindsEndAndAttachments) {
    const QByteArray head = "/PASS OK\r\n#ATTACH Stoc.dbf : 5\r\n#ATTACH 12 : 3\r\n /end \r\n";
    // The second argument is the total file size: the header plus 8 bytes. attachmentBytes is 5 +
    // 3 = 8, and headerBytes runs through the /END line.
    const ReplyHeader h = parseReplyHeader(head + "xxxxxyyy", head.size() + 8);
    ASSERT_EQ(h.attachments.size(), 2);
    EXPECT_EQ(h.attachments[0].name, "Stoc.dbf");
    EXPECT_EQ(h.attachments[1].size, 3);
    EXPECT_EQ(h.attachmentBytes, 8);
    EXPECT_EQ(h.headerBytes, head.size());
    EXPECT_EQ(h.lines.first().key, "/PASS");
}

// Each case must raise Error. Names are refused when they are paths, "..", or empty.
TEST(CommandFiles, BrokenRepliesAreRefused) {
    const char *cases[] = {
        "/PASS OK\r\n",                          // no /END
        "#ATTACH Stoc.dbf : 50\r\n/END\r\nxxxx", // attachments larger than what follows
        "#ATTACH Stoc.dbf : -1\r\n/END\r\n",     // negative size
        "#ATTACH Stoc.dbf 5\r\n/END\r\nxxxxx",   // no " : "
        "#ATTACH ../evil : 1\r\n/END\r\nx",      // a path, not a name
        "#ATTACH /etc/evil : 1\r\n/END\r\nx",
        "#ATTACH .. : 1\r\n/END\r\nx",
        "#ATTACH a\\b : 1\r\n/END\r\nx",
        "#ATTACH  : 1\r\n/END\r\nx",
        "#ATTACH a : 9223372036854775807\r\n#ATTACH b : 9223372036854775807\r\n/END\r\n",
    };
    // The last case declares two sizes of the largest qint64. Their sum cannot be held, and it
    // must be refused rather than wrap around.
    for (const char *c : cases) {
        const QByteArray bytes(c);
        EXPECT_THROW(parseReplyHeader(bytes, bytes.size()), Error) << c;
    }
}

// The stale, longer Stoc.dbf shows that an existing file is replaced whole. The 5 trailing bytes
// are split 3 and 2 in header order.
TEST(CommandFiles, UnpackWritesAttachmentsFromTheEndOfTheFile) {
    QTemporaryDir dir;
    const QString reply = dir.filePath("Primit0.cmd"), out = dir.filePath("Temp");
    QDir().mkpath(out);
    writeFile(out + "/Stoc.dbf", "old content that is longer");
    writeFile(reply, "/PASS OK\r\n#ATTACH Stoc.dbf : 3\r\n#ATTACH 7 : 2\r\n/END\r\nabcde");
    unpackReply(reply, out);
    EXPECT_EQ(readFile(out + "/Stoc.dbf"), "abc");
    EXPECT_EQ(readFile(out + "/7"), "de");
    writeFile(reply, "#ATTACH ../evil.txt : 2\r\n/END\r\nde");
    // The ../ name is refused before anything is written, so nothing appears outside the output
    // folder.
    EXPECT_THROW(unpackReply(reply, out), Error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.txt")));
}

} // namespace
} // namespace kvt::test
