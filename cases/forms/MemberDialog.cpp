/*
 * Builds a fixed-size dialog for one family member and moves values between a MemberRecord and its
 * widgets. showRecord fills the widgets and remembers the record as m_loaded. values() reads the
 * widgets back onto a copy of m_loaded, so anything the dialog cannot show keeps its stored value.
 * execute runs the dialog modally with a check: "&Memoreaza" validates, runs the check, stores
 * m_saved and accepts, and execute copies m_saved out only on acceptance. Editing the C.N.P.
 * resets the expiry date and reason, and changes to relationship, occupation or suspension show or
 * hide the school and voucher panels.
 */
#include "cases/forms/MemberDialog.h"

#include "cases/MemberCodes.h"
#include "widgets/DialogKit.h"
#include "widgets/EditHelpers.h"
#include "widgets/EnterNext.h"
#include "widgets/PersonalCodeEdit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvt::cases {
namespace {

// A right-aligned edit set up by acceptWholeNumber with 6, used for both amounts and the absence
// count. values() reads it with toLongLong, so empty text counts as 0.
QLineEdit *wholeField(QWidget *parent, const char *name) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    acceptWholeNumber(edit, 6);
    edit->setMaximumWidth(80);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The visible item limit equals the item count, so the whole list drops down at once (7 items show
// 7 rows).
QComboBox *choiceField(QWidget *parent, const char *name, const QStringList &items) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setMaxVisibleItems(int(items.size()));
    return combo;
}

// addItems on a combo with an edit field puts the first item into the edit text. Clearing the edit
// text afterwards means no item looks picked until showRecord sets the record's own text.
void fillList(QComboBox *combo, const QStringList &items) {
    combo->clear();
    combo->addItems(items);
    combo->setEditText(QString());
}

// Enter in "Motivul expirarii" presses "&Memoreaza" (unless it picks an item of the open list).
class EnterSaves : public QObject {
public:
    // The filter is parented to the combo, so it is deleted together with it.
    EnterSaves(QComboBox *combo, QPushButton *button) : QObject(combo), m_combo(combo), m_button(button) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            // While the drop-down list is open, Enter is left to the combo so it can pick the
            // highlighted item. Otherwise the key is consumed after the click, so nothing else
            // acts on it.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_combo->view()->isVisible()) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox *m_combo;
    QPushButton *m_button;
};

// An invalid or null stored date shows as the fallback, which is today in showRecord.
QDate dateOr(const QDate &d, const QDate &fallback) { return d.isValid() ? d : fallback; }

} // namespace

