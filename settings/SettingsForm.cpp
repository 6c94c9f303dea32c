/*
 * Backs the "Setari" form with plain values. loadSettings fills a SettingsFields from the SETARI
 * keys, the registry value CALESALVARI and the local CONST/SERVER key. saveAndClose checks the
 * limits, the amounts, the CUI and the voucher value before saveSettings writes them. The folder
 * operations write the registry or the local settings file at once, independent of saving. They
 * return an outcome telling the widget to stay, close or end the program. formFields keeps one
 * shared instance for the parts that print the office data.
 */
#include "settings/SettingsForm.h"

#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "platform/Registry.h"
#include "settings/Amount.h"
#include "settings/FiscalCode.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "store/dbf/DbfFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <pwd.h>
#include <unistd.h>

namespace kvt::settings {
namespace {

const QString kSetari = QStringLiteral("SETARI");
const QString kBackupValue = QStringLiteral("CALESALVARI");

// A folder as the picker gives it, without a trailing separator.
QString withoutTrailingSeparator(QString folder) {
    // The size > 1 test keeps a bare "/" intact, while "/mnt/x//" becomes "/mnt/x".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

// Limits and the voucher value are typed with "," or "." before the decimals;
// the settings file keeps ".".
QString decimalPoint(const QString &text) { return text.trimmed().replace(u',', u'.'); }

std::optional<double> number(const QString &text) {
    bool ok = false;
    // The C locale always reads "." as the decimal point, after "," was replaced; "12,5" gives
    // 12.5.
    const double value = QLocale::c().toDouble(decimalPoint(text), &ok);
    // Infinity and NaN are refused along with unreadable text.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool wholeNumber(const QString &text) {
    const QString t = text.trimmed();
    // Accepts 1 to 6 digits only: no sign, separator or decimals.
    if (t.isEmpty() || t.size() > 6)
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

QString userName() {
    // $USER is tried first, then the passwd entry of the real user ID, else empty.
    const QString fromEnv = qEnvironmentVariable("USER");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString();
}

bool inDataFolder(const QString &folder, const char *file) {
    return store::fileExistsCaseInsensitive(folder + u'/' + QLatin1String(file));
}

// The field a balloon points at when a value is refused.
void refuse(const QString &control) { ui().balloon(QStringLiteral("Valoare incorecta!"), control); }

} // namespace

SettingsFields SettingsFields::withDefaults() {
    SettingsFields f;
    f.v1 = settingDefault(kSetari, QStringLiteral("V1"));
    f.v2 = settingDefault(kSetari, QStringLiteral("V2"));
    for (const QString &key : amountKeys())
        f.amounts[key] = settingDefault(kSetari, key);
    f.tsg = settingDefault(kSetari, QStringLiteral("TSGVAL"));
    return f;
}

const QStringList &amountKeys() {
    // Built once by the lambda. The order is CA1x, CB1x, CA2x, CB2x with x = 1..4, the same order
    // saveSettings writes.
    static const QStringList keys = [] {
        QStringList k;
        for (const char *prefix : {"CA1", "CB1", "CA2", "CB2"})
            for (int children = 1; children <= 4; ++children)
                k << QLatin1String(prefix) + QString::number(children);
        return k;
    }();
    return keys;
}

SettingsFields &formFields() {
    // One static instance for the run, holding the key-table defaults until a caller loads
    // settings into it.
    static SettingsFields fields = SettingsFields::withDefaults();
    return fields;
}

QString plainNumber(double value) {
    // The shortest digits that read back as the same double, never with an exponent: 100.0 gives
    // "100" and 12.50 gives "12.5". Negative zero is mapped to "0".
    QString text = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QStringList backupFolderCandidates() {
    // The home folder is always the first candidate, so at most three volumes follow, counted
    // across both mount bases.
    QStringList candidates{QDir::homePath() + QStringLiteral("/Salvari_KVT")};
    const QString user = userName();
    if (!user.isEmpty()) {
        for (const QString &base : {QStringLiteral("/media/"), QStringLiteral("/run/media/")}) {
            const QDir mounts(base + user);
            for (const QString &volume : mounts.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                if (candidates.size() < 4)
                    candidates << mounts.filePath(volume) + QStringLiteral("/Salvari_KVT");
        }
    }
    return candidates;
}

void loadSettings(SettingsFields &f) {
    auto setari = [](const char *key) { return readSetting(kSetari, QLatin1String(key)); };
    f.numeConsiliu = setari("CONSILIU");
    f.cui = setari("CUI");
    f.localitatea = setari("LOCALITATE");
    f.judet = setari("JUDET");
    f.primarE = setari("PRIMAR");
    f.secretarE = setari("SECRETAR");
    f.intocmit = setari("INTOCMIT");

    // The limits and amounts keep what the field shows when the file has nothing.
    auto keepUnlessEmpty = [](QString &field, const QString &value) {
        // A blank file value leaves the field as it was, the default on first load. Non-blank
        // values are stored trimmed.
        if (!value.trimmed().isEmpty())
            field = value.trimmed();
    };
    keepUnlessEmpty(f.v1, setari("V1"));
    keepUnlessEmpty(f.v2, setari("V2"));
    for (const QString &key : amountKeys())
        keepUnlessEmpty(f.amounts[key], readSetting(kSetari, key));

    // A numeric file value wins; otherwise the current field is reformatted if it is numeric. For
    // example, "100,50" becomes "100.5". Text that is not a number is left untouched.
    if (const auto tsg = number(setari("TSGVAL")))
        f.tsg = plainNumber(*tsg);
    else if (const auto current = number(f.tsg))
        f.tsg = plainNumber(*current);

    QString backup = platform::registryRead(kBackupValue);
    // With no registry value, the first candidate that exists or can be created is chosen and
    // written to the registry. The search therefore runs only while the value is empty.
    if (backup.isEmpty()) {
        for (const QString &candidate : backupFolderCandidates()) {
            if (platform::directoryExists(candidate) || platform::forceDirectories(candidate)) {
                backup = candidate;
                platform::registryWrite(kBackupValue, backup);
                break;
            }
        }
    }
    // "-" stands for no folder. The switch-off action treats anything shorter than 2 characters as
    // nothing to remove.
    f.caleSalvari = backup.isEmpty() ? QStringLiteral("-") : backup;

    const QString server = readLocalSetting(QStringLiteral("CONST"), QStringLiteral("SERVER"));
    f.caleServer = server.isEmpty() ? QStringLiteral("-") : server;
}

void saveSettings(const SettingsFields &f) {
    // Every field is written as it stands, empty ones included. The text fields are not trimmed.
    auto write = [](const char *key, const QString &value) { writeSetting(kSetari, QLatin1String(key), value); };
    write("CONSILIU", f.numeConsiliu);
    write("CUI", f.cui);
    write("LOCALITATE", f.localitatea);
    write("JUDET", f.judet);
    write("PRIMAR", f.primarE);
    write("SECRETAR", f.secretarE);
    write("INTOCMIT", f.intocmit);
    write("V1", f.v1);
    write("V2", f.v2);
    for (const QString &key : amountKeys())
        writeSetting(kSetari, key, f.amounts.value(key));
    write("TSGVAL", f.tsg);
}

FormOutcome saveAndClose(SettingsFields &f) {
    // Numeric fields must hold numbers before they are compared or stored: the
    // amount lookup would otherwise fall back silently to the defaults.
    f.v1 = decimalPoint(f.v1);
    f.v2 = decimalPoint(f.v2);
    // With truncation off, a limit with more than four decimals is refused instead of cut. A
    // negative V1 is refused too.
    const auto v1 = parseLei4(f.v1, false);
    if (!v1 || *v1 < 0) {
        refuse(QStringLiteral("V1"));
        return FormOutcome::Stay;
    }
    const auto v2 = parseLei4(f.v2, false);
    // V2 must parse and not lie below V1; since V1 ≥ 0, a negative V2 is refused as well. V1
    // "239,21" with V2 "200" stops at V2.
    if (!v2 || *v1 > *v2) {
        refuse(QStringLiteral("V2"));
        return FormOutcome::Stay;
    }
    // Only the first failing amount gets the balloon; its key is also the field's name.
    for (const QString &key : amountKeys()) {
        if (!wholeNumber(f.amounts.value(key))) {
            refuse(key);
            return FormOutcome::Stay;
        }
    }
    const QString cui = f.cui.trimmed();
    // The control-key check runs only when the whole text reads as a positive number. Empty text,
    // or text with letters such as "RO123" (which reads as 0), is saved unchecked.
    if (!cui.isEmpty() && cui.toLongLong() > 0 && !fiscalCodeValid(cui)) {
        ui().balloon(QStringLiteral("CUI incorect!"), QStringLiteral("CUI"));
        return FormOutcome::Stay;
    }
    const auto tsg = number(f.tsg);
    if (!tsg || *tsg < 0) {
        refuse(QStringLiteral("TSG"));
        return FormOutcome::Stay;
    }
    // The voucher value is stored in plain form, so "12,50" is saved as "12.5".
    f.tsg = plainNumber(*tsg);
    saveSettings(f);
    return FormOutcome::Close;
}

void chooseBackupFolder(SettingsFields &f) {
    const auto chosen = ui().browseFolder(QStringLiteral("Indicati calea Copii de rezerva"), f.caleSalvari);
    if (!chosen)
        return;
    const QString folder = withoutTrailingSeparator(*chosen);
    // Paths are compared after cleanPath and with case, unlike the case-insensitive server check
    // below.
    if (QDir::cleanPath(folder) == QDir::cleanPath(platform::Folders::dataFolder())) {
        ui().message(QStringLiteral("Stabilire cale salvari"),
                     QStringLiteral("Nu puteti salva in baza de date a programului !\rAlegeti alta cale!"), KindEroare,
                     ButtonOK);
        return;
    }
    // Writability is proved by creating a probe file, which is then closed and deleted.
    QFile test(folder + QStringLiteral("/test.txt"));
    if (!test.open(QIODevice::WriteOnly | QIODevice::Text)) {
        ui().message(QStringLiteral("Stabilire cale Salvari"),
                     QStringLiteral("Nu pot scrie in ") + folder +
                         QStringLiteral(" !\rAlegeti alta cale, unde sa pot scrie!"),
                     KindEroare, ButtonOK);
        return;
    }
    test.close();
    test.remove();
    f.caleSalvari = folder;
    // Stored in the registry at once; "Salveaza si inchide" is not needed for this to take effect.
    platform::registryWrite(kBackupValue, folder);
    ui().message(QStringLiteral("Salvari automate"),
                 QStringLiteral("Calea pentru Salvari Automate este acum\r") + folder + QStringLiteral("."),
                 KindInformatie, ButtonOK);
}

void switchOffBackup(SettingsFields &f) {
    // Catches "-" and empty, so a folder that is already off is not confirmed again.
    if (f.caleSalvari.size() < 2) {
        ui().balloon(QStringLiteral("Nu aveti ce sterge."), QStringLiteral("CaleSalvari"));
        return;
    }
    if (ui().message(QStringLiteral("Stergere cale salvari"),
                     QStringLiteral("Doriti sa dezactivati salvarea automata?"), KindConfirmare,
                     ButtonDA | ButtonNU) != ResultDA)
        return;
    f.caleSalvari = QStringLiteral("-");
    // "-" is written rather than empty because loadSettings starts the candidate search only on an
    // empty value.
    platform::registryWrite(kBackupValue, QStringLiteral("-"));
    ui().message(QStringLiteral("Salvare Automata"), QStringLiteral("Salvarea automata a fost dezactivata!"),
                 KindInformatie, ButtonOK);
}

FormOutcome chooseServerFolder(SettingsFields &f) {
    const auto chosen = ui().browseFolder(QStringLiteral("Indicati baza de date"), f.caleServer);
    if (!chosen)
        return FormOutcome::Stay;
    const QString folder = withoutTrailingSeparator(*chosen);
    // Upper-casing makes the comparison ignore case against both the data folder and the local
    // data folder.
    const QString upper = QDir::cleanPath(folder).toUpper();
    if (upper == QDir::cleanPath(platform::Folders::dataFolder()).toUpper() ||
        upper == QDir::cleanPath(platform::Folders::localDataFolder()).toUpper()) {
        ui().message(QStringLiteral("Selectare Cale Server"), QStringLiteral("\rAcesta este directorul local cu date!"),
                     KindEroare, ButtonOK);
        return FormOutcome::Stay;
    }
    // A folder is accepted only when it holds Decizii.dbf and Anchete.dbf but not Plati.dbf, each
    // name found regardless of case.
    if (inDataFolder(folder, "Decizii.dbf") && inDataFolder(folder, "Anchete.dbf") &&
        !inDataFolder(folder, "Plati.dbf")) {
        f.caleServer = folder;
        // Written to the local file only. The message asks for a restart, and the program ends.
        writeLocalSetting(QStringLiteral("CONST"), QStringLiteral("SERVER"), folder);
        ui().message(QStringLiteral("Conectat la server"),
                     QStringLiteral("\rConectarea la server a reusit!\rPorniti programul din nou !"), KindInformatie,
                     ButtonOK);
        return FormOutcome::EndProgram;
    }
    ui().message(QStringLiteral("Conectare server"),
                 QStringLiteral("\rBaza de date ") + folder +
                     QStringLiteral("\rNU este corecta!\rVerificati ce ati ales!"),
                 KindEroare, ButtonOK);
    return FormOutcome::Stay;
}

FormOutcome leaveServerFolder(SettingsFields &f) {
    // Trimmed text shorter than 2, such as "-", means no server is set.
    if (f.caleServer.trimmed().size() < 2) {
        ui().balloon(QStringLiteral("Nu aveti ce sterge."), QStringLiteral("CaleServer"));
        return FormOutcome::Stay;
    }
    if (ui().message(QStringLiteral("Stergere cale server"), QStringLiteral("\rDoriti sa va deconectati de la server?"),
                     KindConfirmare, ButtonDA | ButtonNU) != ResultDA)
        return FormOutcome::Stay;
    f.caleServer = QStringLiteral("-");
    // The local key is cleared to empty, not "-", while the field shows "-"; the next load also
    // turns empty into "-".
    writeLocalSetting(QStringLiteral("CONST"), QStringLiteral("SERVER"), QString());
    ui().message(QStringLiteral("Deconectat de la server"),
                 QStringLiteral("\rSunteti deconectat de la server!\rPorniti programul din nou !"), KindInformatie,
                 ButtonOK);
    return FormOutcome::EndProgram;
}

} // namespace kvt::settings
