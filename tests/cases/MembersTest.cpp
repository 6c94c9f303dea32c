// Family members: codes, panels, reduction and expiry rules, the statements
// line for line, the checks of "&Memoreaza" in their order, the person check,
// and add / modify / delete in the scratch members table.
#include "InquiryFixture.h"
#include "cases/MemberChecks.h"

#include <QFile>

namespace kvt::test {
using namespace kvt::cases;
namespace {

// Codes are the list index plus one: relationship index 3 gives "4" and occupation index 10 gives
// "11". The clear texts are cut to a column width: 16 characters for the relationship ("copil
// (inclusiv " keeps its trailing blank) and 20 for the occupation. An index past the list leaves
// the record as it was. indexOfCode reverses the mapping and gives -1 for an empty code or one
// above the count.
TEST(MemberCodes, TextsCodesAndColumnWidths) {
    EXPECT_EQ(relationshipTexts().size(), 5);
    EXPECT_EQ(occupationTexts().size(), 11);
    MemberRecord r;
    setRelationship(r, 3);
    EXPECT_EQ(r.rudacod, "4");
    EXPECT_EQ(r.rudaclar, "copil (inclusiv ");
    setOccupation(r, 10);
    EXPECT_EQ(r.ocupcod, "11");
    EXPECT_EQ(r.ocupclar, "copil de varsta pres");
    setOccupation(r, 11); // outside the list: unchanged
    EXPECT_EQ(r.ocupcod, "11");
    EXPECT_EQ(indexOfCode("4", 5), 3);
    EXPECT_EQ(indexOfCode("", 5), -1);
    EXPECT_EQ(indexOfCode("6", 5), -1);
}

// The school panel goes only with relationship code "4". The voucher panel goes only with
// occupation codes 9, 10 and 11, so an empty or unknown code shows neither.
TEST(MemberCodes, PanelsFollowRelationshipAndOccupation) {
    EXPECT_TRUE(schoolPanelVisible("4"));
    for (const char *code : {"1", "2", "3", "5", ""})
        EXPECT_FALSE(schoolPanelVisible(code)) << code;
    for (int code = 1; code <= 11; ++code)
        EXPECT_EQ(voucherPanelVisible(QString::number(code)), code >= 9) << code;
}

// For a school child who is not suspended: 0 to 9 absences give 0, 10 to 19 give 20, exactly 20
// gives 50, and 21 or more give 100. Suspension alone gives 100. Without the school panel the
// reduction is 0, suspended or not.
TEST(MemberCodes, ReductionByAbsences) {
    const struct {
        bool school, suspended;
        qlonglong absences;
        int reduction;
    } cases[] = {{true, false, 0, 0},   {true, false, 9, 0},   {true, false, 10, 20},
                 {true, false, 19, 20}, {true, false, 20, 50}, {true, false, 21, 100},
                 {true, true, 0, 100},  {false, false, 30, 0}, {false, true, 30, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(reductionPercent(c.school, c.suspended, c.absences), c.reduction)
            << c.school << c.suspended << c.absences;
}

// A child 17 years and 3 days old expires on the 18th birthday, with that as the reason. An adult,
// or a null CNP, expires three months from today with no reason.
TEST(MemberCodes, ExpiryFromThePersonalCode) {
    const QDate today = QDate::currentDate();
    const QDate born = today.addYears(-17).addDays(-3);
    // The first digit follows the birth century: "5" from 2000 on, otherwise "1". The date is in
    // yyMMdd form.
    const QString child = cnp((born.year() >= 2000 ? "5" : "1") + born.toString("yyMMdd") + "02001");
    const MemberExpiry minor = expiryForCnp(child, today);
    EXPECT_EQ(minor.date, born.addYears(18));
    EXPECT_EQ(minor.reason, "implinirea varstei de 18 ani");
    const MemberExpiry adult = expiryForCnp(cnp("180010102001"), today);
    EXPECT_EQ(adult.date, today.addMonths(3));
    EXPECT_TRUE(adult.reason.isEmpty());
    EXPECT_EQ(expiryForCnp(QString(), today).date, today.addMonths(3));
    // Changing the thirteenth character to the next digit (mod 10) spoils the code, and the reason
    // comes back empty.
    EXPECT_TRUE(
        expiryForCnp(child.left(12) + QString::number((child.right(1).toInt() + 1) % 10), today).reason.isEmpty());
}

// A school child whose data is known from the CNP: 512030402001 reads as yy=12, MM=03, dd=04,
// which gives DATAN 04.03.2012. Member indexes 3 and 8 give RUDACOD "4" and OCUPCOD "9". Twelve
// absences fall in the 10 to 19 band.
MemberRecord child() {
    MemberRecord r = member("POP DAN", cnp("512030402001"), 3, 8);
    r.vencodv = "71";
    r.cuantumv = 256;
    r.vencoda = "";
    r.cuantuma = 0;
    r.expira = day("03.04.2030");
    r.motiv = "implinirea varstei de 18 ani";
    r.absente = 12;
    r.gradinita = "SCOALA 1";
    r.clasa = "a IV-a";
    r.ciseria = "AR";
    r.cinr = "123";
    r.cidata = day("01.02.2020");
    r.cielib = "SPCLEP";
    r.cidataexp = day("01.02.2030");
    return r;
}

// Each string is one line of the statement. Texts are double-quoted, numbers are bare, and dates
// are dd.MM.yyyy. The last school line holds SUSPENDAT, ABSENTE and DIMINUARE. With 12 absences it
// reads "", 12, 20. CINR comes before CISERIA both in the columns and in the values.
TEST(MemberStatements, InsertLineForLine) {
    EXPECT_EQ(insertMemberStatement("/w/AS.dbf", 3, child()),
              (QStringList{"INSERT INTO \"/w/AS.dbf\"",
                           "(NRCRT, NUME, CNPDATA,RUDACLAR, RUDACOD, OCUPCLAR,OCUPCOD,",
                           "VENCODV,CUANTUMV,VENCODA,CUANTUMA,DATAN, EXPIRA,MOTIV, TSG, GRADINITA, CLASA, SUSPENDAT,",
                           "ABSENTE, DIMINUARE, CINR, CISERIA, CIDATA, CIELIB, CIDATAEXP)",
                           "VALUES (",
                           "3,",
                           "\"POP DAN\",",
                           "\"" + cnp("512030402001") + "\",",
                           "\"copil (inclusiv \",",
                           "\"4\",",
                           "\"elev, student\",",
                           "\"9\",",
                           "\"71\",",
                           "256,",
                           "\"\",",
                           "0,",
                           "\"04.03.2012\",",
                           "\"03.04.2030\",",
                           "\"implinirea varstei de 18 ani\",",
                           "\"\",",
                           "\"SCOALA 1\",",
                           "\"a IV-a\",",
                           "\"\", 12, 20,",
                           "\"123\",",
                           "\"AR\",",
                           "\"01.02.2020\",",
                           "\"SPCLEP\",",
                           "\"01.02.2030\")"}));
}

// schoolLine ignores TSG. It renders SUSPENDAT, ABSENTE and DIMINUARE, and a suspended child is
// written as "X", 25 absences and a 100 reduction, whatever absences were typed.
TEST(MemberStatements, SchoolLinesAndUpdateTail) {
    MemberRecord r = child();
    r.tsg = true;
    EXPECT_EQ(schoolLine(r), "\"\", 12, 20,");
    r.suspendat = true;
    EXPECT_EQ(schoolLine(r), "\"X\", 25, 100,");
    // The WHERE clause uses the record's nrcrt, which child() leaves at 0.
    const QStringList suspended = updateMemberStatement("/w/AS.dbf", r);
    EXPECT_EQ(suspended.mid(0, 2), (QStringList{"UPDATE \"/w/AS.dbf\"", "SET NUME=\"POP DAN\","}));
    EXPECT_EQ(suspended.mid(2, 6),
              (QStringList{"CNPDATA=\"" + cnp("512030402001") + "\",", "RUDACLAR=\"copil (inclusiv \",",
                           "RUDACOD=\"4\",", "OCUPCLAR=\"elev, student\",", "OCUPCOD=\"9\",", "VENCODV=\"71\","}));
    EXPECT_EQ(suspended.mid(8, 3), (QStringList{"CUANTUMV=256,", "VENCODA=\"\",", "CUANTUMA=0,"}));
    EXPECT_EQ(suspended.mid(11, 8),
              (QStringList{"DATAN=\"04.03.2012\",", "EXPIRA=\"03.04.2030\",", "MOTIV=\"implinirea varstei de 18 ani\",",
                           "CINR=\"123\",", "CISERIA=\"AR\",", "CIELIB=\"SPCLEP\",", "CIDATA=\"01.02.2020\",",
                           "CIDATAEXP=\"01.02.2030\","}));
    EXPECT_EQ(suspended.mid(19), (QStringList{"TSG=\"X\",", "GRADINITA=\"SCOALA 1\",", "CLASA=\"a IV-a\",",
                                              "SUSPENDAT=\"X\",", "ABSENTE=25,", "DIMINUARE=100", "WHERE NRCRT=0"}));
    // Clearing both flags and setting nrcrt 2 brings back the typed 12 absences, the 20 reduction
    // and the new row key.
    r.suspendat = false;
    r.tsg = false;
    r.nrcrt = 2;
    EXPECT_EQ(updateMemberStatement("/w/AS.dbf", r).mid(19),
              (QStringList{"TSG=\"\",", "GRADINITA=\"SCOALA 1\",", "CLASA=\"a IV-a\",", "SUSPENDAT=\"\",",
                           "ABSENTE=12,", "DIMINUARE=20", "WHERE NRCRT=2"}));
    // Index 4 gives relationship code "5", which hides the school panel. ABSENTE and DIMINUARE are
    // then written as 0 even though the record still holds 12.
    setRelationship(r, 4);
    EXPECT_EQ(schoolLine(r), "\"\", 0, 0,");
    EXPECT_EQ(updateMemberStatement("/w/AS.dbf", r).mid(22),
              (QStringList{"SUSPENDAT=\"\",", "ABSENTE=0,", "DIMINUARE=0", "WHERE NRCRT=2"}));
    // Deleting row 2 is a pair of statements. The second shifts every later NRCRT down by one, so
    // the numbering stays 1..n without gaps.
    EXPECT_EQ(deleteMemberStatements("/w/AS.dbf", 2),
              (QList<QStringList>{{"DELETE FROM \"/w/AS.dbf\"", "WHERE NRCRT=2"},
                                  {"UPDATE \"/w/AS.dbf\"", "SET NRCRT=NRCRT-1", "WHERE NRCRT>2"}}));
    // Looks for the CNP in other applications: joined on IDCERERE, limited to ACTIVA ones, and
    // leaving out the application being edited (4 here).
    EXPECT_EQ(personCheckStatement("/d/Oameni.dbf", "/d/Cereri.dbf", "1800101020013", 4),
              (QStringList{"SELECT O.NUME AS NUMEOM, O.CNPDATA, C.NUME, C.CERENR", "FROM \"/d/Oameni.dbf\" O",
                           "JOIN \"/d/Cereri.dbf\" C", "  ON O.IDCERERE=C.IDCERERE",
                           "WHERE O.CNPDATA=\"1800101020013\"", "AND C.STARE=\"ACTIVA\"", "AND O.IDCERERE<>4"}));
}

// Applications 1 and 2 are active and 3 has stopped. Application 1 already has POPESCU DAN with
// the CNP used by child(). Application 3 has STAN RADU. The editor works on application 2 through
// the scripted dialog, and prepare/finish bracket every test.
class MembersTest : public InquiryFolder {
protected:
    void SetUp() override {
        InquiryFolder::SetUp();
        storeApplication(1, "5", day("10.01.2020"), "POPESCU ION", cnp("180010102001"), "ACTIVA");
        storeApplication(2, "6", day("11.01.2020"), "IONESCU MARIA", cnp("280020203002"), "ACTIVA");
        storeApplication(3, "7", day("12.01.2020"), "STAN VASILE", cnp("170010102001"), "INCETATA");
        storeInquiry(10, 1, day("01.02.2020"), 1, 0, day("01.08.2030"));
        storeFullMember(10, 1, 1, "POPESCU DAN", cnp("512030402001"), "4", false, false, day("03.04.2030"),
                        "implinirea varstei de 18 ani");
        storeInquiry(30, 3, day("01.02.2020"), 1, 0, day("01.08.2030"));
        storeFullMember(30, 3, 1, "STAN RADU", cnp("170010102001"), "1");
        // The dialog and the application id are set before prepare(), which starts from an empty
        // scratch table.
        ed.memberDialog = &dialog;
        ed.applicationId = 2;
        ed.prepare();
    }
    void TearDown() override {
        ed.finish();
        InquiryFolder::TearDown();
    }

    // Runs the checks on r: the balloon or question shown, or "saved".
    QString checkOutcome(MemberRecord &r, qlonglong idCerere = 2) {
        // Clears the previous outputs so that first() refers to this check only.
        ui.balloons.clear();
        ui.messages.clear();
        // The check may rewrite r, for instance by trimming texts or clearing hidden fields.
        // Callers read r afterwards.
        const bool ok = checkMemberForSave(ed.scratch, r, idCerere);
        // A balloon is reported before any question, and it names the control that was flagged.
        if (!ui.balloons.isEmpty())
            return ui.balloons.first().text + " @" + ui.balloons.first().control;
        if (!ui.messages.isEmpty())
            return ui.messages.first().title + ": " + ui.messages.first().text + (ok ? " -> saved" : " -> refused");
        return ok ? QStringLiteral("saved") : QStringLiteral("refused silently");
    }

    // One scripted attempt that fills the dialog with r. addMember returns whether the member was
    // stored.
    bool add(const MemberRecord &r) {
        dialog.attempts = {[r](MemberRecord &fields) { fields = r; }};
        return ed.addMember();
    }
    // A field of the scratch table's rows in NRCRT order.
    QStringList scratch(const char *field) { return texts(asPath, field, QString()); }

    InquiryEditor ed;
    ScriptedMemberDialog dialog;
};

TEST_F(MembersTest, SaveChecksInTheirOrder) {
    // The name is only blanks and the CNP is too short. Each step below fixes only the first
    // reported fault, which shows the order of the checks.
    MemberRecord r = member("   ", "123", 3, 8);
    r.tsg = true;
    // An ID card expiring on its own issue date is refused, and one day later passes.
    r.cidataexp = r.cidata;
    r.absente = 21;
    r.cielib = "  SPCLEP   ARAD ";
    r.ciseria = " AR ";
    const struct {
        const char *expected;
        std::function<void(MemberRecord &)> fix;
    } steps[] = {
        {"Nu ati scris Numele! @NumeE", [](MemberRecord &m) { m.nume = "  POP DAN  "; }},
        {"CNP incorect! @CNPE", [](MemberRecord &m) { m.cnpdata = cnp("512030402009"); }},
        {"T.S.G. se acorda doar prescolarilor! @TSGCB", [](MemberRecord &m) { setOccupation(m, 10); }},
        {"Data expirarii incorecta! @CIDataExpDT", [](MemberRecord &m) { m.cidataexp = m.cidata.addDays(1); }},
        {"Peste 20 absente, copilul este Suspendat! @SuspendatCB", [](MemberRecord &m) { m.suspendat = true; }},
        {"saved", nullptr},
    };
    for (const auto &step : steps) {
        EXPECT_EQ(checkOutcome(r), step.expected);
        if (step.fix)
            step.fix(r);
    }
    // Saving trims the texts and squeezes inner runs of blanks: "  SPCLEP   ARAD " becomes "SPCLEP
    // ARAD".
    EXPECT_EQ(r.nume, "POP DAN");
    EXPECT_EQ(r.cielib, "SPCLEP ARAD");
    EXPECT_EQ(r.ciseria, "AR");
    EXPECT_TRUE(r.tsg); // a pre-school child keeps the vouchers

    // A null CNP fails at the CNP check, after the name has passed.
    MemberRecord empty = member("ION", QString(), 0, 0);
    EXPECT_EQ(checkOutcome(empty), "CNP incorect! @CNPE");
}

// Occupation code "1" hides the voucher panel. The save still passes, but TSG, kindergarten and
// class are cleared.
TEST_F(MembersTest, HiddenVoucherPanelDropsVouchersAndSchool) {
    MemberRecord r = member(" ION ", cnp("190010102001"), 0, 0);
    r.tsg = true;
    r.gradinita = "GRADINITA 3";
    r.clasa = "mare";
    EXPECT_EQ(checkOutcome(r), "saved");
    EXPECT_FALSE(r.tsg);
    EXPECT_TRUE(r.gradinita.isEmpty());
    EXPECT_TRUE(r.clasa.isEmpty());
    // Code 9 shows the panel, so the school text is kept, trimmed. TSG stays refused because only
    // code 11 counts as pre-school.
    setOccupation(r, 8); // "elev, student": the panel shows, vouchers refused, texts trimmed
    r.gradinita = " SCOALA 1 ";
    EXPECT_EQ(checkOutcome(r), "saved");
    EXPECT_EQ(r.gradinita, "SCOALA 1");
    r.tsg = true;
    EXPECT_EQ(checkOutcome(r), "T.S.G. se acorda doar prescolarilor! @TSGCB");
}

// The CNP also belongs to a member of active application 1 (file 5, applicant POPESCU ION). The
// user is asked, and NU refuses while DA saves.
TEST_F(MembersTest, PersonCheckAsksAboutAnotherActiveCase) {
    MemberRecord r = member("POPESCU DANUT", cnp("512030402001"), 3, 8);
    ui.answers = {ResultNU};
    EXPECT_EQ(checkOutcome(r), "Verificare Persoana: \rCNP-ul " + cnp("512030402001") +
                                   " mai exista la POPESCU ION,\rDosar nr.5 la POPESCU DAN! -> refused");
    EXPECT_EQ(ui.messages.first().kind, KindAtentie);
    EXPECT_EQ(ui.messages.first().buttons, ButtonDA | ButtonNU);
    ui.answers = {ResultDA};
    EXPECT_TRUE(checkOutcome(r).endsWith("-> saved"));
    // Checked from application 1 itself, the match is excluded and no question is asked.
    EXPECT_EQ(checkOutcome(r, 1), "saved"); // its own case
    MemberRecord stan = member("STAN RADU", cnp("170010102001"), 0, 0);
    // STAN RADU exists only under the stopped application, which the ACTIVA filter skips.
    EXPECT_EQ(checkOutcome(stan), "saved"); // a case no longer active
}

TEST_F(MembersTest, AbsencesGiveTheReductionAndOver20NeedsSuspended) {
    const struct {
        qlonglong absences;
        const char *diminuare;
    } cases[] = {{9, "0"}, {10, "20"}, {19, "20"}, {20, "50"}};
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        // Each child gets its own name and CNP, so the duplicate-person question never comes up.
        MemberRecord r = member(QStringLiteral("COPIL %1").arg(n), cnp(QStringLiteral("51203040300%1").arg(n)), 3, 8);
        r.absente = c.absences;
        ASSERT_TRUE(add(r)) << c.absences;
        EXPECT_EQ(ed.view.text("ABSENTE"), QString::number(c.absences));
        EXPECT_EQ(ed.view.text("DIMINUARE"), c.diminuare) << c.absences;
    }
    MemberRecord r = member("COPIL 21", cnp("512030402009"), 3, 8);
    r.absente = 21;
    // The dialog reopens after each refusal with the fields as they were left. The first two
    // attempts stay at 21 absences and are refused, and the third ticks Suspendat.
    dialog.attempts = {[r](MemberRecord &f) { f = r; }, [](MemberRecord &f) { f.absente = 21; },
                       [](MemberRecord &f) { f.suspendat = true; }};
    ui.balloons.clear();
    ASSERT_TRUE(ed.addMember());
    ASSERT_EQ(ui.balloons.size(), 2); // refused twice before "Suspendat" was ticked
    EXPECT_EQ(ui.balloons[0].text, "Peste 20 absente, copilul este Suspendat!");
    EXPECT_EQ(ed.view.text("NUME"), "COPIL 21");
    EXPECT_EQ(ed.view.text("ABSENTE"), "25");
    EXPECT_EQ(ed.view.text("DIMINUARE"), "100");
    EXPECT_EQ(ed.view.text("SUSPENDAT"), "X");
    // Four children from the loop plus this one make five members. The suspended one is not
    // counted as a child.
    EXPECT_EQ(ed.members, 5);
    EXPECT_EQ(ed.children, 4); // the suspended child is a member but not counted
}

TEST_F(MembersTest, DeletingMemberTwoOfFourRenumbersTheRest) {
    const char *names[] = {"UNU", "DOI", "TREI", "PATRU"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(add(member(names[i], cnp(QStringLiteral("18001010200%1").arg(i)), 0, 0)));
    EXPECT_EQ(scratch("NRCRT"), (QStringList{"1", "2", "3", "4"}));
    ASSERT_TRUE(ed.selectMember(2));
    // Declining the confirmation deletes nothing and returns false.
    ui.answers = {ResultNU};
    EXPECT_FALSE(ed.deleteMember());
    EXPECT_EQ(ui.messages.last().title, "Sterge membru");
    EXPECT_EQ(ui.messages.last().text, "Doriti sa stergem membrul DOI?");
    EXPECT_EQ(ui.messages.last().kind, KindConfirmare);
    ui.answers = {ResultDA};
    EXPECT_TRUE(ed.deleteMember());
    EXPECT_EQ(scratch("NUME"), (QStringList{"UNU", "TREI", "PATRU"}));
    // After the delete, the rows are renumbered and the selection stays at position 2, now TREI.
    EXPECT_EQ(scratch("NRCRT"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ed.members, 3);
    EXPECT_EQ(ed.currentMember(), 2);
}

TEST_F(MembersTest, AddAndModifyKeepAQuotedNameAndRecount) {
    // The embedded double quote must survive quoting in the statements. The CNP gives DATAN
    // 04.03.2013, and occupation index 10 (pre-school) allows TSG.
    MemberRecord r = member("O\"NEIL MARA", cnp("613030402001"), 3, 10);
    r.tsg = true;
    r.expira = day("01.01.2031");
    ASSERT_TRUE(add(r));
    EXPECT_EQ(dialog.heading, "Adauga membru");
    EXPECT_EQ(ed.view.text("NUME"), "O\"NEIL MARA");
    EXPECT_EQ(ed.view.text("RUDACLAR"), "copil (inclusiv"); // cut to 16, trailing blank not kept
    EXPECT_EQ(ed.view.date("DATAN"), day("04.03.2013"));
    EXPECT_EQ(ed.children, 1);
    EXPECT_EQ(ed.vouchers, 1);
    EXPECT_EQ(ed.expiry, day("01.01.2031"));
    ASSERT_TRUE(add(member("TATA", cnp("180010102001"), 0, 0)));
    // The case expiry is the earliest member expiry. The adult's date, three months from today,
    // comes before 2031.
    EXPECT_EQ(ed.expiry, QDate::currentDate().addMonths(3)); // the earliest expiry wins
    EXPECT_EQ(ed.members, 2);

    // The lists come from the members table of the data folder.
    EXPECT_EQ(dialog.lists.issuers, QStringList{"SPCLEP ARAD"});
    EXPECT_EQ(dialog.lists.reasons, QStringList{"implinirea varstei de 18 ani"});
    EXPECT_EQ(dialog.lists.schools, QStringList{"GRADINITA 3"});

    // Modify: the stored row is loaded, the name comes back unchanged.
    ASSERT_TRUE(ed.selectMember(1));
    dialog.attempts = {[](MemberRecord &f) {
        EXPECT_EQ(f.nume, "O\"NEIL MARA");
        EXPECT_EQ(f.nrcrt, 1);
        EXPECT_EQ(f.rudacod, "4");
        EXPECT_TRUE(f.tsg);
        f.suspendat = true;
    }};
    // Suspending the child makes the reduction 100, and removes it from both the children and the
    // voucher counts.
    ASSERT_TRUE(ed.modifyMember());
    EXPECT_EQ(dialog.heading, "Modificare membru");
    EXPECT_EQ(ed.currentMember(), 1);
    EXPECT_EQ(ed.view.text("SUSPENDAT"), "X");
    EXPECT_EQ(ed.view.text("DIMINUARE"), "100");
    EXPECT_EQ(ed.children, 0);
    EXPECT_EQ(ed.vouchers, 0);
}

TEST_F(MembersTest, ModifyWithNoMembersSaysSoAndTheScratchTableIsPrivate) {
    // With no members, modify explains in a message, while delete returns false without a new
    // message.
    EXPECT_FALSE(ed.modifyMember());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Modificare membru");
    EXPECT_EQ(ui.messages[0].text, "\rNu aveti ce modifica!");
    EXPECT_FALSE(ed.deleteMember());
    EXPECT_EQ(ui.messages.size(), 1);
    // The scratch table lives in TEMP under the Windows folder and exists while the editor is
    // prepared.
    EXPECT_EQ(asPath, windows.path() + "/kvt/TEMP/AS.dbf");
    EXPECT_TRUE(QFile::exists(asPath));
    // Prepared again: empty again, whatever was in it.
    ASSERT_TRUE(add(member("UNU", cnp("180010102001"), 0, 0)));
    // prepare() empties the table again, and finish() deletes the file.
    ed.prepare();
    EXPECT_TRUE(ed.view.isEmpty());
    EXPECT_EQ(ed.members, 0);
    ed.finish();
    EXPECT_FALSE(QFile::exists(asPath));
}

} // namespace
} // namespace kvt::test
