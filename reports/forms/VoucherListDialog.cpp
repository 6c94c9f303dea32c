// The voucher list dialog: the three choices of persons, the application-date group.
#include "reports/forms/VoucherListDialog.h"

#include "widgets/DialogKit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvt::reports {

VoucherListDialog::VoucherListDialog(QWidget *parent)
    : ChoiceDialog(QStringLiteral("SelTichet"), QStringLiteral("K.V.T."), QStringLiteral("Ce punem in lista ?"),
                   "ArataB", QStringLiteral("&Arata"), parent) {
    auto *whoBox = new QGroupBox(this);
    whoBox->setObjectName(QStringLiteral("CineRG"));
    auto *whoLayout = new QVBoxLayout(whoBox);
    // The order of names and texts must follow VoucherListChoice::Who, because values() casts the
    // checked index to Who.
    const char *names[3] = {"FaraVMG", "DoarVMG", "TotiVMG"};
    const QString texts[3] = {QStringLiteral("Persoanele care NU beneficeaza de V.M.G."),
                              QStringLiteral("Doar persoanele care beneficeaza de V.M.G."),
                              QStringLiteral("Toate persoanele, indiferent daca beneficiaza sau nu de V.M.G.")};
    for (int i = 0; i < 3; ++i) {
        m_who[i] = new QRadioButton(texts[i], whoBox);
        m_who[i]->setObjectName(QLatin1String(names[i]));
        whoLayout->addWidget(m_who[i]);
    }

    auto *dateBox = new QGroupBox(QStringLiteral("  Data cererii  "), this);
    dateBox->setObjectName(QStringLiteral("DataCerereGB"));
    auto *dateLayout = new QVBoxLayout(dateBox);
    m_anyDate = new QRadioButton(QStringLiteral("Indiferent de data cererii"), dateBox);
    m_anyDate->setObjectName(QStringLiteral("OriceData"));
    m_inPeriod = new QRadioButton(QStringLiteral("Data cererii in perioada"), dateBox);
    m_inPeriod->setObjectName(QStringLiteral("InPerioada"));
    // This widget holds both dates, so one setVisible hides them together. The left margin of 20
    // indents them under the radio button.
    m_period = new QWidget(dateBox);
    auto *periodLayout = new QHBoxLayout(m_period);
    periodLayout->setContentsMargins(20, 0, 0, 0);
    m_data0 = cases::dateField(m_period, "Data0");
    m_data1 = cases::dateField(m_period, "Data1");
    periodLayout->addWidget(m_data0);
    periodLayout->addWidget(m_data1);
    cases::keepPlace(m_period);
    dateLayout->addWidget(m_anyDate);
    dateLayout->addWidget(m_inPeriod);
    dateLayout->addWidget(m_period);

    // The two group boxes are not captioned rows. They take the next two grid rows, each spanning
    // both columns.
    const int row = grid()->rowCount();
    grid()->addWidget(whoBox, row, 0, 1, 2);
    grid()->addWidget(dateBox, row + 1, 0, 1, 2);

    const VoucherListChoice start = voucherListStart(QDate::currentDate());
    // start.who indexes the array directly, so it must be 0, 1 or 2.
    m_who[start.who]->setChecked(true);
    (start.periodChosen ? m_inPeriod : m_anyDate)->setChecked(true);
    m_data0->setDate(start.start);
    m_data1->setDate(start.end);
    // Called directly because the toggled connection below is made after the initial state is set.
    showPeriod();
    connect(m_inPeriod, &QRadioButton::toggled, this, &VoucherListDialog::showPeriod);
}

// Hiding changes the size hint, and the fixed-size layout then resizes the dialog.
void VoucherListDialog::showPeriod() { m_period->setVisible(m_inPeriod->isChecked()); }

// Unlike the other dialogs, this sets no focus before running.
std::optional<VoucherListChoice> VoucherListDialog::ask() {
    if (!run())
        return std::nullopt;
    return values();
}

VoucherListChoice VoucherListDialog::values() const {
    VoucherListChoice c;
    // If no button is checked, c.who keeps the default of VoucherListChoice.
    for (int i = 0; i < 3; ++i)
        if (m_who[i]->isChecked())
            c.who = VoucherListChoice::Who(i);
    // Both dates are read even when no period is chosen. checkVoucherList gets the whole choice.
    c.periodChosen = m_inPeriod->isChecked();
    c.start = m_data0->date();
    c.end = m_data1->date();
    return c;
}

bool VoucherListDialog::confirmable() { return checkVoucherList(values()); }

} // namespace kvt::reports
