/*
 * The full-screen modal case screen: four CaseGrids over m_screen's sets Cx, Ax, Dx and Fx, plus
 * search fields, summary values and the operation buttons. Editing a search field reruns
 * m_screen.search. Moving in a grid moves its set and refreshes the grids and values that depend
 * on it. While m_screen reruns its queries, the grids stop repainting, and at the end refreshAll
 * redraws them. Most buttons start disabled until setOperation attaches an action, while add,
 * modify and delete application are wired here. execute opens the sets, runs the dialog and closes
 * the sets.
 */
#include "cases/forms/CaseScreenWindow.h"

#include "cases/Applications.h"
#include "cases/forms/CaseGrid.h"
#include "cases/forms/CaseScreenColumns.h"
#include "platform/AppState.h"
#include "platform/Error.h"
#include "widgets/DialogKit.h"
#include "widgets/EditHelpers.h"
#include "widgets/PersonalCodeEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace kvt::cases {
namespace {

const QColor kBand = bandColour();

// autoDefault is off, so Enter in a field does not press these buttons; available gives the
// starting enabled state.
QPushButton *button(QWidget *parent, const char *name, const QString &text, bool available) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(140);
    b->setEnabled(available);
    return b;
}

// A coloured title strip over a panel ("CERERI", "ANCHETE SOCIALE", ...).
QLabel *panelTitle(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(3);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, kBand);
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    return label;
}

// A sunken, right-aligned box for a read-only value such as an expiry date or a count.
QLabel *valueLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QVBoxLayout *buttonColumn(std::initializer_list<QPushButton *> buttons) {
    auto *column = new QVBoxLayout();
    for (QPushButton *b : buttons)
        column->addWidget(b);
    // The trailing stretch keeps the buttons packed at the top of their column.
    column->addStretch();
    return column;
}

} // namespace

