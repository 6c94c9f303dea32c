// Every shipped RTF template, filled through the case screen's own document
// operations on a data folder written here, opens in the word processor with
// its values: all outputs go through ONE LibreOffice conversion to text, and
// each text must hold its sample values (names with Romanian letters, CNP,
// amounts, dates, the locality in the genitive) and no placeholder left
// bracketed. The explanations document is converted as it is shipped.
#include "DocumentsFixture.h"
#include "tests/OfficeConvert.h"

#include "cases/CasePaths.h"
#include "cases/DecisionTypes.h"
#include "documents/Templates.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

namespace kvt::test {
using namespace kvt::documents;
namespace {

// The converted text, each line without its trailing blanks. LibreOffice
// writes a run of spaces as six-per-em spaces between plain ones; those go.
QString convertedText(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).remove(QChar(0x2006));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        while (line.endsWith(u' '))
            line.chop(1);
    return u'\n' + lines.join(u'\n') + u'\n';
}

QString u8(const char *text) { return QString::fromUtf8(text); }

// A produced document: how the case screen makes it, what its text must hold
// (an expected text framed by line breaks is a whole paragraph) and what it
// must not.
struct Document {
    QString name;
    std::function<QString()> make; // the output path
    QStringList expected;
    QStringList absent;
    bool filled = true; // false: the shipped text as it is (placeholders stay)
};

class AllTemplatesOffice : public DocumentsFolder {
protected:
    void SetUp() override {
        // The referat goes to the Windows folder's TEMP: keep it inside this test's folder.
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        DocumentsFolder::SetUp();
        QDir(tmp.path()).mkpath("run");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.filePath("run")));
        platform::Folders::reset();
        platform::Folders::setProgramFolder(tmp.filePath("KVT"));

        // The applicant's name and street carry Romanian letters, typed in
        // mixed case: a mixed-case placeholder prints them as stored (raw
        // bytes of the code page), an upper-case one in capitals (S and T
        // with cedilla as escapes, A with breve as a raw byte).
        db().execute({"UPDATE " + quoted(table("Cereri.dbf")),
                      "SET NUME=" + quoted(kApplicant) + ", STRADA=" + quoted(u8("Mărăşeşti")), "WHERE IDCERERE=1"});
        db().execute({"UPDATE " + quoted(table("Oameni.dbf")), "SET NUME=" + quoted(kApplicant),
                      "WHERE CNPDATA=" + quoted(applicantCnp)});
        // Every decision type on the application; the children of each decision in COPII.
        for (int n = 0; n < 8; ++n)
            storeDecisionText(n + 1, cases::decisionTypes()[n], QString::number(120 + n),
                              u8("POPESCU DAN;ŢUŢUIANU ANA;"), u8("Venit peste plafon în martie"), 450, 0);
        // The modification is the latest decision: its amount in force (475) starts the referat.
        db().execute({"UPDATE " + quoted(table("Decizii.dbf")),
                      "SET SUMA=300, SUMA2=475, DATADEC=" + store::quotedDate(day("16.02.2021")), "WHERE IDDEC=3"});

