#pragma once
// The report menu of "Liste / Raport". Entries are named by their path, the
// captions joined by " > " ("Acte expirate > Cereri expirate"). An entry is
// enabled once the report behind it has registered its action.
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

namespace kvt {

// Every entry that runs something, in menu order.
const QStringList &reportMenuEntries();

void setReportAction(const QString &entry, std::function<void()> action);
bool hasReportAction(const QString &entry);

// Builds the menu with its submenus; enabled states follow the registered
// actions each time a menu opens.
QMenu *buildReportMenu(QWidget *parent);

} // namespace kvt
