// The borderou dialog: three lists and a period.
#include "reports/forms/BorderouDialog.h"

#include "widgets/EnterNext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>

namespace kvt::reports {

namespace {
// Shared builder for the three lists. The minimum width of 24 characters keeps each box wide while
// it is still empty, because the locality and reason lists get their items only in ask().
QComboBox *dropDown(QWidget *parent, const char *name) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumContentsLength(24);
    return box;
}
} // namespace

BorderouDialog::BorderouDialog(QWidget *parent)
    : ChoiceDialog(QStringLiteral("Borderou"), QStringLiteral("Vuzudadev"), QStringLiteral("Borderouri"), "CreazaB",
                   QStringLiteral("&Creaza borderou"), parent) {
    // The type list is filled once, here. Unlike the other two lists it is not refilled in ask(),
    // so its last selection carries over to the next opening.
    m_tipDec = dropDown(this, "TipDec");
    m_tipDec->addItems(borderouTypes());
    addRow(QStringLiteral("Privind"), m_tipDec);
    m_localit = dropDown(this, "Localit");
    addRow(QStringLiteral("Localitatea"), m_localit);
    m_motiv = dropDown(this, "Motiv");
    addRow(QStringLiteral("Motivul"), m_motiv);
    m_deLa = addDateRow(QStringLiteral("in perioada"), "DeLa");
    m_panaLa = addDateRow(QStringLiteral("-"), "PanaLa");
    const Period start = periodStart(QDate::currentDate());
    m_deLa->setDate(start.start);
    m_panaLa->setDate(start.end);
    // This must run before the filters below. An object's event filters are asked in reverse order
    // of installation, so the later ones see Enter first.
    cases::enterMovesToNextField(this);
    // Enter on the period's end runs the borderou: installed after the
    // field-to-field filter, so it is asked first (also by the inner editor).
    m_panaLa->installEventFilter(this);
    // While the date edit has focus, its child widgets (the inner editor) receive the key presses,
    // so each child needs the filter as well.
    for (QWidget *inner : m_panaLa->findChildren<QWidget *>())
        inner->installEventFilter(this);
}

bool BorderouDialog::eventFilter(QObject *watched, QEvent *event) {
    // True for the end date itself or for any widget inside it. The isWidgetType test guards the
    // static_cast.
    const bool endField =
        watched == m_panaLa || (watched->isWidgetType() && m_panaLa->isAncestorOf(static_cast<QWidget *>(watched)));
    if (endField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Clicking the button, rather than calling accept(), goes through confirmClicked.
            // Returning true keeps the next-field filter from also moving focus.
            confirmButton()->click();
            return true;
        }
    }
    return ChoiceDialog::eventFilter(watched, event);
}

std::optional<BorderouChoice> BorderouDialog::ask(const QStringList &localities, const QStringList &reasons) {
    m_localit->clear();
    m_localit->addItems(localities);
    // values() reads index 0 as no filter. It also reads -1, which an empty list leaves, the same
    // way.
    m_localit->setCurrentIndex(0);
    m_motiv->clear();
    m_motiv->addItems(reasons);
    m_motiv->setCurrentIndex(0);
    m_tipDec->setFocus();
    if (!run())
        return std::nullopt;
    return values();
}

BorderouChoice BorderouDialog::values() const {
    // The first item of each list stands for all.
    const auto chosen = [](const QComboBox *box) { return box->currentIndex() <= 0 ? QString() : box->currentText(); };
    return {chosen(m_tipDec), chosen(m_localit), chosen(m_motiv), m_deLa->date(), m_panaLa->date()};
}

} // namespace kvt::reports
