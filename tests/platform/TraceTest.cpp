// The trace file program folder + "/Vuzudadev.txt".
#include "platform/Trace.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::platform;

// Lines are written only while tracing is on, and the file is not created while it is off. Each
// line is written as its text followed by "   : OK." and CRLF, in the single-byte code page the
// expected bytes show. Folders is reset at the end so this test's program folder does not carry
// over.
TEST(Trace, LinesOnlyWhileSwitchedOn) {
    QTemporaryDir tmp;
    Folders::reset();
    Folders::setProgramFolder(tmp.path());
    const QString path = tmp.path() + "/Vuzudadev.txt";

    setTraceEnabled(false);
    trace("TipCChange.");
    EXPECT_FALSE(QFileInfo::exists(path));

    setTraceEnabled(true);
    EXPECT_TRUE(traceEnabled());
    trace("TipCChange.");
    trace(QString::fromUtf8("Pas ş"));
    setTraceEnabled(false);
    trace("not written");

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("TipCChange.   : OK.\r\nPas \xBA   : OK.\r\n"));
    Folders::reset();
}
