#pragma once
// PeriodDialog "Perioada": a period for a list of the case records (the birth
// dates of the age list, heading "Alegeti Data nasterii", set by the caller).
// The start must lie strictly before the end. Enter moves to the next field.
#include "reports/PeriodChoices.h"
#include "reports/forms/ChoiceDialog.h"

namespace kvt::reports {

class PeriodDialog : public ChoiceDialog, public PeriodView {
    Q_OBJECT
public:
    explicit PeriodDialog(QWidget *parent = nullptr);

    std::optional<Period> ask(const QString &heading) override;
    Period values() const;

protected:
    bool confirmable() override;

private:
    QDateEdit *m_data0 = nullptr, *m_data1 = nullptr;
};

} // namespace kvt::reports
