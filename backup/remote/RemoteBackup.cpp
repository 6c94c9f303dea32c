// The remote backup's operations: one exchange per button, the reply's keys
// noted for the form, the archive sent or restored through the local backup.
#include "backup/remote/RemoteBackup.h"

#include "backup/ArchiveFormat.h"
#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSave.h"
#include "backup/remote/RemoteAccount.h"
#include "backup/remote/ServerAddress.h"
#include "platform/Cp1250.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "platform/WorkFiles.h"
#include "settings/Settings.h"
#include "store/engine/Database.h"
#include "store/sql/StatementText.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace kvt::backup::remote {
namespace {

QString tempFolder() { return platform::Folders::tempFolder(); }

// IDSTOC as statement text: a number as it is, anything else as a quoted text.
QString idLiteral(const QString &id) {
    // An empty identifier does not count as a number, so it ends up quoted. Only the digits 0 to 9
    // count: "42" stays 42, while "-4" or "4a" become quoted text.
    bool number = !id.isEmpty();
    for (const QChar c : id)
        number = number && c >= u'0' && c <= u'9';
    return number ? id : store::quoted(id);
}

// A non-text value whose value is whole and below 10^15 in size is written without decimals, so
// 17.0 read from the catalogue becomes "17". Text values, fractions and larger numbers fall back
// to their own text, trimmed.
QString numberText(const QVariant &value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && value.typeId() != QMetaType::QString && std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    return value.toString().trimmed();
}

// Progress captions and a bar that follows the bytes, through the progress window.
struct Progress {
    // Bar steps already given since the last caption. bytes() only adds the difference, so a
    // report that repeats or goes backwards adds nothing.
    int shown = 0;
    void caption(const QString &text) {
        ui().progressShow(text, 100);
        shown = 0;
    }
    void bytes(qint64 done, qint64 total) {
        // With 250 of 1000 bytes done, percent is 25 and the loop steps the bar up to 25. A total
        // of zero or less fills the bar, and shown never passes 100.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        while (shown < percent && shown < 100) {
            ui().progressStep();
            ++shown;
        }
    }
};

} // namespace

// Seconds are rounded to the nearest, so 1.5 days gives 31.12.1899 12:00:00. The base carries no
// time spec, so QDateTime treats it as local time.
QDateTime dateTimeFromNumber(double days) {
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    const qint64 seconds = qint64(std::llround(days * 86400.0));
    return zero.addSecs(seconds);
}

QString StoredCopy::dateText() const { return dateTimeFromNumber(dataOra).toString(QStringLiteral("dd.MM.yyyy")); }
QString StoredCopy::timeText() const { return dateTimeFromNumber(dataOra).toString(QStringLiteral("HH:mm:ss")); }

RemoteBackup::RemoteBackup(const ExchangeOptions &options) : m_options(options) {}

RemoteBackup::~RemoteBackup() = default;

// Every later exchange builds its login name from this e-mail and its room from this password. The
// e-mail gets the same normalizing as the check, while the password is only trimmed.
void RemoteBackup::setAccount(const QString &email, const QString &password) {
    m_email = normalizedEmail(email);
    m_password = password.trimmed();
}

bool RemoteBackup::running() const { return m_exchange && m_exchange->running(); }

void RemoteBackup::abort() {
    if (m_exchange)
        m_exchange->abort();
}

// The reason is whatever the last failure set, shown after a carriage return like the other
// messages of this form.
void RemoteBackup::showFailure() const {
    ui().message(QStringLiteral("Transmitere date"), u'\r' + m_reason, KindEroare, ButtonOK);
}

