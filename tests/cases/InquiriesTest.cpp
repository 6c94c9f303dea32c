// The inquiry operations of the case screen over a data folder: the
// statements line for line, the scratch members table, the same-date refusal,
// the copies in and out, the voucher count and the stored document.
#include "InquiryFixture.h"

#include "cases/CaseScreen.h"

#include <QFile>

namespace kvt::test {
using namespace kvt::cases;
namespace {

TEST(InquiryStatements, CopyInKeepsTheColumnLinesOfBothOperations) {
    const QStringList add = copyInMembersStatement("/w/TEMP/AS.dbf", "/d/Oameni.dbf", 7);
    EXPECT_EQ(add, (QStringList{
                       "INSERT INTO \"/w/TEMP/AS.dbf\"", "(IDANCHET, IDCERERE, NRCRT,   NUME,    CNPDATA,  RUDACLAR,",
                       " RUDACOD,  OCUPCLAR, OCUPCOD, VENCODV, CUANTUMV, VENCODA,",
                       " CUANTUMA, DATAN,    EXPIRA,  MOTIV,   SUSPENDAT, TSG, GRADINITA, CLASA, ABSENTE, DIMINUARE,",
                       " CISERIA, CINR, CIDATA, CIELIB, CIDATAEXP)", "SELECT",
                       "IDANCHET, IDCERERE, NRCRT,   NUME,    CNPDATA,  RUDACLAR,",
                       " RUDACOD,  OCUPCLAR, OCUPCOD, VENCODV, CUANTUMV, VENCODA,",
                       " CUANTUMA, DATAN,    EXPIRA,  MOTIV,   SUSPENDAT, TSG, GRADINITA, CLASA, ABSENTE, DIMINUARE,",
                       " CISERIA, CINR, CIDATA, CIELIB, CIDATAEXP", "FROM \"/d/Oameni.dbf\"", "WHERE IDANCHET=7"}));
    const QStringList modify = copyInMembersStatement("/w/TEMP/AS.dbf", "/d/Oameni.dbf", 7, true);
    EXPECT_EQ(modify[4], " CINR, CISERIA, CIDATA, CIELIB, CIDATAEXP)");
    EXPECT_EQ(modify[9], " CINR, CISERIA, CIDATA, CIELIB, CIDATAEXP");
}

TEST(InquiryStatements, InsertUpdateDeleteAndVoucherCount) {
    const InquiryValues v{day("05.03.2021"), 4, 2, "O\"NEIL ANA", day("05.09.2021"), "implinirea varstei de 18 ani"};
    EXPECT_EQ(insertInquiryStatement("/d/Anchete.dbf", 3, 12, v),
              (QStringList{"INSERT INTO \"/d/Anchete.dbf\"",
                           "(IDCERERE, IDANCHET, LADATA, TMEMBRI, TCOPII, INTOCMIT, EXPIRA, MOTIV)", "VALUES (",
                           "3,12,", "\"05.03.2021\",", "4,", "2,", "\"O\"\"NEIL ANA\",", "\"05.09.2021\",",
                           "\"implinirea varstei de 18 ani\" )"}));
    EXPECT_EQ(updateInquiryStatement("/d/Anchete.dbf", 12, v),
              (QStringList{"UPDATE \"/d/Anchete.dbf\"", "SET LADATA=\"05.03.2021\",", "TMEMBRI=4,", "TCOPII=2,",
                           "INTOCMIT=\"O\"\"NEIL ANA\",", "EXPIRA=\"05.09.2021\",",
                           "MOTIV=\"implinirea varstei de 18 ani\"", "WHERE IDANCHET=12"}));
    EXPECT_EQ(deleteInquiryStatements("/d/Anchete.dbf", "/d/Oameni.dbf", 12),
              (QList<QStringList>{{"DELETE FROM \"/d/Anchete.dbf\"", "WHERE IDANCHET=12"},
                                  {"DELETE FROM \"/d/Oameni.dbf\"", "WHERE IDANCHET=12"}}));
    EXPECT_EQ(voucherCountStatement("/d/Cereri.dbf", "/d/Oameni.dbf", 3, 12),
              (QStringList{"UPDATE \"/d/Cereri.dbf\" A",
                           "SET A.TSG=", "(SELECT CAST(Count(*) AS FLOAT) FROM \"/d/Oameni.dbf\"", "WHERE IDANCHET=12",
                           "AND TSG=\"X\")", "WHERE A.IDCERERE=3"}));
    EXPECT_EQ(voucherCountStatement("/d/Cereri.dbf", "/d/Oameni.dbf", 3, -1),
              (QStringList{"UPDATE \"/d/Cereri.dbf\" A", "SET A.TSG=0", "WHERE A.IDCERERE=3"}));
}

class InquiriesTest : public InquiryFolder {
protected:
    void SetUp() override {
        InquiryFolder::SetUp();
        storeApplication(1, "5", day("10.01.2020"), "POPESCU ION", cnp("180010102001"), "ACTIVA");
        storeApplication(2, "6", day("11.01.2020"), "IONESCU MARIA", cnp("280020203002"), "ACTIVA");
        storeInquiry(10, 1, day("01.02.2020"), 4, 2, day("01.08.2030"));
        storeFullMember(10, 1, 1, "POPESCU ION", cnp("180010102001"), "1");
        storeFullMember(10, 1, 2, "POPESCU ELENA", cnp("280020202001"), "2");
        storeFullMember(10, 1, 3, "POPESCU DAN", cnp("512030402001"), "4", true, false, day("03.04.2030"),
                        "implinirea varstei de 18 ani");
        storeFullMember(10, 1, 4, "POPESCU MIHAI", cnp("515060702001"), "4", true, true);
        settings::writeSetting("SETARI", "INTOCMIT", "VASILE ANA");
        store::seedIdentifierCounters(data, db());
        screen.open();
    }

