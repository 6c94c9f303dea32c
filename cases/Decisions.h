#pragma once
// Decisions (dispozitii): the values the dialog DecisionDialog edits, the
// checks of "&Memoreaza", the statements written to Decizii.dbf, the state
// they give the application, and the add / modify / delete operations of the
// case screen. Every typed value reaches the statements through store::quoted().
//
// Printing a decision ("Listeaza dispozitie", "Disp.Modif.acordare") is the
// documents' step: it reads the selected decision with currentDecision(), its
// type number with decisionTypePosition() and its children with
// childrenFromStored(), and is given to the case screen's buttons ListDispB
// and DispModifB through CaseScreenWindow::setOperation.
#include "cases/DecisionTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvt::cases {

class CaseScreen;

// Object names of the controls the balloons point at.
inline const QString DecisionsGrid = QStringLiteral("SMDBGrid2");    // the case screen's decisions grid
inline const QString YearControl = QStringLiteral("AnulE");          // "anul"
inline const QString FirstAmountControl = QStringLiteral("SumaE");   // first amount
inline const QString SecondAmountControl = QStringLiteral("Suma2E"); // "in suma de"

// One decision as the dialog edits it.
struct DecisionRecord {
    QString tipdec;         // "Dispozitie pentru"
    QDate datadec;          // "din data"
    QString nrdec;          // "Dispozitia Nr."
    qint64 suma = 0;        // first amount
    qint64 suma2 = 0;       // second amount ("in suma de")
    QString luna0;          // "Incepand cu luna"
    QString anul0;          // "anul"
    QStringList motivLines; // the reason box
    QStringList copiiLines; // "pentru urmatorii copii"
    QString cerenr;         // "ca urmare a cererii nr."
    QDate ceredata;         // its "din data"
    QString primar;         // "Primar"
};

// MOTIV as stored: the tidied lines of the reason box joined by one blank, at
// most 160 characters.
QString storedReason(const QStringList &lines);

// The selected decision of the case screen (COPII + COPII2 as list lines,
// MOTIV as the one line of the reason box when not empty).
DecisionRecord currentDecision(const CaseScreen &screen);

// The statements, line for line.
QStringList insertDecisionStatement(const QString &path, qlonglong idDec, qlonglong idCerere, const DecisionRecord &r);
QStringList updateDecisionStatement(const QString &path, qlonglong idDec, const DecisionRecord &r);
QStringList deleteDecisionStatement(const QString &path, qlonglong idDec);
QStringList applicationStateStatement(const QString &path, qlonglong idCerere, const QString &state);

// What preparing the dialog puts in it.
struct DecisionStart {
    QString nrdec; // the counter NRDEC ("1" when missing)
    QDate today;
    QString primar; // the mayor of the settings
};
DecisionStart decisionStart();

// "&Memoreaza": the checks in their order (year 2000 to 2200; a first amount
// of at least 1 for "stabilirea alocatiei"; a second amount of at least 1 for
// "modificarea alocatiei"), then the children list and the reason tidied and
// the counter NRDEC set to the decision number plus 1. The first failing check
// shows its balloon and gives false.
bool checkDecisionForSave(DecisionRecord &r);

// The dialog as the operations use it (DecisionDialog implements it; tests script it).
class DecisionView {
public:
    virtual ~DecisionView() = default;
    // Preparing: the number, today's date, both amounts 0, the current year
    // and month, the children list and the reason emptied, the mayor. The type
    // keeps the previous selection.
    virtual void prepare(const DecisionStart &start) = 0;
    // Adding: the application's number and date, the counted children.
    virtual void loadNew(const QString &cerenr, const QDate &ceredata, const QStringList &children) = 0;
    // Modifying: every field from the stored decision.
    virtual void load(const DecisionRecord &r) = 0;
    // The two working values the arrangement puts into the amount fields.
    virtual void setWorkingAmounts(qint64 proposed, qint64 previous) = 0;
    // Shown modally with the heading and arranged for its type. "&Memoreaza"
    // takes the values of the fields and runs check on them; the dialog closes
    // only when it passes. True when saved, with the saved values in r.
    using Check = std::function<bool(DecisionRecord &)>;
    virtual bool execute(const QString &heading, const Check &check, DecisionRecord &r) = 0;
};

// "Adauga dispozitie": the new IDDEC, or -1 when refused or not saved.
qlonglong addDecision(CaseScreen &screen, DecisionView &dialog);
// "Modifica dispozitie": true when saved.
bool modifyDecision(CaseScreen &screen, DecisionView &dialog);
// "Sterge dispozitie": true when deleted.
bool deleteDecision(CaseScreen &screen);

} // namespace kvt::cases
