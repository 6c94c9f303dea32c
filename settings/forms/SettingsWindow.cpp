/*
 * Builds the modal settings form and keeps its widgets in step with the shared
 * settings::formFields() record. showFields() paints the record into the widgets and takeFields()
 * copies the widgets back. Every button handler first takes the fields, runs one settings
 * operation on the record, then shows the record again, so whatever the operation changed appears
 * on screen. showEvent() refreshes the widgets each time the form opens, and done() reloads the
 * settings after any close, dropping unsaved edits and both password entries.
 */
#include "settings/forms/SettingsWindow.h"

#include "platform/ProgramEnd.h"
#include "settings/AdminPassword.h"
#include "settings/SettingsForm.h"
#include "widgets/EditHelpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvt {
namespace {

// Creates an empty line edit owned by parent through Qt's object tree and gives it the object name
// passed in.
QLineEdit *field(QWidget *parent, const char *name) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Path display: a sunken framed label that shows "-" until showFields() fills it. It can be
// selected with the mouse but never edited, so only the folder operations change the path.
QLabel *folderLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(QStringLiteral("-"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(230);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    label->setPalette(p);
    return label;
}

// Flat tool button with a standard icon from the parent's style and a tooltip that stays up for
// 5000 ms.
QToolButton *folderButton(QWidget *parent, const char *name, QStyle::StandardPixmap picture, const QString &hint) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(hint);
    button->setToolTipDuration(5000);
    button->setAutoRaise(true);
    return button;
}

// Wrapped, centred header for one column of the amount grid, so long titles fit above the narrow
// fields.
QLabel *columnTitle(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Setari"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);

    // Office data, folders, password and templates on the left.
    auto *office = new QGroupBox(this);
    auto *officeGrid = new QGridLayout(office);
    NumeConsiliu = field(office, "NumeConsiliu");
    Localitatea = field(office, "Localitatea");
    Judet = field(office, "Judet");
    PrimarE = field(office, "PrimarE");
    SecretarE = field(office, "SecretarE");
    Intocmit = field(office, "Intocmit");
    CUI = field(office, "CUI");
    for (QLineEdit *edit : {NumeConsiliu, Localitatea, PrimarE, SecretarE, Intocmit})
        makeUpperCase(edit, 32);
    makeUpperCase(Judet);
    acceptWholeNumber(CUI, 12);
    const struct {
        const char *caption;
        QLineEdit *edit;
    } rows[] = {{"U.A.T.", NumeConsiliu}, {"Localitatea", Localitatea},  {"Judet", Judet}, {"Primar", PrimarE},
                {"Secretar", SecretarE},  {"Asistent social", Intocmit}, {"C.U.I.", CUI}};
    // r keeps counting after the loop: the seven captions fill rows 0 to 6, so Cale Salvari lands
    // on row 7 and Cale Server on row 8.
    int r = 0;
    for (const auto &row : rows) {
        officeGrid->addWidget(new QLabel(QString::fromLatin1(row.caption), office), r, 0);
        // Each field spans columns 1 to 3, the same width a path label and its two buttons take
        // below, so the fields and the paths line up.
        officeGrid->addWidget(row.edit, r, 1, 1, 3);
        ++r;
    }
    CaleSalvari = folderLabel(office, "CaleSalvari");
    SelCaleSB =
        folderButton(office, "SelCaleSB", QStyle::SP_DirOpenIcon, QStringLiteral("Alege calea salvarilor automate."));
    DelCaleSB = folderButton(office, "DelCaleSB", QStyle::SP_DialogDiscardButton,
                             QStringLiteral("Anuleaza salvarea automata."));
    officeGrid->addWidget(new QLabel(QStringLiteral("Cale Salvari"), office), r, 0);
    officeGrid->addWidget(CaleSalvari, r, 1);
    officeGrid->addWidget(SelCaleSB, r, 2);
    officeGrid->addWidget(DelCaleSB, r, 3);
    ++r;
    CaleServer = folderLabel(office, "CaleServer");
    ModiCaleB = folderButton(office, "ModiCaleB", QStyle::SP_DriveNetIcon, QStringLiteral("Modificare cale server."));
    DelCaleB = folderButton(office, "DelCaleB", QStyle::SP_DialogDiscardButton,
                            QStringLiteral("Stergere cale server. Lucru local."));
    officeGrid->addWidget(new QLabel(QStringLiteral("Cale Server :"), office), r, 0);
    officeGrid->addWidget(CaleServer, r, 1);
    officeGrid->addWidget(ModiCaleB, r, 2);
    officeGrid->addWidget(DelCaleB, r, 3);
    // Only the path column stretches, so the buttons in columns 2 and 3 keep their size when the
    // form widens.
    officeGrid->setColumnStretch(1, 1);

    auto *password = new QGroupBox(QStringLiteral(" Schimbare parola  "), this);
    password->setObjectName(QStringLiteral("GroupBox1"));
    password->setToolTip(QStringLiteral("Schimbarea parolei administrator."));
    auto *passwordGrid = new QGridLayout(password);
    Edit2 = field(password, "Edit2");
    Edit3 = field(password, "Edit3");
    // Both entries are masked and capped at 32 characters. They map to edit2 and edit3 in the
    // record, which done() empties.
    for (QLineEdit *edit : {Edit2, Edit3}) {
        maskWithAsterisks(edit);
        edit->setMaxLength(32);
    }
    BitBtn1 = new QPushButton(QStringLiteral("&Schimba parola"), password);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    passwordGrid->addWidget(new QLabel(QStringLiteral("Parola noua"), password), 0, 0);
    passwordGrid->addWidget(Edit2, 0, 1);
    passwordGrid->addWidget(new QLabel(QStringLiteral("Inca odata"), password), 1, 0);
    passwordGrid->addWidget(Edit3, 1, 1);
    passwordGrid->addWidget(BitBtn1, 0, 2, 2, 1);

    Explicatii = new QPushButton(QStringLiteral("Explicatii"), this);
    Explicatii->setObjectName(QStringLiteral("Explicatii"));
    ModeleListare = new QPushButton(QStringLiteral("Modele de Listare"), this);
    ModeleListare->setObjectName(QStringLiteral("ModeleListare"));
    // Both template buttons start disabled; setExplanations() and setTemplatesMenu() enable them
    // once they have something to open.
    Explicatii->setEnabled(false);
    ModeleListare->setEnabled(false);
    auto *templates = new QHBoxLayout();
    templates->addWidget(Explicatii);
    templates->addWidget(ModeleListare);

    auto *left = new QVBoxLayout();
    left->addWidget(office);
    left->addWidget(password);
    left->addLayout(templates);
    left->addStretch(1);

    // The amount table on the right.
    auto *table = new QGroupBox(QStringLiteral("Cuantumuri si limite"), this);
    table->setObjectName(QStringLiteral("Panel1"));
    auto *tableLayout = new QVBoxLayout(table);
    auto *limits = new QHBoxLayout();
    V1 = field(table, "V1");
    V2 = field(table, "V2");
    for (QLineEdit *edit : {V1, V2}) {
        acceptDecimalNumber(edit, 6, 2);
        edit->setFixedWidth(80);
        edit->setAlignment(Qt::AlignRight);
    }
    limits->addWidget(new QLabel(QStringLiteral("Venit net    pana in"), table));
    limits->addWidget(V1);
    limits->addSpacing(12);
    limits->addWidget(new QLabel(QStringLiteral("pana in"), table));
    limits->addWidget(V2);
    limits->addWidget(new QLabel(QStringLiteral("lei / membru"), table));
    limits->addStretch(1);
    tableLayout->addLayout(limits);

    const struct {
        const char *caption;
        const char *rowA;
        const char *rowB;
    } groups[] = {{"Familii cu sot, sotie si copii in intretinere", "CA1", "CB1"},
                  {"Familii monoparentale", "CA2", "CB2"}};
    const char *columns[] = {"Familii cu 1 copil", "Familii cu 2 copii", "Familii cu 3 copii",
                             "Familii cu minim 4 copii"};
    for (const auto &group : groups) {
        auto *box = new QGroupBox(QString::fromLatin1(group.caption), table);
        auto *grid = new QGridLayout(box);
        for (int c = 0; c < 4; ++c)
            grid->addWidget(columnTitle(QString::fromLatin1(columns[c]), box), 0, c + 1);
        grid->addWidget(new QLabel(QStringLiteral("Venit pana in V1"), box), 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Venit pana in V2"), box), 2, 0);
        for (int row = 0; row < 2; ++row) {
            for (int c = 0; c < 4; ++c) {
                // Builds the key from the row prefix and the 1-based column. For example, the
                // second group, second row (rowB "CB2") and third column (c = 2) give "CB2" + "3"
                // = "CB23". The key is both the field's object name and its key in amounts, which
                // showFields() and takeFields() use to match the record's amounts.
                const QString key = QLatin1String(row == 0 ? group.rowA : group.rowB) + QString::number(c + 1);
                QLineEdit *edit = field(box, key.toLatin1().constData());
                acceptWholeNumber(edit, 6);
                edit->setAlignment(Qt::AlignRight);
                edit->setFixedWidth(70);
                amounts.insert(key, edit);
                grid->addWidget(edit, row + 1, c + 1, Qt::AlignCenter);
            }
        }
        tableLayout->addWidget(box);
    }
    auto *voucher = new QHBoxLayout();
    TSG = field(table, "TSG");
    acceptDecimalNumber(TSG, 12, 4);
    TSG->setFixedWidth(100);
    TSG->setAlignment(Qt::AlignRight);
    voucher->addWidget(new QLabel(QStringLiteral("Valoare T.S.G. -lei-"), table));
    voucher->addWidget(TSG);
    voucher->addStretch(1);
    tableLayout->addLayout(voucher);
    tableLayout->addStretch(1);

    Salveaza = new QPushButton(QStringLiteral("Salveaza si inchide"), this);
    Salveaza->setObjectName(QStringLiteral("Salveaza"));
    Salveaza->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Renunt = new QPushButton(QStringLiteral("Renunt"), this);
    Renunt->setObjectName(QStringLiteral("Renunt"));
    Renunt->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // With auto-default off on every push button there is no default button, so Enter in a field
    // never presses Salveaza or any other button.
    for (QPushButton *b : {Salveaza, Renunt, BitBtn1, Explicatii, ModeleListare})
        b->setAutoDefault(false);
    auto *bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(Salveaza);
    bottom->addWidget(Renunt);

    auto *columnsLayout = new QHBoxLayout();
    columnsLayout->addLayout(left, 5);
    columnsLayout->addWidget(table, 6);
    auto *main = new QVBoxLayout(this);
    main->addLayout(columnsLayout);
    main->addLayout(bottom);

    // Tab order = form order.
    QList<QWidget *> order = {NumeConsiliu, Localitatea, Judet,      PrimarE,       SecretarE, Intocmit,
                              CUI,          SelCaleSB,   DelCaleSB,  ModiCaleB,     DelCaleB,  Edit2,
                              Edit3,        BitBtn1,     Explicatii, ModeleListare, V1,        V2};
    // The amount fields join the tab chain in the sequence settings::amountKeys() yields, not in
    // the map's sorted order. TSG and the two closing buttons follow them.
    for (const QString &key : settings::amountKeys())
        order << amounts.value(key);
    order << TSG << Salveaza << Renunt;
    // Chains each widget to the next, so Tab walks the list once, from the first office field to
    // Renunt.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    enterMovesOn(this);
    // The form-wide Enter handling is set first, and the two password fields then get their own:
    // Enter in Edit2 leads to Edit3, and Edit3 is tied to BitBtn1 through enterClicks.
    enterFocuses(Edit2, Edit3);
    enterClicks(Edit3, BitBtn1);

    connect(Salveaza, &QPushButton::clicked, this, &SettingsWindow::SalveazaClick);
    connect(Renunt, &QPushButton::clicked, this, &QDialog::reject);
    connect(SelCaleSB, &QToolButton::clicked, this, &SettingsWindow::SelCaleSBClick);
    connect(DelCaleSB, &QToolButton::clicked, this, &SettingsWindow::DelCaleSBClick);
    connect(ModiCaleB, &QToolButton::clicked, this, &SettingsWindow::ModiCaleBClick);
    connect(DelCaleB, &QToolButton::clicked, this, &SettingsWindow::DelCaleBClick);
    connect(BitBtn1, &QPushButton::clicked, this, &SettingsWindow::BitBtn1Click);
    connect(Explicatii, &QPushButton::clicked, this, [this] {
        // The check covers the case where no callback was set; the button is also disabled in that
        // case.
        if (m_explanations)
            m_explanations();
    });

    // Fills the widgets from the record once at construction; showEvent() repeats this every time
    // the form is shown.
    showFields();
}

void SettingsWindow::setExplanations(std::function<void()> open) {
    m_explanations = std::move(open);
    Explicatii->setEnabled(static_cast<bool>(m_explanations));
}

void SettingsWindow::setTemplatesMenu(QMenu *menu) {
    ModeleListare->setEnabled(menu != nullptr);
    // Drops every earlier clicked connection first, so a repeated call replaces the menu instead
    // of opening two. A null menu leaves the button disabled with nothing connected; otherwise the
    // menu pops up at the button's bottom-left corner.
    disconnect(ModeleListare, &QPushButton::clicked, nullptr, nullptr);
    if (menu)
        connect(ModeleListare, &QPushButton::clicked, this,
                [this, menu] { menu->popup(ModeleListare->mapToGlobal(QPoint(0, ModeleListare->height()))); });
}

void SettingsWindow::showFields() {
    const settings::SettingsFields &f = settings::formFields();
    NumeConsiliu->setText(f.numeConsiliu);
    Localitatea->setText(f.localitatea);
    Judet->setText(f.judet);
    PrimarE->setText(f.primarE);
    SecretarE->setText(f.secretarE);
    Intocmit->setText(f.intocmit);
    CUI->setText(f.cui);
    CaleSalvari->setText(f.caleSalvari);
    CaleServer->setText(f.caleServer);
    Edit2->setText(f.edit2);
    Edit3->setText(f.edit3);
    V1->setText(f.v1);
    V2->setText(f.v2);
    // Walks the widgets rather than the record, so each of the sixteen amount fields (2 groups × 2
    // rows × 4 columns) gets the record's entry under its own key.
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        it.value()->setText(f.amounts.value(it.key()));
    TSG->setText(f.tsg);
}

void SettingsWindow::takeFields() {
    settings::SettingsFields &f = settings::formFields();
    f.numeConsiliu = NumeConsiliu->text();
    f.localitatea = Localitatea->text();
    f.judet = Judet->text();
    f.primarE = PrimarE->text();
    f.secretarE = SecretarE->text();
    f.intocmit = Intocmit->text();
    f.cui = CUI->text();
    // The two paths are read back from labels the user cannot edit, so this only carries over what
    // the folder operations last wrote.
    f.caleSalvari = CaleSalvari->text();
    f.caleServer = CaleServer->text();
    f.edit2 = Edit2->text();
    f.edit3 = Edit3->text();
    f.v1 = V1->text();
    f.v2 = V2->text();
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        f.amounts[it.key()] = it.value()->text();
    f.tsg = TSG->text();
}

void SettingsWindow::showEvent(QShowEvent *event) {
    // Refreshing before the base show makes the widgets match the record at every opening; focus
    // goes to the first office field once the window is up.
    showFields();
    QDialog::showEvent(event);
    NumeConsiliu->setFocus();
}

void SettingsWindow::done(int result) {
    // Runs for accept, reject and the close button alike. The reload after the base call drops any
    // edits Salveaza did not save, and the password entries are emptied so a typed password is not
    // shown the next time.
    QDialog::done(result);
    // Whatever closed the form, it shows the settings files again.
    settings::loadSettings(settings::formFields());
    settings::formFields().edit2.clear();
    settings::formFields().edit3.clear();
    showFields();
}

void SettingsWindow::SalveazaClick() {
    // When wholeNumbersComplete fails, the form stays open and nothing is copied into the record.
    if (!wholeNumbersComplete(this))
        return;
    takeFields();
    const settings::FormOutcome outcome = settings::saveAndClose(settings::formFields());
    // The record is shown again even when saving did not close the form, so any changes
    // saveAndClose made stay visible.
    showFields();
    if (outcome == settings::FormOutcome::Close)
        accept();
}

void SettingsWindow::SelCaleSBClick() {
    // Taking the fields first keeps the edits made so far, because showFields() afterwards
    // repaints everything from the record.
    takeFields();
    settings::chooseBackupFolder(settings::formFields());
    showFields();
}

void SettingsWindow::DelCaleSBClick() {
    takeFields();
    settings::switchOffBackup(settings::formFields());
    showFields();
}

// Accepting first runs done(), which reloads the settings, before endProgram() is called.
void SettingsWindow::endProgramAfterServerChange() {
    accept();
    endProgram();
}

void SettingsWindow::ModiCaleBClick() {
    takeFields();
    // Only the EndProgram outcome ends the program; any other outcome leaves the form open with
    // the record shown again.
    const auto outcome = settings::chooseServerFolder(settings::formFields());
    showFields();
    if (outcome == settings::FormOutcome::EndProgram)
        endProgramAfterServerChange();
}

void SettingsWindow::DelCaleBClick() {
    takeFields();
    const auto outcome = settings::leaveServerFolder(settings::formFields());
    showFields();
    if (outcome == settings::FormOutcome::EndProgram)
        endProgramAfterServerChange();
}

void SettingsWindow::BitBtn1Click() {
    takeFields();
    // The password entries reach the operation through the record as edit2 and edit3. A Mismatch
    // only beeps, and showFields() puts the entries back on screen as the record holds them.
    const auto result = settings::changePassword(settings::formFields());
    showFields();
    if (result == settings::PasswordChangeResult::Mismatch)
        QApplication::beep();
}

} // namespace kvt
