#pragma once
// The settings form's "Modele de Listare" menu as data: the commands that edit
// or restore each template (documents/Templates.h), grouped as the menu shows them.
#include <QList>
#include <QString>

#include <functional>

namespace kvt::documents {

// The "Modele de Listare" menu as data, for the settings form to build its
// popup menu from: an entry runs its command or holds sub-entries.
struct TemplateMenuEntry {
    QString caption;
    std::function<void()> run;        // empty for a sub-menu
    QList<TemplateMenuEntry> entries; // the sub-menu
};
QList<TemplateMenuEntry> templatesMenu();

} // namespace kvt::documents
