// Counters of section INDEX: take next, peek, set; bad values; two processes.
#include "SettingsFixture.h"
#include "platform/Error.h"
#include "settings/Settings.h"
#include "tests/TestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

using namespace kvt::settings;
using namespace kvt::test;

using Counters = SettingsFolders;

// A counter that has no entry yet reads as 1. The name is matched without regard to case, so all
// three spellings below share one counter.
TEST_F(Counters, MissingCounterStartsAtOne) {
    // Counters are kept in the data folder's settings file, which here is the server folder.
    workOnServer();
    EXPECT_EQ(counterPeek("IDCERERE"), "1");
    EXPECT_FALSE(QFileInfo::exists(server + "/Vozadazuv.set")); // peeking writes nothing
    // Taking hands out the stored value and stores the value plus one: the first take gives 1 and
    // leaves 2, the second gives 2 and leaves 3, which the peek then shows.
    EXPECT_EQ(counterTakeNext("IDCERERE"), "1");
    EXPECT_EQ(counterTakeNext("idcerere"), "2");
    EXPECT_EQ(counterPeek("IdCerere"), "3");
    // Setting stores the next value to hand out, so the take that follows gives exactly 40 and
    // leaves 41.
    counterSet("IDCERERE", "40");
    EXPECT_EQ(counterTakeNext("IDCERERE"), "40");
    // The file is written with CRLF line ends under an [INDEX] header, and keeps the key in the
    // spelling first used.
    EXPECT_EQ(readBytes(server + "/Vozadazuv.set"), QByteArray("[INDEX]\r\nIDCERERE=41\r\n"));
    EXPECT_FALSE(QFileInfo::exists(local + "/Vozadazuv.set")); // counters live in the data folder
}

TEST_F(Counters, StoredValueIsReadAsAWholeNumber) {
    workLocally();
    // The stored text is trimmed and read as a whole number: " 007 " gives 7 and leaves 8. An
    // empty value counts as no counter, so it starts at 1.
    writeBytes(local + "/Vozadazuv.set", "[INDEX]\r\nNRDEC = 007 \r\nCERENR=\r\n");
    EXPECT_EQ(counterTakeNext("NRDEC"), "7");
    EXPECT_EQ(counterPeek("NRDEC"), "8");
    EXPECT_EQ(counterTakeNext("CERENR"), "1"); // empty counts as 1
    EXPECT_EQ(counterPeek("CERENR"), "2");
}

// Files other programs wrote: lone CR line ends are line ends; UTF-16 text is
// refused with the file's name and left as it was, never read as "no counter"
// (which would hand out 1 again).
TEST_F(Counters, FilesOtherProgramsWrote) {
    workLocally();
    // Only lone CR line ends here, with a second section before [INDEX]. Both sections must still
    // be found.
    writeBytes(local + "/Vozadazuv.set", "[SETARI]\rV1=100\r[INDEX]\rIDCERERE=22\r");
    EXPECT_EQ(counterTakeNext("IDCERERE"), "22");
    EXPECT_EQ(counterPeek("IDCERERE"), "23");
    EXPECT_EQ(readSetting("SETARI", "V1"), "100");

    // Builds little-endian UTF-16 by following each ASCII byte with a zero byte, after the
    // two-byte byte-order mark.
    QByteArray utf16("\xFF\xFE");
    for (char c : QByteArray("[INDEX]\r\nIDCERERE=22\r\n"))
        utf16.append(c).append('\0');
    // Each use is tried once with the byte-order mark and once without it (mid(2) drops the mark).
    // The file must be refused either way.
    for (const QByteArray &bytes : {utf16, utf16.mid(2)}) {
        writeBytes(local + "/Vozadazuv.set", bytes);
        // The uses are taking a counter, peeking at it, and writing a key of another section. Each
        // one must throw rather than treat the file as empty.
        for (const auto &use :
             std::vector<std::function<void()>>{[] { counterTakeNext("IDCERERE"); }, [] { counterPeek("IDCERERE"); },
                                                [] { writeSetting("SETARI", "V1", "1"); }}) {
            try {
                use();
                // Reached only when the call did not throw.
                ADD_FAILURE() << "UTF-16 settings file accepted";
            } catch (const kvt::Error &e) {
                EXPECT_TRUE(e.message().contains("Vozadazuv.set")) << e.message().toStdString();
            }
        }
        // None of the three failed uses may rewrite the file, so it must still hold the same
        // bytes.
        EXPECT_EQ(readBytes(local + "/Vozadazuv.set"), bytes);
    }
}

