/*
 * Keeps the catalogue of templates the program can write into a data folder. This consists of a
 * fixed table of resource-backed built-ins, plus a runtime list of registered templates that take
 * precedence over a built-in with the same key. Lookups go by key or file name,
 * case-insensitively, and templateBytes supplies the bytes for WriteTemplate, which only ever
 * creates a file that is absent. WriteMissingTemplates runs the start-up sequence of removals and
 * writes. restoreTemplate, restoreTemplateFile and openExplanations reuse it or WriteTemplate to
 * put a shipped copy in place before files are opened for the user.
 */
#include "documents/Templates.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "store/dbf/DbfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

// The templates are compiled in from resources/templates.qrc (RTF) and the
// generated workbooks.qrc (workbooks built from resources/workbooks), each under
// ":/MODEL/<KEY>" (the key in upper case). The library is static, so the
// resources are registered explicitly.
static void initTemplateResources() {
    // Q_INIT_RESOURCE cannot be expanded inside a namespace, which is why this function sits at
    // file scope; ensureResources calls it a single time.
    Q_INIT_RESOURCE(templates);
    Q_INIT_RESOURCE(workbooks);
}

namespace kvt::documents {
namespace {

using enum TemplateKind;

// Every template the program carries, in the order the start-up writes them;
// those written only on demand come last: the explanations and the templates
// of the report builders, which write them when a report runs.
struct Builtin {
    // key is the lookup name and, upper-cased, the resource name; file is the name the template
    // gets in the data folder.
    const char *key;
    const char *file;
    TemplateKind kind;
};
// shippedTemplates lists built-ins in the order of this table. An entry only counts as built in
// when its upper-cased resource actually exists.
constexpr Builtin kBuiltins[] = {
    // written at start-up
    {"Ancheta", "ModAncheta3.rtf", Rtf},
    {"Disp0M", "ModDisp0M.rtf", Rtf},
    {"Disp0", "ModDisp0.rtf", Rtf},
    {"Disp1", "ModDisp1.rtf", Rtf},
    {"Disp2", "ModDisp2.rtf", Rtf},
    {"Disp3", "ModDisp3.rtf", Rtf},
    {"Disp4", "ModDisp4.rtf", Rtf},
    {"Disp5", "ModDisp5.rtf", Rtf},
    {"Disp6", "ModDisp6.rtf", Rtf},
    {"Disp7", "ModDisp7.rtf", Rtf},
    {"ACerere", "ModCerere2022.rtf", Rtf},
    {"ACerereS", "ModCerereS2022.rtf", Rtf},
    {"REF", "Referat.rtf", Rtf},
    {"ADEV", "Adev.rtf", Rtf},
    {"DispModU", "DispModU.xls", Workbook},
    {"FisaC", "FisaC.xls", Workbook},
    {"BordDisp", "BordDisp.xls", Workbook},
    {"Anexa3A", "Anexa3A.xls", Workbook},
    {"Anexa3", "Anexa3.xls", Workbook},
    {"BMod", "BMod.xls", Workbook},
    {"BPlati", "BPlati.xls", Workbook},
    // written on demand
    {"Explicatii", "Explicatii.rtf", Rtf},
    {"AncExp", "AncExp.xls", Workbook},
    {"CenTSG", "CenTSG.xls", Workbook},
    {"CereriExp", "CereriExp.xls", Workbook},
    {"CIExp", "CIExp.xls", Workbook},
    {"Elevi", "Elevi.xls", Workbook},
    {"Export", "Export.xls", Workbook},
    {"Lista18", "Lista18.xls", Workbook},
    {"ListaBenef", "ListaBenef.xls", Workbook},
    {"Tichete", "Tichete.xls", Workbook},
    {"Tichete2", "Tichete2.xls", Workbook},
    {"Tichete2021A", "Tichete2021A.xlsx", Workbook},
    {"Tichete2021I", "Tichete2021I.xlsx", Workbook},
};

// The keys of the start-up steps 4 and 5.
const char *const kStep4[] = {"Disp0", "Disp1", "Disp2",   "Disp3",    "Disp4", "Disp5",
                              "Disp6", "Disp7", "ACerere", "ACerereS", "REF",   "ADEV"};
// Step 5 writes back the two monthly annexes that step 2 has just deleted, so they come fresh from
// the program on every run. The other workbooks here are written only when absent.
const char *const kStep5[] = {"DispModU", "FisaC", "BordDisp", "Anexa3A", "Anexa3", "BMod", "BPlati"};

// A template supplied at run time; its bytes are held in memory and served in place of any
// resource with the same key.
struct Registered {
    TemplateInfo info;
    QByteArray bytes;
};

// A function-local static, so the list exists on first use; registerTemplate and
// resetRegisteredTemplates are the only calls that change it.
QList<Registered> &registered() {
    static QList<Registered> all;
    return all;
}

// call_once makes resource registration happen a single time, however many lookups call this.
void ensureResources() {
    static std::once_flag once;
    std::call_once(once, initTemplateResources);
}

QString resourcePath(const QString &key) { return QStringLiteral(":/MODEL/") + key.toUpper(); }

// The returned pointer points into the registered list, so it stays valid only until
// registerTemplate appends or resetRegisteredTemplates clears.
const Registered *findRegistered(const QString &key) {
    for (const Registered &r : registered())
        if (r.info.key.compare(key, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Returns the table's own spelling of key and file name whatever case the caller used; for
// example, "disp3" gives key "Disp3" and file "ModDisp3.rtf". A table entry whose resource is
// absent is treated as unknown.
std::optional<TemplateInfo> builtin(const QString &key) {
    ensureResources();
    for (const Builtin &b : kBuiltins)
        if (key.compare(QLatin1String(b.key), Qt::CaseInsensitive) == 0 && QFile::exists(resourcePath(key)))
            return TemplateInfo{QLatin1String(b.key), QLatin1String(b.file), b.kind};
    return std::nullopt;
}

// An empty argument means the program's current data folder.
QString folderOrCurrent(const QString &dataFolder) {
    return dataFolder.isEmpty() ? platform::Folders::dataFolder() : dataFolder;
}

QString pathIn(const QString &folder, const QString &fileName) {
    return store::findFileCaseInsensitive(folder, fileName);
}

// Deletes the file of the folder under every spelling of its name; true when
// none is left.
bool removeIn(const QString &folder, const QString &fileName) {
    // Hidden and System files are listed too, so a matching name with those attributes is still
    // removed. A folder with no such file gives true.
    bool gone = true;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0 && !QFile::remove(folder + u'/' + name))
            gone = false;
    return gone;
}

// Returns false without touching written when the file already exists, so written names only files
// created now. An unknown key is an error rather than false.
bool writeKey(const QString &key, const QString &folder, QStringList &written) {
    const std::optional<TemplateInfo> info = templateByKey(key);
    if (!info)
        throw Error(QStringLiteral("Programul nu contine modelul ") + key + QStringLiteral(" !"));
    if (!WriteTemplate(info->key, folder + u'/' + info->fileName))
        return false;
    written << info->fileName;
    return true;
}

const QString kEditWarning = QStringLiteral("Dupa modificare, apasati SAVE!\rNu modificati textul dintre parantezele "
                                            "patrate!\rParantezele patrate vor fi inlocuite cu valori la listare!");

} // namespace

// Built-ins come through templateByKey, so a registered template reusing a built-in key appears in
// that built-in's place with the registered info. Registered keys that are not built-ins follow in
// registration order.
QList<TemplateInfo> shippedTemplates() {
    QList<TemplateInfo> all;
    for (const Builtin &b : kBuiltins)
        if (const auto info = templateByKey(QLatin1String(b.key)))
            all << *info;
    for (const Registered &r : registered())
        if (!builtin(r.info.key))
            all << r.info;
    return all;
}

// Registered templates are checked first, so registration overrides a shipped template of the same
// key.
std::optional<TemplateInfo> templateByKey(const QString &key) {
    if (const Registered *r = findRegistered(key))
        return r->info;
    return builtin(key);
}

// Matches on file name only, over the list shippedTemplates builds, so the first hit in that order
// wins.
std::optional<TemplateInfo> templateByFileName(const QString &fileName) {
    for (const TemplateInfo &info : shippedTemplates())
        if (info.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return info;
    return std::nullopt;
}

bool hasTemplate(const QString &key) { return templateByKey(key).has_value(); }

// Same precedence as templateByKey; a built-in whose resource cannot be opened falls through to
// the error.
QByteArray templateBytes(const QString &key) {
    if (const Registered *r = findRegistered(key))
        return r->bytes;
    if (builtin(key)) {
        QFile f(resourcePath(key));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    throw Error(QStringLiteral("Programul nu contine modelul ") + key + QStringLiteral(" !"));
}

// Replacing in place keeps a re-registered key at its original position and never leaves two
// entries for one key.
void registerTemplate(const TemplateInfo &info, const QByteArray &bytes) {
    for (Registered &r : registered())
        if (r.info.key.compare(info.key, Qt::CaseInsensitive) == 0) {
            r = {info, bytes};
            return;
        }
    registered().append({info, bytes});
}

// After this, lookups see only the built-ins.
void resetRegisteredTemplates() { registered().clear(); }

// Never overwrites: an existing file gives false. QSaveFile writes to a temporary file and renames
// it only on commit, so a failed write leaves nothing at path. The failure is thrown with the
// system's error text.
bool WriteTemplate(const QString &key, const QString &path) {
    if (store::fileExistsCaseInsensitive(path))
        return false;
    const QByteArray bytes = templateBytes(key);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Nu pot scrie modelul ") + path + QStringLiteral(" !\r") + file.errorString());
    return true;
}

QStringList WriteMissingTemplates(const QString &dataFolder) {
    const QString folder = folderOrCurrent(dataFolder);
    QStringList written;
    // 1.
    writeKey(QStringLiteral("Ancheta"), folder, written);
    // 2. The two annexes of the monthly report are always written afresh in
    //    step 5; the other two names are no longer used.
    for (const char *file : {"Anexa3A.xls", "Anexa3.xls", "BModificare.xls", "BStabilire.xls"})
        removeIn(folder, QLatin1String(file));
    // 3.
    if (!store::fileExistsCaseInsensitive(folder + QStringLiteral("/ModDisp0M.rtf"))) {
        // When ModDisp0M is absent, ModDisp0 and ModDisp2 are deleted, so step 4 writes the
        // shipped versions of both. Once ModDisp0M exists this branch is skipped, and local edits
        // to those two survive.
        removeIn(folder, QStringLiteral("ModDisp0.rtf"));
        removeIn(folder, QStringLiteral("ModDisp2.rtf"));
        writeKey(QStringLiteral("Disp0M"), folder, written);
    }
    // 4.
    for (const char *key : kStep4)
        writeKey(QLatin1String(key), folder, written);
    // 5.
    for (const char *key : kStep5)
        writeKey(QLatin1String(key), folder, written);
    // Holds file names in the order written, leaving out files that already existed;
    // restoreTemplate uses this to tell whether its template was among them.
    return written;
}

QStringList restoreTemplate(const QString &key, const QString &dataFolder) {
    const std::optional<TemplateInfo> info = templateByKey(key);
    if (!info)
        throw Error(QStringLiteral("Programul nu contine modelul ") + key + QStringLiteral(" !"));
    const QString folder = folderOrCurrent(dataFolder);
    // Every spelling is removed before anything is written, since WriteTemplate would otherwise
    // find the old file and skip it. If a copy remains, the error names the spelling still found.
    if (!removeIn(folder, info->fileName))
        throw Error(QStringLiteral("Nu pot sterge fisierul ") + pathIn(folder, info->fileName) + QStringLiteral(" !"));
    // The whole start-up sequence runs, so other missing templates are also restored and the
    // annexes are rewritten.
    QStringList written = WriteMissingTemplates(folder);
    if (!written.contains(info->fileName)) // a template written only on demand
        writeKey(info->key, folder, written);
    return written;
}

void editDecisionTemplate(int number) {
    ui().message(QStringLiteral("Modificare formulare"),
                 QStringLiteral("Dupa modificare, apasati SAVE!\rNu modificati textul dintre parantezele patrate!\r"
                                "La Listare, parantezele patrate vor fi inlocuite cu valori!"),
                 KindAtentie, ButtonOK);
    const QString folder = platform::Folders::dataFolder();
    // Number 8 selects DispModU.xls; any other number picks ModDisp<number>.rtf, for example 3
    // gives ModDisp3.rtf.
    const QString file = number == 8 ? QStringLiteral("DispModU.xls")
                                     : QStringLiteral("ModDisp") + QString::number(number) + QStringLiteral(".rtf");
    const QString path = folder + u'/' + file;
    if (store::fileExistsCaseInsensitive(path)) {
        // The existence check ignores case, and pathIn supplies the spelling actually present to
        // open.
        ui().openDocument(pathIn(folder, file));
        return;
    }
    ui().message(QStringLiteral("Modificare format dispozitie"),
                 QStringLiteral("Fisierul ") + path + QStringLiteral("\rlipseste !\r") +
                     QStringLiteral("Reinstalati programul sau contactati producatorul!"),
                 KindEroare, ButtonOK);
}

void editTemplateFile(const QString &fileName) {
    ui().message(QStringLiteral("Modificare formular"), kEditWarning, KindAtentie, ButtonOK);
    // Unlike editDecisionTemplate, there is no existence check before opening.
    ui().openDocument(pathIn(platform::Folders::dataFolder(), fileName));
}

void restoreTemplateFile(const QString &fileName) {
    const std::optional<TemplateInfo> info = templateByFileName(fileName);
    // The lookup covers registered templates as well as built-ins.
    if (!info) {
        // Nothing is deleted that the program could not write back.
        ui().message(QStringLiteral("Refacere Model initial"),
                     QStringLiteral("\rProgramul nu contine modelul initial ") + fileName + QStringLiteral(" !"),
                     KindEroare, ButtonOK);
        return;
    }
    // restoreTemplate throws on a file it cannot delete or write, in which case the success
    // message below is not shown.
    restoreTemplate(info->key);
    ui().message(QStringLiteral("Refacere Model initial"), QStringLiteral("\rA fost pus inapoi modelul initial!"),
                 KindInformatie, ButtonOK);
}

void openExplanations() {
    const QString folder = platform::Folders::dataFolder();
    // WriteTemplate's false for an existing file is ignored, so the explanations are written only
    // when absent and a copy the user has changed is kept.
    WriteTemplate(QStringLiteral("Explicatii"), folder + QStringLiteral("/Explicatii.rtf"));
    ui().openDocument(pathIn(folder, QStringLiteral("Explicatii.rtf")));
}

} // namespace kvt::documents
