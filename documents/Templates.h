#pragma once
// The shipped document and report templates. Each is embedded in the program
// under its key (keys match without regard to case) and written as an ordinary
// file into the data folder when missing, where the office may edit it. A
// template once written belongs to the office and is never overwritten, except
// as WriteMissingTemplates says.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kvt::documents {

enum class TemplateKind { Rtf, Workbook };

struct TemplateInfo {
    QString key;      // "Disp0"
    QString fileName; // "ModDisp0.rtf"
    TemplateKind kind = TemplateKind::Rtf;
};

// Every template the program carries, in the order the start-up writes them
// (then the ones written only on demand: Explicatii and the report builders'
// workbook templates).
QList<TemplateInfo> shippedTemplates();
// The template of a key or of a file name (both without regard to case);
// nothing when the program does not carry it.
std::optional<TemplateInfo> templateByKey(const QString &key);
std::optional<TemplateInfo> templateByFileName(const QString &fileName);
bool hasTemplate(const QString &key);
// The shipped bytes of a key; throws kvt::Error when the program lacks it.
QByteArray templateBytes(const QString &key);

// Adds a template to the registry (or replaces the bytes of a key): for report
// builders that embed their templates elsewhere, and for tests.
void registerTemplate(const TemplateInfo &info, const QByteArray &bytes);
// Forgets what registerTemplate added.
void resetRegisteredTemplates();

// Writes the template of key to path when no file of that name exists there
// (names matched without regard to case): true when written. An existing file
// is left alone (false). Throws kvt::Error when the key is unknown or the file
// cannot be written; a half-written template is never left behind.
bool WriteTemplate(const QString &key, const QString &path);

// The start-up step (also run by the put-back command), in the data folder
// (the current one when empty):
//  1. ModAncheta3.rtf;
//  2. deletes Anexa3A.xls, Anexa3.xls, BModificare.xls and BStabilire.xls, so
//     the two monthly-report annexes are always written afresh in step 5;
//  3. when ModDisp0M.rtf is missing: deletes ModDisp0.rtf and ModDisp2.rtf and
//     writes ModDisp0M.rtf (the three decision templates change together);
//  4. ModDisp0..7, ModCerere2022, ModCerereS2022, Referat, Adev (.rtf);
//  5. DispModU, FisaC, BordDisp, Anexa3A, Anexa3, BMod, BPlati (.xls).
// Returns the names of the files written, in order. The report builders'
// workbook templates (ListaBenef, Tichete, ...) are not written here: a report
// writes its template with WriteTemplate(key, path) when it runs.
QStringList WriteMissingTemplates(const QString &dataFolder = QString());

// Puts the shipped version of a key back: deletes its file from the data folder
// and writes the missing templates again (or, for a template written only on
// demand, writes it again). Throws kvt::Error, deleting nothing, when the program
// does not carry the key. Returns the files written.
QStringList restoreTemplate(const QString &key, const QString &dataFolder = QString());

// ---- Template commands of the settings form (messages through kvt::ui()) ----

// "Modele Dispozitie" entries: 1 "de Suspendare", 3 "de Respingere",
// 4 "de Incetare", 5 "de Reluare", 6 "de Mentinere", 7 "de Reevaluare",
// 8 "Unica" (DispModU.xls); any other N means ModDisp<N>.rtf. Warns, then opens
// the file, or shows that it is missing.
void editDecisionTemplate(int number);
// "Editare Model", "Modificare model", "Model Referat": warns, then opens the
// file of the data folder.
void editTemplateFile(const QString &fileName);
// "Refa modelul initial": puts the shipped file back and says so.
void restoreTemplateFile(const QString &fileName);
// Button "Explicatii": writes Explicatii.rtf when missing and opens it.
void openExplanations();

} // namespace kvt::documents
