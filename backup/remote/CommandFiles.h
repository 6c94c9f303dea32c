#pragma once
// The command file the client sends and the reply file the server returns.
//
// Command file: text lines ending in CR LF (the command lines, then one
// "#ATTACH name : size" per attached file, then "/END"), followed by the
// attached files' bytes in the order of their "#ATTACH" lines.
//
// Reply file: text lines up to the line "/END" (compared trimmed, upper case),
// the attached files' bytes being the last S bytes of the file, S the sum of
// the "#ATTACH" sizes. A line splits at its first space into a key (trimmed,
// upper case) and a value (the trimmed rest, at most 1000 characters).
// Text is Windows-1250.
#include <QList>
#include <QString>
#include <QStringList>

namespace kvt::backup::remote {

struct CommandAttachment {
    QString name; // as the server is to know it ("Srv")
    QString path; // the file whose bytes are sent
};

// Writes the command file to path. Throws kvt::Error when an attachment
// cannot be read or the file cannot be written.
void writeCommandFile(const QString &path, const QStringList &commandLines,
                      const QList<CommandAttachment> &attachments = {});

struct ReplyLine {
    QString key;
    QString value;
};

struct ReplyAttachment {
    QString name;
    qint64 size = 0;
};

struct ReplyHeader {
    QList<ReplyLine> lines; // every line before "/END", "#ATTACH" lines included
    QList<ReplyAttachment> attachments;
    qint64 headerBytes = 0;     // where the line "/END" ends
    qint64 attachmentBytes = 0; // S
};

// The longest header read: a reply's text is a few short lines.
constexpr qint64 kMaxReplyHeader = 1024 * 1024;

// Splits one line into key and value.
ReplyLine splitReplyLine(const QString &line);

// Reads the header of a reply of fileSize bytes from its first bytes (at
// least up to "/END" or kMaxReplyHeader). Throws kvt::Error when there is no
// "/END", an "#ATTACH" line is malformed (no " : ", a size that is not a
// whole number >= 0), an attachment name is not a bare file name, or the
// attachments do not fit between the header and the end of the file.
ReplyHeader parseReplyHeader(const QByteArray &head, qint64 fileSize);

// Reads the reply file and writes each attachment into folder under its name,
// replacing an existing file. Throws kvt::Error as parseReplyHeader does, or
// when a file cannot be written (what was written of it is removed).
ReplyHeader unpackReply(const QString &replyPath, const QString &folder);

} // namespace kvt::backup::remote
