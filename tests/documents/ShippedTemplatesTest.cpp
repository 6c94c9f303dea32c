// Every shipped RTF template keeps the three properties the filler relies on
// and carries the placeholders its document is filled with.
#include "DocFiles.h"

#include "documents/Templates.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvt;
using namespace kvt::documents;

namespace {

using Keys = QSet<QString>;

// Splits a space-separated list into a set; SkipEmptyParts means doubled spaces add no empty key,
// so keys("A  B") gives {A, B}.
Keys keys(const char *spaceSeparated) {
    Keys k;
    for (const QString &s : QString::fromLatin1(spaceSeparated).split(u' ', Qt::SkipEmptyParts))
        k.insert(s);
    return k;
}

// Gives every stem each index from 1 to count; numbered({"CNP", "NUME"}, 2) gives CNP1, NUME1,
// CNP2 and NUME2.
Keys numbered(const QStringList &stems, int count) {
    Keys k;
    for (int i = 1; i <= count; ++i)
        for (const QString &s : stems)
            k.insert(s + QString::number(i));
    return k;
}

// What each document builder adds, by template.
const Keys kDecision = keys("JUDET LOC NR DATA ASISTENT CERENR CEREDATA LOCALIT LEGEA416 CNP DLUI NUME DOMICILIAT "
                            "ACESTUIA LOCMIC NRCOPII PRIMAR LOCART DATA01 CUANTUM L416 MOTIV NUMECOPIL JUDETEANA "
                            "PARTENER SECRETAR");
// The placeholders the Disp0M builder fills.
const Keys kDecision0M = keys("JUDET LOC ASISTENT CERENR CEREDATA LOCALIT CNP DLUI NUME DOMICILIAT LOCMIC LOCART "
                              "PRIMAR SECRETAR NUMECOPIL");
// The placeholders the three case forms (ACerere, ACerereS, Ancheta) may hold: up to 16 numbered
// persons and 8 numbered "P" persons.
const Keys kCaseForm = keys("UAT CERENR DATACERE TEL INTOCMIT MOTIV LADATA STRADA STRNR BLOC SCARA APT LOCALIT JUDET "
                            "NUME PRENUME CNP SER NR CIDATA CIELIB CNPT NUMET PRENUMET SERT NRT CIDATAT CIELIBT CNPB "
                            "NUMEB PRENUMEB CISERIAB CINRB CIDATAB CIELIBB NRPERS NRCOPII TVENIT VENITM") +
                       numbered({"CNP", "NUME", "PRENUME", "CISERIA", "CINR"}, 16) +
                       numbered({"CNPP", "NUMEP", "PRENUMEP", "CISERIAP", "CINRP", "CIDATAP", "CIELIBP"}, 8);
const Keys kReferat = keys("JUDET CONSILIU NR DATA ACTIUNEA ACTIUNEA2 NRCOPII SUMA CNP DLUI DOMICILIAT NUME LOCMIC "
                           "TIP DATASTART REFERENT MOTIV");
const Keys kAdev = keys("JUDET UAT CNP DLUI NUME LOCMIC LOC PRIMAR MEMBRU");

// The placeholders each of Disp0 to Disp7 must contain; shipped() adds the extras that depend on
// the decision's number.
const Keys kDecisionCore = keys("JUDET LOCART NR DATA NUME CNP DLUI DOMICILIAT LOCMIC CUANTUM PRIMAR SECRETAR ASISTENT "
                                "CERENR CEREDATA JUDETEANA ACESTUIA NRCOPII");
const Keys kFormCore = keys("UAT CERENR DATACERE TEL STRADA STRNR BLOC SCARA APT LOCALIT JUDET NUME PRENUME CNP SER NR "
                            "CIDATA CIELIB NUMEB PRENUMEB CNPB NRPERS NRCOPII TVENIT VENITM");
// Adult fields that ACerere and Ancheta must hold and ACerereS need not.
const Keys kAdults = keys("CNPT NUMET PRENUMET SERT NRT CIDATAT CIELIBT CISERIAB CINRB CIDATAB CIELIBB");

// The expectations for one template: provided bounds its placeholders from above and required
// bounds them from below.
struct Shipped {
    const char *key;
    Keys provided; // every placeholder of the template must be among these
    Keys required; // and these must all be in it
    // Only ACerere, ACerereS and Ancheta set this.
    bool marker;   // ends its visible text with "terminoiu"
};

// Builds the expectations for the eight decisions, then adds Disp0M, the three case forms, REF and
// ADEV.
QList<Shipped> shipped() {
    static const char *const kDecisionKeys[] = {"Disp0", "Disp1", "Disp2", "Disp3", "Disp4", "Disp5", "Disp6", "Disp7"};
    QList<Shipped> all;
    // These are the decision numbers that need DATA01 and NUMECOPIL. For example, n = 2 needs
    // MOTIV, DATA01, NUMECOPIL and L416; n = 3 needs only MOTIV beyond the core; n = 0 needs no
    // MOTIV but does need LEGEA416 and PARTENER.
    const int data01[] = {0, 1, 2, 4, 5, 7}, children[] = {0, 2, 5, 6, 7};
    for (int n = 0; n < 8; ++n) {
        Keys required = kDecisionCore;
        if (n > 0)
            required << QStringLiteral("MOTIV");
        if (std::find(std::begin(data01), std::end(data01), n) != std::end(data01))
            required << QStringLiteral("DATA01");
        if (std::find(std::begin(children), std::end(children), n) != std::end(children))
            required << QStringLiteral("NUMECOPIL");
        if (n == 0 || n == 2)
            required << QStringLiteral("L416");
        if (n == 0)
            required << QStringLiteral("LEGEA416") << QStringLiteral("PARTENER");
        all.append({kDecisionKeys[n], kDecision, required, false});
    }
    // Disp0M must hold every field it is given except LOC and LOCALIT, which it may leave out.
    all.append({"Disp0M", kDecision0M, kDecision0M - keys("LOC LOCALIT"), false});
    // ACerere may use up to 16 numbered persons and 8 "P" persons, but must carry at least 7 and
    // 4.
    all.append({"ACerere", kCaseForm,
                kFormCore + kAdults + numbered({"CNP", "NUME", "PRENUME", "CISERIA", "CINR"}, 7) +
                    numbered({"CNPP", "NUMEP", "PRENUMEP", "CISERIAP", "CINRP", "CIDATAP", "CIELIBP"}, 4),
                true});
    // The short form needs neither the adult fields nor any "P" person.
    all.append({"ACerereS", kCaseForm, kFormCore + numbered({"CNP", "NUME", "PRENUME", "CISERIA", "CINR"}, 7), true});
    all.append({"Ancheta", kCaseForm,
                kFormCore + kAdults + keys("INTOCMIT MOTIV LADATA") +
                    numbered({"CNP", "NUME", "PRENUME", "CISERIA", "CINR"}, 4) +
                    numbered({"CNPP", "NUMEP", "PRENUMEP", "CISERIAP", "CINRP", "CIDATAP", "CIELIBP"}, 4),
                true});
    // For REF and ADEV, the placeholders must be exactly the provided set.
    all.append({"REF", kReferat, kReferat, false});
    all.append({"ADEV", kAdev, kAdev, false});
    return all;
}

// Splits on LF, drops the empty piece after a final LF, and strips one trailing CR from each line;
// "a\r\nb\r\n" gives ["a", "b"].
QList<QByteArray> crlfLines(const QByteArray &bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// Net change in brace depth, positive when groups are left open; braces are counted as plain
// bytes, escaped or not.
int balance(const QByteArray &text) { return int(text.count('{')) - int(text.count('}')); }

// A placeholder is a bracketed run of ASCII letters and digits; "[N A]" does not match.
const QRegularExpression kPlaceholder(QStringLiteral("\\[([A-Za-z0-9]+)\\]"));

// Reads the bytes as Latin-1 so each byte maps to one character, and upper-cases each key so that
// [Cnp] and [CNP] count as one.
Keys placeholdersOf(const QByteArray &bytes) {
    Keys found;
    auto it = kPlaceholder.globalMatch(QString::fromLatin1(bytes));
    while (it.hasNext())
        found.insert(it.next().captured(1).toUpper());
    return found;
}

// A sorted list, so a failing comparison prints its keys in a stable order.
QStringList sorted(const Keys &k) {
    QStringList l(k.begin(), k.end());
    l.sort();
    return l;
}

} // namespace

TEST(ShippedTemplates, EveryRtfTemplateIsWellFormedForTheFiller) {
    for (const TemplateInfo &info : shippedTemplates()) {
        if (info.kind != TemplateKind::Rtf)
            continue;
        SCOPED_TRACE(info.fileName.toStdString());
        const QByteArray bytes = templateBytes(info.key);
        // Every RTF template must start with this exact prolog: code page 1250, default font 0.
        ASSERT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1250\\deff0"));
        // Counting LF and CR LF alike proves that no line ends in a bare LF.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "lines end in CR LF";
        EXPECT_TRUE(bytes.endsWith("}\r\n"));

        // The header, up to the first "\pard", leaves only the document group open.
        const qsizetype pard = bytes.indexOf("\\pard");
        // A "\pard" must exist and must not be the first byte, so that there is a header before
        // it.
        ASSERT_GT(pard, 0);
        const QByteArray header = bytes.left(pard);
        // A balance of 1 means only the outer "{\rtf1" group is still open where the first
        // paragraph starts.
        EXPECT_EQ(balance(header), 1);
        EXPECT_TRUE(header.contains("{\\fonttbl"));
        EXPECT_FALSE(header.contains("\\par ")) << "no text before the first paragraph";

        // The body is one group closed by the file's last "}".
        const QList<QByteArray> lines = crlfLines(bytes);
        int depth = 1;
        // When the first "\pard" follows other text on its line, the header's last piece is that
        // partial line, so this index is the line where the body starts.
        qsizetype bodyStart = crlfLines(header).size() - 1;
        for (qsizetype i = bodyStart; i < lines.size(); ++i) {
            // The header's part of the first body line is cut off, since the header's open group
            // is already counted in depth's start value of 1.
            const QByteArray line = i == bodyStart ? lines[i].mid(lines[i].indexOf("\\pard")) : lines[i];
            depth += balance(line);
            if (i + 1 < lines.size()) {
                // Depth may reach 0 only on the last line; an earlier 0 would close the document
                // group with text still following.
                ASSERT_GE(depth, 1) << "the body closes early at line " << i + 1;
            }
        }
        EXPECT_EQ(depth, 0);
        // The closing brace must stand alone on the final line.
        EXPECT_EQ(lines.last(), QByteArray("}"));

        // No placeholder is split across lines: every "[" starts a whole one.
        for (qsizetype i = 0; i < lines.size(); ++i)
            for (qsizetype at = lines[i].indexOf('['); at >= 0; at = lines[i].indexOf('[', at + 1))
                EXPECT_EQ(kPlaceholder.match(QString::fromLatin1(lines[i]), at).capturedStart(), at)
                    << "line " << i + 1 << ": " << lines[i].mid(at, 30).constData();
        // The cast matters because char may be signed, and a negative byte would pass a plain
        // comparison with 0x80.
        for (char c : bytes)
            ASSERT_LT(uchar(c), 0x80) << "fixed texts are plain ASCII";
    }
}

// Each RTF template, and every other template whose source file exists, must match the source tree
// exactly.
TEST(ShippedTemplates, TheProgramCarriesTheSourcesByteForByte) {
    int compared = 0;
    for (const TemplateInfo &info : shippedTemplates()) {
        const QString source = QStringLiteral(KVT_SOURCE_DIR "/resources/templates/") + info.fileName;
        if (info.kind == TemplateKind::Rtf || QFile::exists(source)) {
            EXPECT_EQ(templateBytes(info.key), test::readBytes(source)) << info.fileName.toStdString();
            ++compared;
        }
    }
    // The count ties this test to the shipped set: a template dropped or added changes it.
    EXPECT_EQ(compared, 15) << "14 start-up templates and Explicatii";
}

// Two-sided check: found minus provided lists fields that nothing fills, and required minus found
// lists fields the template lost.
TEST(ShippedTemplates, EachCarriesThePlaceholdersOfItsDocument) {
    for (const Shipped &s : shipped()) {
        SCOPED_TRACE(s.key);
        const Keys found = placeholdersOf(templateBytes(QLatin1String(s.key)));
        EXPECT_EQ(sorted(found - s.provided), QStringList()) << "placeholders nobody fills";
        EXPECT_EQ(sorted(s.required - found), QStringList()) << "placeholders missing";
    }
}

TEST(ShippedTemplates, ApplicationAndInquiryEndTheirTextWithTheTinyMarker) {
    for (const Shipped &s : shipped()) {
        SCOPED_TRACE(s.key);
        const QList<QByteArray> lines = crlfLines(templateBytes(QLatin1String(s.key)));
        // Keeps the index of the last line that mentions the marker; -1 means no line does.
        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains("terminoiu"))
                at = i;
        if (!s.marker) {
            // Templates without the marker must not contain the word anywhere.
            EXPECT_EQ(at, -1);
            continue;
        }
        ASSERT_GE(at, 0);
        // RTF measures font size in half-points, so \fs2 makes the marker 1 point high.
        EXPECT_TRUE(lines[at].contains("\\fs2")) << "in a tiny font";
        EXPECT_EQ(lines[at].count("terminoiu"), 1);
        // Only the closing "}" line may follow the marker's line.
        EXPECT_EQ(lines.mid(at + 1), QList<QByteArray>{"}"}) << "nothing visible after it";
    }
}