// The groups go in two columns: person, incomes and expiry on the left, school, vouchers and
// identity card on the right. Signals are connected before the first showRecord, so that call
// already runs CNPEChange and updatePanels.
MemberDialog::MemberDialog(QWidget *parent) : QDialog(parent) {
    setUpDialog(this, QStringLiteral("AddMembruF"), QStringLiteral("Vuzudadev"), DialogFrame::Fixed);
    Titlu = titleBand(this);

    // The person.
    auto *persoana = new QGroupBox(this);
    auto *g1 = new QGridLayout(persoana);
    NumeE = textField(persoana, "NumeE", 32, true);
    CNPE = new PersonalCodeEdit(persoana);
    CNPE->setObjectName(QStringLiteral("CNPE"));
    CNPE->setMaximumWidth(150);
    RudaCB = choiceField(persoana, "RudaCB", relationshipTexts());
    OcupCB = choiceField(persoana, "OcupCB", occupationTexts());
    g1->addWidget(caption(QStringLiteral("Nume si prenume"), persoana), 0, 0);
    g1->addWidget(NumeE, 0, 1);
    g1->addWidget(caption(QStringLiteral("C.N.P."), persoana), 1, 0);
    g1->addWidget(CNPE, 1, 1, Qt::AlignLeft);
    g1->addWidget(caption(QStringLiteral("Relatia de rudenie"), persoana), 2, 0);
    g1->addWidget(RudaCB, 2, 1);
    g1->addWidget(caption(QStringLiteral("Ocupatia"), persoana), 3, 0);
    g1->addWidget(OcupCB, 3, 1);
    g1->setColumnStretch(1, 1);

    // The incomes.
    auto *venituri = new QGroupBox(QStringLiteral("Venituri"), this);
    auto *g2 = new QGridLayout(venituri);
    VenCodVE = textField(venituri, "VenCodVE", 16);
    CuantumVE = wholeField(venituri, "CuantumVE");
    VenCodAE = textField(venituri, "VenCodAE", 16);
    CuantumAE = wholeField(venituri, "CuantumAE");
    auto *alte = new QLabel(QStringLiteral("Alte venituri"), venituri);
    QFont bold = alte->font();
    bold.setBold(true);
    alte->setFont(bold);
    g2->addWidget(caption(QStringLiteral("Sursa (codul VEN)"), venituri), 0, 0);
    g2->addWidget(VenCodVE, 0, 1);
    g2->addWidget(caption(QStringLiteral("Cuantum (lei)"), venituri), 0, 2);
    g2->addWidget(CuantumVE, 0, 3);
    g2->addWidget(alte, 1, 0, 1, 4);
    g2->addWidget(caption(QStringLiteral("Sursa"), venituri), 2, 0);
    g2->addWidget(VenCodAE, 2, 1);
    g2->addWidget(caption(QStringLiteral("Cuantum (lei)"), venituri), 2, 2);
    g2->addWidget(CuantumAE, 2, 3);
    g2->setColumnStretch(1, 1);

    // When the member's situation must be reviewed.
    auto *expira = new QGroupBox(this);
    auto *g3 = new QGridLayout(expira);
    ExpiraDT = dateField(expira, "ExpiraDT");
    MotivCB = listField(expira, "MotivCB", 50);
    g3->addWidget(caption(QStringLiteral("Expira la data"), expira), 0, 0);
    g3->addWidget(ExpiraDT, 0, 1, Qt::AlignLeft);
    g3->addWidget(caption(QStringLiteral("Motivul expirarii"), expira), 1, 0);
    g3->addWidget(MotivCB, 1, 1);
    g3->setColumnStretch(1, 1);

    // A child's school situation.
    SitScolP = new QGroupBox(QStringLiteral("Situatia scolara"), this);
    SitScolP->setObjectName(QStringLiteral("SitScolP"));
    auto *g4 = new QHBoxLayout(SitScolP);
    SuspendatCB = new QCheckBox(QStringLiteral("Suspendat"), SitScolP);
    SuspendatCB->setObjectName(QStringLiteral("SuspendatCB"));
    AbsenteL = new QLabel(QStringLiteral("Numar absente nemotivate"), SitScolP);
    AbsenteL->setObjectName(QStringLiteral("AbsenteL"));
    AbsenteE = wholeField(SitScolP, "AbsenteE");
    keepPlace(AbsenteL);
    keepPlace(AbsenteE);
    g4->addWidget(SuspendatCB);
    g4->addStretch();
    g4->addWidget(AbsenteL);
    g4->addWidget(AbsenteE);

    // Kindergarten vouchers.
    TSGP = new QGroupBox(this);
    TSGP->setObjectName(QStringLiteral("TSGP"));
    auto *g5 = new QGridLayout(TSGP);
    TSGCB = new QCheckBox(QStringLiteral("Beneficiar de T.S.G."), TSGP);
    TSGCB->setObjectName(QStringLiteral("TSGCB"));
    GradinitaCB = listField(TSGP, "GradinitaCB", 80);
    ClasaCB = listField(TSGP, "ClasaCB", 20);
    g5->addWidget(TSGCB, 0, 1);
    g5->addWidget(caption(QStringLiteral("Scoala/Gradinita"), TSGP), 1, 0);
    g5->addWidget(GradinitaCB, 1, 1);
    g5->addWidget(caption(QStringLiteral("Clasa/Grupa"), TSGP), 2, 0);
    g5->addWidget(ClasaCB, 2, 1);
    g5->setColumnStretch(1, 1);
    keepPlace(SitScolP);
    keepPlace(TSGP);

    // The identity card.
    auto *ci = new QGroupBox(QStringLiteral("Carte de identitate"), this);
    auto *g6 = new QGridLayout(ci);
    SeriaE = textField(ci, "SeriaE", 4, true);
    SeriaE->setMaximumWidth(60);
    NrE = textField(ci, "NrE", 10, true);
    NrE->setMaximumWidth(120);
    CIDataDT = dateField(ci, "CIDataDT");
    CIElibCB = listField(ci, "CIElibCB", 40, true);
    CIDataExpDT = dateField(ci, "CIDataExpDT");
    g6->addWidget(caption(QStringLiteral("Seria"), ci), 0, 0);
    g6->addWidget(SeriaE, 0, 1);
    g6->addWidget(caption(QStringLiteral("Nr."), ci), 0, 2);
    g6->addWidget(NrE, 0, 3);
    g6->addWidget(caption(QStringLiteral("data eliberarii"), ci), 0, 4);
    g6->addWidget(CIDataDT, 0, 5);
    g6->addWidget(caption(QStringLiteral("eliberat de"), ci), 1, 0);
    g6->addWidget(CIElibCB, 1, 1, 1, 3);
    g6->addWidget(caption(QStringLiteral("data expirarii"), ci), 1, 4);
    g6->addWidget(CIDataExpDT, 1, 5);
    g6->setColumnStretch(3, 1);

    MemoreazaB = rowButton(this, "MemoreazaB", QStringLiteral("&Memoreaza"));
    RenuntB = rowButton(this, "RenuntB", QStringLiteral("&Renunt"));
    StergeFormularB = rowButton(this, "StergeFormularB", QStringLiteral("&Sterge formular"));
    QHBoxLayout *buttons = buttonRow({StergeFormularB}, {MemoreazaB, RenuntB});

    // Two columns: the person and the incomes on the left, the rest on the right.
    auto *leftColumn = new QVBoxLayout();
    leftColumn->addWidget(persoana);
    leftColumn->addWidget(venituri);
    leftColumn->addWidget(expira);
    leftColumn->addStretch();
    auto *rightColumn = new QVBoxLayout();
    rightColumn->addWidget(SitScolP);
    rightColumn->addWidget(TSGP);
    rightColumn->addWidget(ci);
    rightColumn->addStretch();
    auto *columns = new QHBoxLayout();
    columns->addLayout(leftColumn, 1);
    columns->addLayout(rightColumn, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Titlu);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint, so it grows and shrinks as
    // updatePanels shows or hides panels.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(900);

    // CNPEChange runs on every text change, including the one showRecord makes. That is why
    // showRecord sets the expiry and the reason after the C.N.P.
    connect(CNPE, &QLineEdit::textChanged, this, &MemberDialog::CNPEChange);
    // The relationship, occupation and suspension decide which panels show, so each change re-runs
    // updatePanels.
    connect(RudaCB, &QComboBox::currentIndexChanged, this, &MemberDialog::updatePanels);
    connect(OcupCB, &QComboBox::currentIndexChanged, this, &MemberDialog::updatePanels);
    connect(SuspendatCB, &QCheckBox::toggled, this, &MemberDialog::updatePanels);
    connect(MemoreazaB, &QPushButton::clicked, this, &MemberDialog::MemoreazaBClick);
    connect(RenuntB, &QPushButton::clicked, this, &QDialog::reject);
    connect(StergeFormularB, &QPushButton::clicked, this, &MemberDialog::StergeFormularBClick);

    enterMovesToNextField(this);
    // The filter goes on both the combo and its line edit, so Enter is caught whichever of them
    // receives the key.
    auto *enterSaves = new EnterSaves(MotivCB, MemoreazaB);
    MotivCB->installEventFilter(enterSaves);
    MotivCB->lineEdit()->installEventFilter(enterSaves);

    // The blank record for today becomes both what "&Sterge formular" restores and the base for
    // values(), until reset or load replace them.
    m_fresh = m_loaded = newMemberRecord(QDate::currentDate());
    showRecord(m_fresh);
}

