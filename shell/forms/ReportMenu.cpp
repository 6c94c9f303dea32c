/*
 * Builds the report popup from one static caption tree, walked two ways: collect flattens it into
 * the " > "-joined paths of its leaf entries, and fill mirrors it into nested QMenus whose leaf
 * actions carry that path as their data. Actions live in a process-wide table keyed by path and
 * are looked up only when an entry is triggered or a menu is about to show. Registering an action
 * before or after buildReportMenu therefore both take effect.
 */
#include "shell/forms/ReportMenu.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace kvt {
namespace {

const QString kSeparator = QStringLiteral(" > ");

// One table for the whole process, created on first use; registering a path again replaces its
// earlier action.
QHash<QString, std::function<void()>> &actions() {
    static QHash<QString, std::function<void()>> table;
    return table;
}

// The menu as nested captions: a caption followed by its children.
struct Item {
    const char *caption;
    QList<Item> children;
};

const QList<Item> &menuTree() {
    static const QList<Item> tree = {
        {"Borderouri Dispozitii", {}},
        {"Lista tuturor Beneficiarilor", {}},
        {"Lista Beneficiarilor dupa varsta", {}},
        {"Elevi in alocatie", {{"Toti elevii", {}}, {"Elevii care implinesc 18 ani", {}}}},
        {"Lista Beneficiarilor de TSG", {}},
        {"Acte expirate", {{"Cereri expirate", {}}, {"Anchete Expirate", {}}}},
        {"Raport Directia Muncii", {}},
        {"Liste POAD",
         {{"conform Instr.5/2021", {{"Alimente", {}}, {"Igiena", {}}}},
          {"conform OUG 84/2020", {{"Pachete hrana/igiena", {}}, {"Borderou", {}}}}}},
        {"Lista C.I. care expira", {}},
        {"Formularul F 2201 ANAF - XML", {}},
    };
    return tree;
}

// Depth-first, so the paths come out in menu order. A caption with children adds only its leaves,
// e.g. "Liste POAD > conform Instr.5/2021 > Alimente", never "Liste POAD" itself.
void collect(const QList<Item> &items, const QString &prefix, QStringList &out) {
    for (const Item &item : items) {
        const QString path = prefix + QString::fromLatin1(item.caption);
        if (item.children.isEmpty())
            out << path;
        else
            collect(item.children, path + kSeparator, out);
    }
}

void fill(QMenu *menu, const QList<Item> &items, const QString &prefix) {
    for (const Item &item : items) {
        const QString caption = QString::fromLatin1(item.caption);
        const QString path = prefix + caption;
        if (item.children.isEmpty()) {
            QAction *action = menu->addAction(caption);
            action->setData(path);
            // The lambda captures the path, not the function, so an action registered after the
            // menu was built still runs. A path with no action does nothing.
            QObject::connect(action, &QAction::triggered, menu, [path] {
                if (const auto run = actions().value(path))
                    run();
            });
        } else {
            QMenu *sub = menu->addMenu(caption);
            fill(sub, item.children, path + kSeparator);
        }
    }
    // fill recurses, so every submenu gets its own handler. Only leaf actions are switched;
    // entries that open a submenu keep their enabled state.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction *action : menu->actions())
            if (!action->menu())
                action->setEnabled(hasReportAction(action->data().toString()));
    });
    // Sets the states at build time, before the first aboutToShow.
    for (QAction *action : menu->actions())
        if (!action->menu())
            action->setEnabled(hasReportAction(action->data().toString()));
}

} // namespace

const QStringList &reportMenuEntries() {
    static const QStringList entries = [] {
        QStringList out;
        collect(menuTree(), QString(), out);
        return out;
    }();
    return entries;
}

void setReportAction(const QString &entry, std::function<void()> action) { actions()[entry] = std::move(action); }

bool hasReportAction(const QString &entry) { return static_cast<bool>(actions().value(entry)); }

QMenu *buildReportMenu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    // The screenshot tour looks the menu up under this object name.
    menu->setObjectName(QStringLiteral("RapMenu"));
    fill(menu, menuTree(), QString());
    return menu;
}

} // namespace kvt
