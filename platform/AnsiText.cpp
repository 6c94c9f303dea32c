/*
 * fromAnsi decodes through fromCp1250, then writes the five undefined bytes back at their own
 * positions as U+0081, U+0083 and so on. This relies on one character per byte. toAnsi reverses
 * it, so byte 0x90 reads as U+0090 and writes back as 0x90.
 */
#include "platform/AnsiText.h"

#include "platform/Cp1250.h"

namespace kvt::platform {

static bool undefinedByte(unsigned char c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }

QString fromAnsi(const QByteArray &bytes) {
    QString text = fromCp1250(bytes); // one character per byte
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (undefinedByte(c))
            text[i] = QChar(char16_t(c));
    }
    return text;
}

QByteArray toAnsi(const QString &text) {
    QByteArray bytes = toCp1250(text);
    if (bytes.size() != text.size())
        return bytes; // characters outside the code page were written as '?'
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Indices line up only because the sizes matched. A character such as U+0090 becomes the
        // single byte 0x90 again.
        if (u < 0x100 && undefinedByte(static_cast<unsigned char>(u)))
            bytes[i] = char(u);
    }
    return bytes;
}

} // namespace kvt::platform
