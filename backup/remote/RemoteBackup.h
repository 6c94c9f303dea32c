#pragma once
// The operations of the remote backup form, without its widgets: each button
// of the form calls one of them and shows the outcome in its panels. Messages,
// balloons and the progress go through kvt::ui().
//
// One RemoteBackup lives as long as the form; it keeps the logged-in account,
// what the last reply said about it, and the running exchange, which abort()
// ends (closing the form).
#include "backup/remote/CommandFiles.h"
#include "backup/remote/RemoteExchange.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kvt::backup::remote {

// One stored copy of the catalogue Stoc.dbf.
struct StoredCopy {
    QString id;               // IDSTOC as text
    double dataOra{};         // DATAORA: days since 30.12.1899, the fraction the time of day
    QString remark;           // OBS
    QString dateText() const; // DATAS, "dd.MM.yyyy"
    QString timeText() const; // ORAS, "HH:mm:ss"
};

// The date and time of a date-time number (days since 30.12.1899).
QDateTime dateTimeFromNumber(double days);

class RemoteBackup {
public:
    // Object names of the controls the balloons point at.
    static constexpr const char *kEmailControl = "EmailE";
    static constexpr const char *kPasswordControl = "PassE";
    static constexpr const char *kCodeControl = "CodConf";

    explicit RemoteBackup(const ExchangeOptions &options = ExchangeOptions::fromEnvironment());
    ~RemoteBackup();

    // Exchange(): sends the command lines (and attachments) in one exchange
    // and reads the reply: its keys are noted (see below), "/MSG_DLG" texts
    // shown, its attachments written into the Temp folder. On failure the
    // reason is set and the error "\r" + reason titled "Transmitere date" is
    // shown (unless quiet).
    bool exchange(const QStringList &commands, const QList<CommandAttachment> &attachments = {}, bool quiet = false);
    QString reason() const { return m_reason; }
    // Ends a running exchange ("Oprire fortata."); nothing when none runs.
    void abort();
    bool running() const;

    // The account last given to login().
    QString email() const { return m_email; }
    void setAccount(const QString &email, const QString &password);

    // What the replies said.
    bool passwordWrong() const { return m_passwordWrong; } // "/PASS" was "no" in any letter case
    bool codeNeeded() const { return m_codeNeeded; }       // "/CODCONF" was exactly "NO"
    bool sendPasswordOffered() const { return m_sendPasswordOffered; }
    QString createdOn() const { return m_createdOn; } // /DATAIN
    QString expiresOn() const { return m_expiresOn; } // /DATAEXP
    QString serverNow() const { return m_serverNow; } // /NOWSERVER
    QStringList attachments() const { return m_attachments; }

    // The web address of the server-address file, instead of the settings'
    // (kvtctl --url).
    void setAddressUrl(const QString &url) { m_addressUrl = url; }

    // Every line of the last reply, in order ("/DATAIN", "13.12.2026").
    QList<ReplyLine> replyLines() const { return m_replyLines; }

    enum class LoginResult { Refused, Failed, WrongPassword, NeedsCode, LoggedIn };
    // "Conectare la cont": checks the e-mail ("Email incorect!!") and the
    // password ("Lipseste parola!!"), remembers or forgets the login (left
    // alone when remember is not given), "/INFO".
    LoginResult login(const QString &email, const QString &password, std::optional<bool> remember);

    enum class CodeResult { Refused, Failed, Wrong, Confirmed };
    // "Verifica Codul": "/CHECKCOD " + six digits and "/INFO".
    CodeResult checkCode(const QString &typed);

    // "Trimte-mi parola pe email !": "/EMAIL_PASS".
    bool sendPasswordByEmail();
    // "Schimba Parola": "/SET_PASS " + the new password; the account keeps it,
    // and so does the remembered login of this account.
    bool changePassword(const QString &newPassword);

    // "Salveaza o copie a datelor": archive given (the copy made at closing):
    // remark "Salvare la inchiderea programului." and that archive; otherwise
    // the remark typed (see uploadRemark) and a new archive of the data
    // folder. Sent as Temp/Srv with "/PUT_FILE " + remark; "Terminat." on
    // success, "\rSalvarea nu s-a facut!" on failure. Temp/Srv is removed.
    bool upload(const QString &archive, const QString &typedRemark);
    // An existing archive sent with the remark typed (kvtctl).
    bool uploadFile(const QString &archive, const QString &typedRemark);

    // "Incarca o salvare anterioara": "/GET_STOC", the catalogue into
    // Temp/Stoc.dbf. catalogue() reads it.
    bool fetchCatalogue();
    QList<StoredCopy> catalogue() const;
    // "Inapoi": forgets the received catalogue.
    void dropCatalogue();
    QString cataloguePath() const; // Temp folder + "/Stoc.dbf"

    // "Sterge salvarea": asks, "/DEL " + id, then removes the row from the
    // local catalogue. True when the copy was deleted.
    bool deleteCopy(const QString &id, bool ask = true);

    // "/GET_FILE " + id, the archive moved to target (kvtctl). False with the
    // reason when it did not come.
    bool download(const QString &id, const QString &target);

    // "Incarca datele in program": asks, "/GET_FILE " + id, drops the
    // catalogue and restores the received archive. True when the data folder
    // was replaced (the program then ends).
    bool downloadAndRestore(const QString &id);

private:
    void readReply(const QString &replyPath);
    bool sendArchive(const QString &archive, bool saveFirst, const QString &remark);
    // "/GET_FILE " + id into the Temp folder; the path of the archive, or empty.
    QString fetchCopy(const QString &id);
    void showFailure() const;

    ExchangeOptions m_options;
    std::unique_ptr<RemoteExchange> m_exchange;
    QString m_reason;
    QString m_email, m_password;
    bool m_passwordWrong = false;
    bool m_codeNeeded = false;
    bool m_sendPasswordOffered = false;
    QString m_createdOn, m_expiresOn, m_serverNow;
    QStringList m_attachments;
    QList<ReplyLine> m_replyLines;
    std::optional<QString> m_addressUrl;
};

} // namespace kvt::backup::remote
