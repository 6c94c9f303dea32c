// Starting values and confirmation checks of the period dialogs, and the
// reason list of "Cereri expirate".
#include "reports/PeriodChoices.h"

#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "store/engine/QueryHelpers.h"

namespace kvt::reports {

const QStringList &monthNames() {
    static const QStringList names = {
        QStringLiteral("ianuarie"),  QStringLiteral("februarie"), QStringLiteral("martie"),
        QStringLiteral("aprilie"),   QStringLiteral("mai"),       QStringLiteral("iunie"),
        QStringLiteral("iulie"),     QStringLiteral("august"),    QStringLiteral("septembrie"),
        QStringLiteral("octombrie"), QStringLiteral("noiembrie"), QStringLiteral("decembrie"),
    };
    return names;
}

Period expiryPeriodStart(const QDate &today) { return {today.addDays(-1), today.addMonths(1)}; }

ReportPeriod reportPeriodStart(const QDate &today) { return {today.addMonths(-1), today, monthNames().first()}; }

Period periodStart(const QDate &today) { return {today.addMonths(-1), today}; }

VoucherListChoice voucherListStart(const QDate &today) {
    VoucherListChoice c;
    c.start = today.addMonths(-1);
    c.end = today;
    return c;
}

bool checkExpiryPeriod(const Period &period) {
    // Only an end strictly before the start fails; equal days pass as a one-day period.
    if (period.end < period.start) {
        ui().balloon(QStringLiteral("Interval de timp incorect!"), QStringLiteral("Data0"));
        return false;
    }
    return true;
}

bool checkReportPeriod(const QDate &start, const QDate &end) {
    // Written as !(start < end) so that equal dates are refused as well as reversed ones.
    if (!(start < end)) {
        ui().balloon(QStringLiteral("Interval ales aiurea!"), QStringLiteral("Data1"));
        return false;
    }
    return true;
}

bool checkVoucherList(const VoucherListChoice &choice) {
    // Without a chosen period the dates are never compared, whatever they hold.
    if (choice.periodChosen && choice.end < choice.start) {
        ui().balloon(QStringLiteral("Interval incorect!"), QStringLiteral("Data0"));
        return false;
    }
    return true;
}

QStringList expiryReasons(const QString &dataFolder) {
    // An empty argument falls back to the data folder of this run.
    const QString data = dataFolder.isEmpty() ? platform::Folders::dataFolder() : dataFolder;
    // " * indiferent *" is placed first, and the values read are added after it.
    QStringList reasons{kAnyReason};
    store::distinctValuesInto(reasons, data + QStringLiteral("/Anchete.dbf"), QString(), QStringLiteral("MOTIV"));
    return reasons;
}

} // namespace kvt::reports
