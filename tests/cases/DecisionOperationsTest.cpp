// "Adauga / Modifica / Sterge dispozitie" on a data folder: the refusals, the
// stored row, the application's state after every type and after a deletion,
// the loading rules of a modification, the checks and the NRDEC counter.
#include "DecisionFixture.h"

#include "cases/AllowanceAmount.h"
#include "settings/Settings.h"
#include "store/engine/Query.h"

namespace kvt::test {
using namespace kvt::cases;
namespace {

// Two applications; only application 1 gets inquiry 10 with the example family. The mayor's name
// is set, and the screen opens on application 1.
class DecisionOperations : public DecisionFolder {
protected:
    void SetUp() override {
        DecisionFolder::SetUp();
        storeApplication(1, "57", day("03.02.2021"), "POPESCU ION", cnp("180010102001"));
        storeApplication(2, "58", day("04.02.2021"), "IONESCU ANA", cnp("280020203002"));
        storeInquiry(10, 1, day("10.02.2021"), 4, 2, day("10.08.2021"));
        storeFamily(10, 1, exampleFamily());
        store::seedIdentifierCounters(data, db());
        settings::writeSetting("SETARI", "PRIMAR", "IONESCU VASILE");
        screen.open();
        screen.goToApplication(1);
    }
    // Adds a decision of a type; the edit runs before "&Memoreaza".
    qlonglong add(const QString &type, std::function<void(DecisionRecord &)> edit = {}) {
        // Setting fields.tipdec before the add stands for the type kept from the dialog's last
        // use, since prepare keeps it.
        dialog.fields.tipdec = type; // the type the dialog keeps from its last use
        dialog.edit = std::move(edit);
        return addDecision(screen, dialog);
    }
    QString lastBalloon() const {
        // Formats the last balloon as "text @control", which names both the message and the
        // control it points at; empty when no balloon was shown.
        return ui.balloons.isEmpty() ? QString() : ui.balloons.last().text + " @" + ui.balloons.last().control;
    }

