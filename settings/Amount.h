#pragma once
// The allowance amount from the office's amount table (section SETARI of the
// settings file): two income limits per family member, V1 and V2, and the
// sixteen amounts CA11..CB24. Money is fixed point, lei x 10000, so that
// "239.21" is exactly 2392100 and the limits compare without rounding.
#include <QHash>
#include <QString>

#include <optional>

namespace kvt::settings {

// "239.21" (or "239,21") -> 2392100, "633.9" -> 6339000, "-1.5" -> -15000. Blanks around
// the text are ignored. More than four decimals are cut off when
// truncateDecimals is true (exact for comparisons with whole ten-thousandths)
// and refused otherwise. Not a number (or too large): nullopt.
std::optional<qint64> parseLei4(const QString &text, bool truncateDecimals = true);
// 2392100 -> "239.2100"
QString formatLei4(qint64 value);

struct AmountTable {
    qint64 v1 = 0;                  // lei x 10000
    qint64 v2 = 0;                  // lei x 10000
    QHash<QString, qint64> amounts; // "CA11".."CB24" -> whole lei

    // The table of the key defaults.
    static AmountTable defaults();
    // Read now from the data folder's settings file; an empty value stands
    // for its default, "," or "." separates decimals, and any other value
    // that is not a number throws Error naming the key and the value.
    static AmountTable fromSettings();
};

// Whole lei for a family: 0 when the income per member (lei x 10000) is above
// V2; row A up to and including V1, row B above it; children above 3 count as
// 4. A family without children has no column in the table: 0.
qint64 amountFor(const AmountTable &table, bool singleParent, int children, qint64 incomePerMember);

// The same with the table read from the settings file at this moment.
qint64 amount(bool singleParent, int children, qint64 incomePerMember);

} // namespace kvt::settings
