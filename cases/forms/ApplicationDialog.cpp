/*
 * A fixed-size dialog that shows and collects one application: the application and applicant, the
 * address, the family's situation and the other aid received, with save and cancel buttons. The
 * expected order of calls is prepare to fill the pick lists and clear the text fields, then
 * loadNew or load to put values in, then execute to show it modally. On save, MemoreazaBClick
 * gathers values(), runs the caller's check and keeps the record in m_saved, which execute hands
 * back only when the dialog was accepted. m_storedTip carries a family type that is not in TipCB
 * from load through to values(), and m_check is set only while execute runs.
 */
#include "cases/forms/ApplicationDialog.h"

#include "widgets/DialogKit.h"
#include "widgets/EditHelpers.h"
#include "widgets/EnterNext.h"
#include "widgets/PersonalCodeEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace kvt::cases {
namespace {

// Makes a named combo box filled with the given items and selects the first one, so a fresh dialog
// shows a choice rather than a blank when the list has items.
QComboBox *choiceField(QWidget *parent, const char *name, const QStringList &items) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

// Clearing first means repeated prepare calls replace the list instead of appending to it; the
// first item is selected only when there is one.
void fillList(QComboBox *combo, const QStringList &items) {
    combo->clear();
    combo->addItems(items);
    if (!items.isEmpty())
        combo->setCurrentIndex(0);
}

// Gives the 0-based position of a code, or -1 when it is absent; for codes {"A","B"} and "B" it
// returns 1. load passes -1 to setCurrentIndex for a blank combo, or maps it to the first heating
// option.
int positionOf(const QStringList &codes, const QString &code) { return int(codes.indexOf(code)); }

} // namespace