CaseScreenWindow::CaseScreenWindow(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AnchetaF"));
    setWindowTitle(QStringLiteral("Sustinerea Familiei"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    buildLayout();

    // During a rerun of the queries the grids stop repainting; at the end every grid is refreshed
    // first and repainting is turned back on after, so the grids redraw once with the new rows.
    m_screen.onRerunBegin = [this] { suspendRepaint(true); };
    m_screen.onRerunEnd = [this] {
        refreshAll();
        suspendRepaint(false);
    };

    // Esc closes the screen wherever the focus is.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // As a window shortcut, Esc works wherever the focus is inside this window.
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QDialog::reject);

    // The whole screen.
    if (const QScreen *s = QApplication::primaryScreen())
        setGeometry(s->geometry());
}

void CaseScreenWindow::buildLayout() {
    // Header: the heading and the number of applications shown.
    auto *header = new QWidget(this);
    header->setAutoFillBackground(true);
    {
        QPalette p = header->palette();
        p.setColor(QPalette::Window, kBand.darker(130));
        p.setColor(QPalette::WindowText, Qt::white);
        header->setPalette(p);
    }
    Titlu = new QLabel(QStringLiteral("Cereri / Anchete / Dispozitii"), header);
    Titlu->setObjectName(QStringLiteral("Titlu"));
    QFont big = Titlu->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    Titlu->setFont(big);
    TotalDosare = new QLabel(QStringLiteral("Total dosare: 0"), header);
    TotalDosare->setObjectName(QStringLiteral("TotalDosare"));
    QFont bold = TotalDosare->font();
    bold.setBold(true);
    TotalDosare->setFont(bold);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 6, 10, 6);
    headerRow->addWidget(Titlu);
    headerRow->addStretch();
    headerRow->addWidget(TotalDosare);

    // The search, and the application buttons under it.
    auto *cautare = new QGroupBox(QStringLiteral(" Cautare "), this);
    cautare->setObjectName(QStringLiteral("Cautare"));
    auto *cg = new QGridLayout(cautare);
    CautaNumeE = new QLineEdit(cautare);
    CautaNumeE->setObjectName(QStringLiteral("CautaNumeE"));
    makeUpperCase(CautaNumeE, 32);
    CautaCNPE = new PersonalCodeEdit(cautare);
    CautaCNPE->setObjectName(QStringLiteral("CautaCNPE"));
    ActiveCB = new QCheckBox(QStringLiteral("Afiseaza numai cererile active"), cautare);
    ActiveCB->setObjectName(QStringLiteral("ActiveCB"));
    cg->addWidget(new QLabel(QStringLiteral("Solicitant"), cautare), 0, 0);
    cg->addWidget(CautaNumeE, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("CNP"), cautare), 1, 0);
    cg->addWidget(CautaCNPE, 1, 1);
    cg->addWidget(ActiveCB, 2, 0, 1, 2);
    // Every change of the name, the CNP or the active-only box reruns the search. The box uses
    // clicked, which setChecked does not emit, so the reset in openSets does not trigger a search
    // through it.
    connect(CautaNumeE, &QLineEdit::textChanged, this, &CaseScreenWindow::CautareChange);
    connect(CautaCNPE, &QLineEdit::textChanged, this, &CaseScreenWindow::CautareChange);
    connect(ActiveCB, &QCheckBox::clicked, this, &CaseScreenWindow::CautareChange);

    // Only add, modify and delete application start enabled; the other buttons wait for
    // setOperation.
    AddCereB = button(this, "AddCereB", QStringLiteral("Adauga cerere"), true);
    ModiCereB = button(this, "ModiCereB", QStringLiteral("Modifica cerere"), true);
    DelCereB = button(this, "DelCereB", QStringLiteral("Sterge cerere"), true);
    ListCereB = button(this, "ListCereB", QStringLiteral("Listeaza cerere"), false);
    ListCereM = new QMenu(ListCereB);
    ListCereM->setObjectName(QStringLiteral("ListCereM"));
    ListCereAnexa1 = ListCereM->addAction(QStringLiteral("Model complet - Anexa 1"));
    ListCereAnexa1->setObjectName(QStringLiteral("ListCereAnexa1"));
    ListCereAnexa2 = ListCereM->addAction(QStringLiteral("Model prescurtat - Anexa 2"));
    ListCereAnexa2->setObjectName(QStringLiteral("ListCereAnexa2"));
    // The list actions and their button stay disabled until setOperation gives one of the actions
    // an operation.
    ListCereAnexa1->setEnabled(false);
    ListCereAnexa2->setEnabled(false);
    ListCereB->setMenu(ListCereM);
    FisaCalculB = button(this, "FisaCalculB", QStringLiteral("Fisa de calcul"), false);
    ReferatB = button(this, "ReferatB", QStringLiteral("Referat"), false);
    AdeverintaB = button(this, "AdeverintaB", QStringLiteral("Adeverinta"), false);
    ExportXLSB = button(this, "ExportXLSB", QStringLiteral("Export in Excel"), false);
    connect(AddCereB, &QPushButton::clicked, this, &CaseScreenWindow::AddCereBClick);
    connect(ModiCereB, &QPushButton::clicked, this, &CaseScreenWindow::ModiCereBClick);
    connect(DelCereB, &QPushButton::clicked, this, &CaseScreenWindow::DelCereBClick);

    auto *left = new QVBoxLayout();
    left->addWidget(cautare);
    auto *cereButtons = new QGridLayout();
    const QList<QPushButton *> cereList{AddCereB,    ModiCereB, DelCereB,    ListCereB,
                                        FisaCalculB, ReferatB,  AdeverintaB, ExportXLSB};
    for (int i = 0; i < cereList.size(); ++i)
        cereButtons->addWidget(cereList[i], i % 4, i / 4);
    left->addLayout(cereButtons);
    left->addStretch();

    // The applications.
    SMDBGrid3 = new CaseGrid(ApplicationsGrid, &m_screen.Cx, applicationColumns(), this);
    auto *cereri = new QVBoxLayout();
    cereri->setSpacing(0);
    cereri->addWidget(panelTitle(QStringLiteral("CERERI"), this));
    cereri->addWidget(SMDBGrid3);
    auto *top = new QHBoxLayout();
    top->addLayout(left);
    top->addLayout(cereri, 1);

    // The inquiries of the selected application, with the selected one's values.
    SMDBGrid1 = new CaseGrid(QStringLiteral("SMDBGrid1"), &m_screen.Ax, inquiryColumns(), this);
    SMDBGrid1->setMinimumWidth(130);
    AddAncheB = button(this, "AddAncheB", QStringLiteral("Adauga ancheta"), false);
    ModiAncheB = button(this, "ModiAncheB", QStringLiteral("Modifica ancheta"), false);
    DelAncheB = button(this, "DelAncheB", QStringLiteral("Sterge ancheta"), false);
    ListAncheB = button(this, "ListAncheB", QStringLiteral("Listeaza ancheta"), false);
    ExpiraL = valueLabel(this, "ExpiraL");
    TMembriL = valueLabel(this, "TMembriL");
    TCopiiL = valueLabel(this, "TCopiiL");
    auto *summary = new QGridLayout();
    summary->addWidget(new QLabel(QStringLiteral("Expira la"), this), 0, 0);
    summary->addWidget(ExpiraL, 0, 1);
    summary->addWidget(new QLabel(QStringLiteral("Total membri in familie"), this), 1, 0);
    summary->addWidget(TMembriL, 1, 1);
    summary->addWidget(new QLabel(QStringLiteral("   - din care copii pana in 18 ani"), this), 2, 0);
    summary->addWidget(TCopiiL, 2, 1);
    auto *ancheteGrid = new QVBoxLayout();
    ancheteGrid->addWidget(SMDBGrid1, 1);
    ancheteGrid->addLayout(summary);
    auto *ancheteBody = new QHBoxLayout();
    ancheteBody->addLayout(ancheteGrid, 1);
    ancheteBody->addLayout(buttonColumn({AddAncheB, ModiAncheB, DelAncheB, ListAncheB}));
    auto *anchete = new QVBoxLayout();
    anchete->setSpacing(4);
    anchete->addWidget(panelTitle(QStringLiteral("ANCHETE SOCIALE"), this));
    anchete->addLayout(ancheteBody, 1);

    // The decisions of the selected application.
    SMDBGrid2 = new CaseGrid(QStringLiteral("SMDBGrid2"), &m_screen.Dx, decisionColumns(), this);
    AddDispB = button(this, "AddDispB", QStringLiteral("Adauga dispozitie"), false);
    ModiDispB = button(this, "ModiDispB", QStringLiteral("Modifica dispozitie"), false);
    DelDispB = button(this, "DelDispB", QStringLiteral("Sterge dispozitie"), false);
    ListDispB = button(this, "ListDispB", QStringLiteral("Listeaza dispozitie"), false);
    DispModifB = button(this, "DispModifB", QStringLiteral("Disp.Modif.acordare"), false);
    auto *dispBody = new QHBoxLayout();
    dispBody->addWidget(SMDBGrid2, 1);
    dispBody->addLayout(buttonColumn({AddDispB, ModiDispB, DelDispB, ListDispB, DispModifB}));
    auto *dispozitii = new QVBoxLayout();
    dispozitii->setSpacing(4);
    dispozitii->addWidget(panelTitle(QStringLiteral("DISPOZITII"), this));
    dispozitii->addLayout(dispBody, 1);

    auto *middle = new QHBoxLayout();
    // Inquiries take two parts of the middle width and decisions three.
    middle->addLayout(anchete, 2);
    middle->addSpacing(8);
    middle->addLayout(dispozitii, 3);

    // The members of the selected inquiry.
    SMDBGrid4 = new CaseGrid(QStringLiteral("SMDBGrid4"), &m_screen.Fx, memberColumns(), this);

    auto *body = new QVBoxLayout();
    body->setContentsMargins(8, 6, 8, 8);
    // The vertical space is split 4:3:3 between applications, inquiries and decisions, and
    // members.
    body->addLayout(top, 4);
    body->addLayout(middle, 3);
    body->addWidget(SMDBGrid4, 3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    // Moving in a grid moves its set.
    connect(SMDBGrid3, &CaseGrid::rowChanged, this, [this](int row) {
        // Grid rows are 0-based and record numbers 1-based. Moving to another application changes
        // its inquiries, decisions and members, so all of those are refreshed.
        m_screen.goToApplicationRow(row + 1);
        refreshApplicationChildren();
    });
    connect(SMDBGrid1, &CaseGrid::rowChanged, this, [this](int row) {
        // Moving to another inquiry changes its members and the summary values.
        m_screen.goToInquiryRow(row + 1);
        SMDBGrid4->refresh();
        refreshInquiry();
    });
    connect(SMDBGrid2, &CaseGrid::rowChanged, this, [this](int row) { m_screen.goToDecisionRow(row + 1); });
    connect(SMDBGrid4, &CaseGrid::rowChanged, this, [this](int row) { m_screen.Fx.setRecNo(row + 1); });
    // Enter or double-click on an application opens it for modification.
    connect(SMDBGrid3, &CaseGrid::chosen, this, &CaseScreenWindow::ModiCereBClick);
    // Choosing a decision acts only once ModiDispB has an operation, which is what enables it.
    connect(SMDBGrid2, &CaseGrid::chosen, this, [this] {
        if (ModiDispB->isEnabled())
            ModiDispB->click();
    });
    connect(SMDBGrid3, &CaseGrid::titleClicked, this, &CaseScreenWindow::SMDBGrid3TitleClick);
}

