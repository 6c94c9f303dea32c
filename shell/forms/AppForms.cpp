#include "shell/forms/AppForms.h"

#include "backup/forms/BackupForms.h"
#include "cases/forms/CaseForms.h"
#include "documents/Templates.h"
#include "documents/forms/TemplatesMenuBuilder.h"
#include "settings/forms/EditPassU.h"
#include "settings/forms/Unit4.h"
#include "settings/forms/Unit5.h"
#include "shell/Folders.h"
#include "shell/WorkFiles.h"
#include "shell/forms/Balloon.h"
#include "shell/forms/ErrorUnit.h"
#include "shell/forms/Unit1.h"
#include "shell/forms/Unit2.h"
#include "shell/forms/Unit3.h"
#include "shell/forms/Unit7.h"
#include "shell/forms/WidgetInteraction.h"

#include <QApplication>

namespace kvt {

AppForms &appForms() {
    static AppForms forms;
    return forms;
}

void createForms() {
    AppForms &f = appForms();
    f.Form1 = new TForm1();
    f.Form2 = new TForm2();
    f.Form3 = new TForm3();
    f.Form4 = new TForm4();
    f.Form4->setExplanations(&documents::openExplanations);
    f.Form4->setTemplatesMenu(documents::buildTemplatesMenu(f.Form4));
    f.Form5 = new TForm5();
    backup::createBackupForms(); // the save/restore window
    f.Contor = new TContor();
    f.Erori = new TErori();
    cases::createCaseForms(); // the case screen and its dialogs
    // The report builders, the period dialogs and the remote backup window
    // come here, in program order.
    f.EditPassF = new TEditPassF();
    f.balloon = new Balloon();
    f.interaction = new WidgetInteraction(f.Erori, f.Contor, f.balloon);
}

void destroyForms() {
    AppForms &f = appForms();
    delete f.interaction;
    delete f.balloon;
    delete f.EditPassF;
    cases::destroyCaseForms();
    backup::destroyBackupForms();
    delete f.Erori;
    delete f.Contor;
    delete f.Form5;
    delete f.Form4;
    delete f.Form3;
    delete f.Form2;
    delete f.Form1;
    f = AppForms();
}

void endProgram() {
    shell::removeFolderTree(shell::Folders::tempFolder());
    QCoreApplication::exit(0);
}

} // namespace kvt