// m_loaded is set first because updatePanels at the end calls values(), which starts from it.
void MemberDialog::showRecord(const MemberRecord &r) {
    m_loaded = r;
    const QDate today = QDate::currentDate();
    NumeE->setText(r.nume);
    CNPE->setText(r.cnpdata); // its reaction first: the expiry and reason below win
    // The count bounds indexOfCode to the items the combo actually holds.
    RudaCB->setCurrentIndex(indexOfCode(r.rudacod, int(RudaCB->count())));
    OcupCB->setCurrentIndex(indexOfCode(r.ocupcod, int(OcupCB->count())));
    VenCodVE->setText(r.vencodv);
    // Amounts show as plain integers, so a stored 0 shows as "0", not blank.
    CuantumVE->setText(QString::number(r.cuantumv));
    VenCodAE->setText(r.vencoda);
    CuantumAE->setText(QString::number(r.cuantuma));
    ExpiraDT->setDate(dateOr(r.expira, today));
    MotivCB->setEditText(r.motiv);
    SuspendatCB->setChecked(r.suspendat);
    AbsenteE->setText(QString::number(r.absente));
    TSGCB->setChecked(r.tsg);
    GradinitaCB->setEditText(r.gradinita);
    ClasaCB->setEditText(r.clasa);
    SeriaE->setText(r.ciseria);
    NrE->setText(r.cinr);
    CIDataDT->setDate(dateOr(r.cidata, today));
    CIElibCB->setEditText(r.cielib);
    CIDataExpDT->setDate(dateOr(r.cidataexp, today));
    // The index and toggle signals above may already have run updatePanels with a half-filled
    // form. This last call sees every field in place.
    updatePanels();
}

