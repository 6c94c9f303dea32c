/*
 * Builds the referat dialog's widgets and layout, and moves values between the widgets and
 * ReferatValues. The case screen calls prepare with its starting values, then exec. values reads
 * every field back. "Listeaza referat" passes values(), the applicant and the dialog's own
 * RTFReplace1 filler to printReferat. The dialog stays open after printing, so several referats
 * can be printed in a row; only "&Renunt" closes it, through reject.
 */
#include "documents/forms/ReferatDialog.h"

#include "platform/Formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvt::documents {

namespace {
// A spin box limited to 0..maximum, so negative counts or amounts cannot be entered. The object
// name is set from name.
QSpinBox *number(QWidget *parent, const char *name, int maximum) {
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, maximum);
    return s;
}
// A date field shown in platform::kDateFormat, with a calendar popup for picking the day.
QDateEdit *date(QWidget *parent, const char *name) {
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QLatin1String(platform::kDateFormat));
    d->setCalendarPopup(true);
    return d;
}
} // namespace

ReferatDialog::ReferatDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FReferat"));
    setWindowTitle(QStringLiteral("Vuzudadev"));
    setModal(true);
    TipRef = new QComboBox(this);
    TipRef->setObjectName(QStringLiteral("TipRef"));
    TipRef->addItems(referatActions());
    DeLa = date(this, "DeLa");
    Cop1 = number(this, "Cop1", 99);
    Cop2 = number(this, "Cop2", 99);
    // Amounts are whole numbers up to 9999999. prepare truncates the starting amounts with int(),
    // so 1234.56 shows as 1234.
    Suma1 = number(this, "Suma1", 9999999);
    Suma2 = number(this, "Suma2", 9999999);
    Motiv = new QPlainTextEdit(this);
    Motiv->setObjectName(QStringLiteral("Motiv"));
    Azi = date(this, "Azi");
    Nr = number(this, "Nr", 99999999);
    LbButton1 = new QPushButton(QStringLiteral("Listeaza referat"), this);
    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    RenuntB = new QPushButton(QStringLiteral("&Renunt"), this);
    RenuntB->setObjectName(QStringLiteral("RenuntB"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Referat nr."), Nr);
    form->addRow(QStringLiteral("din data"), Azi);
    form->addRow(QStringLiteral("Propunere de"), TipRef);
    form->addRow(QStringLiteral("incepand cu data"), DeLa);
    auto *copii = new QHBoxLayout;
    copii->addWidget(Cop1);
    copii->addWidget(Cop2);
    form->addRow(QStringLiteral("Nr. copii (de la / la)"), copii);
    auto *sume = new QHBoxLayout;
    sume->addWidget(Suma1);
    sume->addWidget(Suma2);
    form->addRow(QStringLiteral("Suma (de la / la)"), sume);
    form->addRow(QStringLiteral("Motivul"), Motiv);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(LbButton1);
    buttons->addWidget(RenuntB);
    // Passing this installs the outer layout on the dialog. The form and button layouts become its
    // children when added.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(LbButton1, &QPushButton::clicked, this, &ReferatDialog::LbButton1Click);
    connect(RenuntB, &QPushButton::clicked, this, &QDialog::reject);
}

void ReferatDialog::prepare(const ReferatValues &start) {
    const QDate today = QDate::currentDate();
    Azi->setDate(today);
    // The start date defaults to seven days after today, and QDate::addDays carries over month and
    // year ends.
    DeLa->setDate(today.addDays(7));
    Nr->setValue(referatNumber());
    // The saved reason lines are joined with newlines. values splits them back on '\n', so
    // unchanged text returns the same lines, and an empty text returns one empty line.
    Motiv->setPlainText(savedReason().join(u'\n'));
    Cop1->setValue(start.cop1);
    Cop2->setValue(start.cop2);
    // QSpinBox::setValue clamps to the range, so a starting amount above 9999999 shows as 9999999.
    Suma1->setValue(int(start.suma1));
    Suma2->setValue(int(start.suma2));
}

ReferatValues ReferatDialog::values() const {
    ReferatValues v;
    v.action = TipRef->currentText();
    v.dela = DeLa->date();
    v.cop1 = Cop1->value();
    v.cop2 = Cop2->value();
    v.suma1 = Suma1->value();
    v.suma2 = Suma2->value();
    v.motiv = Motiv->toPlainText().split(u'\n');
    v.azi = Azi->date();
    v.nr = Nr->value();
    return v;
}

void ReferatDialog::LbButton1Click() {
    // The number goes up by one only when printReferat reports success, so the next referat
    // printed from the same opening gets the next number. A failed print keeps the number.
    if (printReferat(values(), applicant, RTFReplace1))
        Nr->setValue(Nr->value() + 1);
}

} // namespace kvt::documents
