#pragma once
// LibreOffice's own reading of the files a test produced: one soffice run,
// with a private profile so it never meets a running office, converts them all.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kvt::test {

// The filters the tests read with: UTF-8 text of a document; the first sheet
// of a workbook as CSV (separator ",", quote '"', UTF-8).
inline const QString kUtf8Text = QStringLiteral("txt:Text (encoded):UTF8");
inline const QString kCsv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");

// Converts the files with `soffice --convert-to filter` into outDir, the
// profile kept in profileDir; the soffice output when it failed, empty when
// every file was converted.
inline QString convertWithOffice(const QString &soffice, const QString &profileDir, const QString &filter,
                                 const QString &outDir, const QStringList &files) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("--nologo"), QStringLiteral("--nolockcheck"),
                                 QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileDir).toString(),
                                 QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir} +
                         files);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAll()) + QStringLiteral(" (soffice failed)");
    return QString();
}

// The text of a converted UTF-8 file, without its byte-order mark.
inline QString utf8Text(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF));
}

} // namespace kvt::test