TEST_F(Counters, NotAWholeNumberFailsAndChangesNothing) {
    workLocally();
    // These include text with letters, a decimal, the largest signed 64-bit value, whose successor
    // does not fit, and a number too long for 64 bits.
    for (const char *bad : {"abc", "12a", "1.5", "9223372036854775807", "99999999999999999999"}) {
        // LF-only line ends. The exact bytes are kept so that any rewrite would show up below.
        const QByteArray before = QByteArray("[INDEX]\nIDDEC=") + bad + "\n";
        writeBytes(local + "/Vozadazuv.set", before);
        EXPECT_THROW(counterTakeNext("IDDEC"), kvt::Error) << bad;
        // A refused take must leave the file byte for byte as it was.
        EXPECT_EQ(readBytes(local + "/Vozadazuv.set"), before) << bad;
    }
}

// Starts the helper without waiting for it and returns a heap object the caller owns. Callers here
// wrap it in unique_ptr. The helper's arguments are the data folder, the counter name, the number
// of takes and the path of the start file.
static QProcess *startHelper(const QStringList &args) {
    auto *p = new QProcess;
    p->start(QStringLiteral(COUNTER_HELPER_PATH), args);
    return p;
}

// Two processes share one counter file. Every value from 1 to 1000 must be handed out exactly
// once, with none repeated and none skipped.
TEST_F(Counters, TwoProcessesTakingFiveHundredEachGetDistinctValues) {
    workOnServer();
    const QString go = tmp.filePath("go");
    std::unique_ptr<QProcess> a(startHelper({server, "IDANCHET", "500", go}));
    std::unique_ptr<QProcess> b(startHelper({server, "IDANCHET", "500", go}));
    ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
    // Both wait at the start line until each has reported ready.
    for (int i = 0; i < 3000 && QDir(server).entryList({"ready-*"}, QDir::Files).size() < 2; ++i)
        QThread::msleep(10);
    // Creating the start file releases both helpers together, so their 500 takes each overlap. The
    // wait above gives up after about 30 seconds, and then they are released anyway.
    writeBytes(go, "go");
    ASSERT_TRUE(a->waitForFinished(120000) && b->waitForFinished(120000));
    // On failure the helper's error output is printed with the exit code.
    ASSERT_EQ(a->exitCode(), 0) << a->readAllStandardError().constData();
    ASSERT_EQ(b->exitCode(), 0) << b->readAllStandardError().constData();

    // The set catches duplicates and the line count catches extra output. Together with the range
    // check they prove the 1000 values are exactly 1..1000.
    QSet<QString> seen;
    int lines = 0;
    for (QProcess *p : {a.get(), b.get()})
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) {
                seen.insert(QString::fromLatin1(line));
                ++lines;
            }
    EXPECT_EQ(lines, 1000);
    EXPECT_EQ(seen.size(), 1000);
    for (int v = 1; v <= 1000; ++v)
        EXPECT_TRUE(seen.contains(QString::number(v))) << v;
    // After 1000 takes starting from 1, the stored next value is 1001.
    EXPECT_EQ(counterPeek("IDANCHET"), "1001");
}

// The command-line form used by scripts.
TEST_F(Counters, KvtctlCounter) {
    // Runs the command-line tool, waiting up to 30 seconds. It copies standard output when out is
    // given and returns the exit code.
    auto run = [](const QStringList &args, QByteArray *out = nullptr) {
        QProcess p;
        p.start(QStringLiteral(KVTCTL_PATH), args);
        p.waitForFinished(30000);
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray out;
    EXPECT_EQ(run({"counter", "--data", server, "next", "IDDEC"}, &out), 0);
    // The tool prints the value followed by a newline.
    EXPECT_EQ(out, "1\n");
    EXPECT_EQ(run({"counter", "--data", server, "set", "IDDEC", "17"}), 0);
    EXPECT_EQ(run({"counter", "--data", server, "peek", "IDDEC"}, &out), 0);
    EXPECT_EQ(out, "17\n");
    // Set accepts a non-number and exits 0, but the next take on it fails with exit code 1.
    EXPECT_EQ(run({"counter", "--data", server, "set", "IDDEC", "x"}), 0);
    EXPECT_EQ(run({"counter", "--data", server, "next", "IDDEC"}), 1);
    // An unknown verb, set without a value, and a data folder that does not exist each end with
    // exit code 2.
    EXPECT_EQ(run({"counter", "--data", server, "jump", "IDDEC"}), 2);
    EXPECT_EQ(run({"counter", "--data", server, "set", "IDDEC"}), 2);
    EXPECT_EQ(run({"counter", "--data", tmp.filePath("none"), "peek", "IDDEC"}), 2);
}
