/*
 * Builds the decision form and moves one DecisionRecord in and out of it. The caller fills it with
 * prepare, then loadNew or load, and optionally setWorkingAmounts. Then execute arranges the
 * fields for the selected type and runs the dialog modally, handing the record back only when
 * Memoreaza passes the check. m_loading keeps TipCChange from rearranging while prepare or load
 * set the type combo. A stored type or month that is not in its list is kept in m_storedTip or
 * m_storedLuna, and values() returns it for as long as that list has no selection.
 */
#include "cases/forms/DecisionDialog.h"

#include "platform/Trace.h"
#include "widgets/DialogKit.h"
#include "widgets/EditHelpers.h"
#include "widgets/EnterNext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kvt::cases {
namespace {

// Character limit of the reason memo, held by limitReason after every change of its text.
constexpr int kReasonLength = 160;

// A right-aligned line edit that passes its digit count to acceptWholeNumber; the same
// whole-number fields are checked by wholeNumbersComplete before saving.
QLineEdit *digitsField(QWidget *parent, const char *name, int digits, int width) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    acceptWholeNumber(edit, digits);
    edit->setMaximumWidth(width);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QPlainTextEdit *memo(QWidget *parent, const char *name, int lines) {
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setTabChangesFocus(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Height fits the given number of lines plus 12 pixels of margin: with a line spacing of 16,
    // three lines give 16 * 3 + 12 = 60.
    m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 12);
    return m;
}

// A part of the dialog that some types hide; it keeps its place so that the
// dialog does not change size when the type changes.
QWidget *part(QWidget *parent) {
    auto *w = new QWidget(parent);
    keepPlace(w);
    return w;
}

QStringList memoLines(const QPlainTextEdit *m) {
    const QString text = m->toPlainText();
    // An empty memo gives no lines at all, because splitting an empty text would give a list
    // holding one empty line.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Selects the item equal to text; a text outside the list leaves the list
// without a selection and is returned to be kept.
QString selectItem(QComboBox *combo, const QString &text) {
    // findText gives -1 for a text outside the list, and setting -1 leaves the combo without a
    // selection, so the placeholder shows the kept text instead.
    const int index = combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(index);
    const QString kept = index < 0 ? text : QString();
    combo->setPlaceholderText(kept);
    return kept;
}

} // namespace

DecisionDialog::DecisionDialog(QWidget *parent) : QDialog(parent) {
    setUpDialog(this, QStringLiteral("AddDispozitie"), QStringLiteral("Vozadazuv Familiala"), DialogFrame::Fixed);
    Titlu = titleBand(this);

    // The decision: number, date, type and the application it answers.
    auto *dispozitie = new QGroupBox(this);
    auto *g1 = new QGridLayout(dispozitie);
    NrDecE = digitsField(dispozitie, "NrDecE", 9, 120);
    DataDecDT = dateField(dispozitie, "DataDecDT");
    TipC = new QComboBox(dispozitie);
    TipC->setObjectName(QStringLiteral("TipC"));
    // Index 0 is selected so that arrange always has a type when the dialog is first shown.
    TipC->addItems(decisionTypes());
    TipC->setCurrentIndex(0);
    CereNrE = new QLineEdit(dispozitie);
    CereNrE->setObjectName(QStringLiteral("CereNrE"));
    makeUpperCase(CereNrE, 12);
    CereNrE->setMaximumWidth(120);
    CereDataDT = dateField(dispozitie, "CereDataDT");
    g1->addWidget(caption(QStringLiteral("Dispozitia Nr."), dispozitie), 0, 0);
    g1->addWidget(NrDecE, 0, 1);
    g1->addWidget(caption(QStringLiteral("din data"), dispozitie), 0, 2);
    g1->addWidget(DataDecDT, 0, 3);
    g1->addWidget(caption(QStringLiteral("Dispozitie pentru"), dispozitie), 1, 0);
    g1->addWidget(TipC, 1, 1, 1, 3);
    g1->addWidget(caption(QStringLiteral("ca urmare a cererii nr."), dispozitie), 2, 0);
    g1->addWidget(CereNrE, 2, 1);
    g1->addWidget(caption(QStringLiteral("din data"), dispozitie), 2, 2);
    g1->addWidget(CereDataDT, 2, 3);
    g1->setColumnStretch(1, 1);

    // The amounts and the month from which the decision applies.
    auto *suma = new QGroupBox(this);
    auto *g2 = new QGridLayout(suma);
    // One amount line: its caption, the amount in whole lei, "lei".
    auto amountLine = [&](const char *lineName, QLabel *&label, const char *labelName, const QString &text,
                          QLineEdit *&field, const char *fieldName) {
        QWidget *line = part(suma);
        line->setObjectName(QLatin1String(lineName));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        label = caption(text, line);
        label->setObjectName(QLatin1String(labelName));
        label->setMinimumWidth(170);
        field = digitsField(line, fieldName, 5, 90);
        h->addWidget(label);
        h->addWidget(field);
        h->addWidget(new QLabel(QStringLiteral("lei"), line));
        h->addStretch();
        return line;
    };
    QWidget *firstLine = amountLine("SumaP", SumaL, "SumaL", QStringLiteral("Suma de"), SumaE, "SumaE");
    QWidget *secondLine = amountLine("Suma2P", Suma2L, "Suma2L", QStringLiteral("in suma de"), Suma2E, "Suma2E");
    LunaCB = new QComboBox(suma);
    LunaCB->setObjectName(QStringLiteral("LunaCB"));
    // prepare selects the month at today's month minus one, so the first item of this list is
    // taken as January.
    LunaCB->addItems(monthNames());
    AnulE = digitsField(suma, "AnulE", 4, 70);
    auto *luna = new QHBoxLayout();
    luna->addWidget(caption(QStringLiteral("Incepand cu luna"), suma));
    luna->addWidget(LunaCB);
    luna->addSpacing(12);
    luna->addWidget(new QLabel(QStringLiteral("anul"), suma));
    luna->addWidget(AnulE);
    luna->addStretch();
    g2->addWidget(firstLine, 0, 0);
    g2->addWidget(secondLine, 1, 0);
    g2->addLayout(luna, 2, 0);

    // The reason and the children.
    QWidget *motiv = part(this);
    motiv->setObjectName(QStringLiteral("MotivP"));
    auto *v1 = new QVBoxLayout(motiv);
    v1->setContentsMargins(0, 0, 0, 0);
    MotivL = new QLabel(QStringLiteral("Motivul"), motiv);
    MotivL->setObjectName(QStringLiteral("MotivL"));
    MotivM = memo(motiv, "MotivM", 3);
    // Unlike the children memo, which keeps memo's NoWrap, the reason wraps at the widget width.
    MotivM->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    v1->addWidget(MotivL);
    v1->addWidget(MotivM);
    // Every edit, typed or pasted, passes through limitReason, which trims the text back to
    // kReasonLength.
    connect(MotivM, &QPlainTextEdit::textChanged, this, &DecisionDialog::limitReason);

    QWidget *copii = part(this);
    copii->setObjectName(QStringLiteral("CopiiP"));
    auto *v2 = new QVBoxLayout(copii);
    v2->setContentsMargins(0, 0, 0, 0);
    CopiiL = new QLabel(QStringLiteral("pentru urmatorii copii"), copii);
    CopiiL->setObjectName(QStringLiteral("CopiiL"));
    CopiiM = memo(copii, "CopiiM", 6);
    v2->addWidget(CopiiL);
    v2->addWidget(CopiiM);

    // The mayor.
    auto *primar = new QGroupBox(this);
    PrimarE = new QLineEdit(primar);
    PrimarE->setObjectName(QStringLiteral("PrimarE"));
    makeUpperCase(PrimarE, 30);
    auto *h3 = new QHBoxLayout(primar);
    h3->addWidget(caption(QStringLiteral("Primar"), primar));
    h3->addWidget(PrimarE, 1);

    MemoreazaB = rowButton(this, "MemoreazaB", QStringLiteral("&Memoreaza"));
    RenuntB = rowButton(this, "RenuntB", QStringLiteral("&Renunt"));
    connect(MemoreazaB, &QPushButton::clicked, this, &DecisionDialog::MemoreazaBClick);
    // Renunt closes without saving; only MemoreazaBClick can accept and fill m_saved.
    connect(RenuntB, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout *buttons = buttonRow({}, {MemoreazaB, RenuntB});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Titlu);
    layout->addWidget(dispozitie);
    layout->addWidget(suma);
    layout->addWidget(motiv);
    layout->addWidget(copii);
    layout->addWidget(primar);
    layout->addLayout(buttons);
    // The dialog takes exactly the size of its contents, and the parts built by part keep their
    // place when hidden, so a change of type does not resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(560);

    // Connected after every field is filled, so building the dialog does not run TipCChange.
    connect(TipC, &QComboBox::currentIndexChanged, this, &DecisionDialog::TipCChange);
    enterMovesToNextField(this);
}

void DecisionDialog::TipCChange() {
    // While prepare or load set the combo, nothing is rearranged; execute arranges once the fields
    // are loaded.
    if (m_loading)
        return;
    platform::trace(QStringLiteral("TipCChange."));
    // When the user picks a listed type, the stored unlisted text is dropped, so values() returns
    // the combo text from then on.
    if (TipC->currentIndex() >= 0) {
        m_storedTip.clear();
        TipC->setPlaceholderText(QString());
    }
    arrange();
}

void DecisionDialog::arrange() {
    // The position is -1 when a loaded type is not in the list, and it is passed to
    // decisionArrangement as it is.
    const int position = TipC->currentIndex();
    const DecisionArrangement a = decisionArrangement(position);
    SumaL->setText(a.firstCaption);
    // parentWidget is the amount line built by amountLine, so the caption, the field and "lei" are
    // hidden or shown together; the reason and children parts are handled the same way.
    SumaE->parentWidget()->setVisible(a.firstAmount);
    Suma2E->parentWidget()->setVisible(a.secondAmount);
    MotivL->setText(a.reasonCaption);
    // The reason part is shown only when the type has a reason caption.
    MotivM->parentWidget()->setVisible(!a.reasonCaption.isEmpty());
    CopiiM->parentWidget()->setVisible(a.children);
    // toLongLong gives 0 for empty or non-numeric text, so an empty field takes part as 0.
    qint64 first = SumaE->text().toLongLong();
    qint64 second = Suma2E->text().toLongLong();
    // arrangeAmounts may change both amounts, using the working amounts from setWorkingAmounts;
    // only visible fields are written back, so a hidden field keeps its text.
    arrangeAmounts(position, m_proposed, m_previous, first, second);
    if (a.firstAmount)
        SumaE->setText(QString::number(first));
    if (a.secondAmount)
        Suma2E->setText(QString::number(second));
}

void DecisionDialog::limitReason() {
    const QString text = MotivM->toPlainText();
    // With kReasonLength 160 and 163 characters of text, excess is 3.
    const int excess = int(text.size()) - kReasonLength;
    if (excess <= 0)
        return;
    // Take back what went over the limit: the characters just before the
    // caret, or the end of the text when the caret is not after them.
    QTextCursor cursor = MotivM->textCursor();
    int end = cursor.position();
    // Example: with an excess of 3 and the caret at 100, characters 97 to 100 are removed. With
    // the caret at 2, fewer characters than the excess lie before it, so the last 3 characters of
    // the text go instead.
    if (end < excess) {
        cursor.movePosition(QTextCursor::End);
        end = cursor.position();
    }
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // The removal fires textChanged again, and that second call returns early because the text is
    // now within the limit.
    cursor.removeSelectedText();
    // Putting the cursor back leaves the caret where the removed characters were.
    MotivM->setTextCursor(cursor);
}

void DecisionDialog::prepare(const DecisionStart &start) {
    // m_loading keeps the index change below from running TipCChange.
    m_loading = true;
    // An index of -1 can be left by an earlier load of an unlisted type; the first type is
    // selected again.
    if (TipC->currentIndex() < 0)
        TipC->setCurrentIndex(0);
    m_storedTip.clear();
    TipC->setPlaceholderText(QString());
    NrDecE->setText(start.nrdec);
    DataDecDT->setDate(start.today);
    SumaE->setText(QStringLiteral("0"));
    Suma2E->setText(QStringLiteral("0"));
    AnulE->setText(QString::number(start.today.year()));
    // The month and year start at today's, the amounts at 0.
    LunaCB->setCurrentIndex(start.today.month() - 1);
    m_storedLuna.clear();
    LunaCB->setPlaceholderText(QString());
    CopiiM->clear();
    MotivM->clear();
    PrimarE->setText(start.primar);
    // The working amounts are reset, so setWorkingAmounts has to be called after prepare to take
    // effect.
    m_proposed = m_previous = 0;
    m_loading = false;
}

void DecisionDialog::loadNew(const QString &cerenr, const QDate &ceredata, const QStringList &children) {
    CereNrE->setText(cerenr);
    // An invalid application date is shown as today's date, and the children appear one per line.
    CereDataDT->setDate(ceredata.isValid() ? ceredata : QDate::currentDate());
    CopiiM->setPlainText(children.join(u'\n'));
}

void DecisionDialog::load(const DecisionRecord &r) {
    m_loading = true;
    // selectItem keeps any type or month that is not in its list, so saving an unchanged decision
    // writes the same texts back.
    m_storedTip = selectItem(TipC, r.tipdec);
    CereNrE->setText(r.cerenr);
    CereDataDT->setDate(r.ceredata.isValid() ? r.ceredata : QDate::currentDate());
    PrimarE->setText(r.primar);
    NrDecE->setText(r.nrdec);
    DataDecDT->setDate(r.datadec.isValid() ? r.datadec : QDate::currentDate());
    m_storedLuna = selectItem(LunaCB, r.luna0);
    AnulE->setText(r.anul0);
    SumaE->setText(QString::number(r.suma));
    Suma2E->setText(QString::number(r.suma2));
    MotivM->setPlainText(r.motivLines.join(u'\n'));
    CopiiM->setPlainText(r.copiiLines.join(u'\n'));
    m_loading = false;
}

void DecisionDialog::setWorkingAmounts(qint64 proposed, qint64 previous) {
    m_proposed = proposed;
    m_previous = previous;
}

DecisionRecord DecisionDialog::values() const {
    DecisionRecord r;
    // The combo text is used when an item is selected, otherwise the stored text kept by load.
    r.tipdec = TipC->currentIndex() >= 0 ? TipC->currentText() : m_storedTip;
    r.datadec = DataDecDT->date();
    r.nrdec = NrDecE->text();
    r.suma = SumaE->text().toLongLong();
    r.suma2 = Suma2E->text().toLongLong();
    r.luna0 = LunaCB->currentIndex() >= 0 ? LunaCB->currentText() : m_storedLuna;
    r.anul0 = AnulE->text();
    r.motivLines = memoLines(MotivM);
    r.copiiLines = memoLines(CopiiM);
    r.cerenr = CereNrE->text();
    r.ceredata = CereDataDT->date();
    r.primar = PrimarE->text();
    return r;
}

bool DecisionDialog::execute(const QString &heading, const Check &check, DecisionRecord &r) {
    Titlu->setText(heading);
    // arrange runs here, after the loading steps that m_loading kept from arranging.
    arrange();
    // The check is held only while the dialog runs and is cleared after exec returns.
    m_check = check;
    TipC->setFocus(Qt::OtherFocusReason);
    const bool saved = exec() == QDialog::Accepted;
    m_check = nullptr;
    // r stays untouched when the dialog is cancelled.
    if (saved)
        r = m_saved;
    return saved;
}

void DecisionDialog::MemoreazaBClick() {
    // Incomplete whole-number fields keep the dialog open before any value is read.
    if (!wholeNumbersComplete(this))
        return;
    DecisionRecord r = values();
    // A failing check leaves the dialog open with the user's text as typed.
    if (m_check && !m_check(r))
        return;
    // The boxes show what is stored: their lines trimmed, the empty ones gone.
    MotivM->setPlainText(r.motivLines.join(u'\n'));
    CopiiM->setPlainText(r.copiiLines.join(u'\n'));
    m_saved = r;
    accept();
}

} // namespace kvt::cases
