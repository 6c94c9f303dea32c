#pragma once
// Text of the Windows-1250 files the office shares (settings files, registry
// substitute): one byte per character, every byte kept. The five bytes the code
// page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) travel as the control
// characters of the same number, as Windows converts them, so that a value such
// as a scrambled password reads back exactly as it was written.
#include <QByteArray>
#include <QString>

namespace kvt::platform {

QString fromAnsi(const QByteArray &bytes);
QByteArray toAnsi(const QString &text);

} // namespace kvt::platform
