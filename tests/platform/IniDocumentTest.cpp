// INI text rules: names without regard to case, blanks and quotes, unknown
// lines kept, where new keys and sections go.
#include "platform/IniDocument.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using kvt::platform::IniDocument;

// Section and key names match in any case and with blanks around them (as in [ index ]), and
// values lose their surrounding blanks; a missing key or missing section reads as an empty string,
// which contains tells apart from a present empty value.
TEST(IniDocument, NamesIgnoreCaseAndBlanks) {
    const IniDocument doc =
        IniDocument::fromBytes("[Setari]\r\n  v1 = 12.5  \r\nPrimar=ION POP\r\n[ index ]\r\nIdCerere=7\r\n");
    EXPECT_EQ(doc.value("SETARI", "V1"), "12.5");
    EXPECT_EQ(doc.value("setari", "PRIMAR"), "ION POP");
    EXPECT_EQ(doc.value("INDEX", "idcerere"), "7");
    EXPECT_TRUE(doc.contains("INDEX", "IDCERERE"));
    EXPECT_FALSE(doc.contains("INDEX", "PRIMAR"));
    EXPECT_EQ(doc.value("INDEX", "PRIMAR"), "");
    EXPECT_EQ(doc.value("LIPSA", "V1"), "");
}

// A UTF-8 byte-order mark is skipped, LF-only lines are read, lines without '=' or with an empty
// name are passed over, and double or single quotes are removed while the blanks inside them are
// kept. The last line counts even without a newline.
TEST(IniDocument, LfOnlyBomAndOddLinesAreRead) {
    const IniDocument doc = IniDocument::fromBytes(
        "\xEF\xBB\xBF; comment\n[A]\nnot a key line\nk=v\n=no name\nq=\"  quoted  \"\ns='x'\nlast=no newline");
    EXPECT_EQ(doc.value("A", "k"), "v");
    EXPECT_EQ(doc.value("A", "q"), "  quoted  ");
    EXPECT_EQ(doc.value("A", "s"), "x");
    EXPECT_EQ(doc.value("A", "last"), "no newline");
}

// With a repeated section or key, only the first one counts, both for reading and for setValue.
// The write changes the first k of the first [A], keeps its stored spelling "k", and leaves the
// later copies as they were.
TEST(IniDocument, FirstSectionAndFirstKeyWin) {
    IniDocument doc = IniDocument::fromBytes("[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\nj=4\r\n");
    EXPECT_EQ(doc.value("A", "K"), "1");
    EXPECT_EQ(doc.value("A", "J"), ""); // only the first [A] is looked at, as Windows does
    doc.setValue("a", "K", "9");
    EXPECT_EQ(doc.toBytes(), QByteArray("[A]\r\nk=9\r\nk=2\r\n[a]\r\nk=3\r\nj=4\r\n"));
}

// Only the changed lines are rewritten: the name keeps its spelling (Primar), the blanks around
// '=' are dropped, and every line comes out with CRLF.
TEST(IniDocument, WritingChangesOnlyTheOneValue) {
    const QByteArray before = "; office settings\n"
                              "[SETARI]\n"
                              "  Primar = ION  \n"
                              "garbage line\n"
                              "\n"
                              "; about the counters\n"
                              "[INDEX]\n"
                              "IDCERERE=5\n"
                              "[Altceva]\n"
                              "x=\"  y\"\n";
    IniDocument doc = IniDocument::fromBytes(before);
    doc.setValue("setari", "PRIMAR", "MARIA");
    // The new key goes right after the section's last key line, so it lands before the garbage
    // line, the blank line and the comment.
    doc.setValue("SETARI", "JUDET", "CLUJ"); // new key: after the section's last key
    doc.setValue("INDEX", "IDCERERE", "6");
    doc.setValue("ADMIN", "DEPANARE", "NU"); // new section at the end
    const QByteArray expected = "; office settings\r\n"
                                "[SETARI]\r\n"
                                "Primar=MARIA\r\n"
                                "JUDET=CLUJ\r\n"
                                "garbage line\r\n"
                                "\r\n"
                                "; about the counters\r\n"
                                "[INDEX]\r\n"
                                "IDCERERE=6\r\n"
                                "[Altceva]\r\n"
                                "x=\"  y\"\r\n"
                                "[ADMIN]\r\n"
                                "DEPANARE=NU\r\n";
    EXPECT_EQ(doc.toBytes(), expected);
}

// Each of these values has leading or trailing blanks, quotes, '=', ';' or brackets that a plain
// line would lose or misread; written and read back, each must come back exactly.
TEST(IniDocument, ValuesThatNeedQuotesReadBackUnchanged) {
    const QStringList values = {"",         " leading", "trailing ", " both ", "\"quoted\"",
                                "'single'", "a=b;c",    "[x]",       "\"",     "O\"NEIL"};
    IniDocument doc;
    for (int i = 0; i < values.size(); ++i)
        doc.setValue("S", QStringLiteral("k%1").arg(i), values[i]);
    const IniDocument again = IniDocument::fromBytes(doc.toBytes());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(again.value("S", QStringLiteral("k%1").arg(i)), values[i]) << i;
}

// A line break in a value, '=' in a key, an empty key and ']' in a section name each throw, and
// the document is left unchanged after each throw.
TEST(IniDocument, RefusesWhatALineCannotHold) {
    IniDocument doc = IniDocument::fromBytes("[S]\r\nk=1\r\n");
    EXPECT_THROW(doc.setValue("S", "k", "two\r\nlines"), kvt::Error);
    EXPECT_THROW(doc.setValue("S", "a=b", "1"), kvt::Error);
    EXPECT_THROW(doc.setValue("S", "", "1"), kvt::Error);
    EXPECT_THROW(doc.setValue("S]", "k", "1"), kvt::Error);
    EXPECT_EQ(doc.toBytes(), QByteArray("[S]\r\nk=1\r\n"));
}

TEST(IniDocument, Windows1250TextAndUtf8Files) {
    IniDocument doc;
    // A document without a byte-order mark is written in Windows-1250.
    doc.setValue("SETARI", "LOCALITATE", QString::fromUtf8("Brăila ÎŞŢ îşţ"));
    EXPECT_EQ(doc.toBytes(), QByteArray("[SETARI]\r\nLOCALITATE=Br\xE3ila \xCE\xAA\xDE \xEE\xBA\xFE\r\n"));
    // Bytes the code page leaves undefined come back unchanged.
    const IniDocument raw = IniDocument::fromBytes("[S]\r\nk=\x81\x83\x88\x90\x98\r\n");
    IniDocument copy;
    copy.setValue("S", "k", raw.value("S", "k"));
    EXPECT_EQ(copy.toBytes(), QByteArray("[S]\r\nk=\x81\x83\x88\x90\x98\r\n"));

    // A file saved as UTF-8 with a byte-order mark stays UTF-8.
    IniDocument utf8 = IniDocument::fromBytes("\xEF\xBB\xBF[S]\nk=\xC8\x99\n");
    EXPECT_EQ(utf8.value("S", "k"), QString::fromUtf8("ș"));
    utf8.setValue("S", "j", QString::fromUtf8("ț"));
    EXPECT_EQ(utf8.toBytes(), QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC8\x99\r\nj=\xC8\x9B\r\n"));
}
