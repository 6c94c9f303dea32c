/*
 * Turns money text into integers scaled by 10000 and back, and builds the amount table from the
 * SETARI settings. readTable reads V1, V2 and the 2×2×4 amountKey entries. It does this either
 * from the stored texts or from empty ones, so each entry falls back to its default. Stored text
 * that is not a number, or is negative, throws Error. amountFor picks row A or B by comparing the
 * income per member with V1 and V2.
 */
#include "settings/Amount.h"

#include "settings/SettingKeys.h"
#include "settings/Settings.h"

#include "platform/Error.h"

#include <functional>

namespace kvt::settings {

// Example: "12,5" gives whole 12 and fraction 5. The fraction is padded to 5000, so the result is
// 125000. Decimals beyond the fourth are dropped when truncateDecimals is set, and rejected
// otherwise.
std::optional<qint64> parseLei4(const QString &textIn, bool truncateDecimals) {
    const QString text = textIn.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 whole = 0;
    int wholeDigits = 0;
    // The check below 0x80 turns away non-ASCII digits that isDigit accepts. The 14-digit cap
    // keeps whole*10000 within qint64.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i) {
        if (++wholeDigits > 14)
            return std::nullopt; // beyond any amount the office keeps
        whole = whole * 10 + (text[i].unicode() - u'0');
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    if (i < text.size() && (text[i] == u'.' || text[i] == u',')) {
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i) {
            if (++fractionDigits > 4) {
                if (!truncateDecimals)
                    return std::nullopt;
                continue;
            }
            fraction = fraction * 10 + (text[i].unicode() - u'0');
        }
    }
    // Trailing characters, or no digits at all, are rejected, so "-" and "." fail. ".5" and "5."
    // are accepted.
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    for (int d = qMin(fractionDigits, 4); d < 4; ++d)
        fraction *= 10;
    const qint64 value = whole * 10000 + fraction;
    return negative ? -value : value;
}

QString formatLei4(qint64 value) {
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Negating through quint64 also handles the lowest qint64 without overflow.
    const quint64 v = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // Examples: -12345 gives "-1.2345", and 50 gives "0.0050".
    return sign + QString::number(v / 10000) + u'.' + QStringLiteral("%1").arg(v % 10000, 4, 10, QChar(u'0'));
}

static const char *const kRows = "AB";

// An empty value stands for the shipped default; any other text that is not
// a number, or a negative one, stops the lookup: a silent default would let decisions use one
// amount while the settings form shows the office another.
static qint64 valueOr(const QString &key, const QString &text, const QString &fallback) {
    // An empty or blank text takes the default. A default that does not parse counts as 0.
    if (text.trimmed().isEmpty())
        return parseLei4(fallback).value_or(0);
    const std::optional<qint64> v = parseLei4(text);
    if (v && *v >= 0)
        return *v;
    if (v)
        throw Error(QStringLiteral("Valoarea %1=%2 din tabelul de cuantumuri (Setari) este negativa.\r"
                                   "Corectati-o in Setari si incercati din nou.")
                        .arg(key, text));
    throw Error(QStringLiteral("Valoarea %1=%2 din tabelul de cuantumuri (Setari) nu este un numar.\r"
                               "Corectati-o in Setari si incercati din nou.")
                    .arg(key, text));
}

static AmountTable readTable(const std::function<QString(const QString &)> &value) {
    AmountTable t;
    const QString v1 = QStringLiteral("V1");
    const QString v2 = QStringLiteral("V2");
    t.v1 = valueOr(v1, value(v1), settingDefault(QStringLiteral("SETARI"), v1));
    t.v2 = valueOr(v2, value(v2), settingDefault(QStringLiteral("SETARI"), v2));
    for (int r = 0; r < 2; ++r)
        for (int parent = 0; parent < 2; ++parent)
            for (int c = 1; c <= 4; ++c) {
                const QString key = amountKey(QChar(kRows[r]), parent == 1, c);
                const QString fallback = settingDefault(QStringLiteral("SETARI"), key);
                // Only whole lei are kept: "350.75" is stored as 350. V1 and V2 stay scaled by
                // 10000.
                t.amounts.insert(key, valueOr(key, value(key), fallback) / 10000); // whole part
            }
    return t;
}

AmountTable AmountTable::defaults() {
    return readTable([](const QString &) { return QString(); });
}

AmountTable AmountTable::fromSettings() {
    return readTable([](const QString &key) { return readSetting(QStringLiteral("SETARI"), key); });
}

qint64 amountFor(const AmountTable &table, bool singleParent, int children, qint64 incomePerMember) {
    // Incomes strictly above V2 get nothing, while one equal to V2 still qualifies. The income is
    // compared with the scaled V1 and V2, so it must use the same scale.
    if (incomePerMember > table.v2)
        return 0;
    if (children <= 0)
        return 0;
    // An income equal to V1 stays in row A.
    const QChar row = incomePerMember > table.v1 ? u'B' : u'A';
    // A key that is not in the table gives 0.
    return table.amounts.value(amountKey(row, singleParent, children), 0);
}

qint64 amount(bool singleParent, int children, qint64 incomePerMember) {
    // Settings are read again on each call, so an Error from a bad value reaches the caller every
    // time.
    return amountFor(AmountTable::fromSettings(), singleParent, children, incomePerMember);
}

} // namespace kvt::settings
