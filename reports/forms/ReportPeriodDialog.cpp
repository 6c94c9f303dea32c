// The monthly report's period dialog: last month's same day to today, the
// month names with "ianuarie" preselected.
#include "reports/forms/ReportPeriodDialog.h"

#include "widgets/EnterNext.h"

#include <QComboBox>
#include <QDateEdit>

namespace kvt::reports {

ReportPeriodDialog::ReportPeriodDialog(QWidget *parent)
    : ChoiceDialog(QStringLiteral("SelPer"), QStringLiteral("Raport Directia Muncii"),
                   QStringLiteral("Perioada raportata"), "AmAlesB", QStringLiteral("&Am ales"), parent) {
    m_data0 = addDateRow(QStringLiteral("Incepand cu data de"), "Data0");
    m_data1 = addDateRow(QStringLiteral("terminand cu data de"), "Data1");
    m_luna = new QComboBox(this);
    m_luna->setObjectName(QStringLiteral("LunaR"));
    // The names are loaded before setCurrentText, so the month from reportPeriodStart can match an
    // item. Text that matches no item leaves the selection as it was.
    m_luna->addItems(monthNames());
    addRow(QStringLiteral("Luna Raportata"), m_luna);
    const ReportPeriod start = reportPeriodStart(QDate::currentDate());
    m_data0->setDate(start.start);
    m_data1->setDate(start.end);
    m_luna->setCurrentText(start.month);
    // Enter here only moves between fields. No field confirms on Enter.
    cases::enterMovesToNextField(this);
}

// Takes no arguments. Dates and month keep the values from the last opening, and only the focus is
// reset.
std::optional<ReportPeriod> ReportPeriodDialog::ask() {
    m_data0->setFocus();
    if (!run())
        return std::nullopt;
    return values();
}

// The month is returned as the text shown in the list.
ReportPeriod ReportPeriodDialog::values() const { return {m_data0->date(), m_data1->date(), m_luna->currentText()}; }

bool ReportPeriodDialog::confirmable() { return checkReportPeriod(m_data0->date(), m_data1->date()); }

} // namespace kvt::reports
