// Applications: statements, the checks of "&Memoreaza" in their order, the
// duplicate rule, the number counter, and add / modify / delete on a data folder.
#include "CaseFixture.h"

#include "cases/Applications.h"
#include "cases/CasePaths.h"
#include "cases/CaseScreen.h"
#include "settings/Settings.h"
#include "store/engine/Query.h"

#include <QFile>

#include <functional>
#include <optional>

namespace kvt::test {
using namespace kvt::cases;
namespace {

// Every field gets a distinct value so each column of the statements can be told apart. nrcamere
// 2.7 is expected to be written as 2, l416 as "X" and asig as an empty string.
ApplicationRecord sample() {
    ApplicationRecord r;
    r.cerenr = "57";
    r.ceredata = day("03.02.2021");
    r.tip = "monoparentala";
    r.nume = "POPESCU ANA";
    r.cnp = cnp("285030304003");
    r.tel = "0744 111 222";
    r.localit = "ARAD";
    r.strada = "MURESULUI";
    r.strnr = "3";
    r.bloc = "B4";
    r.scara = "2";
    r.etaj = "1";
    r.apt = "7";
    r.ofpost = "ARAD 1";
    r.codpost = "310001";
    r.stciv = "DF";
    r.sitscol = "M";
    r.caldura = "G";
    r.nrcamere = 2.7;
    r.l416 = true;
    r.asig = false;
    return r;
}

// The insert takes its identifier from the argument and always writes STARE as "IN ASTEPTARE".
// Booleans become "X" or "". The room count is unquoted and cut to a whole number. The column
// order is the statement's own, not the record's.
TEST(ApplicationStatements, InsertLineForLine) {
    EXPECT_EQ(insertApplicationStatement("/d/Cereri.dbf", 12, sample()),
              (QStringList{"INSERT INTO \"/d/Cereri.dbf\"",
                           "(IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP,",
                           "STRADA, STRNR, BLOC, SCARA, ETAJ, APT, OFPOST, CODPOST, LOCALIT, STARE,",
                           "L416, CALDURA, STCIV, SITSCOL, NRCAMERE, ASIG, TEL)",
                           "VALUES (",
                           "12,\"57\",",
                           "\"03.02.2021\",",
                           "\"monoparentala\",",
                           "\"POPESCU ANA\",",
                           "\"" + cnp("285030304003") + "\",",
                           "\"MURESULUI\",",
                           "\"3\",",
                           "\"B4\",",
                           "\"2\",",
                           "\"1\",",
                           "\"7\",",
                           "\"ARAD 1\",",
                           "\"310001\",",
                           "\"ARAD\",",
                           "\"IN ASTEPTARE\",",
                           "\"X\",",
                           "\"G\",",
                           "\"DF\",",
                           "\"M\",",
                           "2,",
                           "\"\",",
                           "\"0744 111 222\")"}));
}

// The update sets neither STARE nor IDCERERE. An embedded quote is doubled (O"NEIL is written as
// "O""NEIL"). The last SET item, here the cleared CALDURA, has no trailing comma before WHERE.
TEST(ApplicationStatements, UpdateLineForLine) {
    ApplicationRecord r = sample();
    r.caldura.clear();
    r.asig = true;
    r.nume = "O\"NEIL";
    EXPECT_EQ(updateApplicationStatement("/d/Cereri.dbf", 12, r), (QStringList{"UPDATE \"/d/Cereri.dbf\"",
                                                                               "SET CERENR=\"57\",",
                                                                               "CEREDATA=\"03.02.2021\",",
                                                                               "TIP=\"monoparentala\",",
                                                                               "NUME=\"O\"\"NEIL\",",
                                                                               "CNP=\"" + cnp("285030304003") + "\",",
                                                                               "TEL=\"0744 111 222\",",
                                                                               "LOCALIT=\"ARAD\",",
                                                                               "STRADA=\"MURESULUI\",",
                                                                               "STRNR=\"3\",",
                                                                               "BLOC=\"B4\",",
                                                                               "SCARA=\"2\",",
                                                                               "ETAJ=\"1\",",
                                                                               "APT=\"7\",",
                                                                               "OFPOST=\"ARAD 1\",",
                                                                               "CODPOST=\"310001\",",
                                                                               "L416=\"X\",",
                                                                               "ASIG=\"X\",",
                                                                               "NRCAMERE=2,",
                                                                               "STCIV=\"DF\",",
                                                                               "SITSCOL=\"M\",",
                                                                               "CALDURA=\"\"",
                                                                               "WHERE IDCERERE=12"}));
}

// The rule counts rows that have the same number and date, or the same non-empty code on an
// application that is ACTIVA or IN ASTEPTARE. An ownId of -1 means adding a new application. Any
// other ownId adds one more line that leaves that row out.
TEST(ApplicationStatements, DuplicateRuleLeavesOwnRowOutOnModify) {
    const QStringList add = duplicateApplicationStatement("/d/Cereri.dbf", sample(), -1);
    EXPECT_EQ(add, (QStringList{"SELECT Count(*) AS NR", "FROM \"/d/Cereri.dbf\"",
                                "WHERE ((CERENR=\"57\" AND CEREDATA=\"03.02.2021\")",
                                "OR (CNP<>\"\" AND (CNP=\"" + cnp("285030304003") +
                                    "\" AND (STARE=\"ACTIVA\" OR STARE=\"IN ASTEPTARE\"))))"}));
    EXPECT_EQ(duplicateApplicationStatement("/d/Cereri.dbf", sample(), 9), add + QStringList{"AND IDCERERE<>9"});
}

// One DELETE per table for the same IDCERERE, in the order Cereri, Anchete, Oameni, Decizii.
TEST(ApplicationStatements, CascadeDeleteOverTheFourTables) {
    const QList<QStringList> all = deleteApplicationStatements("/d", 5);
    ASSERT_EQ(all.size(), 4);
    const char *tables[] = {"Cereri.dbf", "Anchete.dbf", "Oameni.dbf", "Decizii.dbf"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(all[i], (QStringList{QStringLiteral("DELETE FROM \"/d/%1\"").arg(QLatin1StringView(tables[i])),
                                       "WHERE IDCERERE=5"}));
}

// Each texts list is parallel to its codes list: the text at index i maps to the code at i. The
// first heating entry has an empty code.
TEST(ApplicationCodes, TextsAndCodesAtTheSamePositions) {
    EXPECT_EQ(civilStatusTexts().size(), civilStatusCodes().size());
    EXPECT_EQ(civilStatusTexts().value(1), "Necaatorit /a ");
    EXPECT_EQ(civilStatusCodes().value(civilStatusTexts().indexOf("Despartit /a in fapt")), "DF");
    EXPECT_EQ(educationCodes().value(educationTexts().indexOf("Fara studii ")), "FS");
    EXPECT_EQ(educationCodes().value(educationTexts().indexOf("Calificari")), "C");
    EXPECT_EQ(heatingCodes().value(heatingTexts().indexOf("Termica")), "T");
    EXPECT_EQ(heatingCodes().value(0), QString());
    EXPECT_EQ(familyTypes(), (QStringList{"cu sot, sotie si copii", "monoparentala"}));
}

// The dialog as a script: remembers what it was given, applies an edit, then
// presses "&Memoreaza" (the checks decide) or "&Renunt".
struct ScriptedDialog : ApplicationView {
    // The lists passed to prepare, kept so tests can check the localities, post offices and postal
    // codes offered.
    ApplicationLists lists;
    ApplicationRecord fields;
    QString heading;
    // Applied to the fields inside execute, before the button press, as a user editing the form.
    std::function<void(ApplicationRecord &)> edit;
    // False stands for "&Renunt": execute returns false without running the checks.
    bool press = true;
    // Counts presses of "&Memoreaza". Each execute call presses at most once, so after a refused
    // check the scripted user gives up.
    int checksRun = 0;

    // Like the form: the fields are cleared, the locality starts at the first offered entry, and
    // the family type, civil status and education are kept from the previous contents.
    void prepare(const ApplicationLists &l) override {
        lists = l;
        const ApplicationRecord previous = fields;
        fields = ApplicationRecord();
        fields.localit = l.localities.value(0);
        fields.tip = previous.tip;
        fields.stciv = previous.stciv;
        fields.sitscol = previous.sitscol;
    }
    // Seeds a new application from the search boxes, the proposed number and the date, with no
    // vouchers.
    void loadNew(const QString &name, const QString &code, const QString &number, const QDate &date) override {
        fields.nume = name;
        fields.cnp = code;
        fields.cerenr = number;
        fields.ceredata = date;
        fields.tsg = 0;
    }
    void load(const ApplicationRecord &r) override { fields = r; }
    // The checks run on a copy. A refused save leaves the form's fields as they were, and only a
    // passing save copies the tidied values into r.
    bool execute(const QString &h, const Check &check, ApplicationRecord &r) override {
        heading = h;
        if (edit)
            edit(fields);
        if (!press)
            return false;
        ++checksRun;
        ApplicationRecord values = fields;
        if (!check(values))
            return false;
        r = values;
        return true;
    }
};

class ApplicationsTest : public CaseFolder {
protected:
    // Application 1 is ACTIVA. Applications 2 (SUSPENDATA) and 3 (INCETATA) share one code.
    // Seeding the counters from these rows makes 4 the next identifier, and the screen is opened
    // only after that.
    void SetUp() override {
        CaseFolder::SetUp();
        storeApplication(1, "5", day("10.01.2020"), "POPESCU ION", cnp("180010102001"), "ACTIVA", "ARAD");
        storeApplication(2, "6", day("11.01.2020"), "IONESCU MARIA", cnp("280020203002"), "SUSPENDATA", "LIPOVA");
        storeApplication(3, "7", day("12.01.2020"), "IONESCU MARIA", cnp("280020203002"), "INCETATA", "LIPOVA");
        store::seedIdentifierCounters(data, db());
        screen.open();
    }

    // Runs the checks of "&Memoreaza" on r; the balloon or message shown, if any.
    QString checkOutcome(ApplicationRecord r, qlonglong ownId = -1) {
        ui.balloons.clear();
        ui.messages.clear();
        const bool ok = checkApplicationForSave(screen, r, ownId);
        if (!ui.balloons.isEmpty())
            return ui.balloons.first().text + " @" + ui.balloons.first().control;
        if (!ui.messages.isEmpty())
            return ui.messages.first().title + ": " + ui.messages.first().text;
        return ok ? QStringLiteral("saved") : QStringLiteral("refused silently");
    }

    // The sample with a code that none of the three stored applications has, so it is never a
    // duplicate by code.
    ApplicationRecord fresh() {
        ApplicationRecord r = sample();
        r.cnp = cnp("190050506005");
        return r;
    }

    CaseScreen screen;
};

// Only the first failing check is shown. The order is number, name, code, locality, duplicate, so
// with several fields missing the earliest in that order is reported. Text made only of spaces
// counts as missing. Only an ACTIVA or waiting application blocks a code; suspended or ended ones
// do not. A duplicate is reported as an error message with an OK button, not as a balloon.
TEST_F(ApplicationsTest, ChecksFailInTheirOrder) {
    const QString duplicate = "Memorare cerere: Mai exista cererea cu aceeasi data sau\rsolicitantul are deja o "
                              "cerere activa!";
    const struct {
        const char *what;
        std::function<void(ApplicationRecord &)> spoil;
        QString expected;
    } cases[] = {
        {"all good", [](ApplicationRecord &) {}, "saved"},
        {"no number", [](ApplicationRecord &r) { r.cerenr = "   "; }, "Lipseste numarul cererii! @CereNrE"},
        {"everything missing",
         [](ApplicationRecord &r) {
             r.cerenr.clear();
             r.nume.clear();
             r.cnp.clear();
             r.localit.clear();
         },
         "Lipseste numarul cererii! @CereNrE"},
        {"no name", [](ApplicationRecord &r) { r.nume = "  "; }, "Lipseste numele solicitantului! @NumeE"},
        {"name and code missing",
         [](ApplicationRecord &r) {
             r.nume.clear();
             r.cnp.clear();
         },
         "Lipseste numele solicitantului! @NumeE"},
        {"empty code", [](ApplicationRecord &r) { r.cnp.clear(); }, "CNP incorect! @CNPE"},
        {"wrong check digit",
         [](ApplicationRecord &r) { r.cnp = r.cnp.left(12) + QString::number((r.cnp.right(1).toInt() + 1) % 10); },
         "CNP incorect! @CNPE"},
        {"no locality", [](ApplicationRecord &r) { r.localit = " "; }, "Lipseste localitatea! @LocalitCB"},
        {"same number and date",
         [](ApplicationRecord &r) {
             r.cerenr = "5";
             r.ceredata = day("10.01.2020");
         },
         duplicate},
        {"code with an active application", [](ApplicationRecord &r) { r.cnp = cnp("180010102001"); }, duplicate},
        {"code with only ended applications", [](ApplicationRecord &r) { r.cnp = cnp("280020203002"); }, "saved"},
        {"same number, other date",
         [](ApplicationRecord &r) {
             r.cerenr = "5";
             r.ceredata = day("11.01.2020");
         },
         "saved"},
    };
    for (const auto &c : cases) {
        ApplicationRecord r = fresh();
        c.spoil(r);
        EXPECT_EQ(checkOutcome(r), c.expected) << c.what;
        if (c.expected == duplicate) {
            EXPECT_EQ(ui.messages.first().kind, int(KindEroare));
            EXPECT_EQ(ui.messages.first().buttons, int(ButtonOK));
        }
    }
}

// A passing check writes tidied values back into r. Outer spaces are trimmed, inner runs of spaces
// shrink to one, and the room count is cut to a whole number (3.9 becomes 3).
TEST_F(ApplicationsTest, ChecksTidyTheValues) {
    ApplicationRecord r = fresh();
    r.cerenr = "  57  ";
    r.tel = " 0744   111 ";
    r.nume = "  POP    ANA ";
    r.localit = " SANTANA   DE  MURES ";
    r.nrcamere = 3.9;
    ASSERT_TRUE(checkApplicationForSave(screen, r, -1));
    EXPECT_EQ(r.cerenr, "57");
    EXPECT_EQ(r.tel, "0744 111");
    EXPECT_EQ(r.nume, "POP ANA");
    EXPECT_EQ(r.localit, "SANTANA DE MURES");
    EXPECT_EQ(r.nrcamere, 3);
}

// With its own identifier, an unchanged application is no duplicate. As a new one it matches
// itself. Taking application 2's number and date still clashes even when its own row is left out.
TEST_F(ApplicationsTest, DuplicateRuleLeavesTheOwnRowOutOnModify) {
    ApplicationRecord own;
    screen.goToApplication(1);
    own = currentApplication(screen);
    EXPECT_EQ(checkOutcome(own, 1), "saved");  // unchanged number, date and code
    EXPECT_NE(checkOutcome(own, -1), "saved"); // as a new application it is a duplicate
    own.cerenr = "6";
    own.ceredata = day("11.01.2020"); // the number and date of application 2
    EXPECT_NE(checkOutcome(own, 1), "saved");
}

// After a save the counter becomes the leading whole number of the application number plus one
// ("57A" gives 58, "0009" gives 10). A number with no leading digits, such as "A-3", leaves the
// counter as it was. The counter is set even when this lowers it, as 121 going to 10 shows.
TEST_F(ApplicationsTest, NumberCounterFollowsWholeNumbers) {
    const struct {
        const char *number;
        const char *counterAfter;
    } cases[] = {{"57", "58"}, {"57A", "58"}, {"120", "121"}, {"A-3", "121"}, {"0009", "10"}};
    for (const auto &c : cases) {
        ApplicationRecord r = fresh();
        r.cerenr = QString::fromLatin1(c.number);
        ASSERT_TRUE(checkApplicationForSave(screen, r, -1)) << c.number;
        EXPECT_EQ(settings::counterPeek("CERENR"), QString::fromLatin1(c.counterAfter)) << c.number;
    }
    // A refused save leaves the counter alone.
    ApplicationRecord r = fresh();
    r.cerenr = "300";
    r.nume.clear();
    EXPECT_FALSE(checkApplicationForSave(screen, r, -1));
    EXPECT_EQ(settings::counterPeek("CERENR"), "10");
}

TEST_F(ApplicationsTest, AddWritesTheApplicationAndSelectsIt) {
    settings::counterSet("CERENR", "41");
    ScriptedDialog dialog;
    dialog.edit = [](ApplicationRecord &r) {
        r.nume = "O\"NEIL JOHN";
        r.cnp = cnp("190050506005");
        r.tip = "monoparentala";
        r.strada = "LUI \"ION\"";
        r.stciv = "V";
        r.caldura = "L";
        r.l416 = true;
    };
    // The last two arguments are the search boxes' name and code, which the dialog starts from.
    const qlonglong id = addApplication(screen, dialog, "O\"N", "1900");
    EXPECT_EQ(dialog.heading, "ADAUGARE CERERE");
    // Each list holds the distinct values of the stored applications, so LIPOVA appears once
    // although two rows have it.
    EXPECT_EQ(dialog.lists.localities, (QStringList{"ARAD", "LIPOVA"}));
    EXPECT_EQ(dialog.lists.postOffices, (QStringList{"ARAD 1"}));
    EXPECT_EQ(dialog.lists.postalCodes, (QStringList{"310001"}));
    ASSERT_EQ(id, 4); // the identifier counter seeded from the table
    EXPECT_EQ(settings::counterPeek("IDCERERE"), "5");
    EXPECT_EQ(settings::counterPeek("CERENR"), "42"); // the proposed 41 was saved

    // The dialog started from the search boxes, the proposed number and today.
    ScriptedDialog look;
    look.press = false;
    addApplication(screen, look, "POP", "18");
    EXPECT_EQ(look.fields.nume, "POP");
    EXPECT_EQ(look.fields.cnp, "18");
    EXPECT_EQ(look.fields.cerenr, "42");
    EXPECT_EQ(look.fields.ceredata, QDate::currentDate());

    ASSERT_EQ(screen.applicationId(), 4);
    const ApplicationRecord back = currentApplication(screen);
    EXPECT_EQ(back.nume, "O\"NEIL JOHN");
    EXPECT_EQ(back.strada, "LUI \"ION\"");
    EXPECT_EQ(back.cerenr, "41");
    EXPECT_EQ(back.ceredata, QDate::currentDate());
    EXPECT_EQ(back.localit, "ARAD");
    EXPECT_EQ(back.stciv, "V");
    EXPECT_EQ(back.caldura, "L");
    EXPECT_TRUE(back.l416);
    // A new application always starts as waiting, whatever the dialog held.
    EXPECT_EQ(screen.Cx.text("STARE"), "IN ASTEPTARE");
    EXPECT_EQ(screen.totalDosare(), 4);
}

TEST_F(ApplicationsTest, AddNotSavedWritesNothing) {
    ScriptedDialog dialog;
    // The edit empties the name, so the one press is refused and execute returns false.
    dialog.edit = [](ApplicationRecord &r) { r.nume.clear(); }; // the checks refuse, then the user gives up
    EXPECT_EQ(addApplication(screen, dialog, "", ""), -1);
    EXPECT_EQ(dialog.checksRun, 1);
    EXPECT_EQ(screen.totalDosare(), 3);
    // The identifier counter is unchanged, so no number is used up by an add that was not saved.
    EXPECT_EQ(settings::counterPeek("IDCERERE"), "4");
}

// The update sets neither STARE nor TSG, so the stored ACTIVA and 2 remain. The application-number
// counter moves on after a modify too (88 gives 89).
TEST_F(ApplicationsTest, ModifyUpdatesButKeepsStateAndVouchers) {
    screen.goToApplication(1);
    ScriptedDialog dialog;
    dialog.edit = [](ApplicationRecord &r) {
        r.nume = "O\"NEIL ION";
        r.cerenr = "88";
    };
    ASSERT_TRUE(modifyApplication(screen, dialog));
    EXPECT_EQ(dialog.heading, "MODIFICARE CERERE");
    EXPECT_EQ(screen.applicationId(), 1);
    EXPECT_EQ(screen.Cx.text("NUME"), "O\"NEIL ION");
    EXPECT_EQ(screen.Cx.text("STARE"), "ACTIVA");
    EXPECT_EQ(screen.Cx.integer("TSG"), 2);
    EXPECT_EQ(settings::counterPeek("CERENR"), "89"); // also on modify
    EXPECT_TRUE(ui.messages.isEmpty());               // no stored document, no question
}

// An empty stored document for application 2 is made before each round, so modify asks exactly
// once. "DA" deletes the document so it can be rebuilt; "NU" keeps it.
TEST_F(ApplicationsTest, ModifyAsksToRebuildTheStoredDocument) {
    for (const int answer : {int(ResultNU), int(ResultDA)}) {
        const QString document = applicationDocumentPath(2);
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        screen.goToApplication(2);
        ui.messages.clear();
        ui.answers = {answer};
        ScriptedDialog dialog;
        ASSERT_TRUE(modifyApplication(screen, dialog));
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages[0].title, "Listare Cerere");
        EXPECT_EQ(ui.messages[0].text, "Refacem vechea Cerere?");
        EXPECT_EQ(ui.messages[0].kind, int(KindConfirmare));
        EXPECT_EQ(ui.messages[0].buttons, int(ButtonDA | ButtonNU));
        EXPECT_EQ(QFile::exists(document), answer == ResultNU);
    }
}

// A search with no match leaves no application selected. Modify and delete then only show balloons
// at their controls, and the dialog is never opened, as its empty heading shows.
TEST_F(ApplicationsTest, NothingSelectedGivesBalloons) {
    screen.search("ZZZ", "", false);
    ASSERT_FALSE(screen.hasApplication());
    ScriptedDialog dialog;
    EXPECT_FALSE(modifyApplication(screen, dialog));
    EXPECT_FALSE(deleteApplication(screen));
    ASSERT_EQ(ui.balloons.size(), 2);
    EXPECT_EQ(ui.balloons[0].text, "Nu aveti ce modifica!");
    EXPECT_EQ(ui.balloons[0].control, "SMDBGrid3");
    EXPECT_EQ(ui.balloons[1].text, "Nu aveti ce sterge!");
    EXPECT_EQ(ui.balloons[1].control, "DelCereB");
    EXPECT_EQ(dialog.heading, QString());
}

// Both applications get an inquiry, two members and a decision, so the test can show that only
// application 1's rows go. Answering "NU" removes nothing. Answering "DA" empties all four tables
// of application 1, deletes its document and moves the selection to the last remaining row.
TEST_F(ApplicationsTest, DeleteRemovesTheCaseFromTheFourTablesAndItsDocument) {
    for (qlonglong id : {1, 2}) {
        storeInquiry(10 + id, id, day("01.03.2020"), 2, 1, day("01.09.2020"));
        storeMember(10 + id, id, 1, "A", "1");
        storeMember(10 + id, id, 2, "B", "4");
        storeDecision(20 + id, id, day("01.04.2020"), "stabilirea alocatiei", 197, 0);
    }
    QFile doc(applicationDocumentPath(1));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();

    screen.goToApplication(1);
    ui.answers = {ResultNU};
    EXPECT_FALSE(deleteApplication(screen));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Stergere cerere");
    EXPECT_EQ(ui.messages[0].text, "Stergeti cererea 5 / 10.01.2020\r a solicitantului POPESCU ION ?");
    EXPECT_EQ(ui.messages[0].kind, int(KindAtentie));
    EXPECT_EQ(ui.messages[0].buttons, int(ButtonDA | ButtonNU));
    EXPECT_EQ(rowsOf("Cereri.dbf", 1), 1);

    ui.answers = {ResultDA};
    screen.goToApplication(1);
    EXPECT_TRUE(deleteApplication(screen));
    for (const char *file : {"Cereri.dbf", "Anchete.dbf", "Oameni.dbf", "Decizii.dbf"}) {
        EXPECT_EQ(rowsOf(file, 1), 0) << file;
        EXPECT_EQ(rowsOf(file, 2), file == QLatin1StringView("Oameni.dbf") ? 2 : 1) << file;
    }
    EXPECT_FALSE(QFile::exists(applicationDocumentPath(1)));
    EXPECT_EQ(screen.totalDosare(), 2);
    EXPECT_EQ(screen.applicationId(), 3); // the last row
    EXPECT_EQ(screen.Ax.filter(), "IDCERERE=3");
}

} // namespace
} // namespace kvt::test
