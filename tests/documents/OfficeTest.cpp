// A filled template really opens in the word processor: LibreOffice converts
// it to text and the values are there, letters and escapes intact.
#include "DocFiles.h"

#include "documents/Templates.h"
#include "tests/OfficeConvert.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvt;
using namespace kvt::documents;

namespace {

// Strips every U+FEFF so that a byte order mark at the start of the converted text cannot split a
// searched string.
QString text(const QString &path) { return QString::fromUtf8(test::readBytes(path)).remove(QChar(0xFEFF)); }

} // namespace

TEST(OfficeDocuments, FilledTemplatesOpenWithTheirValues) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The lookup searches PATH. When the office suite is missing, the test is skipped rather than
    // failed.
    if (soffice.isEmpty())
        GTEST_SKIP()
            << "soffice not found: install libreoffice-writer-nogui (scripts/install-deps.sh) to run this test";
    QTemporaryDir dir;
    const QString d = dir.path();
    // The templates are written under mixed-case names, while the first source below is given in
    // lower case; that pairing only works because template names match without regard to case.
    ASSERT_TRUE(WriteTemplate("Disp0", d + "/ModDisp0.rtf"));
    ASSERT_TRUE(WriteTemplate("ACerere", d + "/ModCerere2022.rtf"));

    TRTFReplace r;
    r.RTFSursa = d + "/moddisp0.rtf";
    r.RTFDest = d + "/Dispozitie0.rtf";
    ASSERT_TRUE(r.BeginDocument());
    // An empty [DATA] comes out as ten dots, as in "Nr. 123 din ..........".
    r.AddField("[NR]", "123");
    r.AddField("[DATA]", "");
    r.AddField("[CNP]", "1850101123456");
    r.AddField("[NUME]", QString::fromUtf8("Ştefan Ţuţea"));
    // The backslash must survive escaping and show as one backslash in the converted text.
    r.AddField("[LOCMIC]", QStringLiteral("loc.Focsani str. C:\\Zorilor nr.5 "));
    r.AddField("[CUANTUM]", QStringLiteral(" in cuantum de 450 lei lunar"));
    // [NUMECOPIL] is added twice in a row, so it becomes a repeated field: its line is written
    // once per value, in order. The braces in the second value come out as parentheses.
    r.AddField("[NUMECOPIL]", QString::fromUtf8("Ion Ţuţea"));
    r.AddField("[NUMECOPIL]", QStringLiteral("Ana-Maria {Pop}"));
    r.AddField("[PARTENER]", QString::fromUtf8("O\"NEIL MARIA C.N.P.2850101, in calitate de soţie"));
    // [LOCART] is all upper case, so this Cyrillic value is upper-cased before escaping and reads
    // "ЖАННА" after conversion.
    r.AddField("[LOCART]", QString::fromUtf8("Жанна"));
    r.WriteBody();
    r.EndDocument();

    r.RTFSursa = d + "/ModCerere2022.rtf";
    r.RTFDest = d + "/Cere7.rtf";
    ASSERT_TRUE(r.BeginDocument());
    r.AddField("[NUME]", QString::fromUtf8("Bălan"));
    r.AddField("[CNP1]", QStringLiteral("5100101123456"));
    r.AddField("[TVENIT]", QStringLiteral("100.50"));
    // WriteBodyUntil ends the document at the marker without EndDocument. Placeholders left
    // unfilled, such as [Prenume1], stay as text.
    r.WriteBodyUntil("terminoiu");

    // Both files are converted into d/txt using an office profile under d. An empty return means
    // success; otherwise it holds the failure text.
    const QString failure = test::convertWithOffice(soffice, d + "/profile", test::kUtf8Text, d + "/txt",
                                                    {d + "/Dispozitie0.rtf", d + "/Cere7.rtf"});
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString decision = text(d + "/txt/Dispozitie0.txt");
    const QString application = text(d + "/txt/Cere7.txt");
    // "ŞTEFAN ŢUŢEA" shows that [NUME] upper-cases its value. The leading space of the [CUANTUM]
    // value is what separates it from the comma after the CNP.
    for (const char *expected : {"Nr. 123 din ..........", "ŞTEFAN ŢUŢEA", "loc.Focsani str. C:\\Zorilor nr.5",
                                 "CNP 1850101123456, in cuantum de 450 lei lunar",
                                 "O\"NEIL MARIA C.N.P.2850101, in "
                                 "calitate de soţie",
                                 "Primarul ЖАННА"})
        EXPECT_TRUE(decision.contains(QString::fromUtf8(expected))) << expected << "\n" << decision.toStdString();
    // The repeated child line: one paragraph per child, in order.
    const qsizetype first = decision.indexOf(QString::fromUtf8("Ion Ţuţea\n"));
    EXPECT_GE(first, 0);
    // The second child's line has to come after the first, which checks that repeated lines keep
    // the order in which values were added.
    EXPECT_GT(decision.indexOf(QStringLiteral("Ana-Maria (Pop)\n")), first);

    for (const char *expected : {"Nume\nBălan\n", "5100101123456", "100.50"})
        EXPECT_TRUE(application.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(application.contains(QStringLiteral("terminoiu")));
    EXPECT_TRUE(application.contains(QStringLiteral("[Prenume1]"))) << "placeholders nobody filled stay";
}