// The lists are refilled before the record is shown, so the record's texts land as edit texts over
// the new lists. The fresh record also becomes what "&Sterge formular" restores.
void MemberDialog::reset(const MemberRecord &fresh, const MemberLists &lists) {
    fillList(CIElibCB, lists.issuers);
    fillList(GradinitaCB, lists.schools);
    fillList(ClasaCB, lists.classes);
    fillList(MotivCB, lists.reasons);
    m_fresh = fresh;
    showRecord(fresh);
}

// Unlike reset, this keeps the lists and m_fresh as they are.
void MemberDialog::load(const MemberRecord &r) { showRecord(r); }

MemberRecord MemberDialog::values() const {
    MemberRecord r = m_loaded; // a relationship or occupation code outside the lists stays as stored
    r.nume = NumeE->text();
    r.cnpdata = CNPE->text();
    // The combo position is turned back into the stored code by setRelationship, and by
    // setOccupation on the next line.
    setRelationship(r, RudaCB->currentIndex());
    setOccupation(r, OcupCB->currentIndex());
    r.vencodv = VenCodVE->text();
    // toLongLong gives 0 for empty or non-numeric text. MemoreazaBClick writes these numbers back
    // into the fields.
    r.cuantumv = CuantumVE->text().toLongLong();
    r.vencoda = VenCodAE->text();
    r.cuantuma = CuantumAE->text().toLongLong();
    r.expira = ExpiraDT->date();
    r.motiv = MotivCB->currentText();
    r.suspendat = SuspendatCB->isChecked();
    r.absente = AbsenteE->text().toLongLong();
    r.tsg = TSGCB->isChecked();
    r.gradinita = GradinitaCB->currentText();
    r.clasa = ClasaCB->currentText();
    r.ciseria = SeriaE->text();
    r.cinr = NrE->text();
    r.cidata = CIDataDT->date();
    r.cielib = CIElibCB->currentText();
    r.cidataexp = CIDataExpDT->date();
    return r;
}

// Each C.N.P. edit overwrites the expiry date and reason with what expiryForCnp derives for today.
// Typing a code therefore discards an expiry set by hand.
void MemberDialog::CNPEChange() {
    const MemberExpiry e = expiryForCnp(CNPE->text(), QDate::currentDate());
    ExpiraDT->setDate(e.date);
    MotivCB->setEditText(e.reason);
}

// The codes are read through values(), so the panel rules see the same codes that would be saved,
// including one kept from m_loaded.
void MemberDialog::updatePanels() {
    const MemberRecord r = values();
    SitScolP->setVisible(schoolPanelVisible(r.rudacod));
    // For a suspended child the absence count is only hidden, not cleared, and values() still
    // reads it.
    AbsenteL->setVisible(!SuspendatCB->isChecked());
    AbsenteE->setVisible(!SuspendatCB->isChecked());
    TSGP->setVisible(voucherPanelVisible(r.ocupcod));
}

// m_check holds the check only while the dialog runs modally and is cleared afterwards. r is
// written only when the user saved; on cancel it stays as passed in.
bool MemberDialog::execute(const QString &heading, const Check &check, MemberRecord &r) {
    Titlu->setText(heading);
    m_check = check;
    // Each run starts with the cursor in the name field, whatever field had focus last time.
    NumeE->setFocus(Qt::OtherFocusReason);
    const bool saved = exec() == QDialog::Accepted;
    m_check = nullptr;
    if (saved)
        r = m_saved;
    return saved;
}

// Returns with the dialog still open when wholeNumbersComplete rejects the form or the check
// rejects the record, so the user can correct it.
void MemberDialog::MemoreazaBClick() {
    if (!wholeNumbersComplete(this))
        return;
    MemberRecord r = values();
    // The numeric fields are rewritten with the numbers about to be saved before the check runs,
    // e.g. "007" shows as 7. The user then sees the values the check judged.
    CuantumVE->setText(QString::number(r.cuantumv));
    CuantumAE->setText(QString::number(r.cuantuma));
    AbsenteE->setText(QString::number(r.absente));
    if (m_check && !m_check(r))
        return;
    // m_saved carries the record out to execute, which copies it into the caller's record after
    // exec returns.
    m_saved = r;
    accept();
}

// Restores the record given at the last reset, or the constructor's blank one. It also becomes
// m_loaded, so codes kept from an edited member are dropped.
void MemberDialog::StergeFormularBClick() {
    showRecord(m_fresh);
    NumeE->setFocus(Qt::OtherFocusReason);
}

} // namespace kvt::cases