bool RemoteBackup::exchange(const QStringList &commands, const QList<CommandAttachment> &attachments, bool quiet) {
    if (running())
        return false; // one exchange at a time; the form is disabled meanwhile anyway
    // A reason from an earlier exchange must not outlive this one, since callers read reason()
    // after a false return.
    m_reason.clear();
    // The callbacks below capture this local by reference, so they are only meaningful while run()
    // runs inside this call.
    Progress progress;
    progress.caption(QStringLiteral("Verific conexiunea..."));
    // An address given through setAddressUrl wins over the settings. An empty address skips the
    // host lookup and ends as "no internet".
    const QString url = m_addressUrl ? *m_addressUrl : serverAddressUrl();
    const std::optional<QString> host = url.isEmpty() ? std::nullopt : downloadServerHost(url);
    bool ok = false;
    if (!host) {
        m_reason = reasonNoInternet();
    } else {
        // There are two distinct work files: the command written here and the reply the exchange
        // fills. An empty path means no work file could be made.
        const QString command = platform::uniqueWorkFile(QStringLiteral("Comanda"), QStringLiteral(".cmd"));
        const QString reply = platform::uniqueWorkFile(QStringLiteral("Primit"), QStringLiteral(".cmd"));
        try {
            if (command.isEmpty() || reply.isEmpty())
                throw Error(QStringLiteral("Nu pot scrie pe harddisk!"));
            writeCommandFile(command, commands, attachments);
            // A fresh exchange replaces the previous one. It is kept in m_exchange so that abort()
            // and running() can reach it while run() spins its own event loop.
            m_exchange = std::make_unique<RemoteExchange>(m_options);
            m_exchange->onCaption = [&progress](const QString &text) { progress.caption(text); };
            m_exchange->onProgress = [&progress](qint64 done, qint64 total) { progress.bytes(done, total); };
            const QString locality = settings::readSetting(QStringLiteral("SETARI"), QStringLiteral("LOCALITATE"));
            const QString county = settings::readSetting(QStringLiteral("SETARI"), QStringLiteral("JUDET"));
            ok =
                m_exchange->run(*host, loginUserName(m_email), loginRoom(m_password, locality, county), command, reply);
            // The exchange's reason is empty on success, so this also clears any reason on a good
            // outcome.
            m_reason = m_exchange->reason();
            if (ok)
                readReply(reply);
        } catch (const Error &) {
            // Any kvt::Error from writing the command, running, or unpacking the reply ends here
            // as a transfer failure.
            ok = false;
            m_reason = reasonTransferFailed();
            QFile::remove(command);
        }
        // The reply is removed on every path: by now its lines are noted and its attachments
        // written into Temp.
        QFile::remove(reply);
    }
    // The progress window is hidden on every path, before any failure message appears.
    ui().progressHide();
    if (!ok && !quiet)
        showFailure();
    return ok;
}

void RemoteBackup::readReply(const QString &replyPath) {
    platform::forceDirectories(tempFolder());
    // unpackReply writes the attachments into the Temp folder, so that folder is created first.
    const ReplyHeader header = unpackReply(replyPath, tempFolder());
    // Only the password flag and the attachment list are reset per reply. m_codeNeeded, the dates
    // and the send-password offer keep their earlier values when a reply lacks their key.
    m_passwordWrong = false;
    m_attachments.clear();
    m_replyLines = header.lines;
    for (const ReplyAttachment &a : header.attachments)
        m_attachments << a.name;
    for (const ReplyLine &line : header.lines) {
        if (line.key == QLatin1String("/PASS")) {
            if (line.value.toUpper() == QLatin1String("NO")) {
                m_passwordWrong = true;
                m_sendPasswordOffered = true;
                break; // nothing else of a refused login counts
            }
        } else if (line.key == QLatin1String("/CODCONF")) {
            // Only the exact text "NO" means a code is still needed. Any other value, including
            // "no" in lower case, clears the need.
            m_codeNeeded = line.value == QLatin1String("NO");
        } else if (line.key == QLatin1String("/DATAIN")) {
            m_createdOn = line.value;
        } else if (line.key == QLatin1String("/DATAEXP")) {
            m_expiresOn = line.value;
        } else if (line.key == QLatin1String("/NOWSERVER")) {
            m_serverNow = line.value;
        } else if (line.key == QLatin1String("/MSG_DLG")) {
            // Server messages are shown at once, mid-loop, in reply order, before later keys are
            // noted.
            ui().message(QStringLiteral("Mesaj de la Server"), u'\r' + line.value, KindInformatie, ButtonOK);
        }
    }
}

RemoteBackup::LoginResult RemoteBackup::login(const QString &email, const QString &password,
                                              std::optional<bool> remember) {
    if (!emailLooksValid(email)) {
        ui().balloon(QStringLiteral("Email incorect!!"), QLatin1String(kEmailControl));
        return LoginResult::Refused;
    }
    if (password.trimmed().isEmpty()) {
        ui().balloon(QStringLiteral("Lipseste parola!!"), QLatin1String(kPasswordControl));
        return LoginResult::Refused;
    }
    setAccount(email, password);
    // With remember false, the stored login is forgotten before any exchange, so even a failed
    // login changes Local.set. A kvt::Error from storeLogin leaves login() by exception.
    if (remember)
        storeLogin(m_email, m_password, *remember);
    if (!exchange({QStringLiteral("/INFO")}))
        return LoginResult::Failed;
    // The offer to mail the password follows this reply alone: a correct password withdraws an
    // offer left by an earlier refusal.
    m_sendPasswordOffered = m_passwordWrong;
    if (m_passwordWrong) {
        ui().message(QStringLiteral("Conectare la server"), QStringLiteral("\rParola este incorecta!"), KindEroare,
                     ButtonOK);
        return LoginResult::WrongPassword;
    }
    // NeedsCode when the last /CODCONF seen was "NO". A reply without that key keeps the earlier
    // value.
    return m_codeNeeded ? LoginResult::NeedsCode : LoginResult::LoggedIn;
}