void CaseScreenWindow::setOperation(QAbstractButton *b, std::function<void()> operation) {
    // Connects the operation to the button's clicks and enables the button.
    connect(b, &QAbstractButton::clicked, this, [operation = std::move(operation)] { operation(); });
    b->setEnabled(true);
}

void CaseScreenWindow::setOperation(QAction *item, std::function<void()> operation) {
    connect(item, &QAction::triggered, this, [operation = std::move(operation)] { operation(); });
    item->setEnabled(true);
    // The list button is enabled as soon as either list action has an operation.
    if (item == ListCereAnexa1 || item == ListCereAnexa2)
        ListCereB->setEnabled(true);
}

// Attaches an operation to a control found by object name, trying actions first and then buttons;
// an unknown name throws Error. With disableWhileRunning, the button stays disabled while its
// operation runs.
void CaseScreenWindow::setOperation(const char *control, std::function<void()> operation, bool disableWhileRunning) {
    const QString name = QString::fromLatin1(control);
    if (auto *item = findChild<QAction *>(name)) {
        setOperation(item, std::move(operation));
        return;
    }
    // A QPointer becomes null if the button is deleted, so the wrapper never touches a deleted
    // button.
    QPointer<QAbstractButton> button = findChild<QAbstractButton *>(name);
    if (!button)
        throw Error(QStringLiteral("The case screen has no control %1.").arg(name));
    if (!disableWhileRunning) {
        setOperation(button, std::move(operation));
        return;
    }
    // The Reenable object's destructor runs on normal return and when the operation throws, so the
    // button is enabled again either way, as long as it still exists.
    setOperation(button, [button, operation = std::move(operation)] {
        // Enabled again on every path, also when the operation fails.
        struct Reenable {
            QPointer<QAbstractButton> button;
            ~Reenable() {
                if (button)
                    button->setEnabled(true);
            }
        } reenable{button};
        button->setEnabled(false);
        operation();
    });
}