        // A second case for the short application form: a woman applicant,
        // her partner and a child; incomes 150 + 50 and 0 over three members.
        womanCnp = cnp("292120112345");
        storeApplication(2, "58", day("04.02.2021"), u8("IONIŢĂ MARIA ELENA"), womanCnp, "ACTIVA", "GOLESTI");
        db().execute({"UPDATE " + quoted(table("Cereri.dbf")), "SET TEL=\"0744000111\", STRADA=\"\", STRNR=\"12A\"",
                      "WHERE IDCERERE=2"});
        storeInquiry(20, 2, day("05.02.2021"), 3, 1, day("05.08.2021"));
        storeFamily(20, 2,
                    {{u8("IONIŢĂ MARIA ELENA"), womanCnp, "1", "titular", "VN", "765432", day("07.07.2017"),
                      "SPCLEP GOLESTI", 150, 50},
                     {u8("ŞERBAN VIOREL"), cnp("188030304003"), "3", "concubin", "VN", "111333", day("08.08.2018"),
                      "SPCLEP ADJUD", 0, 0},
                     {u8("IONIŢĂ ÎNGRID"), cnp("612020212345"), "4", "fiica", "", "", QDate(), "", 0, 0}});
    }
    void TearDown() override {
        if (savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
        DocumentsFolder::TearDown();
    }

    void setLocality(const QString &locality) { settings::writeSetting("SETARI", "LOCALITATE", locality); }

    // The case screen on an application (and a decision), as the user selects them.
    void select(qlonglong idCerere, qlonglong idDec = 0) {
        screen.close();
        screen.open();
        ASSERT_TRUE(screen.goToApplication(idCerere));
        if (idDec) {
            ASSERT_TRUE(screen.goToDecision(idDec));
        }
    }
    QString lastOpened() const { return ui.opened.isEmpty() ? QString() : ui.opened.last(); }

    const QString kApplicant = u8("Ţăranu Ştefăniţă Ion");
    QString womanCnp;
    QByteArray savedRuntime;
};