RemoteBackup::CodeResult RemoteBackup::checkCode(const QString &typed) {
    const std::optional<QString> code = confirmationCode(typed);
    if (!code) {
        ui().balloon(QStringLiteral("Cod incorect!"), QLatin1String(kCodeControl));
        return CodeResult::Refused;
    }
    // /INFO rides in the same exchange so that its /CODCONF tells the outcome: still "NO" means
    // the code was rejected.
    if (!exchange({QStringLiteral("/CHECKCOD ") + *code, QStringLiteral("/INFO")}))
        return CodeResult::Failed;
    if (m_codeNeeded) {
        ui().message(QStringLiteral("Verificare Cod"), QStringLiteral("\rCodul introdus este incorect!"), KindEroare,
                     ButtonOK);
        return CodeResult::Wrong;
    }
    return CodeResult::Confirmed;
}

bool RemoteBackup::sendPasswordByEmail() {
    // The offer is withdrawn before the exchange, so it stays withdrawn even when sending fails.
    m_sendPasswordOffered = false;
    return exchange({QStringLiteral("/EMAIL_PASS")});
}

bool RemoteBackup::changePassword(const QString &newPassword) {
    // The command carries the new password as typed, while the account below keeps it trimmed.
    if (!exchange({QStringLiteral("/SET_PASS ") + newPassword}))
        return false;
    // The next exchange logs in with the new password, and a remembered
    // login remembers the new one (the old would only be refused next time).
    m_password = newPassword.trimmed();
    // Only a login remembered for this same e-mail is rewritten. A remembered login of another
    // account is left alone.
    if (const auto remembered = rememberedLogin(); remembered && remembered->email == m_email)
        storeLogin(m_email, m_password, true);
    return true;
}

bool RemoteBackup::upload(const QString &archive, const QString &typedRemark) {
    // A given archive is the closing copy: it gets the fixed remark and typedRemark is ignored. An
    // empty path makes a new archive and uses the typed remark.
    if (!archive.isEmpty())
        return sendArchive(archive, false, QStringLiteral("Salvare la inchiderea programului."));
    return sendArchive(QString(), true, uploadRemark(typedRemark));
}

bool RemoteBackup::uploadFile(const QString &archive, const QString &typedRemark) {
    return sendArchive(archive, false, uploadRemark(typedRemark));
}

bool RemoteBackup::sendArchive(const QString &archive, bool saveFirst, const QString &remark) {
    // The fixed name Srv is also the attachment's name in the command.
    const QString target = tempFolder() + QStringLiteral("/Srv");
    auto failed = [] {
        ui().message(QStringLiteral("Salvare pe server"), QStringLiteral("\rSalvarea nu s-a facut!"), KindEroare,
                     ButtonOK);
        return false;
    };
    platform::forceDirectories(tempFolder());
    // A leftover Srv must go first, since QFile::copy does not overwrite. One that cannot be
    // removed stops the upload before any exchange.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return failed();
    if (saveFirst ? !saveArchive(target) : !QFile::copy(archive, target))
        return failed();
    const bool sent = exchange({QStringLiteral("/PUT_FILE ") + remark}, {{QStringLiteral("Srv"), target}});
    QFile::remove(target); // a whole copy of the data has no business staying in Temp
    // A refused password still completes the exchange, so m_passwordWrong is checked too. On a
    // failed exchange, exchange's own message appears before this one.
    if (!sent || m_passwordWrong)
        return failed();
    ui().message(QStringLiteral("Salvare pe server"), QStringLiteral("Terminat."), KindInformatie, ButtonOK);
    return true;
}

QString RemoteBackup::cataloguePath() const { return tempFolder() + QStringLiteral("/Stoc.dbf"); }

bool RemoteBackup::fetchCatalogue() {
    // The old file is deleted first, so its presence after the exchange can only come from this
    // reply.
    QFile::remove(cataloguePath()); // never show an older list as the server's
    if (!exchange({QStringLiteral("/GET_STOC")}))
        return false;
    // The shared database is told to forget this path, so catalogue() works on the file just
    // received.
    store::Database::shared().forget(cataloguePath());
    // A successful exchange that brought no catalogue still counts as a failure, reported like a
    // broken transfer.
    if (!QFileInfo::exists(cataloguePath())) {
        m_reason = reasonTransferFailed();
        showFailure();
        return false;
    }
    return true;
}

