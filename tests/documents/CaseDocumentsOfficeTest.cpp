// A decision and an application form made from a data folder really open in
// the word processor: LibreOffice converts them to text and the values are there.
#include "DocumentsFixture.h"
#include "tests/OfficeConvert.h"

#include "cases/CasePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kvt::test {
using namespace kvt::documents;
namespace {

class CaseDocumentsOffice : public DocumentsFolder {};

TEST_F(CaseDocumentsOffice, DecisionAndApplicationOpenWithTheirValues) {
    // soffice is looked up on the PATH, and when it is absent the test is skipped instead of
    // failing, so machines without LibreOffice still pass.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP()
            << "soffice not found: install libreoffice-writer-nogui (scripts/install-deps.sh) to run this test";
    // The decision is stored with an amount of 450 and no second amount, which is why the
    // converted text must hold the phrase "in cuantum de 450 lei lunar".
    storeDecisionText(1, "stabilirea alocatiei", "120", "POPESCU DAN;POPESCU ANA;", "", 450, 0);
    screen.open();
    ASSERT_TRUE(screen.goToApplication(1));
    ASSERT_TRUE(DListClick(screen, rtf));
    // The decision's output path is taken from rtf right after DListClick, before the same rtf
    // object is used to print the application.
    const QString decision = rtf.RTFDest;
    ASSERT_TRUE(ListCerere(screen, rtf, ApplicationModel::Full));
    const QString application = cases::applicationDocumentPath(1);

    // Both documents are converted in one call with a profile folder under tmp. An empty result
    // means success; otherwise it carries the reason, which the assertion prints.
    const QString failure = test::convertWithOffice(soffice, tmp.path() + "/profile", test::kUtf8Text,
                                                    tmp.path() + "/txt", {decision, application});
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // Each converted file lies in the txt folder under its source's complete base name with a .txt
    // suffix.
    const QString d = test::utf8Text(tmp.path() + "/txt/" + QFileInfo(decision).completeBaseName() + ".txt");
    const QString a = test::utf8Text(tmp.path() + "/txt/" + QFileInfo(application).completeBaseName() + ".txt");
    for (const QString &e : {QStringLiteral("POPESCU ION VASILE"), QStringLiteral("MUNICIPIULUI FOCSANI"),
                             QStringLiteral("in cuantum de 450 lei lunar"), QStringLiteral("POPESCU DAN"),
                             QStringLiteral("POPESCU ANA"), applicantCnp, QStringLiteral("domnului")})
        EXPECT_TRUE(d.contains(e)) << e.toStdString() << "\n" << d.toStdString();
    for (const QString &e :
         {QStringLiteral("POPESCU"), QStringLiteral("ION VASILE"), QStringLiteral("ELENA"), QStringLiteral("O\"NEIL"),
          QStringLiteral("101.00"), QStringLiteral("20.20"), QStringLiteral("0722111222"), cnp("512050512345")})
        EXPECT_TRUE(a.contains(e)) << e.toStdString() << "\n" << a.toStdString();
    // The application must not contain the word terminoiu, the same check CaseDocumentsTest makes
    // on the RTF itself.
    EXPECT_FALSE(a.contains("terminoiu"));
}

} // namespace
} // namespace kvt::test
