// The report menu's "Formularul F 2201 ANAF - XML" runs the declaration with
// the fiscal code of the settings form, asking through the program's interaction.
#include "F2201Fixture.h"

#include "settings/SettingsForm.h"
#include "shell/forms/ReportActions.h"
#include "shell/forms/ReportMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace kvt::test {
namespace {

QAction *entryAction(QMenu *menu, const QString &entry) {
    for (QAction *a : menu->actions())
        if (a->data().toString() == entry)
            return a;
    return nullptr;
}

TEST_F(F2201Folder, TheMenuEntryRunsTheDeclaration) {
    registerReportActions();
    QWidget owner;
    QMenu *menu = buildReportMenu(&owner);
    QAction *entry = entryAction(menu, kF2201MenuEntry);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());

    // The settings form has no fiscal code yet: refused.
    settings::formFields().cui.clear();
    entry->trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("\rCompletati Codul fiscal la Administrare!"));

    // With one: the folder is asked for, the files written, the news given.
    settings::formFields().cui = QStringLiteral("4267117");
    const QString adult = personalCode(QDate(1979, 4, 4), 1);
    addRows({{"1", QDate(2023, 5, 2), adult}});
    ui.messages.clear();
    ui.folders << out;
    entry->trigger();
    EXPECT_EQ(codesIn(out + "/F2201_1.xml"), QStringList{adult});
    EXPECT_EQ(readDeclaration(out + "/F2201_1.xml").root.value("Cui_primarie").toString(), QStringLiteral("4267117"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("ANAF F2201"));
    EXPECT_EQ(ui.progressLog.first(), QStringLiteral("show:Generez XML-ul...:0"));
    settings::formFields().cui.clear();
    setReportAction(kF2201MenuEntry, nullptr);
}

} // namespace
} // namespace kvt::test
