// kvtctl propose over a data folder the test writes.
#include "DecisionFixture.h"

#include <QProcess>

namespace kvt::test {
using namespace kvt::cases;
namespace {

// Runs the built kvtctl binary with the given arguments and waits at most 30 seconds. It hands
// back stdout and stderr when asked, and returns the exit code.
class ProposeTool : public DecisionFolder {
protected:
    int run(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr) {
        QProcess p;
        p.start(QStringLiteral(KVTCTL_PATH), args);
        p.waitForFinished(30000);
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = p.readAllStandardError();
        return p.exitCode();
    }
};

TEST_F(ProposeTool, PrintsTheProposalOfTheLatestInquiry) {
    storeApplication(1, "57", day("03.02.2021"), "POPESCU ION", cnp("180010102001"));
    storeInquiry(10, 1, day("10.02.2021"), 4, 2, day("10.08.2021"));
    QList<Member> members = exampleFamily();
    // A suspended child is added to the example family before the family is stored.
    members << Member{"POPESCU ION JR", cnp("510010112345"), "4", 100, 0, true, 100}; // suspended
    storeFamily(10, 1, members);
    storeDecision(3, 1, day("15.02.2021"), "modificarea alocatiei", 197, 180);
    QByteArray out, err;
    // stderr goes into the failure message, so a nonzero exit explains itself.
    ASSERT_EQ(run({"propose", "--data", data, "--application", "1"}, &out, &err), 0) << err.constData();
    EXPECT_EQ(QString::fromUtf8(out), "158\n180\n2\n5\n180.0000\n1. POPESCU DAN   C.N.P.: " + cnp("512050512345") +
                                          "\n2. POPESCU ANA  data n.: 12.03.2015\n");
}

// Exit code 1 is for an application with no inquiry (with its message on stderr) or an unknown
// application. Code 2 is for a missing or non-numeric application id, or a data folder that does
// not exist.
TEST_F(ProposeTool, FailuresAndUsage) {
    storeApplication(1, "57", day("03.02.2021"), "POPESCU ION", cnp("180010102001"));
    QByteArray out, err;
    EXPECT_EQ(run({"propose", "--data", data, "--application", "1"}, &out, &err), 1);
    EXPECT_TRUE(err.contains("Adaugati mai intai o ancheta!")) << err.constData();
    EXPECT_EQ(run({"propose", "--data", data, "--application", "9"}, &out, &err), 1);
    EXPECT_EQ(run({"propose", "--data", data}, &out, &err), 2);
    EXPECT_EQ(run({"propose", "--data", data, "--application", "x"}, &out, &err), 2);
    EXPECT_EQ(run({"propose", "--data", tmp.filePath("none"), "--application", "1"}, &out, &err), 2);
}

} // namespace
} // namespace kvt::test
