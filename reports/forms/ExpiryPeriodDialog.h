#pragma once
// ExpiryPeriodDialog "Alegere perioada": the period of the expiring inquiries
// and identity cards. The caller sets the heading ("Anchete care expira",
// "C.I. care expira"). Whole days are compared: a one-day period is accepted.
// Enter moves to the next field, and on "terminand cu data" it confirms.
#include "reports/PeriodChoices.h"
#include "reports/forms/ChoiceDialog.h"

namespace kvt::reports {

class ExpiryPeriodDialog : public ChoiceDialog, public ExpiryPeriodView {
    Q_OBJECT
public:
    explicit ExpiryPeriodDialog(QWidget *parent = nullptr);

    std::optional<Period> ask(const QString &heading) override;
    Period values() const;

protected:
    bool confirmable() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDateEdit *m_data0 = nullptr, *m_data1 = nullptr;
};

} // namespace kvt::reports
