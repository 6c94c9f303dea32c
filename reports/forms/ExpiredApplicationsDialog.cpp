// The expired-applications dialog: today, any reason.
#include "reports/forms/ExpiredApplicationsDialog.h"

#include <QComboBox>
#include <QDateEdit>

namespace kvt::reports {

ExpiredApplicationsDialog::ExpiredApplicationsDialog(QWidget *parent)
    : ChoiceDialog(QStringLiteral("Expirate"), QStringLiteral("K.V.T."), QStringLiteral("Cereri expirate"),
                   "AratalistaB", QStringLiteral("&Arata lista"), parent) {
    m_laData = addDateRow(QStringLiteral("la data"), "LaData");
    // The dialog is made when the program starts: no earlier day.
    const QDate today = QDate::currentDate();
    m_laData->setMinimumDate(today);
    m_laData->setDate(today);
    m_motiv = new QComboBox(this);
    m_motiv->setObjectName(QStringLiteral("MotivC"));
    m_motiv->setMinimumContentsLength(30);
    // ask() clears this list. From the first opening on, index 0 is the first entry of the given
    // reasons, and values() reads that index as any reason.
    m_motiv->addItem(kAnyReason);
    addRow(QStringLiteral("motivul expirarii"), m_motiv);
}

std::optional<ExpiredApplicationsChoice> ExpiredApplicationsDialog::ask(const QStringList &reasons) {
    // The previous text is saved before the clear. If the new list lacks it, findText returns -1
    // and index 0 is chosen instead.
    const QString previous = m_motiv->currentText();
    m_motiv->clear();
    m_motiv->addItems(reasons);
    const int again = m_motiv->findText(previous);
    m_motiv->setCurrentIndex(again >= 0 ? again : 0);
    m_laData->setFocus();
    if (!run())
        return std::nullopt;
    return values();
}

ExpiredApplicationsChoice ExpiredApplicationsDialog::values() const {
    // The first item stands for any reason.
    return {m_laData->date(), m_motiv->currentIndex() <= 0 ? QString() : m_motiv->currentText()};
}

} // namespace kvt::reports
