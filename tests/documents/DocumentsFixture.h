/*
 * Builds on the case fixture so that each document test starts from one prepared data folder:
 * SetUp runs the base SetUp first, then calls WriteMissingTemplates on that folder, writes six
 * settings under SETARI, and only then stores the rows. The rows are application 1, inquiry 10 for
 * it, and a five-member family. The case screen and the RTF filler are plain members that the
 * tests drive. Tests that add rows afterwards must close and reopen the screen before it can see
 * them. storeFamily and storeDecisionText write straight into the DBF tables through SQL, and
 * document reads a produced file back as text.
 */
#pragma once
// A data folder with the shipped templates, the office settings and one case:
// application 1 (POPESCU ION VASILE), its inquiry 10 with a family of five,
// and decisions; a case screen over it.
#include "../cases/CaseFixture.h"

#include "cases/CaseScreen.h"
#include "documents/CaseDocuments.h"
#include "documents/Templates.h"
#include "platform/Cp1250.h"
#include "settings/Settings.h"

#include <QFile>

namespace kvt::test {
using namespace kvt::documents;

using store::quoted;

// One family row for storeFamily, in the order used by the brace lists in SetUp: name, CNP,
// relation code and text, ID series, number, date and issuer. venit is stored as CUANTUMV and alte
// as CUANTUMA, and both default to 0.
struct Member {
    QString nume, cnpdata, rudacod, rudaclar, ciseria, cinr;
    QDate cidata;
    QString cielib;
    int venit = 0, alte = 0;
};

class DocumentsFolder : public test::CaseFolder {
protected:
    // The base SetUp has to run first, because the calls after it rely on the data folder and on
    // db().
    void SetUp() override {
        CaseFolder::SetUp();
        WriteMissingTemplates(data);
        // These office values are what the printed headers draw on; the workbook test looks for
        // several of them, such as the county and the secretary, in the sheet.
        for (const auto &[key, value] :
             QList<QPair<const char *, const char *>>{{"JUDET", "VRANCEA"},
                                                      {"LOCALITATE", "MUNICIPIUL FOCSANI"},
                                                      {"CONSILIU", "CONSILIUL LOCAL FOCSANI"},
                                                      {"PRIMAR", "IONESCU VASILE"},
                                                      {"SECRETAR", "MARIN ELENA"},
                                                      {"INTOCMIT", "DOBRE ANA"}})
            settings::writeSetting("SETARI", key, value);
        // The applicant's CNP is kept in a field so that tests can compare printed CNP columns
        // against it.
        applicantCnp = cnp("180010102001");
        storeApplication(1, "57", day("03.02.2021"), "POPESCU ION VASILE", applicantCnp, "ACTIVA", "FOCSANI");
        // BLOC is stored empty while SCARA, APT and ETAJ carry values.
        db().execute({"UPDATE " + quoted(table("Cereri.dbf")),
                      "SET TEL=\"0722111222\", BLOC=\"\", SCARA=\"B\", APT=\"7\", ETAJ=\"2\", L416=\"X\"",
                      "WHERE IDCERERE=1"});
        // Inquiry 10 is tied to application 1, which is also the id the family rows and the
        // decisions use.
        storeInquiry(10, 1, day("10.02.2021"), 5, 2, day("10.08.2021"));
        db().execute({"UPDATE " + quoted(table("Anchete.dbf")), "SET INTOCMIT=\"DOBRE ANA\", MOTIV=\"CERERE NOUA\"",
                      "WHERE IDANCHET=10"});
        // The third name contains a double quote, which tests quoting in SQL and in RTF. The two
        // children have an empty ID series, number and issuer, and an invalid QDate.
        storeFamily(
            10, 1,
            {{"POPESCU ION VASILE", applicantCnp, "1", "titular", "VN", "123456", day("01.03.2015"), "SPCLEP FOCSANI",
              101},
             {"POPESCU ELENA", cnp("285030304003"), "2", "sotie", "VN", "654321", day("02.04.2016"), "SPCLEP ODOBESTI"},
             {"O\"NEIL MARIA", cnp("290060604005"), "3", "concubina", "XZ", "111222", day("05.05.2018"),
              "SPCLEP ADJUD"},
             {"POPESCU DAN", cnp("512050512345"), "4", "fiu", "", "", QDate(), ""},
             {"POPESCU ANA", cnp("615070712345"), "4", "fiica", "", "", QDate(), ""}});
    }

    void storeFamily(qlonglong idAnchet, qlonglong idCerere, const QList<Member> &family) {
        int nrcrt = 0;
        // NRCRT counts from 1 in list order, so the applicant is row 1; other tests update the
        // rows by that number. A member with an invalid ID date is stored with 01.01.2020, because
        // the column always receives a date.
        for (const Member &m : family)
            db().execute(
                {"INSERT INTO " + quoted(table("Oameni.dbf")),
                 "(IDANCHET, IDCERERE, NRCRT, NUME, CNPDATA, RUDACOD, RUDACLAR, CISERIA, CINR, CIDATA, "
                 "CIELIB, CUANTUMV, CUANTUMA)",
                 QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13)")
                     .arg(idAnchet)
                     .arg(idCerere)
                     .arg(++nrcrt)
                     .arg(quoted(m.nume), quoted(m.cnpdata), quoted(m.rudacod), quoted(m.rudaclar), quoted(m.ciseria),
                          quoted(m.cinr), store::quotedDate(m.cidata.isValid() ? m.cidata : day("01.01.2020")),
                          quoted(m.cielib))
                     .arg(m.venit)
                     .arg(m.alte)});
    }
    // The decision always belongs to application 1. After storeDecision writes it, the fixed
    // columns are set: month 03 of 2021, application number 57 dated 03.02.2021, plus the given
    // number, children text and reason.
    void storeDecisionText(qlonglong id, const QString &type, const QString &nrdec, const QString &copii,
                           const QString &motiv, int suma, int suma2) {
        storeDecision(id, 1, day("15.02.2021"), type, suma, suma2);
        db().execute({"UPDATE " + quoted(table("Decizii.dbf")),
                      QStringLiteral("SET NRDEC=%1, COPII=%2, MOTIV=%3, LUNA0=\"03\", ANUL0=\"2021\", CERENR=\"57\", "
                                     "CEREDATA=%4, PRIMAR=\"POPA MIHAI\"")
                          .arg(quoted(nrdec), quoted(copii), quoted(motiv), store::quotedDate(day("03.02.2021"))),
                      QStringLiteral("WHERE IDDEC=%1").arg(id)});
    }

    // The produced document as text (Windows-1250 decoded).
    static QString document(const QString &path) {
        QFile f(path);
        // A file that cannot be opened gives an empty string, so a missing document fails a later
        // contains check rather than the read itself.
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return fromCp1250(f.readAll());
    }

    // Set in SetUp and reused by tests that compare printed CNPs.
    QString applicantCnp;
    cases::CaseScreen screen;
    TRTFReplace rtf;
};

} // namespace kvt::test
