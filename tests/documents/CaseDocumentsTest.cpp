// The documents of the case screen on a data folder: the values in place, the
// stored application and inquiry documents reused, gender and genitive forms,
// the repeated fields, the referat counter and reason, the certificate.
#include "DocumentsFixture.h"
#include "platform/Error.h"
#include "tests/TestFiles.h"

#include "cases/CasePaths.h"
#include "cases/Inquiries.h"
#include "platform/Folders.h"

#include <QFileInfo>

namespace kvt::test {
using namespace kvt::documents;
namespace {

// Every test built on this fixture starts with the case screen open and positioned on application
// 1.
class CaseDocuments : public DocumentsFolder {
protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        screen.open();
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // against a screen that is not on application 1.
        ASSERT_TRUE(screen.goToApplication(1));
    }
    // The screen over the tables as the test left them, on an application.
    void reopen(qlonglong idCerere) {
        // The screen is closed before it is opened again, so rows a test inserted or updated after
        // SetUp are read afresh.
        screen.close();
        screen.open();
        ASSERT_TRUE(screen.goToApplication(idCerere));
    }
    // Each expected string gets its own EXPECT, so one run reports every missing value by its text
    // instead of stopping at the first.
    void expectAll(const QString &doc, const QStringList &expected) {
        for (const QString &e : expected)
            EXPECT_TRUE(doc.contains(e)) << e.toStdString();
    }
};

// A plain TEST with no data folder: these text helpers are checked on their own, without the
// screen.
TEST(CaseDocumentTexts, GenderGenitiveAndAmounts) {
    // The first digit of a 13-digit CNP picks the forms: 1 and 5 give masculine forms and 2 gives
    // feminine ones. A 12-digit or empty CNP falls back to "domnului (doamnei)" with the masculine
    // forms for the rest.
    struct {
        const char *cnp, *dlui, *domiciliat, *acestuia;
    } genders[] = {{"1800101020011", "domnului", "domiciliat", "acestuia"},
                   {"5100101020011", "domnului", "domiciliat", "acestuia"},
                   {"2850101020011", "doamnei", "domiciliata", "acesteia"},
                   {"285010102001", "domnului (doamnei)", "domiciliat", "acestuia"},
                   {"", "domnului (doamnei)", "domiciliat", "acestuia"}};
    for (const auto &g : genders) {
        const GenderForms f = genderForms(QString::fromLatin1(g.cnp));
        EXPECT_EQ(f.dlui, g.dlui) << g.cnp;
        EXPECT_EQ(f.domiciliat, g.domiciliat) << g.cnp;
        EXPECT_EQ(f.acestuia, g.acestuia) << g.cnp;
    }
    // A leading MUNICIPIUL, ORASUL or COMUNA is turned into its genitive form, and a name without
    // such a prefix comes back unchanged.
    EXPECT_EQ(localityGenitive("MUNICIPIUL FOCSANI"), "MUNICIPIULUI FOCSANI");
    EXPECT_EQ(localityGenitive("ORASUL MARASESTI"), "ORASULUI MARASESTI");
    EXPECT_EQ(localityGenitive("COMUNA GOLESTI"), "COMUNEI GOLESTI");
    EXPECT_EQ(localityGenitive("FOCSANI"), "FOCSANI");
    // Only "1" gets the singular wording "un copil"; any other count is printed as "N copii".
    EXPECT_EQ(childrenCountText("3"), "3 copii");
    EXPECT_EQ(childrenCountText("1"), "un copil");
    // Passing true gives a single space instead of the sentence, so the template slot stays filled
    // but says nothing.
    EXPECT_EQ(law416Sentence("monoparentala", true), " ");
    EXPECT_EQ(law416Sentence("cu sot, sotie si copii", false),
              "nu beneficiaza de ajutor social potrivit prevederilor Legii nr.416/2001 si");
    // The first argument picks the shape. 0 gives the single amount, 2 gives a from/to pair using
    // both amounts, and 4 gives just a period.
    EXPECT_EQ(amountText(0, 450, 0), " in cuantum de 450 lei lunar");
    EXPECT_EQ(amountText(2, 300, 450), " de la cuantumul de 300 lei lunar, la cuantumul de 450 lei lunar.");
    EXPECT_EQ(amountText(4, 300, 0), ".");
    EXPECT_EQ(reasonText(1, "X"), "Motivul suspendarii dreptului este : X.");
    // Code 0 has no word for the action, so the spaces around the gap stay in the text.
    EXPECT_EQ(reasonText(0, "X"), "Motivul   dreptului este : X.");
    EXPECT_EQ(surnameOf("POPESCU ION VASILE"), "POPESCU");
    EXPECT_EQ(givenNamesOf("POPESCU ION VASILE"), "ION VASILE");
    // A single-word name has no given names and yields an empty string, not the surname.
    EXPECT_EQ(givenNamesOf("POPESCU"), "");
    // A blank value is replaced by empty boxes: a leading "|" followed by one "__|" for each of
    // the count positions, two here.
    EXPECT_EQ(valueOrBox("  ", 2), "|__|__|");
    // The stored integer is divided by 10000 and printed with two decimals, for example 1005000
    // becomes 100.50.
    EXPECT_EQ(formatAmount(1005000), "100.50");
    EXPECT_EQ(formatAmount(502500), "50.25");
    EXPECT_EQ(formatAmount(0), "0.00");
}

TEST_F(CaseDocuments, ApplicationFormIsFilledStoredAndReopened) {
    // The first Full print fills the template, stores the result at applicationDocumentPath(1) and
    // opens it exactly once.
    ASSERT_TRUE(ListCerere(screen, rtf, ApplicationModel::Full));
    const QString path = cases::applicationDocumentPath(1);
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(ui.opened, QStringList{path});
    const QString doc = document(path);
    expectAll(doc, {"POPESCU", "ION VASILE", applicantCnp, "0722111222", "MURESULUI", "FOCSANI", "VRANCEA",
                    "MUNICIPIUL FOCSANI", "03.02.2021",
                    // the applicant's identity card
                    "VN", "123456", "01.03.2015", "SPCLEP FOCSANI",
                    // the children, numbered slots
                    "DAN", cnp("512050512345"), "ANA", cnp("615070712345"),
                    // spouse and partner: both rows
                    "ELENA", cnp("285030304003"), "O\"NEIL", "MARIA", cnp("290060604005"),
                    // empty block: boxes; totals
                    "|__|__|__|__|", "101.00", "20.20"});
    EXPECT_FALSE(doc.contains("terminoiu"));
    // No template field should be left behind, whatever its case.
    EXPECT_FALSE(doc.contains("[Nume1]", Qt::CaseInsensitive));
    EXPECT_FALSE(doc.contains("[CNPB]", Qt::CaseInsensitive));
    // The document must end with the closing brace of the RTF group, so the written file is
    // complete.
    EXPECT_TRUE(doc.trimmed().endsWith("}"));

    // The case changes; the stored document is opened as it is.
    db().execute({"UPDATE " + quoted(table("Cereri.dbf")), "SET NUME=\"IONESCU GHEORGHE\"", "WHERE IDCERERE=1"});
    screen.rerunApplications(1);
    ASSERT_TRUE(ListCerere(screen, rtf, ApplicationModel::Short));
    EXPECT_EQ(ui.opened, (QStringList{path, path}));
    EXPECT_EQ(document(path), doc);
}

// A print that fails leaves no stored document: the next print, with the
// template mended, fills the form instead of reopening a broken file.
TEST_F(CaseDocuments, AFailedPrintLeavesNoStoredDocument) {
    const QString templatePath = data + "/ModCerere2022.rtf";
    // The original template bytes are kept so they can be restored; the array is empty when the
    // template could not be read.
    const QByteArray good = [&] {
        QFile f(templatePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A template without a paragraph makes the Full print throw kvt::Error.
    test::writeBytes(templatePath, "{\\rtf1 a template without a paragraph}\r\n");
    EXPECT_THROW(ListCerere(screen, rtf, ApplicationModel::Full), kvt::Error);
    const QString path = cases::applicationDocumentPath(1);
    // After the failure, nothing is stored under the application path and nothing is opened.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ui.opened.isEmpty());

    if (good.isEmpty())
        QFile::remove(templatePath); // written again from the program at print time
    else
        test::writeBytes(templatePath, good);
    // With the template restored, the print fills the form from scratch because no broken file was
    // kept.
    ASSERT_TRUE(ListCerere(screen, rtf, ApplicationModel::Full));
    EXPECT_TRUE(document(path).contains("POPESCU"));
}

TEST_F(CaseDocuments, ShortApplicationAndRefusals) {
    // The Short model still carries the applicant, the spouse, the partner, a child and the total.
    ASSERT_TRUE(ListCerere(screen, rtf, ApplicationModel::Short));
    const QString doc = document(cases::applicationDocumentPath(1));
    expectAll(doc, {"POPESCU", "ION VASILE", "ELENA", "MARIA", "DAN", "101.00"});

    // Application 2 has no inquiry, so the Full print is refused with a message, and the inquiry
    // print with a balloon on ListAncheB. No document is stored for it.
    storeApplication(2, "58", day("04.02.2021"), "IONESCU", "", "IN ASTEPTARE", "FOCSANI");
    screen.rerunApplications(2);
    EXPECT_FALSE(ListCerere(screen, rtf, ApplicationModel::Full));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Listare Cerere");
    EXPECT_EQ(ui.messages[0].text,
              "\rAdaugati ancheta si refaceti cererea\rdaca doriti sa va apara si copiii in cerere!");
    EXPECT_FALSE(ListButClick(screen, rtf));
    ASSERT_EQ(ui.balloons.size(), 1);
    EXPECT_EQ(ui.balloons[0].text, "Nu aveti nici o ancheta!");
    EXPECT_EQ(ui.balloons[0].control, "ListAncheB");
    EXPECT_FALSE(QFileInfo::exists(cases::applicationDocumentPath(2)));
}

TEST_F(CaseDocuments, InquiryOfAnApplicationWithoutMembersPrintsBoxes) {
    storeApplication(2, "58", day("04.02.2021"), "IONESCU", "", "IN ASTEPTARE", "FOCSANI");
    // The street is cleared and inquiry 20 is stored with zero values, so the blank fields print
    // as box runs of 20, 24 and 13 positions and the total prints as 0.00.
    db().execute({"UPDATE " + quoted(table("Cereri.dbf")), "SET STRADA=\"\"", "WHERE IDCERERE=2"});
    storeInquiry(20, 2, day("05.02.2021"), 0, 0, day("05.08.2021"));
    reopen(2);
    ASSERT_TRUE(ListButClick(screen, rtf));
    const QString doc = document(cases::inquiryDocumentPath(20));
    expectAll(doc, {"IONESCU", u'|' + QStringLiteral("__|").repeated(20), u'|' + QStringLiteral("__|").repeated(24),
                    u'|' + QStringLiteral("__|").repeated(13), "0.00"});
    // The member fields must be replaced even when the application has no members.
    EXPECT_FALSE(doc.contains("[PrenumeB]", Qt::CaseInsensitive));
    EXPECT_FALSE(doc.contains("[NumeP4]", Qt::CaseInsensitive));
}

TEST_F(CaseDocuments, InquiryDocumentAndThePrintHookOfANewInquiry) {
    ASSERT_TRUE(ListButClick(screen, rtf));
    // Inquiry 10 belongs to application 1, and its document is named after the inquiry id, not the
    // application.
    const QString path = cases::inquiryDocumentPath(10);
    ASSERT_EQ(ui.opened, QStringList{path});
    const QString doc = document(path);
    expectAll(doc, {"POPESCU", "ION VASILE", "DOBRE ANA", "CERERE NOUA", "10.02.2021", "ELENA", "MARIA", "DAN",
                    "101.00", "20.20"});
    EXPECT_FALSE(doc.contains("terminoiu"));
    // A second click opens the same stored path again instead of writing a new inquiry document.
    ASSERT_TRUE(ListButClick(screen, rtf));
    EXPECT_EQ(ui.opened, (QStringList{path, path}));
}

TEST_F(CaseDocuments, DecisionWithEveryField) {
    storeDecisionText(1, "stabilirea alocatiei", "120", "POPESCU DAN;POPESCU ANA;", "", 450, 0);
    screen.rerunDecisions();
    ASSERT_TRUE(DListClick(screen, rtf));
    ASSERT_EQ(ui.opened.size(), 1);
    const QString out = ui.opened[0];
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith("Dispozitie"));
    // Decisions are written into the program folder, not into the data folder.
    EXPECT_EQ(QFileInfo(out).absolutePath(), QFileInfo(platform::Folders::programFolder()).absoluteFilePath());
    const QString doc = document(out);
    expectAll(doc, {"VRANCEA",
                    "FOCSANI",
                    "MUNICIPIULUI FOCSANI",
                    "120",
                    "15.02.2021",
                    "03.02.2021",
                    "57",
                    "DOBRE ANA",
                    applicantCnp,
                    "domnului",
                    "domiciliat",
                    "acestuia",
                    "POPESCU ION VASILE",
                    "loc.FOCSANI str. MURESULUI nr.3 sc.B et.2 ap.7",
                    "2 copii",
                    "POPA MIHAI",
                    "01.03.2021",
                    " in cuantum de 450 lei lunar",
                    "beneficiaza de ajutor social potrivit prevederilor Legii nr.416/2001 si",
                    "deoarece beneficiaza de ajutor conform Legii 416/2001",
                    "MARIN ELENA",
                    "POPESCU ELENA C.N.P." + cnp("285030304003") + ", in calitate de sotie"});
    // the children: one paragraph each
    const qsizetype dan = doc.indexOf("POPESCU DAN"), ana = doc.indexOf("POPESCU ANA");
    EXPECT_GT(dan, 0);
    EXPECT_GT(ana, dan);
    EXPECT_FALSE(doc.contains("[NumeCopil]", Qt::CaseInsensitive));
}

TEST_F(CaseDocuments, DecisionTypesGenderAndDefaults) {
    // A woman applicant of a single-parent family, a suspension without children.
    db().execute({"UPDATE " + quoted(table("Cereri.dbf")),
                  "SET CNP=" + quoted(cnp("285030304003")) + ", TIP=\"monoparentala\", L416=\"\"", "WHERE IDCERERE=1"});
    storeDecisionText(1, "suspendarea alocatiei", "7", "", "LIPSA ACTE", 0, 0);
    storeDecisionText(2, "modificarea alocatiei", "8", "POPESCU DAN;", "ALT VENIT", 300, 450);
    reopen(1);
    ASSERT_TRUE(screen.goToDecision(1));
    ASSERT_TRUE(DListClick(screen, rtf));
    // Each print appends its path to ui.opened, so the last entry is the document just printed.
    QString doc = document(ui.opened.last());
    expectAll(doc, {"doamnei", "domiciliata", "acesteia", "Motivul suspendarii dreptului este : LIPSA ACTE."});
    // a modification printed as the ordinary decision
    ASSERT_TRUE(screen.goToDecision(2));
    ASSERT_TRUE(DListClick(screen, rtf));
    doc = document(ui.opened.last());
    expectAll(doc, {" de la cuantumul de 300 lei lunar, la cuantumul de 450 lei lunar.",
                    "Motivul modificarii dreptului este : ALT VENIT.", "POPESCU DAN"});
    // Exactly two opens are expected: going to another decision does not itself open anything.
    EXPECT_EQ(ui.opened.size(), 2);
}

TEST_F(CaseDocuments, ADecisionOpenInTheWordProcessorIsNotReplacedByTheNextPrint) {
    storeDecisionText(1, "stabilirea alocatiei", "120", "POPESCU DAN;", "", 450, 0);
    screen.rerunDecisions();
    const QString folder = platform::Folders::programFolder();
    const struct {
        const char *prefix;
        bool (*print)(cases::CaseScreen &, TRTFReplace &);
    } outputs[] = {{"Dispozitie", DListClick}, {"DSM", DSMListClick}};
    for (const auto &o : outputs) {
        SCOPED_TRACE(o.prefix);
        // Output names are the prefix followed by an index: index 0 is tried first, and index 1 is
        // used when 0 is taken.
        const QString first = folder + "/" + o.prefix + "0.rtf", second = folder + "/" + o.prefix + "1.rtf";
        ASSERT_TRUE(o.print(screen, rtf));
        ASSERT_EQ(ui.opened.last(), first);
        // Not open anywhere: the next print takes the name again.
        ASSERT_TRUE(o.print(screen, rtf));
        ASSERT_EQ(ui.opened.last(), first);
        // Open in LibreOffice (its lock file beside it): left alone, the next name is used.
        const QString lock = folder + "/.~lock." + o.prefix + "0.rtf#";
        {
            QFile f(lock);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QFile::resize(first, 10);
        ASSERT_TRUE(o.print(screen, rtf));
        EXPECT_EQ(ui.opened.last(), second);
        EXPECT_EQ(QFileInfo(first).size(), 10);
        EXPECT_TRUE(document(second).contains("POPESCU ION VASILE"));
        // Closed again: its name is free.
        QFile::remove(lock);
        ASSERT_TRUE(o.print(screen, rtf));
        EXPECT_EQ(ui.opened.last(), first);
        // A size above 10 shows that the freed name was written over with a full document.
        EXPECT_GT(QFileInfo(first).size(), 10);
    }
}

TEST_F(CaseDocuments, DecisionRefusedWithoutDecisions) {
    // With no decision stored, DListClick warns with a balloon on SMDBGrid2, while DSMListClick
    // uses a message box with its own title.
    EXPECT_FALSE(DListClick(screen, rtf));
    ASSERT_EQ(ui.balloons.size(), 1);
    EXPECT_EQ(ui.balloons[0].text, "Nu aveti ce lista!");
    EXPECT_EQ(ui.balloons[0].control, "SMDBGrid2");
    EXPECT_FALSE(DSMListClick(screen, rtf));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Disp.Stab.cu modif.");
    EXPECT_TRUE(ui.opened.isEmpty());
}

TEST_F(CaseDocuments, MissingDecisionTemplateIsWrittenAgain) {
    // Once the template is deleted from the data folder, printing writes it back before filling
    // it.
    ASSERT_TRUE(QFile::remove(data + "/ModDisp4.rtf"));
    storeDecisionText(1, "incetarea alocatiei", "9", "", "PLECAT", 0, 0);
    screen.rerunDecisions();
    ASSERT_TRUE(DListClick(screen, rtf));
    EXPECT_TRUE(QFileInfo::exists(data + "/ModDisp4.rtf"));
    EXPECT_TRUE(document(ui.opened.last()).contains("Motivul incetarii dreptului este : PLECAT."));
}

TEST_F(CaseDocuments, EstablishmentWithChangeListsTheChildren) {
    storeDecisionText(1, "stabilirea alocatiei", "120", "", "", 450, 0);
    screen.rerunDecisions();
    // The children are listed numbered, with their CNPs, even though the decision's own child text
    // is empty.
    ASSERT_TRUE(DSMListClick(screen, rtf));
    const QString out = ui.opened.last();
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith("DSM"));
    const QString doc = document(out);
    expectAll(doc,
              {"    1. POPESCU DAN - CNP: " + cnp("512050512345"), "    2. POPESCU ANA - CNP: " + cnp("615070712345"),
               "IONESCU VASILE", "MUNICIPIULUI FOCSANI", "domnului"});
}

TEST_F(CaseDocuments, ReferatTextsCounterAndReason) {
    struct {
        const char *action, *a1, *a2, *copii, *suma;
    } rows[] = {
        {"incetare", "incetare a", "incetarea platii", "nr.copii 2", "in suma de 300 lei"},
        {"modificare", "modificare a", "modificarea cuantumului", "nr.copii de la 2 la 1",
         "in suma de la 300 lei la 150 lei"},
        {"realuarea platii", "realuarea platii", "reluarea platii", "avand 2 copii", "in cuantum de 300 lei"},
        {"stabilire", "stabilire a", "stabilirea cuantumului", "nr.copii 2", "in suma de 300 lei"},
        {"suspendare", "suspendare a", "suspendarea cuantumului", "nr.copii 2", "in suma de 300 lei"},
    };
    // The action decides every phrase: modificare uses both counts and both sums, while "realuarea
    // platii" turns into "reluarea platii", "avand" and "in cuantum".
    for (const auto &r : rows) {
        ReferatValues v;
        v.action = r.action;
        v.cop1 = 2, v.cop2 = 1, v.suma1 = 300, v.suma2 = 150;
        const ReferatTexts t = referatTexts(v);
        EXPECT_EQ(t.actiunea, r.a1);
        EXPECT_EQ(t.actiunea2, r.a2);
        EXPECT_EQ(t.nrcopii, r.copii);
        EXPECT_EQ(t.suma, r.suma);
    }

    storeDecisionText(1, "modificarea alocatiei", "8", "", "", 300, 450);
    screen.rerunDecisions();
    ReferatValues v;
    // referatStart reads the values from the screen. Here the count is 2 and both sums are 450,
    // which is why the document later says "de la 450 lei la 450 lei".
    referatStart(screen, v);
    EXPECT_EQ(v.cop1, 2);
    EXPECT_EQ(v.suma1, 450);
    EXPECT_EQ(v.suma2, 450);
    v.action = "modificare";
    // referatNumber is 0 before any referat is printed; printing then stores 1 as NRREF in the VAR
    // section.
    v.nr = referatNumber();
    EXPECT_EQ(v.nr, 0);
    v.azi = day("20.02.2021");
    v.dela = day("27.02.2021");
    // The two parts of the reason are printed joined, and savedReason gives back the same two
    // parts.
    v.motiv = {"Venitul a crescut", " peste limita."};
    ASSERT_TRUE(printReferat(v, selectedApplicant(screen), rtf));
    EXPECT_EQ(settings::readSetting("VAR", "NRREF"), "1");
    EXPECT_EQ(savedReason(), v.motiv);
    const QString out = ui.opened.last();
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith("Ref"));
    EXPECT_EQ(QFileInfo(out).absolutePath(),
              QFileInfo(platform::Folders::windowsFolder() + "/TEMP").absoluteFilePath());
    const QString doc = document(out);
    expectAll(doc, {"VRANCEA", "CONSILIUL LOCAL FOCSANI", "20.02.2021", "27.02.2021", "modificare a",
                    "modificarea cuantumului", "nr.copii de la 2 la 0", "in suma de la 450 lei la 450 lei", "domnului",
                    "domiciliat", "POPESCU ION VASILE", "DOBRE ANA", "Venitul a crescut peste limita.", ".........."});
    QFile::remove(out);

    // A missing template stops the referat with a message.
    QFile::remove(data + "/Referat.rtf");
    // Without Referat.rtf the print stops with a "Listare Referat" message starting "Nu exista
    // modelul " instead of throwing.
    EXPECT_FALSE(printReferat(v, selectedApplicant(screen), rtf));
    EXPECT_EQ(ui.messages.last().title, "Listare Referat");
    EXPECT_TRUE(ui.messages.last().text.startsWith("Nu exista modelul "));
}

TEST_F(CaseDocuments, CertificateListsEveryMemberInItsParagraph) {
    ASSERT_TRUE(printCertificate(screen, rtf));
    const QString out = ui.opened.last();
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith("AdevRA"));
    const QString doc = document(out);
    // The applicant and the spouse each end with " \par" right after their CNP. Ana appears with
    // her CNP but not followed directly by " \par".
    expectAll(doc, {"numitul", "POPESCU ION VASILE C.N.P." + applicantCnp + " \\par",
                    "POPESCU ELENA C.N.P." + cnp("285030304003") + " \\par", "IONESCU VASILE", "FOCSANI"});
    EXPECT_FALSE(doc.contains("POPESCU ANA C.N.P." + cnp("615070712345") + " \\par"));
    EXPECT_TRUE(doc.contains("POPESCU ANA C.N.P." + cnp("615070712345")));
}

TEST_F(CaseDocuments, ReferatAndCertificateNeedAnInquiry) {
    storeApplication(2, "58", day("04.02.2021"), "IONESCU", "", "IN ASTEPTARE", "FOCSANI");
    screen.rerunApplications(2);
    // Application 2 has no inquiry, so the certificate is refused with a balloon on SMDBGrid1.
    EXPECT_FALSE(printCertificate(screen, rtf));
    ASSERT_EQ(ui.balloons.size(), 1);
    EXPECT_EQ(ui.balloons[0].text, "Adaugati mai intai o ancheta!");
    EXPECT_EQ(ui.balloons[0].control, "SMDBGrid1");
}

} // namespace
} // namespace kvt::test