void CaseScreenWindow::suspendRepaint(bool suspend) {
    // Turning off updates on all four grids stops them repainting until they are turned back on.
    for (CaseGrid *grid : {SMDBGrid3, SMDBGrid1, SMDBGrid2, SMDBGrid4})
        grid->setUpdatesEnabled(!suspend);
}

void CaseScreenWindow::refreshInquiry() {
    const CaseScreen::InquirySummary s = m_screen.inquirySummary();
    ExpiraL->setText(s.expira);
    TMembriL->setText(s.membri);
    TCopiiL->setText(s.copii);
}

void CaseScreenWindow::refreshApplicationChildren() {
    SMDBGrid1->refresh();
    SMDBGrid2->refresh();
    SMDBGrid4->refresh();
    refreshInquiry();
}

void CaseScreenWindow::refreshAll() {
    SMDBGrid3->refresh();
    refreshApplicationChildren();
    // The total shown in the header comes from m_screen after the grids are refreshed.
    TotalDosare->setText(QStringLiteral("Total dosare: ") + QString::number(m_screen.totalDosare()));
}

// The search fields and the active-only box are reset before the sets open on the start
// application identifier.
void CaseScreenWindow::openSets() {
    CautaNumeE->clear();
    CautaCNPE->clear();
    ActiveCB->setChecked(false);
    m_screen.open(platform::startApplicationId());
}

void CaseScreenWindow::closeSets() { m_screen.close(); }

void CaseScreenWindow::execute() {
    openSets();
    setWindowState(windowState() | Qt::WindowMaximized);
    SMDBGrid3->setFocus(Qt::OtherFocusReason);
    // exec blocks until the screen is closed; the sets are closed only after that.
    exec();
    closeSets();
}

void CaseScreenWindow::CautareChange() {
    m_screen.search(CautaNumeE->text(), CautaCNPE->text(), ActiveCB->isChecked());
}

void CaseScreenWindow::SMDBGrid3TitleClick(const QString &field) { m_screen.sortBy(field); }

void CaseScreenWindow::AddCereBClick() {
    // The dialog is set from outside through setApplicationDialog; until then this button does
    // nothing. The current search name and CNP are passed along to addApplication.
    if (m_applicationDialog)
        addApplication(m_screen, *m_applicationDialog, CautaNumeE->text(), CautaCNPE->text());
}

void CaseScreenWindow::ModiCereBClick() {
    if (m_applicationDialog)
        modifyApplication(m_screen, *m_applicationDialog);
}

void CaseScreenWindow::DelCereBClick() { deleteApplication(m_screen); }

} // namespace kvt::cases
