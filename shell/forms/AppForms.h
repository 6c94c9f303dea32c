#pragma once
// The forms of the program: created once, in program order, at start; they
// live until the program ends. Other subsystems add their forms and set their
// hooks (MainHooks.h, ReportMenu.h) in createForms().
namespace kvt {

class Balloon;
class TContor;
class TEditPassF;
class TErori;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class WidgetInteraction;

struct AppForms {
    TForm1 *Form1 = nullptr;         // start-up window (the application's main form)
    TForm2 *Form2 = nullptr;         // About
    TForm3 *Form3 = nullptr;         // main window
    TForm4 *Form4 = nullptr;         // settings
    TForm5 *Form5 = nullptr;         // password prompt
    TContor *Contor = nullptr;       // progress window
    TErori *Erori = nullptr;         // message dialog
    TEditPassF *EditPassF = nullptr; // new-password dialog
    Balloon *balloon = nullptr;
    WidgetInteraction *interaction = nullptr; // kvt::ui() while the forms live
};

AppForms &appForms();

// Creates every form in program order and installs the widget interaction.
void createForms();
// Deletes them again (tests; the program simply ends).
void destroyForms();

// Ends the program: the Temp folder is deleted with all its content and every
// event loop is left.
void endProgram();

} // namespace kvt
