/*
 * Builds the inquiry form over an InquiryEditor that holds the values and performs the member
 * operations. execute sets the heading, copies the editor's date, counts, expiry and reason into
 * the labels and refreshes the members grid, which reads m_editor.view, before running the dialog
 * modally. A date the user changes goes to the editor, and everything is shown again. m_showing
 * keeps the dialog's own setDate from feeding back. The member buttons and a chosen grid row call
 * the editor and redisplay only when it returns true; Memoreaza accepts only when there is no
 * saveCheck or it passes.
 */
#include "cases/forms/InquiryDialog.h"

#include "cases/forms/CaseGrid.h"
#include "store/sql/StatementText.h"
#include "widgets/DialogKit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvt::cases {
namespace {

GridColumn col(const char *caption, const char *field, int width) {
    return {QString::fromLatin1(caption), QString::fromLatin1(field), QString(), width};
}

QLabel *valueLabel(QWidget *parent, const char *name, int minimumWidth) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(minimumWidth);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE8));
    label->setPalette(p);
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a button does not become the dialog's default when it gets focus, so
    // Enter in a field does not press it.
    b->setAutoDefault(false);
    b->setMinimumWidth(130);
    return b;
}

} // namespace

QList<GridColumn> inquiryMemberColumns() {
    return {col("Nr. crt.", "NRCRT", 40),
            col("Nume si prenume", "NUME", 190),
            col("CNP", "CNPDATA", 118),
            col("Suspen- dat", "SUSPENDAT", 50),
            col("Abs.", "ABSENTE", 40),
            col("Diminuare %", "DIMINUARE", 65),
            col("TSG", "TSG", 35),
            col("Gradinita", "GRADINITA", 130),
            col("Clasa", "CLASA", 55),
            col("Grad de rudenie", "RUDACLAR", 110),
            col("Ocupatie", "OCUPCLAR", 130),
            col("Cuantum", "CUANTUMV", 60),
            col("Alte venituri", "VENCODA", 90),
            col("Cuantum", "CUANTUMA", 60),
            col("Seria", "CISERIA", 45),
            col("Numar", "CINR", 70),
            col("Data eliberarii", "CIDATA", 78),
            col("Expira la", "CIDATAEXP", 78),
            col("Eliberat de", "CIELIB", 120)};
}

