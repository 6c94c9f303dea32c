// The decision types: list order, what the dialog shows for each, the state a
// saved decision sets; the children list as stored in COPII / COPII2; the
// insert and update statements line for line.
#include "cases/Decisions.h"

#include <gtest/gtest.h>

namespace kvt::cases {
namespace {

TEST(DecisionTypes, ListOrderMonthsAndPositions) {
    EXPECT_EQ(decisionTypes(), (QStringList{"stabilirea alocatiei", "suspendarea alocatiei", "modificarea alocatiei",
                                            "respingerea alocatiei", "incetarea alocatiei", "reluarea alocatiei",
                                            "mentinerea alocatiei", "reevaluarea alocatiei"}));
    EXPECT_EQ(decisionTypePosition("reevaluarea alocatiei"), 7);
    EXPECT_EQ(decisionTypePosition("acordarea alocatiei"), -1);
    EXPECT_EQ(monthNames().size(), 12);
    EXPECT_EQ(monthNames().first(), "ianuarie");
    EXPECT_EQ(monthNames().value(8), "septembrie");
    EXPECT_EQ(monthNames().last(), "decembrie");
}

TEST(DecisionTypes, WhatTheDialogShowsAndTheStateSet) {
    struct Row {
        const char *first;
        bool second;
        const char *reason;
        bool children;
        const char *state;
    };
    const Row rows[] = {
        {"se stabileste suma", false, "", true, "ACTIVA"},
        {"", false, "Motivul suspendarii", false, "SUSPENDATA"},
        {"se modifica suma de", true, "Motivul modificarii", true, "ACTIVA"},
        {"", false, "Motivul respingerii", false, "RESPINSA"},
        {"", false, "Motivul incetarii", false, "INCETATA"},
        {"cu suma de", false, "Motivul reluarii", true, "ACTIVA"},
        {"se mentine suma", false, "", true, "ACTIVA"},
        {"se reevalueaza suma de", true, "Motivul reevaluarii", true, "ACTIVA"},
    };
    for (int position = 0; position < 8; ++position) {
        const Row &r = rows[position];
        const DecisionArrangement a = decisionArrangement(position);
        EXPECT_EQ(a.firstAmount, *r.first != 0) << position;
        EXPECT_EQ(a.firstCaption, QString::fromLatin1(r.first)) << position;
        EXPECT_EQ(a.secondAmount, r.second) << position;
        EXPECT_EQ(a.reasonCaption, QString::fromLatin1(r.reason)) << position;
        EXPECT_EQ(a.children, r.children) << position;
        EXPECT_EQ(stateAfterSaving(position), QString::fromLatin1(r.state)) << position;
        EXPECT_EQ(stateOfLatestDecision(decisionTypes()[position], true), QString::fromLatin1(r.state)) << position;
    }
    EXPECT_EQ(stateOfLatestDecision(QString(), false), "IN ASTEPTARE");
    EXPECT_EQ(stateOfLatestDecision("acordarea alocatiei", true), "IN ASTEPTARE");
}

TEST(DecisionTypes, AmountsTheArrangementPutsInTheFields) {
    struct Case {
        int position;
        qint64 first, second;
    };
    // proposed 158, previous 180, fields holding 7 and 9 before
    const Case cases[] = {{0, 158, 9}, {1, 7, 9},   {2, 180, 158}, {3, 7, 9}, {4, 7, 9},
                          {5, 158, 9}, {6, 158, 9}, {7, 180, 158}, {-1, 7, 9}};
    for (const Case &c : cases) {
        qint64 first = 7, second = 9;
        arrangeAmounts(c.position, 158, 180, first, second);
        EXPECT_EQ(first, c.first) << c.position;
        EXPECT_EQ(second, c.second) << c.position;
    }
}

TEST(StoredChildren, LinesEndWithSemicolonsSplitAt200AndCutAt400) {
    StoredChildren s = storedChildren({"1. ANA", "2. ION"});
    EXPECT_EQ(s.copii, "1. ANA;2. ION;");
    EXPECT_EQ(s.copii2, "");
    EXPECT_EQ(s.nrcopii, 2);
    EXPECT_EQ(childrenFromStored(s.copii, s.copii2), (QStringList{"1. ANA", "2. ION"}));

    // Nine lines of 49 characters (50 with ";"): 450 characters, cut at 400.
    QStringList lines;
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("%1. ").arg(i) + QString(46, QChar(u'A' + i));
    s = storedChildren(lines);
    const QString all = lines.join(u';') + u';';
    EXPECT_EQ(s.nrcopii, 9);
    EXPECT_EQ(s.copii, all.left(200));
    EXPECT_EQ(s.copii2, all.mid(200, 200));
    // Read back: the eight whole lines; the ninth was cut off.
    EXPECT_EQ(childrenFromStored(s.copii, s.copii2), lines.mid(0, 8));

    EXPECT_EQ(storedChildren({}).copii, "");
    EXPECT_EQ(storedChildren({}).nrcopii, 0);
}

TEST(StoredChildren, ABlankAtTheSplitIsKeptInTheSecondPart) {
    // 191 characters of the first line, then 8 letters: the 200th character is
    // the blank between two words of the second child's name.
    const QString first(190, u'X');
    const QString second = QString(8, u'P') + QStringLiteral(" ION");
    const StoredChildren s = storedChildren({first, second});
    EXPECT_EQ(s.copii, first + u';' + QString(8, u'P'));
    EXPECT_EQ(s.copii2, " ION;");
    EXPECT_EQ(childrenFromStored(s.copii, s.copii2), (QStringList{first, second}));
}

TEST(StoredChildren, TextAfterTheLastSemicolonIsDropped) {
    EXPECT_EQ(childrenFromStored("1. ANA;2. I", "ON;rest"), (QStringList{"1. ANA", "2. ION"}));
    EXPECT_EQ(childrenFromStored("no separator", ""), QStringList());
    EXPECT_EQ(childrenFromStored("", ""), QStringList());
}

DecisionRecord sample() {
    DecisionRecord r;
    r.tipdec = "modificarea alocatiei";
    r.datadec = QDate(2021, 3, 15);
    r.nrdec = "120";
    r.suma = 197;
    r.suma2 = 158;
    r.luna0 = "aprilie";
    r.anul0 = "2021";
    r.motivLines = {"venitul familiei", "a crescut"};
    r.copiiLines = {"1. POP \"DAN\"", "2. POP ANA"};
    r.cerenr = "57";
    r.ceredata = QDate(2021, 2, 3);
    r.primar = "IONESCU VASILE";
    return r;
}

TEST(DecisionStatements, InsertLineForLine) {
    EXPECT_EQ(insertDecisionStatement("/d/Decizii.dbf", 31, 7, sample()),
              (QStringList{"INSERT INTO \"/d/Decizii.dbf\"",
                           "(IDDEC,IDCERERE,TIPDEC,DATADEC,NRDEC,SUMA,LUNA0,ANUL0,MOTIV,SUMA2,COPII,COPII2,NRCOPII,"
                           "CERENR,CEREDATA,PRIMAR)",
                           "VALUES(", "31,7,", "\"modificarea alocatiei\",", "\"15.03.2021\",", "\"120\",", "197,",
                           "\"aprilie\",", "\"2021\",", "\"venitul familiei a crescut\",", "158,",
                           "\"1. POP \"\"DAN\"\";2. POP ANA;\",", "\"\",", "2,", "\"57\",", "\"03.02.2021\",",
                           "\"IONESCU VASILE\" )"}));
}

TEST(DecisionStatements, UpdateDeleteAndStateLineForLine) {
    EXPECT_EQ(
        updateDecisionStatement("/d/Decizii.dbf", 31, sample()),
        (QStringList{"UPDATE \"/d/Decizii.dbf\"", "SET TIPDEC=\"modificarea alocatiei\",", "DATADEC=\"15.03.2021\",",
                     "NRDEC=\"120\",", "SUMA=197,", "LUNA0=\"aprilie\",", "ANUL0=\"2021\",",
                     "MOTIV=\"venitul familiei a crescut\",", "SUMA2=158,", "COPII=\"1. POP \"\"DAN\"\";2. POP ANA;\",",
                     "COPII2=\"\",", "NRCOPII=2,", "CERENR  =\"57\",", "CEREDATA=\"03.02.2021\",",
                     "PRIMAR=\"IONESCU VASILE\"", "WHERE IDDEC=31"}));
    EXPECT_EQ(deleteDecisionStatement("/d/Decizii.dbf", 31),
              (QStringList{"DELETE FROM \"/d/Decizii.dbf\"", "WHERE IDDEC=31"}));
    EXPECT_EQ(applicationStateStatement("/d/Cereri.dbf", 7, "SUSPENDATA"),
              (QStringList{"UPDATE \"/d/Cereri.dbf\"", "SET STARE=\"SUSPENDATA\"", "WHERE IDCERERE=7"}));
}

TEST(DecisionStatements, ReasonIsAtMost160Characters) {
    EXPECT_EQ(storedReason({QString(100, u'a'), "  ", QString(100, u'b')}),
              (QString(100, u'a') + u' ' + QString(59, u'b')));
    EXPECT_EQ(storedReason({}), "");
}

} // namespace
} // namespace kvt::cases