TEST_F(AllTemplatesOffice, EveryShippedTemplateFilledByItsDocumentOpensWithItsValues) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP()
            << "soffice not found: install libreoffice-writer-nogui (scripts/install-deps.sh) to run this test";

    const QString dan = "POPESCU DAN", ana = u8("ŢUŢUIANU ANA");
    // The applicant as every decision names him: the gender forms, the
    // address line (which ends in a space) and the county in their slots.
    const QString applicant = u8("domnului ŢĂRANU ŞTEFĂNIŢĂ ION, CNP ") + applicantCnp +
                              u8(", domiciliat in loc.FOCSANI str. Mărăşeşti nr.3 sc.B et.2 ap.7 , judetul VRANCEA");
    const QString application = "cererea nr. 57 din 03.02.2021 a " + applicant;
    const QString file = "dosarul nr. 57 din 03.02.2021 al " + applicant;
    // What every decision on ModDisp<N>.rtf holds, whatever its type.
    const QStringList decisionCommon{"JUDETUL VRANCEA", "\nPOPA MIHAI\n", "\nMARIN ELENA\n", "\nIntocmit, DOBRE ANA\n"};
    // The gender form is a dative / genitive: never after "de" or "titular".
    const QStringList decisionWrongCase{"de domnului", "titular domnului"};
    // Per type: the settings locality, its genitive, the type's own texts.
    struct DecisionCase {
        const char *locality, *genitive;
        QStringList texts;
    };
    const QString reason = u8(" dreptului este : Venit peste plafon în martie.");
    const DecisionCase decisions[8] = {
        {"MUNICIPIUL FOCSANI",
         "Primarul MUNICIPIULUI FOCSANI",
         {"Nr. 120 din 15.02.2021", application, "01.03.2021", ", in cuantum de 450 lei lunar", dan, ana,
          "familia acestuia",
          "are in intretinere 2 copii si beneficiaza de ajutor social potrivit prevederilor Legii nr.416/2001 si",
          "POPESCU ELENA C.N.P." + cnp("285030304003") + ", in calitate de sotie",
          "deoarece beneficiaza de ajutor conform Legii 416/2001", "Sociala FOCSANI"}},
        {"COMUNA GOLEŞTI",
         "Primarul COMUNEI GOLEŞTI",
         {"Nr. 121 din 15.02.2021", file, "01.03.2021", "Motivul suspendarii" + reason}},
        {"ORASUL MĂRĂŞEŞTI",
         "Primarul ORASULUI MĂRĂŞEŞTI",
         {"Nr. 122 din 16.02.2021", file, " de la cuantumul de 300 lei lunar, la cuantumul de 475 lei lunar.",
          "Motivul modificarii" + reason, dan, ana}},
        {"MUNICIPIUL FOCSANI",
         "Primarul MUNICIPIULUI FOCSANI",
         {"Nr. 123 din 15.02.2021", application, "Motivul respingerii" + reason}},
        {"MUNICIPIUL FOCSANI",
         "Primarul MUNICIPIULUI FOCSANI",
         {"Nr. 124 din 15.02.2021", file, "01.03.2021", "Motivul incetarii" + reason}},
        {"MUNICIPIUL FOCSANI",
         "Primarul MUNICIPIULUI FOCSANI",
         {"Nr. 125 din 15.02.2021", file, "01.03.2021", "in cuantum de 450 lei lunar", "Motivul reluarii" + reason, dan,
          ana, "POPESCU ELENA C.N.P." + cnp("285030304003")}},
        {"MUNICIPIUL FOCSANI",
         "Primarul MUNICIPIULUI FOCSANI",
         {"Nr. 126 din 15.02.2021", file, "Motivul mentinerii" + reason, dan, ana}},
        {"MUNICIPIUL FOCSANI",
         "Primarul MUNICIPIULUI FOCSANI",
         {"Nr. 127 din 15.02.2021", file, "01.03.2021", "Motivul reevaluarii" + reason, dan, ana}},
    };

    QList<Document> docs;
    for (int n = 0; n < 8; ++n) {
        const DecisionCase &c = decisions[n];
        docs.append({QStringLiteral("ModDisp%1").arg(n),
                     [this, n, c] {
                         setLocality(u8(c.locality));
                         select(1, n + 1);
                         EXPECT_TRUE(DListClick(screen, rtf));
                         return lastOpened();
                     },
                     decisionCommon + c.texts + QStringList{u8(c.genitive)}, decisionWrongCase});
    }
    docs.append({"ModDisp0M",
                 [this] {
                     setLocality("MUNICIPIUL FOCSANI");
                     select(1, 1);
                     EXPECT_TRUE(DSMListClick(screen, rtf));
                     return lastOpened();
                 },
                 {"Primarul MUNICIPIULUI FOCSANI", "JUDETUL VRANCEA", "U.A.T. MUNICIPIUL FOCSANI", application,
                  "\n    1. POPESCU DAN - CNP: " + cnp("512050512345") + "\n",
                  "\n    2. POPESCU ANA - CNP: " + cnp("615070712345") + "\n", "\nIONESCU VASILE\n", "\nMARIN ELENA\n",
                  "\nIntocmit, DOBRE ANA\n"},
                 decisionWrongCase + QStringList{"POPA MIHAI"}});
    // The application form and the inquiry of case 1 share the applicant's
    // block, the family rows (every slot in its column) and the incomes:
    // 101 lei over five members.
    const QStringList caseForm{
        u8("\nNume\nŢăranu\nPrenume\nŞtefăniţă Ion\nCNP\n") + applicantCnp + "\n",
        "seria VN nr. 123456, eliberat de SPCLEP FOCSANI la data de 01.03.2015",
        u8("localitatea FOCSANI, strada Mărăşeşti, nr. 3, bl. |__|__|__|__|, sc. B, ap. 7, judetul VRANCEA"),
        "\nTelefon\n0722111222\n",
        u8("\nTitular\nŢăranu\nŞtefăniţă Ion\n") + applicantCnp + "\nVN / 123456\nSPCLEP FOCSANI\n01.03.2015\n",
        "\nPOPESCU\nELENA\n" + cnp("285030304003") + "\nVN / 654321\nSPCLEP ODOBESTI\n02.04.2016\n",
        "\nO\"NEIL\nMARIA\n" + cnp("290060604005") + "\nXZ / 111222\nSPCLEP ADJUD\n05.05.2018\n",
        "\n1.\nPOPESCU\nDAN\n" + cnp("512050512345") + "\n..........\n..........\n",
        "\n2.\nPOPESCU\nANA\n" + cnp("615070712345") + "\n..........\n..........\n",
        "Numarul persoanelor majore din familie: 3; numarul copiilor: 2.",
        "U.A.T. MUNICIPIUL FOCSANI, judetul VRANCEA"};
    docs.append(
        {"ModCerere2022",
         [this] {
             setLocality("MUNICIPIUL FOCSANI");
             select(1);
             EXPECT_TRUE(ListCerere(screen, rtf, ApplicationModel::Full));
             return lastOpened();
         },
         caseForm + QStringList{"Nr. inregistrare 57 din 03.02.2021",
                                u8("Subsemnatul(a) Ţăranu Ştefăniţă Ion, cunoscand"),
                                "\nTotal venituri nete ale familiei\n101.00\n",
                                "Venitul net mediu lunar pe membru de familie: 20.20 lei.", "\nData: 03.02.2021\n"},
         {"terminoiu"}});
    docs.append({"ModCerereS2022",
                 [this] {
                     select(2);
                     EXPECT_TRUE(ListCerere(screen, rtf, ApplicationModel::Short));
                     return lastOpened();
                 },
                 {"Nr. inregistrare 58 din 04.02.2021",
                  u8("Subsemnatul(a) IONIŢĂ MARIA ELENA, CNP ") + womanCnp +
                      ", posesor(oare) al (a) actului de identitate seria VN nr. 765432, eliberat de SPCLEP GOLESTI "
                      "la data de 07.07.2017, cu domiciliul in localitatea GOLESTI, strada " +
                      blankBox(20) +
                      ", nr. 12A, bl. |__|__|__|__|, sc. |__|__|, ap. |__|__|, judetul VRANCEA, "
                      "telefon 0744000111,",
                  u8("Sotul / sotia sau concubinul(a): ŞERBAN VIOREL, CNP ") + cnp("188030304003") + ".",
                  u8("\n1.\nIONIŢĂ\nÎNGRID\n") + cnp("612020212345") + "\n..........\n..........\n",
                  "\n2.\n" + blankBox(24) + "\n" + blankBox(24) + "\n" + blankBox(13) + "\n" + blankBox(2) + "\n" +
                      blankBox(7) + "\n",
                  "Familia are in componenta 2 persoane majore si 1 copii. Venitul net total al familiei este de "
                  "200.00 lei, iar venitul net mediu lunar pe membru de familie este de 66.67 lei.",
                  "\nData: 04.02.2021\n"},
                 {"terminoiu"}});
    docs.append({"ModAncheta3",
                 [this] {
                     select(1);
                     EXPECT_TRUE(ListButClick(screen, rtf));
                     return lastOpened();
                 },
                 caseForm + QStringList{"Efectuata la data de 10.02.2021 de catre DOBRE ANA, la domiciliul "
                                        "solicitantului, in baza cererii nr. 57 din 03.02.2021.",
                                        "Motivul efectuarii anchetei: CERERE NOUA.",
                                        "Venitul net total al familiei: 101.00 lei; venitul net mediu lunar pe "
                                        "membru de familie: 20.20 lei.",
                                        u8("\nTitular: ŢĂRANU ŞTEFĂNIŢĂ ION\n"), "\nDOBRE ANA\n"},
                 {"terminoiu"}});
    docs.append(
        {"Referat",
         [this] {
             select(1, 3);
             ReferatValues v;
             referatStart(screen, v);
             v.action = "modificare";
             v.cop2 = 1;
             v.suma2 = 300;
             v.nr = 41;
             v.azi = day("20.02.2021");
             v.dela = day("27.02.2021");
             v.motiv = {u8("Venitul familiei a crescut în luna martie"), u8(" peste plafonul legal.")};
             EXPECT_TRUE(printReferat(v, selectedApplicant(screen), rtf));
             return lastOpened();
         },
         {"JUDETUL VRANCEA", "CONSILIUL LOCAL FOCSANI", "Nr. 41 din 20.02.2021", "propunerea de modificare a dreptului",
          "Subsemnatul(a) DOBRE ANA", u8("al domnului ŢĂRANU ŞTEFĂNIŢĂ ION, CNP ") + applicantCnp,
          "domiciliat in FOCSANI", "familie cu sot, sotie si copii, nr.copii de la 2 la 1",
          u8("Venitul familiei a crescut în luna martie peste plafonul legal."),
          "propun modificarea cuantumului alocatiei", "in suma de la 475 lei la 300 lei",
          "incepand cu data de 27.02.2021"},
         {}});
    docs.append(
        {"Adev",
         [this] {
             setLocality("MUNICIPIUL FOCSANI");
             select(1);
             EXPECT_TRUE(printCertificate(screen, rtf));
             return lastOpened();
         },
         // each member in its own paragraph, the last one too
         {"JUDETUL VRANCEA", u8("numitul ŢĂRANU ŞTEFĂNIŢĂ ION, CNP ") + applicantCnp,
          "cu domiciliul in FOCSANI, judetul VRANCEA", "Registrul agricol tinut de CONSILIUL LOCAL FOCSANI",
          u8("\nŢăranu Ştefăniţă Ion C.N.P.") + applicantCnp + "\n",
          "\nPOPESCU ELENA C.N.P." + cnp("285030304003") + "\n", "\nO\"NEIL MARIA C.N.P." + cnp("290060604005") + "\n",
          "\nPOPESCU DAN C.N.P." + cnp("512050512345") + "\n", "\nPOPESCU ANA C.N.P." + cnp("615070712345") + "\n",
          "MUNICIPIUL FOCSANI, data", "\nIONESCU VASILE\n"},
         {}});
    docs.append({"Explicatii",
                 [this] {
                     openExplanations();
                     return lastOpened();
                 },
                 {"EXPLICATII PRIVIND MODELELE DE LISTARE", "[NUMECOPIL]", "[TVENIT]", "[MEMBRU]"},
                 {},
                 false});

    // Make every document first, each kept under its template's name (a
    // decision work file is reused by the next print once nothing holds it
    // open), then convert them all with one soffice start.
    QDir(tmp.path()).mkpath("out");
    QStringList files;
    for (const Document &d : docs) {
        const QString path = d.make();
        ASSERT_FALSE(path.isEmpty()) << d.name.toStdString() << ": no document opened";
        const QString kept = tmp.filePath("out/" + d.name + ".rtf");
        ASSERT_TRUE(QFile::copy(path, kept)) << path.toStdString();
        files.append(kept);
    }
    ASSERT_EQ(files.size(), 15);
    const QString failure =
        test::convertWithOffice(soffice, tmp.path() + "/profile", test::kUtf8Text, tmp.path() + "/txt", files);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QRegularExpression placeholder(QStringLiteral("\\[[A-Za-z][A-Za-z0-9]*\\]"));
    for (qsizetype i = 0; i < docs.size(); ++i) {
        const Document &d = docs[i];
        SCOPED_TRACE(d.name.toStdString());
        const QString text = convertedText(tmp.filePath("txt/" + d.name + ".txt"));
        ASSERT_FALSE(text.trimmed().isEmpty()) << "not converted";
        for (const QString &e : d.expected)
            EXPECT_TRUE(text.contains(e)) << "missing: " << e.toStdString() << "\n" << text.toStdString();
        for (const QString &a : d.absent)
            EXPECT_FALSE(text.contains(a)) << "present: " << a.toStdString();
        // No RTF leaking into the text, no letter lost to the code page.
        EXPECT_FALSE(text.contains(QChar(0xFFFD)));
        EXPECT_FALSE(text.contains(u'\\')) << text.toStdString();
        EXPECT_FALSE(text.contains(u'{') || text.contains(u'}')) << text.toStdString();
        EXPECT_FALSE(text.contains(u'?')) << text.toStdString();
        if (d.filled) {
            const QRegularExpressionMatch left = placeholder.match(text);
            EXPECT_FALSE(left.hasMatch()) << "unreplaced " << left.captured().toStdString();
        }
    }
}

} // namespace
} // namespace kvt::test
