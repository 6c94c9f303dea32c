// The "Modele de Listare" menu of the settings form, as data.
#include "documents/TemplatesMenu.h"
#include "documents/Templates.h"

namespace kvt::documents {
namespace {

using Entry = TemplateMenuEntry;

// A command entry: the caption and the action, with no sub-entries. The menu builder treats any
// entry whose entries list is empty as a command.
Entry command(const QString &caption, std::function<void()> run) { return Entry{caption, std::move(run), {}}; }
// A sub-menu entry: run stays empty, and the builder recognises it by its non-empty entries.
Entry submenu(const QString &caption, QList<Entry> entries) { return Entry{caption, {}, std::move(entries)}; }

// An editable template: its edit entry and, beside it, the put-back entry.
QList<Entry> editAndRestore(const QString &edit, const QString &restore, const QString &file) {
    // Both lambdas capture the file name by value, so each entry keeps its own copy after this
    // function returns. The edit entry always comes first and the put-back entry second, which is
    // the order the menu shows.
    return {command(edit, [file] { editTemplateFile(file); }), command(restore, [file] { restoreTemplateFile(file); })};
}

// A decision entry passes only its number, and editDecisionTemplate picks the file from it. This
// menu uses 1 and 3 to 8. ModDisp0, ModDisp0M and ModDisp2 are reached through editAndRestore, by
// file name, instead.
Entry decision(const QString &caption, int number) {
    return command(caption, [number] { editDecisionTemplate(number); });
}

} // namespace

QList<TemplateMenuEntry> templatesMenu() {
    // Three differently spelled put-back captions follow, used as they stand. Each group shows its
    // own: refaM for the request, inquiry and certificate templates, refa for the decision
    // templates, and reafa for the workbooks.
    const QString editare = QStringLiteral("Editare Model");
    const QString modificare = QStringLiteral("Modificare model");
    const QString refaM = QStringLiteral("Refa Modelul initial");
    const QString refa = QStringLiteral("Refa modelul initial");
    const QString reafa = QStringLiteral("Reafa modelul initial");
    // The menu in the order it is shown. "Model Referat" is the only template with an edit command
    // and no put-back entry. "Unica" under "de Modificare" is decision 8, the DispModU.xls
    // workbook.
    return {
        submenu(QStringLiteral("Modele Dispozitie"),
                {submenu(QStringLiteral("de Stabilire"),
                         {submenu(QStringLiteral("Prima stabilire"),
                                  editAndRestore(modificare, refa, QStringLiteral("ModDisp0.rtf"))),
                          submenu(QStringLiteral("Stabilire cu modificare"),
                                  editAndRestore(modificare, refa, QStringLiteral("ModDisp0M.rtf")))}),
                 decision(QStringLiteral("de Suspendare"), 1),
                 submenu(QStringLiteral("de Modificare"),
                         {submenu(QStringLiteral("Individuala"),
                                  editAndRestore(modificare, refa, QStringLiteral("ModDisp2.rtf"))),
                          decision(QStringLiteral("Unica"), 8)}),
                 decision(QStringLiteral("de Respingere"), 3), decision(QStringLiteral("de Incetare"), 4),
                 decision(QStringLiteral("de Reluare"), 5), decision(QStringLiteral("de Mentinere"), 6),
                 decision(QStringLiteral("de Reevaluare"), 7)}),
        submenu(
            QStringLiteral("Model Cerere"),
            {submenu(QStringLiteral("Complet"), editAndRestore(editare, refaM, QStringLiteral("ModCerere2022.rtf"))),
             submenu(QStringLiteral("Prescurtat"),
                     editAndRestore(editare, refaM, QStringLiteral("ModCerereS2022.rtf")))}),
        submenu(QStringLiteral("Model Ancheta"), editAndRestore(editare, refaM, QStringLiteral("ModAncheta3.rtf"))),
        command(QStringLiteral("Model Referat"), [] { editTemplateFile(QStringLiteral("referat.rtf")); }),
        submenu(QStringLiteral("Model Adeverinta RA"), editAndRestore(editare, refaM, QStringLiteral("Adev.rtf"))),
        submenu(QStringLiteral("Borderou Dispozitii"), editAndRestore(editare, reafa, QStringLiteral("BordDisp.xls"))),
        submenu(
            QStringLiteral("Raport AJPIS"),
            {submenu(QStringLiteral("Anexa 3"), editAndRestore(editare, reafa, QStringLiteral("Anexa3.xls"))),
             submenu(QStringLiteral("Anexa 3A"), editAndRestore(editare, reafa, QStringLiteral("Anexa3A.xls"))),
             submenu(QStringLiteral("Borderou Modificari"), editAndRestore(editare, reafa, QStringLiteral("BMod.xls"))),
             submenu(QStringLiteral("Borderou Plati"), editAndRestore(editare, reafa, QStringLiteral("BPlati.xls")))}),
    };
}

} // namespace kvt::documents
