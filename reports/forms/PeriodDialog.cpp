// The period dialog: last month's same day to today.
#include "reports/forms/PeriodDialog.h"

#include "widgets/EnterNext.h"

#include <QDateEdit>
#include <QLabel>

namespace kvt::reports {

PeriodDialog::PeriodDialog(QWidget *parent)
    : ChoiceDialog(QStringLiteral("SelPer2"), QStringLiteral("Perioada"), QString(), "AmAlesB",
                   QStringLiteral("&Am ales"), parent) {
    m_data0 = addDateRow(QStringLiteral("incepand cu data"), "Data0");
    m_data1 = addDateRow(QStringLiteral("terminand cu data"), "Data1");
    // The same starting pair as the borderou period. It is set once and then kept between
    // openings.
    const Period start = periodStart(QDate::currentDate());
    m_data0->setDate(start.start);
    m_data1->setDate(start.end);
    // No extra filter is installed here, so Enter on the end date only moves focus. Confirming
    // needs the button.
    cases::enterMovesToNextField(this);
}

std::optional<Period> PeriodDialog::ask(const QString &heading) {
    this->heading()->setText(heading);
    m_data0->setFocus();
    if (!run())
        return std::nullopt;
    return values();
}

Period PeriodDialog::values() const { return {m_data0->date(), m_data1->date()}; }

// This is the same check the monthly report uses. A false result keeps the dialog open.
bool PeriodDialog::confirmable() { return checkReportPeriod(m_data0->date(), m_data1->date()); }

} // namespace kvt::reports