// Fills each template with every key it may hold, then checks what remains.
TEST(ShippedTemplates, FilledWithTheirFieldsNoPlaceholderRemains) {
    QTemporaryDir dir;
    for (const Shipped &s : shipped()) {
        SCOPED_TRACE(s.key);
        test::Fields fields;
        for (const QString &k : sorted(s.provided)) {
            // Each placeholder gets "v" plus its key, so [CNP] becomes "vCNP".
            fields.append({u'[' + k + u']', QStringLiteral("v") + k});
            // Repeated fields: two children, two members.
            if (k == QLatin1String("NUMECOPIL"))
                fields.append({QStringLiteral("[NUMECOPIL]"), QStringLiteral("second child")});
            if (k == QLatin1String("MEMBRU"))
                fields.append({QStringLiteral("[MEMBRU]"), QStringLiteral("second member")});
        }
        // For marker templates, the marker is passed as the text to stop at, and the output must
        // then lack it.
        const QByteArray out = test::fill(dir.path(), templateBytes(QLatin1String(s.key)), fields,
                                          s.marker ? QStringLiteral("terminoiu") : QString());
        EXPECT_EQ(sorted(placeholdersOf(out)), QStringList());
        // Filled values must leave the braces balanced.
        EXPECT_EQ(balance(out), 0);
        EXPECT_FALSE(out.contains("terminoiu"));
        if (s.required.contains(QStringLiteral("NUMECOPIL"))) {
            EXPECT_TRUE(out.contains("second child"));
        }
        if (s.required.contains(QStringLiteral("MEMBRU"))) {
            EXPECT_TRUE(out.contains("second member"));
        }
    }
}
