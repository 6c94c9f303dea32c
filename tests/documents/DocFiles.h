#pragma once
// Small helpers for the document tests: files in a temporary folder and a
// one-call fill of a template.
#include "documents/RTFReplace.h"
#include "tests/TestFiles.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kvt::test {

using Fields = QList<QPair<QString, QString>>;

// Writes template bytes to <dir>/t.rtf, fills them into <dir>/out.rtf with
// WriteBody + EndDocument (or WriteBodyUntil(marker)) and returns the output.
inline QByteArray fill(const QString &dir, const QByteArray &templ, const Fields &fields,
                       const QString &marker = QString()) {
    writeBytes(dir + QStringLiteral("/t.rtf"), templ);
    TRTFReplace r;
    r.RTFSursa = dir + QStringLiteral("/t.rtf");
    r.RTFDest = dir + QStringLiteral("/out.rtf");
    if (!r.BeginDocument())
        return QByteArray("BeginDocument failed");
    for (const auto &f : fields)
        r.AddField(f.first, f.second);
    if (marker.isEmpty()) {
        r.WriteBody();
        r.EndDocument();
    } else {
        r.WriteBodyUntil(marker);
    }
    return readBytes(r.RTFDest);
}

} // namespace kvt::test
