// Writing command files and reading reply files of the remote backup service.
#include "backup/remote/CommandFiles.h"

#include "backup/ArchiveFormat.h"
#include "platform/Cp1250.h"
#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kvt::backup::remote {
namespace {

// Copies go through blocks of at most 1 MiB, so memory use stays bounded whatever the attachment's
// size.
constexpr qint64 kCopyBlock = 1024 * 1024;

// Copies size bytes from in (at its position) to out.
bool copyBytes(QIODevice &in, QIODevice &out, qint64 size) {
    // A 2.5 MiB copy reads blocks of 1, 1 and 0.5 MiB. An empty read before size bytes have come
    // (end of file or a read error), or a short write, returns false.
    while (size > 0) {
        const QByteArray block = in.read(qMin(size, kCopyBlock));
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
        size -= block.size();
    }
    return true;
}

} // namespace

// The whole text head is built in memory before anything is written. QSaveFile writes to a
// temporary file and replaces path only on commit, so a throw at any later step leaves an existing
// file at path as it was.
void writeCommandFile(const QString &path, const QStringList &commandLines,
                      const QList<CommandAttachment> &attachments) {
    QByteArray head;
    for (const QString &line : commandLines)
        head += toCp1250(line) + "\r\n";
    for (const CommandAttachment &a : attachments) {
        const QFileInfo info(a.path);
        // Missing attachments are found before the output is opened. The size put in each #ATTACH
        // line is the one QFileInfo reports at this moment.
        if (!info.isFile())
            throw Error(QStringLiteral("Lipseste fisierul %1.").arg(a.path));
        head += toCp1250(QStringLiteral("#ATTACH %1 : %2").arg(a.name).arg(info.size())) + "\r\n";
    }
    head += "/END\r\n";
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(head) != head.size())
        throw Error(QStringLiteral("Nu pot scrie %1.").arg(path));
    for (const CommandAttachment &a : attachments) {
        QFile in(a.path);
        // Exactly in.size() bytes are copied for each attachment, in the same order as the #ATTACH
        // lines, so the reader can use those sizes to split the bytes.
        if (!in.open(QIODevice::ReadOnly) || !copyBytes(in, out, in.size()))
            throw Error(QStringLiteral("Nu pot citi %1.").arg(a.path));
    }
    if (!out.commit())
        throw Error(QStringLiteral("Nu pot scrie %1.").arg(path));
}

// Example: "  status  Ready now " gives key "STATUS" and value "Ready now". A line with no space
// becomes the key alone with an empty value.
ReplyLine splitReplyLine(const QString &line) {
    const QString text = line.trimmed();
    const qsizetype space = text.indexOf(u' ');
    ReplyLine r;
    r.key = (space < 0 ? text : text.left(space)).trimmed().toUpper();
    r.value = space < 0 ? QString() : text.mid(space + 1).trimmed().left(1000);
    return r;
}

ReplyHeader parseReplyHeader(const QByteArray &head, qint64 fileSize) {
    ReplyHeader header;
    qsizetype pos = 0;
    bool ended = false;
    // Lines end at LF with an optional CR before it. The walk stops at /END or at kMaxReplyHeader
    // bytes, and pos then lies just past the /END line's newline.
    while (pos < head.size() && pos < kMaxReplyHeader) {
        qsizetype eol = head.indexOf('\n', pos);
        const qsizetype next = eol < 0 ? head.size() : eol + 1;
        QByteArray raw = head.mid(pos, (eol < 0 ? head.size() : eol) - pos);
        if (raw.endsWith('\r'))
            raw.chop(1);
        pos = next;
        const QString line = fromCp1250(raw);
        if (line.trimmed().toUpper() == QLatin1String("/END")) {
            ended = true;
            break;
        }
        const ReplyLine split = splitReplyLine(line);
        header.lines.append(split);
        if (split.key != QLatin1String("#ATTACH"))
            continue;
        // The split is at the last " : ", so a name that itself contains " : " stays whole.
        // "#ATTACH a.zip : 1200" gives name "a.zip" and size 1200.
        const qsizetype colon = split.value.lastIndexOf(QLatin1String(" : "));
        if (colon < 0)
            throw Error(QStringLiteral("Raspuns gresit: %1").arg(line.left(80)));
        ReplyAttachment a;
        a.name = split.value.left(colon).trimmed();
        bool ok = false;
        a.size = split.value.mid(colon + 3).trimmed().toLongLong(&ok);
        if (!ok || a.size < 0)
            throw Error(QStringLiteral("Raspuns gresit: %1").arg(line.left(80)));
        // The name must pass bareNameProblem and be non-empty in its Windows-1250 form.
        // unpackReply joins it to the folder unchanged.
        const QString problem = bareNameProblem(toCp1250(a.name));
        if (!problem.isEmpty() || toCp1250(a.name).isEmpty())
            throw Error(QStringLiteral("Raspuns gresit: numele %1 nu este al unui fisier.").arg(a.name.left(80)));
        header.attachments.append(a);
        header.attachmentBytes += a.size;
        // The running sum is checked at each #ATTACH line, so a reply claiming more bytes than the
        // whole file holds is refused at the first line that goes over.
        if (header.attachmentBytes > fileSize)
            throw Error(QStringLiteral("Raspuns gresit: fisierele atasate nu incap in raspuns."));
    }
    if (!ended)
        throw Error(QStringLiteral("Raspuns gresit: lipseste /END."));
    header.headerBytes = pos;
    // The final check measures against the room after the header. A 10,000-byte reply with a
    // 300-byte header can carry at most 9,700 attachment bytes.
    if (header.attachmentBytes > fileSize - header.headerBytes)
        throw Error(QStringLiteral("Raspuns gresit: fisierele atasate nu incap in raspuns."));
    return header;
}

ReplyHeader unpackReply(const QString &replyPath, const QString &folder) {
    QFile in(replyPath);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Nu pot citi raspunsul %1.").arg(replyPath));
    const qint64 size = in.size();
    const ReplyHeader header = parseReplyHeader(in.read(kMaxReplyHeader), size);
    // The attachments are the file's last S bytes, so reading starts at size - S. For a
    // 10,000-byte reply with attachments of 4,000 and 5,000 bytes, the seek goes to 1,000;
    // anything between the header and that point is skipped.
    if (!in.seek(size - header.attachmentBytes))
        throw Error(QStringLiteral("Nu pot citi raspunsul %1.").arg(replyPath));
    for (const ReplyAttachment &a : header.attachments) {
        const QString target = folder + u'/' + a.name;
        QSaveFile out(target);
        // Each file is replaced only on commit. When one fails, the files already written for this
        // reply stay in the folder.
        if (!out.open(QIODevice::WriteOnly) || !copyBytes(in, out, a.size) || !out.commit())
            throw Error(QStringLiteral("Nu pot scrie %1.").arg(target));
    }
    return header;
}

} // namespace kvt::backup::remote
