/*
 * Turns the template menu data into a QMenu. addEntries recurses: an entry with sub-entries
 * becomes a sub-menu owned by its parent menu, and any other entry becomes an action. That action
 * is disabled when its command is empty. Each connection uses the menu as its context, so it ends
 * with the menu.
 */
#include "documents/forms/TemplatesMenuBuilder.h"

#include "documents/Templates.h"
#include "documents/TemplatesMenu.h"

#include <QMenu>

namespace kvt::documents {

static void addEntries(QMenu *menu, const QList<TemplateMenuEntry> &entries) {
    for (const TemplateMenuEntry &entry : entries) {
        if (!entry.entries.isEmpty()) {
            addEntries(menu->addMenu(entry.caption), entry.entries);
        } else {
            QAction *action = menu->addAction(entry.caption);
            // Copied, because the entry list from templatesMenu() is a temporary that is gone once
            // building ends.
            const auto run = entry.run;
            action->setEnabled(bool(run));
            QObject::connect(action, &QAction::triggered, menu, [run] {
                if (run)
                    run();
            });
        }
    }
}

QMenu *buildTemplatesMenu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    addEntries(menu, templatesMenu());
    return menu;
}

} // namespace kvt::documents