InquiryDialog::InquiryDialog(QWidget *parent) : QDialog(parent) {
    setUpDialog(this, QStringLiteral("AddAncheF"), QStringLiteral("Sustinerea Familiei"), DialogFrame::Resizable);
    Titlu = titleBand(this);

    // The date and the values that follow from the members.
    auto *valori = new QGroupBox(this);
    auto *g = new QGridLayout(valori);
    LaDataDT = dateField(valori, "LaDataDT");
    TMembriL = valueLabel(valori, "TMembriL", 50);
    TCopiiL = valueLabel(valori, "TCopiiL", 50);
    TSGL = valueLabel(valori, "TSGL", 50);
    ExpiraL = valueLabel(valori, "ExpiraL", 90);
    MotivL = valueLabel(valori, "MotivL", 260);
    for (QLabel *l : {TMembriL, TCopiiL, TSGL})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(caption(QStringLiteral("efectuata la data"), valori), 0, 0);
    g->addWidget(LaDataDT, 0, 1);
    g->addWidget(caption(QStringLiteral("Total membri in familie"), valori), 0, 2);
    g->addWidget(TMembriL, 0, 3);
    g->addWidget(caption(QStringLiteral("Data expirarii"), valori), 0, 4);
    g->addWidget(ExpiraL, 0, 5);
    g->addWidget(caption(QStringLiteral("- din care copii pana in 18 ani"), valori), 1, 2);
    g->addWidget(TCopiiL, 1, 3);
    g->addWidget(caption(QStringLiteral("Motivul expirarii"), valori), 1, 4);
    g->addWidget(MotivL, 1, 5);
    g->addWidget(caption(QStringLiteral("Beneficiari de TSG"), valori), 2, 2);
    g->addWidget(TSGL, 2, 3);
    g->setColumnStretch(5, 1);

    // The members.
    auto *componenta = new QGroupBox(QStringLiteral("1. Componenta familiei si veniturile"), this);
    // The grid reads m_editor.view through a pointer, and that view is a member of this dialog, so
    // it lives as long as the grid.
    MembriG = new CaseGrid(QStringLiteral("MembriG"), &m_editor.view, inquiryMemberColumns(), componenta);
    AddMembruB = button(componenta, "AddMembruB", QStringLiteral("Adauga membru"));
    ModiMembruB = button(componenta, "ModiMembruB", QStringLiteral("Modifica membru"));
    DelMembruB = button(componenta, "DelMembruB", QStringLiteral("Sterge membru"));
    auto *memberButtons = new QHBoxLayout();
    memberButtons->addWidget(AddMembruB);
    memberButtons->addWidget(ModiMembruB);
    memberButtons->addWidget(DelMembruB);
    memberButtons->addStretch();
    auto *cv = new QVBoxLayout(componenta);
    cv->addWidget(MembriG, 1);
    cv->addLayout(memberButtons);

    MemoreazaB = button(this, "MemoreazaB", QStringLiteral("&Memoreaza"));
    RenuntB = button(this, "RenuntB", QStringLiteral("&Renunt"));
    QHBoxLayout *buttons = buttonRow({}, {MemoreazaB, RenuntB});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Titlu);
    layout->addWidget(valori);
    layout->addWidget(componenta, 1);
    layout->addLayout(buttons);
    resize(1250, 600);

    connect(LaDataDT, &QDateEdit::dateChanged, this, &InquiryDialog::LaDataDTChange);
    connect(AddMembruB, &QPushButton::clicked, this, &InquiryDialog::AddMembruBClick);
    connect(ModiMembruB, &QPushButton::clicked, this, &InquiryDialog::ModiMembruBClick);
    connect(DelMembruB, &QPushButton::clicked, this, &InquiryDialog::DelMembruBClick);
    connect(MembriG, &CaseGrid::chosen, this, &InquiryDialog::ModiMembruBClick);
    // The grid's row is 0-based and setRecNo is 1-based: row 0 selects record 1.
    connect(MembriG, &CaseGrid::rowChanged, this, [this](int row) { m_editor.view.setRecNo(row + 1); });
    connect(MemoreazaB, &QPushButton::clicked, this, [this] {
        // Without a saveCheck, the dialog accepts directly.
        if (!m_editor.saveCheck || m_editor.saveCheck())
            accept();
    });
    connect(RenuntB, &QPushButton::clicked, this, &QDialog::reject);
}

void InquiryDialog::showValues() {
    // m_showing makes LaDataDTChange ignore the dateChanged that setDate emits here.
    m_showing = true;
    // An invalid editor date is shown as today's date.
    LaDataDT->setDate(m_editor.date.isValid() ? m_editor.date : QDate::currentDate());
    m_showing = false;
    TMembriL->setText(QString::number(m_editor.members));
    TCopiiL->setText(QString::number(m_editor.children));
    TSGL->setText(QString::number(m_editor.vouchers));
    ExpiraL->setText(store::dateText(m_editor.expiry));
    MotivL->setText(m_editor.reason);
    // The grid is refreshed so that it shows the member table as the last operation left it.
    MembriG->refresh();
}

bool InquiryDialog::execute(const QString &heading) {
    Titlu->setText(heading);
    showValues();
    LaDataDT->setFocus(Qt::OtherFocusReason);
    return exec() == QDialog::Accepted;
}

void InquiryDialog::LaDataDTChange() {
    // Ignored while showValues fills the field; only a user change reaches the editor.
    if (m_showing)
        return;
    m_editor.setDate(LaDataDT->date());
    // Every label is shown again with whatever setDate changed in the editor.
    showValues();
}

void InquiryDialog::AddMembruBClick() {
    // Nothing is redisplayed when the editor reports false.
    if (m_editor.addMember())
        showValues();
}

void InquiryDialog::ModiMembruBClick() {
    if (m_editor.modifyMember())
        showValues();
}

void InquiryDialog::DelMembruBClick() {
    if (m_editor.deleteMember())
        showValues();
}

} // namespace kvt::cases