ApplicationDialog::ApplicationDialog(QWidget *parent) : QDialog(parent) {
    setUpDialog(this, QStringLiteral("AddCerere"), QStringLiteral("K.V.T."), DialogFrame::Fixed);
    Titlu = titleBand(this);

    // The application and the applicant.
    auto *cerere = new QGroupBox(this);
    auto *g1 = new QGridLayout(cerere);
    CereNrE = textField(cerere, "CereNrE", 12, true);
    CereDataDT = dateField(cerere, "CereDataDT");
    TipCB = choiceField(cerere, "TipCB", familyTypes());
    NumeE = textField(cerere, "NumeE", 32, true);
    // The CNP field is a PersonalCodeEdit built directly rather than through textField, so its
    // object name is set here by hand.
    CNPE = new PersonalCodeEdit(cerere);
    CNPE->setObjectName(QStringLiteral("CNPE"));
    TelE = textField(cerere, "TelE", 25, false);
    CereNrE->setMaximumWidth(140);
    CNPE->setMaximumWidth(150);
    g1->addWidget(caption(QStringLiteral("Numar cerere"), cerere), 0, 0);
    g1->addWidget(CereNrE, 0, 1);
    g1->addWidget(caption(QStringLiteral("din data de"), cerere), 0, 2);
    g1->addWidget(CereDataDT, 0, 3);
    g1->addWidget(caption(QStringLiteral("Tipul familiei"), cerere), 1, 0);
    // The family type and applicant name span columns 1 to 3, the full width to the right of their
    // captions.
    g1->addWidget(TipCB, 1, 1, 1, 3);
    g1->addWidget(caption(QStringLiteral("Solicitant"), cerere), 2, 0);
    g1->addWidget(NumeE, 2, 1, 1, 3);
    g1->addWidget(caption(QStringLiteral("CNP"), cerere), 3, 0);
    g1->addWidget(CNPE, 3, 1);
    g1->addWidget(caption(QStringLiteral("Telefon"), cerere), 3, 2);
    g1->addWidget(TelE, 3, 3);
    // Only the field columns 1 and 3 take extra width; the caption columns 0 and 2 keep their
    // natural size.
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);

    // The address.
    auto *adresa = new QGroupBox(this);
    auto *g2 = new QGridLayout(adresa);
    LocalitCB = listField(adresa, "LocalitCB", 32, true);
    StradaE = textField(adresa, "StradaE", 24, true);
    StrNrE = textField(adresa, "StrNrE", 10, true);
    BlocE = textField(adresa, "BlocE", 10, true);
    ScaraE = textField(adresa, "ScaraE", 6, true);
    EtajE = textField(adresa, "EtajE", 6, true);
    AptE = textField(adresa, "AptE", 6, true);
    OfPostCB = listField(adresa, "OfPostCB", 12, true);
    CodPostCB = listField(adresa, "CodPostCB", 7, false);
    g2->addWidget(caption(QStringLiteral("Localitatea"), adresa), 0, 0);
    g2->addWidget(LocalitCB, 0, 1, 1, 7);
    g2->addWidget(caption(QStringLiteral("Strada"), adresa), 1, 0);
    g2->addWidget(StradaE, 1, 1, 1, 5);
    g2->addWidget(caption(QStringLiteral("Numarul"), adresa), 1, 6);
    g2->addWidget(StrNrE, 1, 7);
    g2->addWidget(caption(QStringLiteral("Bloc"), adresa), 2, 0);
    g2->addWidget(BlocE, 2, 1);
    g2->addWidget(caption(QStringLiteral("Scara"), adresa), 2, 2);
    g2->addWidget(ScaraE, 2, 3);
    g2->addWidget(caption(QStringLiteral("Etaj"), adresa), 2, 4);
    g2->addWidget(EtajE, 2, 5);
    g2->addWidget(caption(QStringLiteral("Ap."), adresa), 2, 6);
    g2->addWidget(AptE, 2, 7);
    g2->addWidget(caption(QStringLiteral("Of.Postal"), adresa), 3, 0);
    g2->addWidget(OfPostCB, 3, 1, 1, 3);
    g2->addWidget(caption(QStringLiteral("Cod Postal"), adresa), 3, 4, 1, 2);
    g2->addWidget(CodPostCB, 3, 6, 1, 2);
    // In the address grid the odd columns hold fields and the even columns hold captions, so only
    // the field columns stretch.
    for (int c : {1, 3, 5, 7})
        g2->setColumnStretch(c, 1);

    // The family's situation.
    auto *situatie = new QGroupBox(this);
    auto *g3 = new QGridLayout(situatie);
    StCivCB = choiceField(situatie, "StCivCB", civilStatusTexts());
    SitScolCB = choiceField(situatie, "SitScolCB", educationTexts());
    NrCamereE = new QLineEdit(situatie);
    NrCamereE->setObjectName(QStringLiteral("NrCamereE"));
    acceptWholeNumber(NrCamereE, 2);
    NrCamereE->setMaximumWidth(50);
    AsigCB = new QCheckBox(QStringLiteral("Asigurare locuinta"), situatie);
    AsigCB->setObjectName(QStringLiteral("AsigCB"));
    g3->addWidget(caption(QStringLiteral("Stare civila"), situatie), 0, 0);
    g3->addWidget(StCivCB, 0, 1);
    g3->addWidget(caption(QStringLiteral("Situatie scolara"), situatie), 0, 2);
    g3->addWidget(SitScolCB, 0, 3);
    g3->addWidget(caption(QStringLiteral("Numar camere"), situatie), 1, 0);
    g3->addWidget(NrCamereE, 1, 1, Qt::AlignLeft);
    g3->addWidget(AsigCB, 1, 3);
    g3->setColumnStretch(1, 1);
    g3->setColumnStretch(3, 1);

    // Other aid received.
    auto *ajutoare = new QGroupBox(QStringLiteral("ALTE AJUTOARE PRIMITE"), this);
    auto *g4 = new QGridLayout(ajutoare);
    L416CB = new QCheckBox(QStringLiteral("V.M.G. - Legea 416"), ajutoare);
    L416CB->setObjectName(QStringLiteral("L416CB"));
    g4->addWidget(L416CB, 0, 0);
    CalduraRG = new QButtonGroup(ajutoare);
    CalduraRG->setObjectName(QStringLiteral("CalduraRG"));
    const QStringList heating = heatingTexts();
    // The radios fill columns of three, starting under the L416 row: row 1 + i % 3, column i / 3,
    // so i = 4 lands at row 2, column 1. Each button id equals its position, which values() and
    // load rely on to index heatingCodes().
    for (int i = 0; i < heating.size(); ++i) {
        auto *radio = new QRadioButton(heating[i], ajutoare);
        radio->setObjectName(QStringLiteral("CalduraRB%1").arg(i));
        CalduraRG->addButton(radio, i);
        g4->addWidget(radio, 1 + i % 3, i / 3);
    }
    // The first heating option starts checked, so a new application already has a heating choice.
    CalduraRG->button(0)->setChecked(true);
    auto *tsgRow = new QHBoxLayout();
    tsgRow->addWidget(new QLabel(QStringLiteral("TSG - numar de tichete:"), ajutoare));
    // The ticket count is a read-only label: load and loadNew set it, and values() reads it back
    // with toLongLong.
    TSGL = new QLabel(QStringLiteral("0"), ajutoare);
    TSGL->setObjectName(QStringLiteral("TSGL"));
    TSGL->setFrameShape(QFrame::StyledPanel);
    TSGL->setFrameShadow(QFrame::Sunken);
    TSGL->setMinimumWidth(40);
    TSGL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tsgRow->addWidget(TSGL);
    tsgRow->addStretch();
    // The TSG row sits in row 0, column 1, beside the L416 check box.
    g4->addLayout(tsgRow, 0, 1);

    MemoreazaB = rowButton(this, "MemoreazaB", QStringLiteral("&Memoreaza"));
    RenuntB = rowButton(this, "RenuntB", QStringLiteral("&Renunt"));
    connect(MemoreazaB, &QPushButton::clicked, this, &ApplicationDialog::MemoreazaBClick);
    // Cancel rejects straight away: no check runs and m_saved is left as it was.
    connect(RenuntB, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout *buttons = buttonRow({}, {MemoreazaB, RenuntB});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Titlu);
    layout->addWidget(cerere);
    layout->addWidget(adresa);
    layout->addWidget(situatie);
    layout->addWidget(ajutoare);
    layout->addLayout(buttons);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(620);

    enterMovesToNextField(this);
}

