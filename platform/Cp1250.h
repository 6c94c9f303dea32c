#pragma once
// Windows-1250 on disk, UTF-8 (QString) inside.
#include <QByteArray>
#include <QString>

namespace kvt {

// Decodes Windows-1250 bytes; undefined bytes become U+FFFD.
QString fromCp1250(const char *data, qsizetype size);
inline QString fromCp1250(const QByteArray &bytes) { return fromCp1250(bytes.constData(), bytes.size()); }

// Encodes to Windows-1250. The comma-below letters s/t (U+0218..U+021B) are
// written as their cedilla forms, which the code page has; other characters
// it lacks become '?'.
QByteArray toCp1250(const QString &text);

// The comma-below letters s/t as the cedilla letters they are stored as, so
// that text typed with either spelling compares equal to what was stored.
QString cedillaForms(QString text);

// Upper case as the office writes it (Romanian letters included).
QString upperRo(const QString &text);

} // namespace kvt
