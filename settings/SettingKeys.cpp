/*
 * Holds the fixed table of settings keys with their defaults, and resolves a key's default or its
 * effective value. The table is built once and returned by reference, in the order the settings
 * form and the counters use. settingOrDefault combines it with readSetting, so the file value wins
 * unless it is blank. amountKey builds the SETARI key names that the amount lookup reads.
 */
#include "settings/SettingKeys.h"

#include "settings/Settings.h"

namespace kvt::settings {

const QList<SettingKey> &settingKeys() {
    // A function-local static, built on first call and shared afterwards. Callers get a reference,
    // never a copy.
    static const QList<SettingKey> keys = {
        {"SETARI", "CONSILIU", "", "name of the local council (U.A.T.)"},
        {"SETARI", "CUI", "", "fiscal code of the town hall"},
        {"SETARI", "LOCALITATE", "", "locality"},
        {"SETARI", "JUDET", "", "county"},
        {"SETARI", "PRIMAR", "", "mayor"},
        {"SETARI", "SECRETAR", "", "secretary"},
        {"SETARI", "INTOCMIT", "", "social worker"},
        {"SETARI", "V1", "239.21", "first income limit per family member, lei"},
        {"SETARI", "V2", "633.9", "second income limit per family member, lei"},
        {"SETARI", "CA11", "99", "husband, wife and children, income up to V1, 1 child"},
        {"SETARI", "CA12", "197", "husband, wife and children, income up to V1, 2 children"},
        {"SETARI", "CA13", "295", "husband, wife and children, income up to V1, 3 children"},
        {"SETARI", "CA14", "393", "husband, wife and children, income up to V1, 4 or more children"},
        {"SETARI", "CB11", "90", "husband, wife and children, income above V1 up to V2, 1 child"},
        {"SETARI", "CB12", "180", "husband, wife and children, income above V1 up to V2, 2 children"},
        {"SETARI", "CB13", "270", "husband, wife and children, income above V1 up to V2, 3 children"},
        {"SETARI", "CB14", "359", "husband, wife and children, income above V1 up to V2, 4 or more children"},
        {"SETARI", "CA21", "128", "single parent, income up to V1, 1 child"},
        {"SETARI", "CA22", "256", "single parent, income up to V1, 2 children"},
        {"SETARI", "CA23", "384", "single parent, income up to V1, 3 children"},
        {"SETARI", "CA24", "512", "single parent, income up to V1, 4 or more children"},
        {"SETARI", "CB21", "122", "single parent, income above V1 up to V2, 1 child"},
        {"SETARI", "CB22", "244", "single parent, income above V1 up to V2, 2 children"},
        {"SETARI", "CB23", "366", "single parent, income above V1 up to V2, 3 children"},
        {"SETARI", "CB24", "488", "single parent, income above V1 up to V2, 4 or more children"},
        {"SETARI", "TSGVAL", "100", "value of one kindergarten voucher, lei"},
        {"CONST", "SERVER", "", "shared server folder; empty for local work (local file)"},
        {"CONST", "UP7", "", "DA once the occupation codes were renumbered"},
        {"CONST", "UPSTEP", "", "the table-upgrade step begun and not finished; empty when none"},
        {"CONST", "MEMOPASS", "", "DA or NU: remember the remote-backup password"},
        {"CONST", "URLSALVARI", "", "web address of the remote backup server's address file; empty: no remote backup"},
        {"INDEX", "IDCERERE", "1", "next application identifier"},
        {"INDEX", "IDANCHET", "1", "next inquiry identifier"},
        {"INDEX", "IDDEC", "1", "next decision identifier"},
        {"INDEX", "CERENR", "1", "next proposed application number"},
        {"INDEX", "NRDEC", "1", "next proposed decision number"},
        {"INDEX", "Versiune", "1", "data version"},
        {"ADMIN", "DEPANARE", "", "DA turns the trace on; written as NU at start"},
        {"VAR", "NRREF", "", "next referat number"},
    };
    return keys;
}

QString settingDefault(const QString &section, const QString &key) {
    // Linear search that ignores case in both section and key; the first match wins. For example,
    // ("setari", "v1") finds "239.21".
    for (const SettingKey &k : settingKeys())
        if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(k.defaultValue);
    // Unknown keys give a null string, and so do keys whose default is "". Callers cannot tell the
    // two cases apart.
    return QString();
}

QString settingOrDefault(const QString &section, const QString &key) {
    // Goes through readSetting, so CONST/SERVER comes from the local file. Trimming makes a value
    // of only blanks count as missing.
    const QString value = readSetting(section, key).trimmed();
    return value.isEmpty() ? settingDefault(section, key) : value;
}

QString amountKey(QChar row, bool singleParent, int children) {
    // Children above 3 collapse to digit 4. For example, ('B', true, 6) gives "CB24" and ('A',
    // false, 2) gives "CA12". Zero or negative counts produce digits that match no key in the
    // table.
    const int digit = children > 3 ? 4 : children;
    return QStringLiteral("C%1%2%3").arg(row).arg(singleParent ? 2 : 1).arg(digit);
}

} // namespace kvt::settings
