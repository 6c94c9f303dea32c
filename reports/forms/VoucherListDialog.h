#pragma once
// VoucherListDialog "K.V.T." / "Ce punem in lista ?": who goes into the
// voucher lists (without the guaranteed minimum income, only with it, or
// everyone) and, in the group "  Data cererii  ", any application date or a
// period of application dates. The period is checked only when chosen; its
// fields are hidden otherwise.
#include "reports/PeriodChoices.h"
#include "reports/forms/ChoiceDialog.h"

class QRadioButton;

namespace kvt::reports {

class VoucherListDialog : public ChoiceDialog, public VoucherListView {
    Q_OBJECT
public:
    explicit VoucherListDialog(QWidget *parent = nullptr);

    std::optional<VoucherListChoice> ask() override;
    VoucherListChoice values() const;

protected:
    bool confirmable() override;

private:
    void showPeriod();

    QRadioButton *m_who[3] = {};
    QRadioButton *m_anyDate = nullptr, *m_inPeriod = nullptr;
    QWidget *m_period = nullptr;
    QDateEdit *m_data0 = nullptr, *m_data1 = nullptr;
};

} // namespace kvt::reports