// Replaces the three pick lists with the given ones and blanks the free-text fields before each
// use; the number and date fields are left for loadNew or load to set.
void ApplicationDialog::prepare(const ApplicationLists &lists) {
    fillList(LocalitCB, lists.localities);
    fillList(OfPostCB, lists.postOffices);
    fillList(CodPostCB, lists.postalCodes);
    // CNPE is cast to QLineEdit so that every entry of the initializer list has the same type.
    for (QLineEdit *edit : {NumeE, static_cast<QLineEdit *>(CNPE), TelE, StradaE, StrNrE, BlocE, ScaraE, EtajE, AptE})
        edit->clear();
    // fillList has just selected the first post office and postal code; setting empty edit text
    // blanks what the combos show.
    OfPostCB->setEditText(QString());
    CodPostCB->setEditText(QString());
    // A family type kept from "Modifica cerere" must not reach the next new application.
    m_storedTip.clear();
    // Without this, the placeholder of an earlier load would keep showing the old stored type in
    // an empty TipCB.
    TipCB->setPlaceholderText(QString());
}

// Sets only the name, CNP, number, date and a zero ticket count; every other field keeps what
// prepare or an earlier load left in it.
void ApplicationDialog::loadNew(const QString &name, const QString &cnp, const QString &number, const QDate &date) {
    NumeE->setText(name);
    CNPE->setText(cnp);
    CereNrE->setText(number);
    CereDataDT->setDate(date);
    TSGL->setText(QStringLiteral("0"));
}

