#pragma once
// ReportPeriodDialog "Raport Directia Muncii" / "Perioada raportata": the
// period of the monthly report and the month it is reported as. The start
// must lie strictly before the end. Enter moves to the next field.
#include "reports/PeriodChoices.h"
#include "reports/forms/ChoiceDialog.h"

class QComboBox;

namespace kvt::reports {

class ReportPeriodDialog : public ChoiceDialog, public ReportPeriodView {
    Q_OBJECT
public:
    explicit ReportPeriodDialog(QWidget *parent = nullptr);

    std::optional<ReportPeriod> ask() override;
    ReportPeriod values() const;

protected:
    bool confirmable() override;

private:
    QDateEdit *m_data0 = nullptr, *m_data1 = nullptr;
    QComboBox *m_luna = nullptr;
};

} // namespace kvt::reports
