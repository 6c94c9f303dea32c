#pragma once
// ExpiredApplicationsDialog "K.V.T." / "Cereri expirate": the date the papers
// are checked at (no day before the program was started can be chosen) and
// the expiry reason, " * indiferent *" for any. The reason list is refilled
// at every opening; the reason chosen last stays selected while it is listed.
#include "reports/PeriodChoices.h"
#include "reports/forms/ChoiceDialog.h"

class QComboBox;

namespace kvt::reports {

class ExpiredApplicationsDialog : public ChoiceDialog, public ExpiredApplicationsView {
    Q_OBJECT
public:
    explicit ExpiredApplicationsDialog(QWidget *parent = nullptr);

    std::optional<ExpiredApplicationsChoice> ask(const QStringList &reasons) override;
    ExpiredApplicationsChoice values() const;

protected:
    bool confirmable() override { return true; }

private:
    QDateEdit *m_laData = nullptr;
    QComboBox *m_motiv = nullptr;
};

} // namespace kvt::reports