void ApplicationDialog::load(const ApplicationRecord &r) {
    CereNrE->setText(r.cerenr);
    // A record without a valid date shows today's date instead.
    CereDataDT->setDate(r.ceredata.isValid() ? r.ceredata : QDate::currentDate());
    // A type that is not in the list leaves TipCB blank (index -1). Its text is kept in
    // m_storedTip and shown as the placeholder; for r.tip "X" the combo shows "X" greyed, and
    // values() returns "X" unless the user picks a listed type.
    const int tip = TipCB->findText(r.tip);
    TipCB->setCurrentIndex(tip);
    m_storedTip = tip < 0 ? r.tip : QString();
    TipCB->setPlaceholderText(m_storedTip);
    NumeE->setText(r.nume);
    CNPE->setText(r.cnp);
    TelE->setText(r.tel);
    // Edit text is set directly, so a locality that is not in the list is still shown.
    LocalitCB->setEditText(r.localit);
    L416CB->setChecked(r.l416);
    AsigCB->setChecked(r.asig);
    // The stored room count is truncated toward zero before display: 3.7 shows as "3" and -1.5 as
    // "-1".
    NrCamereE->setText(QString::number(qlonglong(std::trunc(r.nrcamere))));
    // An unknown civil-status or education code gives -1, which leaves that combo blank.
    StCivCB->setCurrentIndex(positionOf(civilStatusCodes(), r.stciv));
    SitScolCB->setCurrentIndex(positionOf(educationCodes(), r.sitscol));
    const int heating = positionOf(heatingCodes(), r.caldura);
    // An unknown heating code falls back to the first option.
    CalduraRG->button(heating < 0 ? 0 : heating)->setChecked(true);
    TSGL->setText(QString::number(r.tsg));
    StradaE->setText(r.strada);
    StrNrE->setText(r.strnr);
    BlocE->setText(r.bloc);
    ScaraE->setText(r.scara);
    EtajE->setText(r.etaj);
    AptE->setText(r.apt);
    OfPostCB->setEditText(r.ofpost);
    CodPostCB->setEditText(r.codpost);
}

// Reads every field into a fresh record, turning the combo and radio positions back into codes.
ApplicationRecord ApplicationDialog::values() const {
    ApplicationRecord r;
    r.cerenr = CereNrE->text();
    r.ceredata = CereDataDT->date();
    // A blank TipCB (index -1) returns the type kept by load rather than an empty string.
    r.tip = TipCB->currentIndex() >= 0 ? TipCB->currentText() : m_storedTip;
    r.nume = NumeE->text();
    r.cnp = CNPE->text();
    r.tel = TelE->text();
    r.localit = LocalitCB->currentText();
    r.strada = StradaE->text();
    r.strnr = StrNrE->text();
    r.bloc = BlocE->text();
    r.scara = ScaraE->text();
    r.etaj = EtajE->text();
    r.apt = AptE->text();
    r.ofpost = OfPostCB->currentText();
    r.codpost = CodPostCB->currentText();
    // QList::value returns an empty string for index -1, so a blank combo yields an empty code.
    r.stciv = civilStatusCodes().value(StCivCB->currentIndex());
    r.sitscol = educationCodes().value(SitScolCB->currentIndex());
    // checkedId() is -1 when no radio is checked; qMax maps that to the first heating code.
    r.caldura = heatingCodes().value(qMax(0, CalduraRG->checkedId()));
    // An empty room count converts to 0.
    r.nrcamere = NrCamereE->text().toDouble();
    r.l416 = L416CB->isChecked();
    r.asig = AsigCB->isChecked();
    // Text that is not a number converts to 0.
    r.tsg = TSGL->text().toLongLong();
    return r;
}

// Shows the dialog modally under the given heading and returns true only when it was saved. r is
// overwritten only in that case, so on cancel the caller's record keeps its old values.
bool ApplicationDialog::execute(const QString &heading, const Check &check, ApplicationRecord &r) {
    Titlu->setText(heading);
    m_check = check;
    CereNrE->setFocus(Qt::OtherFocusReason);
    const bool saved = exec() == QDialog::Accepted;
    // The check is dropped after the run, so a save triggered outside execute skips it.
    m_check = nullptr;
    if (saved)
        r = m_saved;
    return saved;
}

// Runs the whole-number check on the dialog's fields, then the caller's check on the gathered
// record. If either fails it returns and the dialog stays open with the user's input.
void ApplicationDialog::MemoreazaBClick() {
    if (!wholeNumbersComplete(this))
        return;
    ApplicationRecord r = values();
    if (m_check && !m_check(r))
        return;
    // The record is stored before accept() so that execute, which resumes when exec returns, finds
    // it in m_saved.
    m_saved = r;
    accept();
}

} // namespace kvt::cases