    CaseScreen screen;
    ScriptedDecisionDialog dialog;
};

// Three refusals: with no inquiry, with a latest inquiry that has no members, and with a selected
// inquiry that has members while the latest has none. The last case shows that the member check
// uses the latest inquiry, not the selected one. Each refusal adds one message, the dialog never
// opens and nothing is stored.
TEST_F(DecisionOperations, AddRefusedWithoutInquiryOrWithoutMembers) {
    screen.goToApplication(2);
    EXPECT_EQ(addDecision(screen, dialog), -1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Adaugare Dispozitie");
    EXPECT_EQ(ui.messages[0].text, "Adaugati mai intai o ancheta!");
    EXPECT_EQ(ui.messages[0].kind, int(KindEroare));
    EXPECT_EQ(ui.messages[0].buttons, int(ButtonOK));

    // An inquiry without members, the latest one.
    screen.close();
    // An inquiry with no member rows, dated after every other inquiry of application 2.
    storeInquiry(12, 2, day("12.02.2021"), 0, 0, day("12.08.2021"));
    screen.open();
    screen.goToApplication(2);
    EXPECT_EQ(addDecision(screen, dialog), -1);
    EXPECT_EQ(ui.messages.last().text, "Adaugati mai intai membrii in ancheta!");

    // The selected inquiry has members, the latest one has none.
    screen.close();
    // Inquiry 11 is dated 01.02.2021, before inquiry 12, so inquiry 12 stays the latest even
    // though 11 has two members.
    storeInquiry(11, 2, day("01.02.2021"), 1, 1, day("01.08.2021"));
    storeFamily(11, 2, {{"IONESCU ANA", "", "1", 100}, {"IONESCU DAN", "", "4"}});
    screen.open();
    screen.goToApplication(2);
    ASSERT_TRUE(screen.goToInquiry(11));
    EXPECT_EQ(addDecision(screen, dialog), -1);
    EXPECT_EQ(ui.messages.size(), 3);
    EXPECT_EQ(ui.messages.last().text, "Adaugati mai intai membrii in ancheta!");
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(decisionCount(), 0);
}

TEST_F(DecisionOperations, AddStoresTheDecisionWithTheProposedAmount) {
    settings::counterSet("NRDEC", "120");
    // The reason lines show the tidying: the blank line is dropped and " O\"NEIL  " is trimmed,
    // while the double quote is stored as typed.
    const qlonglong id = add("stabilirea alocatiei", [](DecisionRecord &r) { r.motivLines = {"  ", " O\"NEIL  "}; });
    ASSERT_EQ(id, 1);
    EXPECT_EQ(dialog.heading, "Adaugare dispozitie");
    // 158 is the example family's proposal; previous is 0 because application 1 has no earlier
    // decision.
    EXPECT_EQ(dialog.proposed, 158);
    EXPECT_EQ(dialog.previous, 0);
    EXPECT_EQ(decisionField(id, "IDCERERE").toLongLong(), 1);
    EXPECT_EQ(decisionField(id, "TIPDEC").toString(), "stabilirea alocatiei");
    EXPECT_EQ(decisionField(id, "DATADEC").toDate(), QDate::currentDate());
    EXPECT_EQ(decisionField(id, "NRDEC").toString(), "120");
    EXPECT_EQ(decisionField(id, "SUMA").toLongLong(), 158);
    EXPECT_EQ(decisionField(id, "SUMA2").toLongLong(), 0);
    EXPECT_EQ(decisionField(id, "LUNA0").toString(), monthNames()[QDate::currentDate().month() - 1]);
    EXPECT_EQ(decisionField(id, "ANUL0").toString(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(decisionField(id, "MOTIV").toString(), "O\"NEIL");
    EXPECT_EQ(decisionField(id, "COPII").toString(),
              "1. POPESCU DAN   C.N.P.: " + cnp("512050512345") + ";2. POPESCU ANA  data n.: 12.03.2015;");
    EXPECT_EQ(decisionField(id, "COPII2").toString(), "");
    EXPECT_EQ(decisionField(id, "NRCOPII").toLongLong(), 2);
    EXPECT_EQ(decisionField(id, "CERENR").toString(), "57");
    EXPECT_EQ(decisionField(id, "CEREDATA").toDate(), day("03.02.2021"));
    EXPECT_EQ(decisionField(id, "PRIMAR").toString(), "IONESCU VASILE");
    EXPECT_EQ(stateOf(1), "ACTIVA");
    // Both counters move: NRDEC goes from 120 to 121, and IDDEC goes to 2 after giving id 1.
    EXPECT_EQ(settings::counterPeek("NRDEC"), "121");
    EXPECT_EQ(settings::counterPeek("IDDEC"), "2");
    // The screen is back on the application and shows the new decision.
    EXPECT_EQ(screen.applicationId(), 1);
    EXPECT_EQ(screen.decisionId(), id);
    EXPECT_EQ(screen.Cx.text("STARE"), "ACTIVA");
}

// Adds each of the eight types in list order on one application. states maps each position to the
// state that follows it: SUSPENDATA at position 1, RESPINSA at 3, INCETATA at 4, ACTIVA elsewhere.
TEST_F(DecisionOperations, StateAfterEachTypeAndTheHiddenAmountIsStored) {
    const char *states[] = {"ACTIVA", "SUSPENDATA", "ACTIVA", "RESPINSA", "INCETATA", "ACTIVA", "ACTIVA", "ACTIVA"};
    for (int position = 0; position < 8; ++position) {
        const qlonglong id = add(decisionTypes()[position], [](DecisionRecord &r) {
            // Raised only when not already positive, so the edit leaves any second amount the
            // arrangement set.
            if (r.suma2 < 1)
                r.suma2 = 5; // "modificarea alocatiei" needs a second amount
        });
        ASSERT_GT(id, 0) << position;
        EXPECT_EQ(stateOf(1), QString::fromLatin1(states[position])) << position;
        EXPECT_EQ(screen.Cx.text("STARE"), QString::fromLatin1(states[position])) << position;
    }
    // "suspendarea alocatiei" shows no amount: whatever the hidden first amount held is stored.
    const qlonglong id = add("suspendarea alocatiei", [](DecisionRecord &r) { r.suma = 77; });
    EXPECT_EQ(decisionField(id, "SUMA").toLongLong(), 77);
    EXPECT_EQ(stateOf(1), "SUSPENDATA");
}

// Each case is refused, with its balloon on the named control, and no row is stored. The first
// case has both the year and the amount wrong, so its balloon on AnulE shows that the year is
// checked first.
TEST_F(DecisionOperations, ChecksInTheirOrder) {
    struct Case {
        const char *type;
        std::function<void(DecisionRecord &)> edit;
        const char *balloon;
    };
    const Case cases[] = {
        {"stabilirea alocatiei",
         [](DecisionRecord &r) {
             r.anul0 = "1999";
             r.suma = 0;
         },
         "Nu ati pus anul corect! @AnulE"},
        {"stabilirea alocatiei", [](DecisionRecord &r) { r.anul0 = "2201"; }, "Nu ati pus anul corect! @AnulE"},
        {"stabilirea alocatiei", [](DecisionRecord &r) { r.anul0 = ""; }, "Nu ati pus anul corect! @AnulE"},
        {"stabilirea alocatiei", [](DecisionRecord &r) { r.suma = 0; }, "Cuantum incorect! @SumaE"},
        {"modificarea alocatiei", [](DecisionRecord &r) { r.suma2 = 0; }, "Cuantum incorect! @Suma2E"},
    };
    for (const Case &c : cases) {
        ui.balloons.clear();
        EXPECT_EQ(add(c.type, c.edit), -1) << c.balloon;
        EXPECT_EQ(lastBalloon(), QString::fromLatin1(c.balloon));
    }
    EXPECT_EQ(decisionCount(), 0);
    // The limits themselves pass; other types may have no amount.
    EXPECT_GT(add("stabilirea alocatiei", [](DecisionRecord &r) { r.anul0 = "2000"; }), 0);
    EXPECT_GT(add("reluarea alocatiei",
                  [](DecisionRecord &r) {
                      r.anul0 = "2200";
                      r.suma = 0;
                  }),
              0);
}

// Each line is "i. " plus 46 letters, 49 characters, or 50 with its ';'. Nine lines make 450
// characters: COPII holds the first 200, COPII2 the next 200, and the last 50 are not stored. The
// blank and empty lines are dropped, so NRCOPII is 9.
TEST_F(DecisionOperations, ChildrenListTidiedSplitAndCut) {
    QStringList lines;
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("%1. ").arg(i) + QString(46, QChar(u'A' + i));
    const qlonglong id = add("stabilirea alocatiei", [&lines](DecisionRecord &r) {
        r.copiiLines = QStringList{"   "} + lines + QStringList{""};
    });
    const QString all = lines.join(u';') + u';';
    EXPECT_EQ(decisionField(id, "COPII").toString(), all.left(200));
    EXPECT_EQ(decisionField(id, "COPII2").toString(), all.mid(200, 200));
    EXPECT_EQ(decisionField(id, "NRCOPII").toLongLong(), 9);
}

// 190 'X' plus ';' take 191 characters. The eight 'P' follow, and the blank before "ION" is
// character 200, so COPII ends on a blank. Reading back joins COPII and COPII2 without trimming
// that blank.
TEST_F(DecisionOperations, ANameSplitAtABlankReadsBackWhole) {
    // The 200th character of the list is the blank inside the second name.
    const QStringList names{QString(190, u'X'), QString(8, u'P') + " ION"};
    const qlonglong id = add("stabilirea alocatiei", [&names](DecisionRecord &r) { r.copiiLines = names; });
    // The modify only reads the stored decision back into the dialog; the cancel keeps the store
    // unchanged.
    dialog.press = false;
    ASSERT_TRUE(screen.goToDecision(id));
    modifyDecision(screen, dialog);
    EXPECT_EQ(dialog.fields.copiiLines, names);
}

TEST_F(DecisionOperations, ModifyLoadsTheStoredDecision) {
    // A decision written directly: COPII and COPII2 split "2. ANA" across the two columns, and
    // NRCOPII is 2. Reading back joins the halves and keeps only two lines, so "3. rest" is not
    // loaded.
    db().execute({"INSERT INTO " + quoted(table("Decizii.dbf")),
                  "(IDDEC,IDCERERE,TIPDEC,DATADEC,NRDEC,SUMA,SUMA2,LUNA0,ANUL0,MOTIV,COPII,COPII2,NRCOPII,CERENR,"
                  "CEREDATA,PRIMAR)",
                  "VALUES (5, 1, \"reevaluarea alocatiei\", \"01.03.2021\", \"44\", 197, 180, \"martie\", \"2021\", "
                  "\"venit nou\", \"1. DAN;2. A\", \"NA;3. rest\", 2, \"57\", \"03.02.2021\", \"POP VASILE\")"});
    screen.close();
    screen.open();
    screen.goToApplication(1);
    dialog.press = false;
    EXPECT_FALSE(modifyDecision(screen, dialog));
    EXPECT_EQ(dialog.heading, "Modificare dispozitie");
    const DecisionRecord &f = dialog.fields;
    EXPECT_EQ(f.tipdec, "reevaluarea alocatiei");
    EXPECT_EQ(f.nrdec, "44");
    EXPECT_EQ(f.datadec, day("01.03.2021"));
    EXPECT_EQ(f.luna0, "martie");
    EXPECT_EQ(f.anul0, "2021");
    EXPECT_EQ(f.primar, "POP VASILE");
    EXPECT_EQ(f.motivLines, QStringList{"venit nou"});
    EXPECT_EQ(f.copiiLines, (QStringList{"1. DAN", "2. ANA"}));
    // For "reevaluarea alocatiei", stored SUMA 197 becomes the previous amount and SUMA2 180 the
    // proposed one, and the arranged amounts are 197 and 180 again.
    EXPECT_EQ(dialog.previous, 197);
    EXPECT_EQ(dialog.proposed, 180);
    EXPECT_EQ(f.suma, 197);
    EXPECT_EQ(f.suma2, 180);
}

// For each type, shows how a stored SUMA 197 and SUMA2 50 become the previous and proposed amounts
// and the dialog's second amount. The two "modificarea" and "suspendarea" types propose 50; the
// others propose 197.
TEST_F(DecisionOperations, ModifyAmountsPerType) {
    struct Case {
        const char *type;
        qint64 previous, proposed, suma2;
    };
    const Case cases[] = {
        {"stabilirea alocatiei", 197, 197, 197}, // the second amount becomes SUMA
        {"reluarea alocatiei", 197, 197, 50},    {"mentinerea alocatiei", 197, 197, 50},
        {"modificarea alocatiei", 197, 50, 50},  {"suspendarea alocatiei", 197, 50, 50},
    };
    for (const Case &c : cases) {
        screen.close();
        // The screen is closed around the rewrite of decision 5 and reopened, so it reads the new
        // row.
        db().execute({"DELETE FROM " + quoted(table("Decizii.dbf")), "WHERE IDDEC=5"});
        storeDecision(5, 1, day("01.03.2021"), c.type, 197, 50);
        screen.open();
        screen.goToApplication(1);
        dialog.press = false;
        modifyDecision(screen, dialog);
        EXPECT_EQ(dialog.previous, c.previous) << c.type;
        EXPECT_EQ(dialog.proposed, c.proposed) << c.type;
        EXPECT_EQ(dialog.fields.suma2, c.suma2) << c.type;
    }
}

// Decision 5 is changed while decision 6 is later. The state follows decision 6, and NRDEC moves
// from 7 to 121, one past the number typed into the modified decision.
TEST_F(DecisionOperations, ModifySavesAnOlderDecisionAndTheStateFollowsTheLatest) {
    storeDecision(5, 1, day("01.03.2021"), "stabilirea alocatiei", 197, 0);
    storeDecision(6, 1, day("01.04.2021"), "mentinerea alocatiei", 197, 0);
    settings::counterSet("NRDEC", "7");
    screen.close();
    screen.open();
    screen.goToApplication(1);
    ASSERT_TRUE(screen.goToDecision(5));
    dialog.edit = [](DecisionRecord &r) {
        r.tipdec = "suspendarea alocatiei";
        r.anul0 = "2021"; // stored without a year: the check wants one
        r.nrdec = "120";
        r.cerenr = "57A";
        r.motivLines = {"lipsa", "documente"};
    };
    ASSERT_TRUE(modifyDecision(screen, dialog));
    EXPECT_EQ(decisionField(5, "TIPDEC").toString(), "suspendarea alocatiei");
    EXPECT_EQ(decisionField(5, "NRDEC").toString(), "120");
    EXPECT_EQ(decisionField(5, "CERENR").toString(), "57A");
    EXPECT_EQ(decisionField(5, "SUMA").toLongLong(), 197);
    EXPECT_EQ(decisionField(5, "SUMA2").toLongLong(), 197);
    // The reason lines are stored joined by a single space.
    EXPECT_EQ(decisionField(5, "MOTIV").toString(), "lipsa documente");
    EXPECT_EQ(stateOf(1), "ACTIVA");                  // the latest decision is still "mentinerea alocatiei"
    EXPECT_EQ(settings::counterPeek("NRDEC"), "121"); // modified decisions too
    EXPECT_EQ(screen.decisionId(), 5);
    EXPECT_EQ(decisionCount(), 2);
}

// Correcting a typo in the first decision of a case ended later keeps it ended:
// the state always follows the latest decision, after a change as after a delete.
TEST_F(DecisionOperations, CorrectingAnOlderDecisionKeepsTheCaseEnded) {
    storeDecision(5, 1, day("01.03.2021"), "stabilirea alocatiei", 197, 197);
    storeDecision(6, 1, day("01.09.2021"), "incetarea alocatiei", 0, 0);
    db().execute({"UPDATE " + quoted(table("Cereri.dbf")), "SET STARE=\"INCETATA\"", "WHERE IDCERERE=1"});
    screen.close();
    screen.open();
    screen.goToApplication(1);
    ASSERT_TRUE(screen.goToDecision(5));
    dialog.edit = [](DecisionRecord &r) {
        r.anul0 = "2021";
        r.nrdec = "57";
    };
    ASSERT_TRUE(modifyDecision(screen, dialog));
    EXPECT_EQ(decisionField(5, "NRDEC").toString(), "57");
    EXPECT_EQ(stateOf(1), "INCETATA");
    EXPECT_EQ(screen.decisionId(), 5);
}

// A type with one amount line stores no second amount, so the amount in force
// is the one typed: 197 changed to 200 is in force as 200, on a change and on
// an add after the dialog showed a two-amount type.
TEST_F(DecisionOperations, TheOneAmountShownIsTheAmountInForce) {
    // After the change, a one-amount type stores SUMA2 as 0, and the proposal on the screen takes
    // 200 as the amount in force.
    storeDecision(5, 1, day("01.03.2021"), "stabilirea alocatiei", 197, 197);
    screen.close();
    screen.open();
    screen.goToApplication(1);
    ASSERT_TRUE(screen.goToDecision(5));
    dialog.edit = [](DecisionRecord &r) {
        r.anul0 = "2021";
        r.suma = 200;
    };
    ASSERT_TRUE(modifyDecision(screen, dialog));
    EXPECT_EQ(decisionField(5, "SUMA").toLongLong(), 200);
    EXPECT_EQ(decisionField(5, "SUMA2").toLongLong(), 0);
    EXPECT_EQ(proposalOnScreen(screen).previous, 200); // the amount in force

    // An add whose hidden second amount still holds 350 from a modification.
    for (const char *type : {"reluarea alocatiei", "mentinerea alocatiei", "stabilirea alocatiei"}) {
        // Each one-amount type stores SUMA2 as 0, even though the edit leaves 350 in the hidden
        // second amount.
        const qlonglong id = add(type, [](DecisionRecord &r) {
            r.suma = 240;
            r.suma2 = 350;
        });
        ASSERT_GT(id, 0) << type;
        EXPECT_EQ(decisionField(id, "SUMA").toLongLong(), 240) << type;
        EXPECT_EQ(decisionField(id, "SUMA2").toLongLong(), 0) << type;
    }
}

// Application 1 has no decision: both operations refuse with a balloon on SMDBGrid2 and show no
// message box.
TEST_F(DecisionOperations, NothingToModifyOrDelete) {
    EXPECT_FALSE(modifyDecision(screen, dialog));
    EXPECT_EQ(lastBalloon(), "Nu aveti ce modifica! @SMDBGrid2");
    EXPECT_FALSE(deleteDecision(screen));
    EXPECT_EQ(lastBalloon(), "Nu aveti ce sterge! @SMDBGrid2");
    EXPECT_TRUE(ui.messages.isEmpty());
}

// For each case, an optional earlier decision 5 and a later "incetarea alocatiei" decision 6 are
// stored, and the application is set to INCETATA. A delete answered NU keeps the row; one answered
// DA removes it and sets the state from the latest remaining decision. A type outside the list, or
// no decision left, gives IN ASTEPTARE.
TEST_F(DecisionOperations, DeleteAsksThenSetsTheStateOfTheLatestRemaining) {
    struct Case {
        const char *earlier;
        const char *state;
    };
    const Case cases[] = {{"mentinerea alocatiei", "ACTIVA"},
                          {"reevaluarea alocatiei", "ACTIVA"},
                          {"respingerea alocatiei", "RESPINSA"},
                          {"acordarea alocatiei", "IN ASTEPTARE"}, // a type outside the list
                          {nullptr, "IN ASTEPTARE"}};              // no decision left
    for (const Case &c : cases) {
        screen.close();
        db().execute({"DELETE FROM " + quoted(table("Decizii.dbf")), "WHERE IDCERERE=1"});
        if (c.earlier)
            storeDecision(5, 1, day("01.03.2021"), c.earlier, 197, 0);
        db().execute({"INSERT INTO " + quoted(table("Decizii.dbf")), "(IDDEC,IDCERERE,TIPDEC,DATADEC,NRDEC)",
                      "VALUES (6, 1, \"incetarea alocatiei\", \"01.04.2021\", \"88\")"});
        db().execute(applicationStateStatement(table("Cereri.dbf"), 1, "INCETATA"));
        screen.open();
        screen.goToApplication(1);
        ASSERT_EQ(screen.decisionId(), 6);

        ui.messages.clear();
        // The replies given to the confirmation questions, in order.
        ui.answers = {ResultNU};
        EXPECT_FALSE(deleteDecision(screen));
        EXPECT_EQ(decisionField(6, "NRDEC").toString(), "88");
        ui.answers = {ResultDA};
        ASSERT_TRUE(deleteDecision(screen));
        // One confirmation for the delete answered NU and one for the delete answered DA; the
        // second is checked.
        ASSERT_EQ(ui.messages.size(), 2);
        EXPECT_EQ(ui.messages[1].title, "Stergere dispozitie");
        EXPECT_EQ(ui.messages[1].text, "Stergem dispozitia nr.88?");
        EXPECT_EQ(ui.messages[1].kind, int(KindConfirmare));
        EXPECT_EQ(ui.messages[1].buttons, int(ButtonDA | ButtonNU));
        EXPECT_FALSE(decisionField(6, "NRDEC").isValid());
        EXPECT_EQ(stateOf(1), QString::fromLatin1(c.state)) << (c.earlier ? c.earlier : "none");
        EXPECT_EQ(screen.applicationId(), 1);
        // The screen moves to the remaining decision 5, or to -1 when none is left.
        EXPECT_EQ(screen.decisionId(), c.earlier ? 5 : -1);
    }
}

// A cancelled add stores no row, leaves the state at IN ASTEPTARE and uses up neither NRDEC nor
// IDDEC.
TEST_F(DecisionOperations, CancelWritesNothing) {
    settings::counterSet("NRDEC", "9");
    dialog.press = false;
    EXPECT_EQ(add("stabilirea alocatiei"), -1);
    EXPECT_EQ(decisionCount(), 0);
    EXPECT_EQ(stateOf(1), "IN ASTEPTARE");
    EXPECT_EQ(settings::counterPeek("NRDEC"), "9");
    EXPECT_EQ(settings::counterPeek("IDDEC"), "1");
}

// prepare takes the number from NRDEC (33), the mayor from the settings and the kept type, and
// loadNew supplies the application's number and date. The proposed 158 fills the single amount of
// "mentinerea alocatiei".
TEST_F(DecisionOperations, PreparedValuesAndTheKeptType) {
    settings::counterSet("NRDEC", "33");
    dialog.press = false;
    add("mentinerea alocatiei");
    EXPECT_EQ(dialog.fields.nrdec, "33");
    EXPECT_EQ(dialog.fields.tipdec, "mentinerea alocatiei");
    EXPECT_EQ(dialog.fields.primar, "IONESCU VASILE");
    EXPECT_EQ(dialog.fields.cerenr, "57");
    EXPECT_EQ(dialog.fields.ceredata, day("03.02.2021"));
    EXPECT_EQ(dialog.fields.suma, 158); // "se mentine suma" with the proposed amount
}

} // namespace
} // namespace kvt::test
