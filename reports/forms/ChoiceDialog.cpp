// The frame of the report dialogs: heading, field grid, buttons, centring.
#include "reports/forms/ChoiceDialog.h"

#include "widgets/DialogKit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kvt::reports {

// The layout stacks the heading, the caption/field grid and the button row. Subclasses append rows
// with addRow after this constructor has built the grid.
ChoiceDialog::ChoiceDialog(const QString &objectName, const QString &windowTitle, const QString &heading,
                           const char *confirmName, const QString &confirmText, QWidget *parent)
    : QDialog(parent) {
    cases::setUpDialog(this, objectName, windowTitle, cases::DialogFrame::Fixed);
    m_heading = cases::titleBand(this);
    m_heading->setText(heading);
    m_grid = new QGridLayout;
    // Only column 1, which holds the fields, takes extra width.
    m_grid->setColumnStretch(1, 1);
    m_confirm = cases::rowButton(this, confirmName, confirmText);
    m_cancel = cases::rowButton(this, "RenuntB", QStringLiteral("&Renunt"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(m_grid);
    layout->addSpacing(8);
    layout->addLayout(cases::buttonRow({m_confirm}, {m_cancel}));
    // With SetFixedSize the dialog follows its size hint, so rows that are shown or hidden later
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The confirm button is routed through confirmClicked instead of straight to accept(), so a
    // subclass check can keep the dialog open.
    connect(m_confirm, &QPushButton::clicked, this, &ChoiceDialog::confirmClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ChoiceDialog::run() {
    // adjustSize() runs first so that rect() has its final size when centring. Without a primary
    // screen the dialog keeps its place.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

QDateEdit *ChoiceDialog::addDateRow(const QString &caption, const char *name) {
    QDateEdit *field = cases::dateField(this, name);
    addRow(caption, field);
    return field;
}

void ChoiceDialog::addRow(const QString &caption, QWidget *field) {
    // The caption goes in column 0 and the field in column 1 of the next row, so rows appear in
    // the order of the calls.
    const int row = m_grid->rowCount();
    m_grid->addWidget(cases::caption(caption, this), row, 0);
    m_grid->addWidget(field, row, 1);
}

void ChoiceDialog::confirmClicked() {
    if (confirmable())
        accept();
}

} // namespace kvt::reports