QList<StoredCopy> RemoteBackup::catalogue() const {
    QList<StoredCopy> copies;
    // Without a received catalogue the list is simply empty, not an error.
    if (!QFileInfo::exists(cataloguePath()))
        return copies;
    const store::ResultSet rows = store::Database::shared().select(
        {QStringLiteral("SELECT IDSTOC, DATAORA, OBS"), QStringLiteral("FROM ") + store::quoted(cataloguePath())});
    for (int r = 0; r < rows.rowCount(); ++r) {
        StoredCopy copy;
        // IDSTOC may come back as a number; numberText turns 17.0 into "17", matching the text the
        // commands use.
        copy.id = numberText(rows.value(r, 0));
        copy.dataOra = rows.value(r, 1).toDouble();
        copy.remark = rows.value(r, 2).toString();
        copies.append(copy);
    }
    return copies;
}

void RemoteBackup::dropCatalogue() {
    // The database forgets the path before the file goes, the same order fetchCatalogue relies on.
    store::Database::shared().forget(cataloguePath());
    QFile::remove(cataloguePath());
}

bool RemoteBackup::deleteCopy(const QString &id, bool ask) {
    if (ask &&
        ui().message(QStringLiteral("Stergere Salvare"), QStringLiteral("\rDoriti sa stergeti salvarea selectata?"),
                     KindAtentie, ButtonDA | ButtonNU) != ResultDA)
        return false;
    // An identifier is one word of a command line (and the copy's file name).
    if (!bareNameProblem(toCp1250(id)).isEmpty()) {
        m_reason = reasonTransferFailed();
        showFailure();
        return false;
    }
    if (!exchange({QStringLiteral("/DEL ") + id}))
        return false;
    // The local list is updated only when it was received. idLiteral leaves a numeric id unquoted,
    // so it matches a numeric IDSTOC.
    if (QFileInfo::exists(cataloguePath()))
        store::Database::shared().execute({QStringLiteral("DELETE FROM ") + store::quoted(cataloguePath()),
                                           QStringLiteral("WHERE IDSTOC=") + idLiteral(id)});
    return true;
}

QString RemoteBackup::fetchCopy(const QString &id) {
    // The copy arrives under its identifier: that must be a plain file name.
    if (!bareNameProblem(toCp1250(id)).isEmpty()) {
        m_reason = reasonTransferFailed();
        showFailure();
        return QString();
    }
    const QString archive = tempFolder() + u'/' + id;
    // A file of the same name is removed first, so its existence afterwards proves this exchange
    // brought it.
    QFile::remove(archive);
    if (!exchange({QStringLiteral("/GET_FILE ") + id}))
        return QString();
    // The path is returned even when the server sent nothing; callers check that the file exists.
    return archive;
}

bool RemoteBackup::downloadAndRestore(const QString &id) {
    if (ui().message(QStringLiteral("Incarcare date"),
                     QStringLiteral("\rDoriti sa inlocuim datele cu cele din Salvarea selectata?"), KindAtentie,
                     ButtonDA | ButtonNU) != ResultDA)
        return false;
    const QString archive = fetchCopy(id);
    if (archive.isEmpty())
        return false;
    if (!QFileInfo::exists(archive)) { // the server sent no copy: the list stays as it was
        ui().message(QStringLiteral("Restaurare date"), QStringLiteral("Restaurare esuata!"), KindEroare, ButtonOK);
        return false;
    }
    // The catalogue goes only once a copy has actually arrived. The received archive is removed
    // whatever the restore's result.
    dropCatalogue();
    const bool restored = restoreArchive(archive, RestoreOrigin::Remote);
    QFile::remove(archive);
    return restored;
}

bool RemoteBackup::download(const QString &id, const QString &target) {
    const QString archive = fetchCopy(id);
    if (archive.isEmpty())
        return false;
    if (!QFileInfo::exists(archive)) {
        m_reason = QStringLiteral("Salvarea %1 nu a venit de la server.").arg(id);
        return false;
    }
    // Neither rename nor copy overwrites in Qt, so an existing target is removed first.
    QFile::remove(target);
    // When rename fails, a copy is tried. It is still a failure if the copy fails or the received
    // file cannot then be removed.
    if (!QFile::rename(archive, target) && !(QFile::copy(archive, target) && QFile::remove(archive))) {
        m_reason = QStringLiteral("Nu pot scrie %1.").arg(target);
        return false;
    }
    return true;
}

} // namespace kvt::backup::remote
