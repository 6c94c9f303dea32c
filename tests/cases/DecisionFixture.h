/*
 * Gives decision tests a store fixture and a dialog without widgets. ScriptedDecisionDialog plays
 * the dialog: prepare resets its values but keeps the last type, loadNew and load fill them,
 * setWorkingAmounts records the two amounts, and execute arranges those amounts for the current
 * type, applies the test's edit, then either cancels or passes a copy to the caller's check.
 * DecisionFolder extends CaseFolder with helpers that write member and application rows and read
 * back an application's state, one field of a decision and the number of decisions, so tests can
 * check what the operations stored.
 */
#pragma once
// A data folder with applications, inquiries, members and decisions written
// by the test, a case screen over it, and the decision dialog as a script.
#include "../cases/CaseFixture.h"

#include "cases/CaseScreen.h"
#include "cases/Decisions.h"
#include "store/engine/ResultSet.h"

#include <functional>

namespace kvt::test {
using namespace kvt::cases;

// The dialog as a script: keeps the values it is given, arranges the amounts
// for the type as the dialog does when shown, applies an edit, then presses
// "&Memoreaza" (the checks decide) or "&Renunt".
struct ScriptedDecisionDialog : DecisionView {
    // The values the dialog holds; prepare replaces them all except tipdec, and a test's edit
    // changes them in place.
    DecisionRecord fields;
    // Set only by setWorkingAmounts; prepare zeroes both, so a use without that call arranges the
    // amounts from zeros.
    qint64 proposed = 0, previous = 0;
    QString heading;
    // Stands for the user's typing; it runs after the amounts are arranged, so it sees what the
    // real dialog would show.
    std::function<void(DecisionRecord &)> edit;
    // When false, execute returns false before the check runs, as the Renunt button would.
    bool press = true;
    // Counts execute calls, so a test can prove that a refusal came before the dialog opened.
    int shown = 0;

    void prepare(const DecisionStart &start) override {
        // The type from the previous use stays selected; only a dialog that never had a type
        // starts on the first entry of decisionTypes. For example, after an add of "mentinerea
        // alocatiei" the next prepare starts on that type.
        const QString type = fields.tipdec.isEmpty() ? decisionTypes().first() : fields.tipdec;
        fields = DecisionRecord();
        fields.tipdec = type;
        fields.nrdec = start.nrdec;
        fields.datadec = start.today;
        fields.anul0 = QString::number(start.today.year());
        fields.luna0 = monthNames().value(start.today.month() - 1);
        fields.primar = start.primar;
        proposed = previous = 0;
    }
    void loadNew(const QString &cerenr, const QDate &ceredata, const QStringList &children) override {
        fields.cerenr = cerenr;
        fields.ceredata = ceredata;
        fields.copiiLines = children;
    }
    void load(const DecisionRecord &r) override { fields = r; }
    void setWorkingAmounts(qint64 p, qint64 q) override {
        proposed = p;
        previous = q;
    }
    bool execute(const QString &h, const Check &check, DecisionRecord &r) override {
        heading = h;
        ++shown;
        // The amounts are arranged on every execute, after prepare or load, from the type's
        // position in the list and the proposed and previous amounts.
        arrangeAmounts(decisionTypePosition(fields.tipdec), proposed, previous, fields.suma, fields.suma2);
        if (edit)
            edit(fields);
        if (!press)
            return false;
        // The check works on a copy: fields keep the typed values even when the check refuses, and
        // r is written only when it passes.
        DecisionRecord values = fields;
        if (!check(values))
            return false;
        r = values;
        return true;
    }
};

class DecisionFolder : public CaseFolder {
protected:
    // Changes the TIP column of one application row.
    void storeFamilyType(qlonglong idCerere, const QString &tip) {
        db().execute({"UPDATE " + quoted(table("Cereri.dbf")), "SET TIP=" + quoted(tip),
                      QStringLiteral("WHERE IDCERERE=%1").arg(idCerere)});
    }
    struct Member {
        QString nume, cnpdata, rudacod;
        int venit = 0, alte = 0;
        bool suspendat = false;
        int diminuare = 0;
    };
    // Numbers the members 1, 2, ... in list order in NRCRT; a suspended member is stored as "X",
    // any other as an empty string.
    void storeFamily(qlonglong idAnchet, qlonglong idCerere, const QList<Member> &family) {
        int nrcrt = 0;
        for (const Member &m : family)
            db().execute(
                {"INSERT INTO " + quoted(table("Oameni.dbf")),
                 "(IDANCHET, IDCERERE, NRCRT, NUME, CNPDATA, RUDACOD, CUANTUMV, CUANTUMA, SUSPENDAT, DIMINUARE)",
                 QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                     .arg(idAnchet)
                     .arg(idCerere)
                     .arg(++nrcrt)
                     .arg(quoted(m.nume), quoted(m.cnpdata), quoted(m.rudacod))
                     .arg(m.venit)
                     .arg(m.alte)
                     .arg(quoted(m.suspendat ? "X" : ""))
                     .arg(m.diminuare)});
    }
    // The worked example: incomes 500 and 300, two children, one with reduction 20.
    QList<Member> exampleFamily() const {
        // Two parents with incomes 500 and 300, and two children with relation code "4": DAN has
        // reduction 20, and ANA has a birth date where the others have a CNP.
        return {{"POPESCU ION", cnp("180010102001"), "1", 500},
                {"POPESCU ELENA", cnp("285030304003"), "2", 300},
                {"POPESCU DAN", cnp("512050512345"), "4", 0, 0, false, 20},
                {"POPESCU ANA", "12.03.2015", "4"}};
    }

    // The STARE column of the first row read for the application.
    QString stateOf(qlonglong idCerere) {
        const store::ResultSet rows = db().select(
            {"SELECT STARE FROM " + quoted(table("Cereri.dbf")), QStringLiteral("WHERE IDCERERE=%1").arg(idCerere)});
        return rows.value(0, 0).toString();
    }
    // A stored decision's field.
    QVariant decisionField(qlonglong idDec, const char *field) {
        const store::ResultSet rows =
            db().select({QStringLiteral("SELECT %1 FROM ").arg(QLatin1StringView(field)) + quoted(table("Decizii.dbf")),
                         QStringLiteral("WHERE IDDEC=%1").arg(idDec)});
        // An invalid QVariant when no decision has that id, which lets a test prove a row was
        // deleted.
        return rows.rowCount() ? rows.value(0, 0) : QVariant();
    }
    int decisionCount() {
        // Counts decisions of every application, not just one.
        return int(db().select({"SELECT Count(*) AS N FROM " + quoted(table("Decizii.dbf"))}).value(0, 0).toLongLong());
    }
};

} // namespace kvt::test
