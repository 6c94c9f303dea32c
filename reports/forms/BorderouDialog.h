#pragma once
// BorderouDialog "Vuzudadev" / "Borderouri": the decisions of a borderou by
// type ("Privind"), locality and reason, issued in a period ("in perioada" ...
// "-"). The locality and reason lists are refilled at every opening, each at
// its first entry; the period starts at the same day last month .. today and
// is not checked. Enter moves to the next field; Enter on the period's end
// runs the borderou; Escape closes the dialog.
#include "reports/NominalLists.h"
#include "reports/forms/ChoiceDialog.h"

class QComboBox;

namespace kvt::reports {

class BorderouDialog : public ChoiceDialog, public BorderouView {
    Q_OBJECT
public:
    explicit BorderouDialog(QWidget *parent = nullptr);

    std::optional<BorderouChoice> ask(const QStringList &localities, const QStringList &reasons) override;
    BorderouChoice values() const;

protected:
    bool confirmable() override { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_tipDec = nullptr, *m_localit = nullptr, *m_motiv = nullptr;
    QDateEdit *m_deLa = nullptr, *m_panaLa = nullptr;
};

} // namespace kvt::reports
