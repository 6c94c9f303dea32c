// The expiry period dialog: two dates from yesterday to the same day next month.
#include "reports/forms/ExpiryPeriodDialog.h"

#include "widgets/EnterNext.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace kvt::reports {

ExpiryPeriodDialog::ExpiryPeriodDialog(QWidget *parent)
    : ChoiceDialog(QStringLiteral("FAlegePer"), QStringLiteral("Alegere perioada"), QStringLiteral("ALEGERE PERIOADA"),
                   "AmAlesB", QStringLiteral("&Am ales"), parent) {
    m_data0 = addDateRow(QStringLiteral("incepand cu data"), "Data0");
    m_data1 = addDateRow(QStringLiteral("terminand cu data"), "Data1");
    // The dates are set only here. Later openings show whatever the previous opening left.
    const Period start = expiryPeriodStart(QDate::currentDate());
    m_data0->setDate(start.start);
    m_data1->setDate(start.end);
    cases::enterMovesToNextField(this);
    // Installed after the field-to-field filter, so it is asked first.
    m_data1->installEventFilter(this);
    // The inner editor gets the key presses while the date edit has focus, so it needs the filter
    // too.
    for (QWidget *inner : m_data1->findChildren<QWidget *>())
        inner->installEventFilter(this);
}

std::optional<Period> ExpiryPeriodDialog::ask(const QString &heading) {
    this->heading()->setText(heading);
    m_data0->setFocus();
    if (!run())
        return std::nullopt;
    return values();
}

Period ExpiryPeriodDialog::values() const { return {m_data0->date(), m_data1->date()}; }

// The check receives both dates as one Period. A false result keeps the dialog open through
// confirmClicked.
bool ExpiryPeriodDialog::confirmable() { return checkExpiryPeriod(values()); }

bool ExpiryPeriodDialog::eventFilter(QObject *watched, QEvent *event) {
    // This filter is installed only on the end date and its children, so any Enter reaching it
    // confirms without testing the watched object.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            confirmButton()->click();
            return true;
        }
    }
    return ChoiceDialog::eventFilter(watched, event);
}

} // namespace kvt::reports