    int inquiries(qlonglong idCerere) { return rowsOf("Anchete.dbf", idCerere); }
    qlonglong applicationVouchers(qlonglong idCerere) {
        return db()
            .select(
                {"SELECT TSG FROM " + quoted(table("Cereri.dbf")), QStringLiteral("WHERE IDCERERE=%1").arg(idCerere)})
            .value(0, 0)
            .toLongLong();
    }

    CaseScreen screen;
    ScriptedInquiryDialog dialog;
};

TEST_F(InquiriesTest, NewInquiryStartsFromTheSelectedOneAndCancelLeavesItUntouched) {
    const QStringList before = texts(table("Oameni.dbf"), "NUME", "IDANCHET=10");
    dialog.script = [&](InquiryEditor &ed) {
        EXPECT_TRUE(ed.scratchTableExists());
        ui.answers = {ResultDA};
        EXPECT_TRUE(ed.deleteMember()); // the first one shown
        dialog.member.attempts = {[](MemberRecord &r) { r = member("NOU NOU", cnp("190010102001"), 4, 0); }};
        EXPECT_TRUE(ed.addMember());
        EXPECT_EQ(ed.members, 4);
        return false; // "&Renunt"
    };
    EXPECT_EQ(addInquiry(screen, dialog), -1);
    EXPECT_EQ(dialog.heading, "Adaugare ancheta");
    EXPECT_EQ(dialog.namesShown, (QStringList{"POPESCU ION", "POPESCU ELENA", "POPESCU DAN", "POPESCU MIHAI"}));
    EXPECT_EQ(dialog.dateShown, QDate::currentDate());
    EXPECT_EQ(dialog.membersShown, 4);
    EXPECT_EQ(dialog.childrenShown, 1); // the suspended child does not count
    EXPECT_EQ(dialog.vouchersShown, 1);
    EXPECT_EQ(texts(table("Oameni.dbf"), "NUME", "IDANCHET=10"), before);
    EXPECT_EQ(inquiries(1), 1);
    EXPECT_FALSE(QFile::exists(asPath));
}

TEST_F(InquiriesTest, NewInquiryStartsFromAnOlderOneTheUserSelected) {
    storeInquiry(11, 1, day("01.03.2020"), 1, 0, day("01.08.2030"));
    storeFullMember(11, 1, 1, "SINGUR", cnp("180010102001"), "1");
    screen.rerunInquiries();
    EXPECT_EQ(screen.inquiryId(), 11); // the latest
    ASSERT_TRUE(screen.goToInquiry(10));
    dialog.script = [](InquiryEditor &) { return false; };
    addInquiry(screen, dialog);
    EXPECT_EQ(dialog.namesShown.size(), 4);
}

TEST_F(InquiriesTest, SameDateIsRefusedForTheSameApplicationAndAcceptedForAnother) {
    dialog.script = [](InquiryEditor &ed) {
        ed.setDate(day("01.02.2020"));
        return true;
    };
    const QString counter = settings::counterPeek("IDANCHET");
    EXPECT_EQ(addInquiry(screen, dialog), -1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Ancheta noua");
    EXPECT_EQ(ui.messages[0].text, "Exista deja o ancheta la aceasta data!");
    EXPECT_EQ(ui.messages[0].kind, KindEroare);
    EXPECT_EQ(ui.messages[0].buttons, ButtonOK);
    EXPECT_EQ(inquiries(1), 1);
    EXPECT_EQ(settings::counterPeek("IDANCHET"), counter);
    EXPECT_FALSE(QFile::exists(asPath));

    ASSERT_TRUE(screen.goToApplication(2));
    const qlonglong id = addInquiry(screen, dialog);
    EXPECT_EQ(id, counter.toLongLong());
    EXPECT_EQ(inquiries(2), 1);
    EXPECT_EQ(screen.inquiryId(), id);
}

// A date already taken is refused while the dialog is open: the members edited
// so far stay, the user picks another date and the inquiry is saved with them.
TEST_F(InquiriesTest, ATakenDateKeepsTheDialogOpenWithItsMembers) {
    dialog.script = [&](InquiryEditor &ed) {
        EXPECT_TRUE(ed.selectMember(2)); // drop POPESCU ELENA
        ui.answers = {ResultDA};
        EXPECT_TRUE(ed.deleteMember());
        ed.setDate(day("01.02.2020")); // the date of the stored inquiry
        return true;
    };
    int membersWhenRefused = -1;
    dialog.afterRefusal = [&](InquiryEditor &ed) {
        membersWhenRefused = ed.members;
        ed.setDate(day("02.02.2020"));
        return true;
    };
    const qlonglong id = addInquiry(screen, dialog);
    ASSERT_GT(id, 0);
    EXPECT_EQ(dialog.refusals, 1);
    ASSERT_EQ(ui.messages.size(), 2); // the delete question, then the refusal
    EXPECT_EQ(ui.messages[1].text, "Exista deja o ancheta la aceasta data!");
    EXPECT_EQ(membersWhenRefused, 3);
    const QString where = QStringLiteral("IDANCHET=%1").arg(id);
    EXPECT_EQ(texts(table("Oameni.dbf"), "NUME", where), (QStringList{"POPESCU ION", "POPESCU DAN", "POPESCU MIHAI"}));
    EXPECT_EQ(inquiries(1), 2);
}

TEST_F(InquiriesTest, AddWritesTheInquiryItsRenumberedMembersAndTheVoucherCount) {
    int printed = 0;
    qlonglong selectedWhenPrinted = -1;
    inquiryPrintHook() = [&](CaseScreen &s) {
        ++printed;
        selectedWhenPrinted = s.inquiryId();
        EXPECT_TRUE(QFile::exists(asPath)); // printed before the scratch table goes
    };
    dialog.script = [&](InquiryEditor &ed) {
        // drop POPESCU ELENA (NRCRT 2): the rest become 1, 2, 3
        EXPECT_TRUE(ed.selectMember(2));
        ui.answers = {ResultDA};
        EXPECT_TRUE(ed.deleteMember());
        return true;
    };
    const qlonglong id = addInquiry(screen, dialog);
    inquiryPrintHook() = nullptr;
    ASSERT_GT(id, 10);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(selectedWhenPrinted, id);
    const QString where = QStringLiteral("IDANCHET=%1").arg(id);
    EXPECT_EQ(texts(table("Oameni.dbf"), "NUME", where), (QStringList{"POPESCU ION", "POPESCU DAN", "POPESCU MIHAI"}));
    EXPECT_EQ(texts(table("Oameni.dbf"), "NRCRT", where), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(texts(table("Oameni.dbf"), "IDCERERE", where), (QStringList{"1", "1", "1"}));
    const store::ResultSet row =
        rows({"SELECT LADATA, TMEMBRI, TCOPII, INTOCMIT, EXPIRA, MOTIV FROM " + quoted(table("Anchete.dbf")),
              "WHERE " + where});
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, 0).toDate(), QDate::currentDate());
    EXPECT_EQ(row.value(0, 1).toLongLong(), 3);
    EXPECT_EQ(row.value(0, 2).toLongLong(), 1);
    EXPECT_EQ(row.value(0, 3).toString(), "VASILE ANA");
    EXPECT_EQ(row.value(0, 4).toDate(), day("03.04.2030")); // the earliest member expiry and its reason
    EXPECT_EQ(row.value(0, 5).toString(), "implinirea varstei de 18 ani");
    // Two members with vouchers in the latest inquiry, the suspended one included.
    EXPECT_EQ(applicationVouchers(1), 2);
    EXPECT_EQ(screen.applicationId(), 1);
    EXPECT_EQ(screen.inquiryId(), id);
    EXPECT_FALSE(QFile::exists(asPath));
    EXPECT_EQ(texts(table("Oameni.dbf"), "NRCRT", "IDANCHET=10").size(), 4); // the old one stays
}

TEST_F(InquiriesTest, ModifyReplacesTheMembersAndOffersToDropTheDocument) {
    QFile document(inquiryDocumentPath(10));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    dialog.script = [&](InquiryEditor &ed) {
        ed.setDate(day("02.02.2020"));
        dialog.member.attempts = {[](MemberRecord &r) { r = member("O\"NEIL IOANA", cnp("290010102001"), 1, 0); }};
        EXPECT_TRUE(ed.addMember());
        return true;
    };
    ui.answers = {ResultDA};
    ASSERT_TRUE(modifyInquiry(screen, dialog));
    EXPECT_EQ(dialog.heading, "Modificare ancheta");
    EXPECT_EQ(dialog.dateShown, day("01.02.2020"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Modificare Ancheta");
    EXPECT_EQ(ui.messages[0].text, "Doriti sa stergem formularul anterior al anchetei ?");
    EXPECT_EQ(ui.messages[0].kind, KindConfirmare);
    EXPECT_FALSE(QFile::exists(inquiryDocumentPath(10)));
    // In the view's order (RUDACOD), renumbered.
    EXPECT_EQ(texts(table("Oameni.dbf"), "NUME", "IDANCHET=10"),
              (QStringList{"POPESCU ION", "POPESCU ELENA", "O\"NEIL IOANA", "POPESCU DAN", "POPESCU MIHAI"}));
    EXPECT_EQ(texts(table("Oameni.dbf"), "NRCRT", "IDANCHET=10"), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(texts(table("Anchete.dbf"), "TMEMBRI", "IDANCHET=10", "IDANCHET"), QStringList{"5"});
    EXPECT_EQ(texts(table("Anchete.dbf"), "INTOCMIT", "IDANCHET=10", "IDANCHET"), QStringList{"VASILE ANA"});
    EXPECT_EQ(screen.Ax.date("LADATA"), day("02.02.2020"));
    EXPECT_EQ(screen.inquiryId(), 10);
    EXPECT_FALSE(QFile::exists(asPath));

    // The name comes back unchanged into the next edit.
    dialog.script = [](InquiryEditor &) { return false; };
    modifyInquiry(screen, dialog);
    EXPECT_TRUE(dialog.namesShown.contains("O\"NEIL IOANA"));
}

TEST_F(InquiriesTest, ModifyWithoutInquiryAndCancelledModifyWriteNothing) {
    ASSERT_TRUE(screen.goToApplication(2));
    EXPECT_FALSE(modifyInquiry(screen, dialog));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Modificare ancheta");
    EXPECT_EQ(ui.messages[0].text, "Nu aveti ce modifica!");
    EXPECT_TRUE(dialog.heading.isEmpty());

    ASSERT_TRUE(screen.goToApplication(1));
    dialog.script = [](InquiryEditor &ed) {
        ed.setDate(day("09.09.2021"));
        return false;
    };
    EXPECT_FALSE(modifyInquiry(screen, dialog));
    EXPECT_EQ(screen.Ax.date("LADATA"), day("01.02.2020"));
    EXPECT_FALSE(QFile::exists(asPath));
}

TEST_F(InquiriesTest, DeleteRemovesTheInquiryItsMembersAndDocument) {
    storeInquiry(11, 1, day("01.03.2020"), 1, 0, day("01.08.2030"));
    storeFullMember(11, 1, 1, "SINGUR", cnp("180010102001"), "1");
    screen.rerunInquiries();
    QFile document(inquiryDocumentPath(11));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();

    ui.answers = {ResultNU};
    EXPECT_FALSE(deleteInquiry(screen));
    EXPECT_EQ(ui.messages[0].title, "Stergere ancheta");
    EXPECT_EQ(ui.messages[0].text, "Sunteti sigur ca doriti sa stergem Ancheta din 01.03.2020 ?");
    EXPECT_EQ(ui.messages[0].kind, KindAtentie);
    EXPECT_EQ(inquiries(1), 2);

    ui.answers = {ResultDA};
    EXPECT_TRUE(deleteInquiry(screen));
    EXPECT_EQ(inquiries(1), 1);
    EXPECT_TRUE(texts(table("Oameni.dbf"), "NUME", "IDANCHET=11").isEmpty());
    EXPECT_FALSE(QFile::exists(inquiryDocumentPath(11)));
    EXPECT_EQ(screen.inquiryId(), 10); // the last one left
    EXPECT_EQ(applicationVouchers(1), 2);

    // Deleting the only inquiry leaves the application without vouchers.
    ui.answers = {ResultDA};
    EXPECT_TRUE(deleteInquiry(screen));
    EXPECT_EQ(applicationVouchers(1), 0);
    EXPECT_FALSE(screen.hasInquiry());
    EXPECT_FALSE(deleteInquiry(screen)); // nothing to delete: no question
    EXPECT_EQ(ui.messages.size(), 3);
}

TEST_F(InquiriesTest, AddWithoutApplicationShowsTheBalloon) {
    ASSERT_TRUE(screen.goToApplication(1));
    screen.search("NIMENI", QString(), false);
    ASSERT_FALSE(screen.hasApplication());
    EXPECT_EQ(addInquiry(screen, dialog), -1);
    ASSERT_EQ(ui.balloons.size(), 1);
    EXPECT_EQ(ui.balloons[0].text, "Introduceti mai intai cererea!");
    EXPECT_EQ(ui.balloons[0].control, "SMDBGrid3");
}

} // namespace
} // namespace kvt::test
