/*
 * Fills RTF templates with case data for the application form, the inquiry, decisions, the referat
 * and the certificate, and holds the text helpers they share. Each print function first checks
 * what the case screen has selected, then picks a template from the data folder, writing the
 * program's own copy when it is missing. It sets TRTFReplace's source and destination, calls
 * begin, adds key/value fields and writes the body. Values come from the screen's queries, read by
 * visible row without moving their cursors, and from the SETARI settings. A key added several
 * times carries several values.
 */
#include "documents/CaseDocuments.h"

#include "documents/SingleDecision.h"

#include "cases/AddressLine.h"
#include "cases/CasePaths.h"
#include "cases/CaseScreen.h"
#include "cases/DecisionTypes.h"
#include "cases/Decisions.h"
#include "cases/Inquiries.h"
#include "cases/MemberCodes.h"
#include "documents/SingleDecision.h"
#include "documents/Templates.h"
#include "platform/Cp1250.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Formats.h"
#include "platform/Interaction.h"
#include "platform/WorkFiles.h"
#include "settings/Settings.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/Database.h"
#include "store/engine/ResultSet.h"
#include "store/sql/StatementText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace kvt::documents {

// Reads the given key from the SETARI section, e.g. JUDET, LOCALITATE, INTOCMIT, PRIMAR or
// SECRETAR.
QString setari(const char *key) { return settings::readSetting(QStringLiteral("SETARI"), QLatin1String(key)); }

namespace {

const QString Terminoiu = QStringLiteral("terminoiu");

// A field of a row of an open result, without moving its cursor.
QVariant rowValue(const store::Query &q, int visible, const char *field) {
    const store::ResultSet &rows = q.rows();
    const int column = rows.columnIndex(QLatin1String(field));
    // An unknown field or an out-of-range row gives a null QVariant, which reads as empty text, a
    // null date or 0.
    if (column < 0 || visible < 0 || visible >= int(q.visibleRows().size()))
        return QVariant();
    return rows.value(q.visibleRows()[visible], column);
}
QString rowText(const store::Query &q, int visible, const char *field) {
    return rowValue(q, visible, field).toString().trimmed();
}

// Amounts are scaled to ten-thousandths and rounded, e.g. 1234.5 becomes 12345000. formatAmount
// rounds them back to two decimals.
qint64 tenThousandths(const QVariant &v) { return qint64(std::llround(v.toDouble() * 10000.0)); }

// True only when L416 holds "x" or "X", spaces ignored.
bool law416Set(const store::Query &cx) { return cx.text(QStringLiteral("L416")).trimmed().toUpper() == u"X"; }

// A work file by the unique-work-file rule in the program folder; an error when none is free.
QString workFile(const QString &prefix) {
    const QString path = platform::uniqueWorkFile(prefix, QStringLiteral(".rtf"));
    if (path.isEmpty())
        throw Error(QStringLiteral("Nu pot crea fisierul ") + prefix + QStringLiteral(".rtf in folderul programului!"));
    return path;
}

// Every print path calls this after setting RTFSursa and RTFDest, since the error text names both.
void begin(TRTFReplace &rtf) {
    if (!rtf.BeginDocument())
        throw Error(QStringLiteral("Nu pot crea documentul ") + rtf.RTFDest + QStringLiteral(" din modelul ") +
                    rtf.RTFSursa + QStringLiteral(" !"));
}

// The address line of the selected application.
QString applicationAddress(const store::Query &cx) {
    cases::AddressFields a;
    a.localit = cx.text(QStringLiteral("LOCALIT"));
    a.strada = cx.text(QStringLiteral("STRADA"));
    a.strnr = cx.text(QStringLiteral("STRNR"));
    a.bloc = cx.text(QStringLiteral("BLOC"));
    a.scara = cx.text(QStringLiteral("SCARA"));
    a.etaj = cx.text(QStringLiteral("ETAJ"));
    a.apt = cx.text(QStringLiteral("APT"));
    return cases::addressLine(a);
}

// goToInquiryRow is given the record count, as in the calculation sheet. lastInquiryRow below
// reads row count-1 without moving anything.
void moveToLastInquiry(cases::CaseScreen &screen) { screen.goToInquiryRow(screen.Ax.recordCount()); }

} // namespace

// The template of the data folder, as it is found there (names match without regard to case).
static QString dataTemplate(const QString &fileName) {
    // The resolve step finds a template whose name differs only in letter case from the one asked
    // for.
    return store::resolvePathCaseInsensitive(platform::Folders::dataFolder() + u'/' + fileName);
}

// The template of the data folder, written from the program first when the
// office has none (a deleted template would otherwise give no document).
QString shippedTemplate(const QString &key, const QString &fileName) {
    // When the template is missing, WriteTemplate writes the program's copy under key, and the
    // path is resolved again so its on-disk case is used.
    QString path = dataTemplate(fileName);
    if (!QFileInfo::exists(path)) {
        WriteTemplate(key, platform::Folders::dataFolder() + u'/' + fileName);
        path = dataTemplate(fileName);
    }
    return path;
}

// ---- Texts ----

QString dateText(const QDate &date) {
    // An invalid date gives empty text rather than a formatted null.
    return date.isValid() ? date.toString(QLatin1String(platform::kDateFormat)) : QString();
}

// n boxes of bars and underscores for writing by hand, e.g. 2 gives "|__|__|".
QString blankBox(int n) { return u'|' + QStringLiteral("__|").repeated(n); }

// Blank or space-only values become n boxes; any other value is kept untrimmed.
QString valueOrBox(const QString &value, int n) { return value.trimmed().isEmpty() ? blankBox(n) : value; }

// Splits at the first space: "Pop Ana Maria" gives surname "Pop". A name without a space is all
// surname.
QString surnameOf(const QString &name) {
    const qsizetype space = name.indexOf(u' ');
    return space < 0 ? name : name.left(space);
}

QString givenNamesOf(const QString &name) {
    const qsizetype space = name.indexOf(u' ');
    // "Pop Ana Maria" gives "Ana Maria". No space gives empty text, and the given names are cut at
    // 200 characters.
    return space < 0 ? QString() : name.mid(space + 1, 200);
}

// A 13-character C.N.P. starting with 1 or 5 takes the masculine forms, any other 13-character one
// the feminine. Other lengths get the combined form.
GenderForms genderForms(const QString &cnp) {
    if (cnp.size() != 13)
        return {QStringLiteral("domnului (doamnei)"), QStringLiteral("domiciliat"), QStringLiteral("acestuia")};
    if (cnp.startsWith(u'1') || cnp.startsWith(u'5'))
        return {QStringLiteral("domnului"), QStringLiteral("domiciliat"), QStringLiteral("acestuia")};
    return {QStringLiteral("doamnei"), QStringLiteral("domiciliata"), QStringLiteral("acesteia")};
}

// The first COMUNA, ORASUL and MUNICIPIUL found, in any case, are each turned into a genitive.
// "Comuna X" becomes "COMUNEI X", since the replacement is upper case, while "Orasul Y" becomes
// "OrasulUI Y", keeping the original letters.
QString localityGenitive(const QString &locality) {
    QString s = locality;
    auto at = [&s](const QString &word) { return s.toUpper().indexOf(word); };
    if (const qsizetype i = at(QStringLiteral("COMUNA")); i >= 0)
        s.replace(i, 6, QStringLiteral("COMUNEI"));
    if (const qsizetype i = at(QStringLiteral("ORASUL")); i >= 0)
        s.insert(i + 6, QStringLiteral("UI"));
    if (const qsizetype i = at(QStringLiteral("MUNICIPIUL")); i >= 0)
        s.insert(i + 10, QStringLiteral("UI"));
    return s;
}

// Single-parent families get a blank sentence; other families get a sentence stating whether they
// receive aid under Law 416/2001.
QString law416Sentence(const QString &familyType, bool law416) {
    if (familyType.trimmed() == u"monoparentala")
        return QStringLiteral(" ");
    return law416 ? QStringLiteral("beneficiaza de ajutor social potrivit prevederilor Legii nr.416/2001 si")
                  : QStringLiteral("nu beneficiaza de ajutor social potrivit prevederilor Legii nr.416/2001 si");
}

// "1" gives "un copil"; any other text t gives "t copii", so empty text gives " copii".
QString childrenCountText(const QString &tcopii) {
    return tcopii == u"1" ? QStringLiteral("un copil") : tcopii + QStringLiteral(" copii");
}

// Establishment and resumption state one amount, modification states both, and every other type
// just ends the sentence with a period.
QString amountText(int type, qint64 suma, qint64 suma2) {
    switch (type) {
    case cases::DecStabilire:
    case cases::DecReluare:
        return QStringLiteral(" in cuantum de %1 lei lunar").arg(suma);
    case cases::DecModificare:
        return QStringLiteral(" de la cuantumul de %1 lei lunar, la cuantumul de %2 lei lunar.").arg(suma).arg(suma2);
    default:
        return QStringLiteral(".");
    }
}

// type indexes the eight words, 0 to 7. Outside that range the word is a space, as it is for 0.
QString reasonText(int type, const QString &motiv) {
    static const char *const words[] = {" ",         "suspendarii", "modificarii", "respingerii",
                                        "incetarii", "reluarii",    "mentinerii",  "reevaluarii"};
    const QString word = type >= 0 && type < 8 ? QLatin1String(words[type]) : QStringLiteral(" ");
    return QStringLiteral("Motivul ") + word + QStringLiteral(" dreptului este : ") + motiv + u'.';
}

// Rounds ten-thousandths half up by magnitude. 12345000 gives 1234.50, -150 gives -0.02, and -49
// rounds to 0 and prints 0.00 without a sign.
QString formatAmount(qint64 v) {
    const bool negative = v < 0;
    const qint64 a = negative ? -v : v;
    const qint64 cents = (a + 50) / 100;
    return (negative && cents ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// ---- Application form and inquiry ----

CaseFormValues caseFormValues(const cases::CaseScreen &screen) {
    // Collects all that fillCaseForm needs into plain values, so filling never touches the
    // queries. Members are read only when the screen has an inquiry, from every visible member
    // row.
    CaseFormValues v;
    const store::Query &cx = screen.Cx;
    v.cerenr = cx.text(QStringLiteral("CERENR"));
    v.ceredata = cx.date(QStringLiteral("CEREDATA"));
    v.tel = cx.text(QStringLiteral("TEL"));
    v.strada = cx.text(QStringLiteral("STRADA"));
    v.strnr = cx.text(QStringLiteral("STRNR"));
    v.bloc = cx.text(QStringLiteral("BLOC"));
    v.scara = cx.text(QStringLiteral("SCARA"));
    v.apt = cx.text(QStringLiteral("APT"));
    v.localit = cx.text(QStringLiteral("LOCALIT"));
    v.nume = cx.text(QStringLiteral("NUME"));
    v.cnp = cx.text(QStringLiteral("CNP"));
    if (screen.hasInquiry()) {
        const store::Query &ax = screen.Ax;
        v.intocmit = ax.text(QStringLiteral("INTOCMIT"));
        v.motiv = ax.text(QStringLiteral("MOTIV"));
        v.ladata = ax.date(QStringLiteral("LADATA"));
        const store::Query &fx = screen.Fx;
        for (int i = 0; fx.active() && i < fx.recordCount(); ++i) {
            CaseMember m;
            m.rudacod = rowText(fx, i, "RUDACOD");
            m.cnpdata = rowText(fx, i, "CNPDATA");
            m.nume = rowText(fx, i, "NUME");
            m.ciseria = rowText(fx, i, "CISERIA");
            m.cinr = rowText(fx, i, "CINR");
            m.cidata = rowValue(fx, i, "CIDATA").toDate();
            m.cielib = rowText(fx, i, "CIELIB");
            // Incomes stay in ten-thousandths, so summing loses no fraction before formatAmount
            // rounds once.
            m.cuantumv = tenThousandths(rowValue(fx, i, "CUANTUMV"));
            m.cuantuma = tenThousandths(rowValue(fx, i, "CUANTUMA"));
            v.members.append(m);
        }
    }
    v.locality = setari("LOCALITATE");
    v.county = setari("JUDET");
    return v;
}

// Adds the fields in one pass, writes the body up to the terminoiu marker and opens the result.
// The member loop counts code-4 members in c and code-5 members in p, so that numbered rows past
// them become boxes.
void fillCaseForm(TRTFReplace &rtf, const CaseFormValues &v) {
    begin(rtf);
    auto add = [&rtf](const char *key, const QString &value) { rtf.AddField(QLatin1String(key), value); };
    auto box = [&rtf](const QString &key, int n) { rtf.AddField(key, blankBox(n)); };

    add("[UAT]", v.locality);
    add("[CERENR]", v.cerenr);
    add("[DATACERE]", dateText(v.ceredata));
    add("[TEL]", v.tel);
    add("[INTOCMIT]", v.intocmit);
    add("[MOTIV]", v.motiv);
    add("[LADATA]", dateText(v.ladata));
    add("[STRADA]", valueOrBox(v.strada, 20));
    add("[STRNR]", valueOrBox(v.strnr, 5));
    add("[BLOC]", valueOrBox(v.bloc, 4));
    add("[SCARA]", valueOrBox(v.scara, 2));
    add("[APT]", valueOrBox(v.apt, 2));
    add("[LOCALIT]", valueOrBox(v.localit, 27));
    add("[JUDET]", v.county);
    add("[NUME]", valueOrBox(surnameOf(v.nume), 24));
    add("[PRENUME]", valueOrBox(givenNamesOf(v.nume), 24));
    add("[CNP]", valueOrBox(v.cnp, 13));

    // The applicant's identity card, from the applicant as a member.
    const CaseMember *applicant = nullptr;
    // The identity card comes from the member whose C.N.P. equals the application's; without such
    // a member the card keys become boxes.
    for (const CaseMember &m : v.members)
        if (m.cnpdata == v.cnp) {
            applicant = &m;
            break;
        }
    if (applicant) {
        add("[SER]", applicant->ciseria);
        add("[NR]", applicant->cinr);
        add("[CIDATA]", dateText(applicant->cidata));
        add("[CIELIB]", applicant->cielib);
    } else {
        box(QStringLiteral("[SER]"), 4);
        box(QStringLiteral("[NR]"), 8);
        box(QStringLiteral("[CIDATA]"), 10);
        box(QStringLiteral("[CIELIB]"), 24);
    }

    qint64 total = 0;
    int c = 0, p = 0;
    bool titular = false;
    QList<const CaseMember *> partners;
    for (const CaseMember &m : v.members) {
        total += m.cuantumv + m.cuantuma;
        const QString surname = surnameOf(m.nume), given = givenNamesOf(m.nume);
        // Code 1 fills the T keys, codes 2 and 3 are gathered as partners, and codes 4 and 5 get
        // numbered keys. Other codes count only toward the totals.
        if (m.rudacod == u"1") {
            titular = true;
            add("[CNPT]", m.cnpdata);
            add("[NUMET]", surname);
            add("[PRENUMET]", given);
            add("[SERT]", m.ciseria);
            add("[NRT]", m.cinr);
            add("[CIDATAT]", dateText(m.cidata));
            add("[CIELIBT]", m.cielib);
        } else if (m.rudacod == u"2" || m.rudacod == u"3") {
            partners.append(&m);
        } else if (m.rudacod == u"4") {
            // The key suffix is the running count plus "]", e.g. the second code-4 member writes
            // [CNP2] and [NUME2].
            const QString n = QString::number(++c) + u']';
            rtf.AddField(QStringLiteral("[CNP") + n, m.cnpdata);
            rtf.AddField(QStringLiteral("[NUME") + n, surname);
            rtf.AddField(QStringLiteral("[PRENUME") + n, given);
            rtf.AddField(QStringLiteral("[CISERIA") + n, m.ciseria);
            rtf.AddField(QStringLiteral("[CINR") + n, m.cinr);
        } else if (m.rudacod == u"5") {
            const QString n = QString::number(++p) + u']';
            rtf.AddField(QStringLiteral("[CNPP") + n, m.cnpdata);
            rtf.AddField(QStringLiteral("[NUMEP") + n, surname);
            rtf.AddField(QStringLiteral("[PRENUMEP") + n, given);
            rtf.AddField(QStringLiteral("[CISERIAP") + n, m.ciseria);
            rtf.AddField(QStringLiteral("[CINRP") + n, m.cinr);
            rtf.AddField(QStringLiteral("[CIDATAP") + n, dateText(m.cidata));
            rtf.AddField(QStringLiteral("[CIELIBP") + n, m.cielib);
        }
    }
    // Spouse and partner: each key as one run of values, so that the row that
    // holds them is written once per member.
    const struct {
        const char *key;
        QString (*value)(const CaseMember &);
    } partnerKeys[] = {
        {"[CNPB]", [](const CaseMember &m) { return m.cnpdata; }},
        {"[NUMEB]", [](const CaseMember &m) { return surnameOf(m.nume); }},
        {"[PRENUMEB]", [](const CaseMember &m) { return givenNamesOf(m.nume); }},
        {"[CISERIAB]", [](const CaseMember &m) { return m.ciseria; }},
        {"[CINRB]", [](const CaseMember &m) { return m.cinr; }},
        {"[CIDATAB]", [](const CaseMember &m) { return dateText(m.cidata); }},
        {"[CIELIBB]", [](const CaseMember &m) { return m.cielib; }},
    };
    // The outer loop is over keys and the inner over partners. With two partners, [CNPB] gets both
    // values before [NUMEB] gets any.
    for (const auto &k : partnerKeys)
        for (const CaseMember *m : partners)
            add(k.key, k.value(*m));

    // Code-4 members are left out of the person count, e.g. 5 members including 2 children give 3.
    add("[NRPERS]", QString::number(v.members.size() - c));
    add("[NRCOPII]", QString::number(c));
    // Numbered child rows after the last filled one, up to 16, become boxes, e.g. 2 children box
    // rows 3 to 16. With 16 or more children no boxes are added.
    for (int i = c + 1; i <= 16; ++i) {
        const QString n = QString::number(i) + u']';
        box(QStringLiteral("[NUME") + n, 24);
        box(QStringLiteral("[PRENUME") + n, 24);
        box(QStringLiteral("[CNP") + n, 13);
        box(QStringLiteral("[CISERIA") + n, 2);
        box(QStringLiteral("[CINR") + n, 7);
    }
    // The same for code-5 rows, up to 8, with the card date and issuer boxed as well.
    for (int i = p + 1; i <= 8; ++i) {
        const QString n = QString::number(i) + u']';
        box(QStringLiteral("[NUMEP") + n, 24);
        box(QStringLiteral("[PRENUMEP") + n, 24);
        box(QStringLiteral("[CNPP") + n, 13);
        box(QStringLiteral("[CISERIAP") + n, 2);
        box(QStringLiteral("[CINRP") + n, 7);
        box(QStringLiteral("[CIDATAP") + n, 8);
        box(QStringLiteral("[CIELIBP") + n, 16);
    }
    auto adultBoxes = [&box](const QString &suffix, const char *ser, const char *nr, const char *data,
                             const char *elib) {
        box(QStringLiteral("[NUME") + suffix, 24);
        box(QStringLiteral("[PRENUME") + suffix, 24);
        box(QStringLiteral("[CNP") + suffix, 13);
        box(QLatin1String(ser), 2);
        box(QLatin1String(nr), 7);
        box(QLatin1String(data), 8);
        box(QLatin1String(elib), 16);
    };
    // Without a code-1 member the whole T row becomes boxes; without partners the B row does.
    if (!titular)
        adultBoxes(QStringLiteral("T]"), "[SERT]", "[NRT]", "[CIDATAT]", "[CIELIBT]");
    if (partners.isEmpty())
        adultBoxes(QStringLiteral("B]"), "[CISERIAB]", "[CINRB]", "[CIDATAB]", "[CIELIBB]");

    add("[TVENIT]", formatAmount(total));
    const qsizetype n = v.members.size();
    // The average per member rounds half up in ten-thousandths. A total of 3000000 over 4 members
    // gives 750000, printed 75.00; with no members the field is a space.
    add("[VENITM]", n ? formatAmount((total + n / 2) / n) : QStringLiteral(" "));

    rtf.WriteBodyUntil(Terminoiu);
    rtf.OpenResult();
}

// Opens the document kept from an earlier print, when there is one.
static bool reopenStored(TRTFReplace &rtf, const QString &output) {
    // A document printed earlier for the same application or inquiry is reopened as saved, without
    // refilling it from the current data.
    const QString stored = store::resolvePathCaseInsensitive(output);
    if (!QFileInfo::exists(stored))
        return false;
    rtf.RTFDest = stored;
    rtf.OpenResult();
    return true;
}

// The checks run in order: an application must be selected, a stored document is reopened, and
// only a new document needs an inquiry, since the form lists its members.
bool ListCerere(cases::CaseScreen &screen, TRTFReplace &rtf, ApplicationModel model) {
    if (!screen.hasApplication()) {
        ui().balloon(QStringLiteral("Alegeti mai intai o cerere!"), QStringLiteral("SMDBGrid3"));
        return false;
    }
    const QString output = cases::applicationDocumentPath(screen.applicationId());
    if (reopenStored(rtf, output))
        return true;
    if (!screen.hasInquiry()) {
        ui().message(QStringLiteral("Listare Cerere"),
                     QStringLiteral("\rAdaugati ancheta si refaceti cererea\rdaca doriti sa va apara si copiii in "
                                    "cerere!"),
                     KindEroare, ButtonOK);
        return false;
    }
    // Moving first makes caseFormValues read the last inquiry's fields and members.
    moveToLastInquiry(screen);
    rtf.RTFSursa = model == ApplicationModel::Full
                       ? shippedTemplate(QStringLiteral("ACerere"), QStringLiteral("ModCerere2022.rtf"))
                       : shippedTemplate(QStringLiteral("ACerereS"), QStringLiteral("ModCerereS2022.rtf"));
    rtf.RTFDest = output;
    fillCaseForm(rtf, caseFormValues(screen));
    return true;
}

// Does the same for the inquiry document, keyed by the current inquiry's id. It does not move to
// the last inquiry, so the current one is printed.
bool ListButClick(cases::CaseScreen &screen, TRTFReplace &rtf) {
    if (!screen.hasInquiry()) {
        ui().balloon(QStringLiteral("Nu aveti nici o ancheta!"), QStringLiteral("ListAncheB"));
        return false;
    }
    const QString output = cases::inquiryDocumentPath(screen.inquiryId());
    if (reopenStored(rtf, output))
        return true;
    rtf.RTFSursa = shippedTemplate(QStringLiteral("Ancheta"), QStringLiteral("ModAncheta3.rtf"));
    rtf.RTFDest = output;
    fillCaseForm(rtf, caseFormValues(screen));
    return true;
}

// ---- Decisions ----

namespace {

// The last inquiry of the selected application (the last row of Ax), -1 for none.
int lastInquiryRow(const cases::CaseScreen &screen) { return screen.hasInquiry() ? screen.Ax.recordCount() - 1 : -1; }

// Queries the Oameni table for the last inquiry's members with code 2 or 3 and describes only the
// first row found. With no inquiry or no match the result is "-".
QString partnerText(const cases::CaseScreen &screen) {
    const int last = lastInquiryRow(screen);
    if (last < 0)
        return QStringLiteral("-");
    const qlonglong id = rowValue(screen.Ax, last, "IDANCHET").toLongLong();
    const store::ResultSet rows = store::Database::shared().select(
        {QStringLiteral("SELECT * FROM ") + store::quoted(cases::caseTablePath(store::CaseTable::Oameni)),
         QStringLiteral("WHERE IDANCHET=%1").arg(id), QStringLiteral("AND ((RUDACOD=\"2\") OR (RUDACOD=\"3\"))")});
    if (rows.rowCount() == 0)
        return QStringLiteral("-");
    auto text = [&rows](const char *field) {
        return rows.value(0, rows.columnIndex(QLatin1String(field))).toString().trimmed();
    };
    return text("NUME") + QStringLiteral(" C.N.P.") + text("CNPDATA") + QStringLiteral(", in calitate de ") +
           text("RUDACLAR");
}

} // namespace

// The type's position picks the template ModDisp<type>.rtf as well as the amount and reason
// wording; a type without a position is an error.
bool DListClick(cases::CaseScreen &screen, TRTFReplace &rtf) {
    if (!screen.hasDecision()) {
        ui().balloon(QStringLiteral("Nu aveti ce lista!"), cases::DecisionsGrid);
        return false;
    }
    const store::Query &cx = screen.Cx;
    const store::Query &dx = screen.Dx;
    const cases::DecisionRecord d = cases::currentDecision(screen);
    const int type = cases::decisionTypePosition(d.tipdec);
    if (type < 0)
        throw Error(QStringLiteral("Tipul dispozitiei \"") + d.tipdec + QStringLiteral("\" nu are model de listare!"));
    const bool l416 = law416Set(cx);
    const QString law416 = law416Sentence(cx.text(QStringLiteral("TIP")), l416);

    if (type == 2) { // a change of amount several families received under one decision: one workbook for all
        store::Query families;
        families.setSql(singleDecisionStatement(screen.dataFolder(), d.nrdec, d.datadec));
        families.open();
        // The user is asked only when more than one family shares the decision's number and date.
        // DA prints the single workbook, NU goes on to this family's document, and any other
        // answer cancels.
        if (families.recordCount() > 1) {
            const int answer =
                ui().message(QStringLiteral("Listare Dispozitie"), QStringLiteral("Listam Dispozitie Unica ?"),
                             KindConfirmare, ButtonDA | ButtonNU);
            if (answer == ResultDA) {
                printSingleDecision(families, d);
                return true;
            }
            if (answer != ResultNU)
                return false;
        }
    }

    const QString templatePath =
        shippedTemplate(QStringLiteral("Disp%1").arg(type), QStringLiteral("ModDisp%1.rtf").arg(type));
    // Each decision print goes to a new work file, so an earlier printout is never reused.
    rtf.RTFDest = workFile(QStringLiteral("Dispozitie"));
    rtf.RTFSursa = templatePath;
    begin(rtf);

    const QString cnp = cx.text(QStringLiteral("CNP"));
    const GenderForms g = genderForms(cnp);
    const int last = lastInquiryRow(screen);
    // TCOPII is read from the last inquiry row without moving; with no inquiry the count is empty
    // and prints as " copii".
    const QString tcopii = last < 0 ? QString() : rowText(screen.Ax, last, "TCOPII");
    const QString copii = dx.text(QStringLiteral("COPII")), copii2 = dx.text(QStringLiteral("COPII2"));
    const QString county = setari("JUDET");
    auto add = [&rtf](const char *key, const QString &value) { rtf.AddField(QLatin1String(key), value); };

    add("[JUDET]", county);
    add("[LOC]", setari("LOCALITATE"));
    add("[NR]", d.nrdec);
    add("[DATA]", dateText(d.datadec));
    add("[ASISTENT]", setari("INTOCMIT"));
    add("[CERENR]", d.cerenr);
    add("[CEREDATA]", dateText(d.ceredata));
    add("[LOCALIT]", cx.text(QStringLiteral("LOCALIT")));
    add("[Legea416]", law416);
    add("[CNP]", cnp);
    add("[DLUI]", g.dlui);
    add("[NUME]", cx.text(QStringLiteral("NUME")));
    add("[DOMICILIAT]", g.domiciliat);
    add("[ACESTUIA]", g.acestuia);
    add("[LOCMIC]", applicationAddress(cx));
    add("[NRCOPII]", childrenCountText(tcopii));
    add("[PRIMAR]", d.primar);
    add("[LOCART]", localityGenitive(setari("LOCALITATE")));
    add("[DATA01]", QStringLiteral("01.") + d.luna0 + u'.' + d.anul0);
    add("[CUANTUM]", amountText(type, d.suma, d.suma2));
    add("[L416]", l416 ? QStringLiteral("deoarece beneficiaza de ajutor conform Legii 416/2001") : QStringLiteral(" "));
    add("[MOTIV]", reasonText(type, dx.text(QStringLiteral("MOTIV"))));
    // [NUMECOPIL] gets one value per child from the stored COPII and COPII2 texts, or a single "-"
    // when both are blank.
    if (copii.trimmed().isEmpty() && copii2.trimmed().isEmpty())
        add("[NUMECOPIL]", QStringLiteral("-"));
    else
        for (const QString &child : cases::childrenFromStored(copii, copii2))
            add("[NUMECOPIL]", child);
    // VRANCEA prints as FOCSANI; every other county prints as stored.
    add("[JUDETEANA]", county == u"VRANCEA" ? QStringLiteral("FOCSANI") : county);
    add("[PARTENER]", partnerText(screen));
    add("[SECRETAR]", setari("SECRETAR"));
    rtf.WriteBody();
    rtf.EndDocument();
    rtf.OpenResult();
    return true;
}

// Unlike DListClick, the children here are read live from the member rows with the child code,
// numbered "    1. ", "    2. " and so on, rather than from the decision's stored text.
bool DSMListClick(cases::CaseScreen &screen, TRTFReplace &rtf) {
    if (!screen.hasDecision()) {
        ui().message(QStringLiteral("Disp.Stab.cu modif."), QStringLiteral("\rNu aveti nicio dispozitie introdusa!"),
                     KindEroare, ButtonOK);
        return false;
    }
    const store::Query &cx = screen.Cx;
    const cases::DecisionRecord d = cases::currentDecision(screen);
    rtf.RTFSursa = shippedTemplate(QStringLiteral("Disp0M"), QStringLiteral("ModDisp0M.rtf"));
    rtf.RTFDest = workFile(QStringLiteral("DSM"));
    begin(rtf);
    const QString cnp = cx.text(QStringLiteral("CNP"));
    const GenderForms g = genderForms(cnp);
    auto add = [&rtf](const char *key, const QString &value) { rtf.AddField(QLatin1String(key), value); };
    add("[JUDET]", setari("JUDET"));
    add("[LOC]", setari("LOCALITATE"));
    add("[ASISTENT]", setari("INTOCMIT"));
    add("[CERENR]", d.cerenr);
    add("[CEREDATA]", dateText(d.ceredata));
    add("[LOCALIT]", cx.text(QStringLiteral("LOCALIT")));
    add("[CNP]", cnp);
    add("[DLUI]", g.dlui);
    add("[NUME]", cx.text(QStringLiteral("NUME")));
    add("[DOMICILIAT]", g.domiciliat);
    add("[LOCMIC]", applicationAddress(cx));
    add("[LOCART]", localityGenitive(setari("LOCALITATE")));
    add("[PRIMAR]", setari("PRIMAR"));
    add("[SECRETAR]", setari("SECRETAR"));
    int i = 0;
    const store::Query &fx = screen.Fx;
    for (int row = 0; screen.hasInquiry() && fx.active() && row < fx.recordCount(); ++row)
        if (rowText(fx, row, "RUDACOD") == cases::ChildCode)
            add("[NUMECOPIL]", QStringLiteral("    %1. ").arg(++i) + rowText(fx, row, "NUME") +
                                   QStringLiteral(" - CNP: ") + rowText(fx, row, "CNPDATA"));
    // With no child found, the list gets a single " - ".
    if (i == 0)
        add("[NUMECOPIL]", QStringLiteral(" - "));
    rtf.WriteBody();
    rtf.EndDocument();
    rtf.OpenResult();
    return true;
}

// ---- Referat and certificate ----

const QStringList &referatActions() {
    static const QStringList actions{QStringLiteral("incetare"), QStringLiteral("modificare"),
                                     QStringLiteral("realuarea platii"), QStringLiteral("stabilire"),
                                     QStringLiteral("suspendare")};
    return actions;
}

// "modificare" and "realuarea platii" get their own four texts. The other actions share the count
// and amount texts and differ only in the two action phrases, which stay empty for an action not
// handled here.
ReferatTexts referatTexts(const ReferatValues &v) {
    const QString c1 = QString::number(v.cop1), c2 = QString::number(v.cop2);
    const QString s1 = QString::number(v.suma1), s2 = QString::number(v.suma2);
    if (v.action == u"modificare")
        return {QStringLiteral("modificare a"), QStringLiteral("modificarea cuantumului"),
                QStringLiteral("nr.copii de la ") + c1 + QStringLiteral(" la ") + c2,
                QStringLiteral("in suma de la ") + s1 + QStringLiteral(" lei la ") + s2 + QStringLiteral(" lei")};
    if (v.action == u"realuarea platii")
        return {QStringLiteral("realuarea platii"), QStringLiteral("reluarea platii"),
                QStringLiteral("avand ") + c1 + QStringLiteral(" copii"),
                QStringLiteral("in cuantum de ") + s1 + QStringLiteral(" lei")};
    ReferatTexts t{QString(), QString(), QStringLiteral("nr.copii ") + c1,
                   QStringLiteral("in suma de ") + s1 + QStringLiteral(" lei")};
    if (v.action == u"incetare")
        t.actiunea = QStringLiteral("incetare a"), t.actiunea2 = QStringLiteral("incetarea platii");
    else if (v.action == u"stabilire")
        t.actiunea = QStringLiteral("stabilire a"), t.actiunea2 = QStringLiteral("stabilirea cuantumului");
    else if (v.action == u"suspendare")
        t.actiunea = QStringLiteral("suspendare a"), t.actiunea2 = QStringLiteral("suspendarea cuantumului");
    return t;
}

Applicant selectedApplicant(const cases::CaseScreen &screen) {
    const store::Query &cx = screen.Cx;
    return {cx.text(QStringLiteral("CNP")), cx.text(QStringLiteral("NUME")), cx.text(QStringLiteral("LOCALIT")),
            cx.text(QStringLiteral("TIP"))};
}

// Starts from the last inquiry's child count and the amount in force of the last decision, or 0
// with no decision. The second count starts at 0 and the second amount equals the first.
void referatStart(cases::CaseScreen &screen, ReferatValues &v) {
    moveToLastInquiry(screen);
    v.cop1 = int(screen.Ax.integer(QStringLiteral("TCOPII")));
    v.cop2 = 0;
    qint64 amount = 0;
    if (screen.hasDecision()) {
        const int last = screen.Dx.recordCount() - 1;
        amount = cases::amountInForce(rowValue(screen.Dx, last, "SUMA"), rowValue(screen.Dx, last, "SUMA2"));
    }
    v.suma1 = v.suma2 = amount;
}

namespace {
QString reasonFile() { return platform::Folders::dataFolder() + QStringLiteral("/Motiv.txt"); }
} // namespace

// A missing or non-numeric setting gives 0, which printReferat prints as an empty number.
int referatNumber() { return settings::readSetting(QStringLiteral("VAR"), QStringLiteral("NRREF")).trimmed().toInt(); }

// Returns one line per item. CRLF becomes LF, and a final newline is dropped so the trailing break
// printReferat writes adds no empty item.
QStringList savedReason() {
    QFile f(store::resolvePathCaseInsensitive(reasonFile()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = fromCp1250(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

bool printReferat(const ReferatValues &v, const Applicant &a, TRTFReplace &rtf) {
    const QString templatePath = dataTemplate(QStringLiteral("referat.rtf"));
    if (!QFileInfo::exists(templatePath)) {
        ui().message(QStringLiteral("Listare Referat"),
                     QStringLiteral("Nu exista modelul ") + platform::Folders::dataFolder() +
                         QStringLiteral("/referat.rtf!"),
                     KindEroare, ButtonOK);
        return false;
    }
    // The next number and the reason file are saved before the document is made, so they stay
    // saved even if making it throws.
    settings::writeSetting(QStringLiteral("VAR"), QStringLiteral("NRREF"), QString::number(v.nr + 1));
    {
        QSaveFile f(reasonFile());
        // QSaveFile replaces Motiv.txt only on commit, so a failed write leaves the previous file
        // in place.
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(toCp1250(v.motiv.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0 || !f.commit())
            throw Error(QStringLiteral("Nu pot scrie fisierul ") + reasonFile() + QStringLiteral(" !"));
    }
    const QString temp = platform::Folders::windowsFolder() + QStringLiteral("/TEMP");
    QDir().mkpath(temp);
    // The referat goes to a free Ref file in the TEMP folder under the Windows folder; when none
    // can be used it is an error.
    if (!rtf.NewDestination(temp + QStringLiteral("/Ref")))
        throw Error(QStringLiteral("Nu pot crea referatul: toate fisierele ") + temp +
                    QStringLiteral("/Ref0..99.rtf sunt deschise!"));
    rtf.RTFSursa = templatePath;
    begin(rtf);
    // An empty C.N.P. counts as masculine here, unlike genderForms, which gives the combined form.
    const bool male = a.cnp.isEmpty() || a.cnp.startsWith(u'1') || a.cnp.startsWith(u'5');
    const ReferatTexts t = referatTexts(v);
    auto add = [&rtf](const char *key, const QString &value) { rtf.AddField(QLatin1String(key), value); };
    add("[JUDET]", setari("JUDET"));
    add("[CONSILIU]", setari("CONSILIU"));
    // Referat number 0 prints as empty text.
    add("[NR]", v.nr == 0 ? QString() : QString::number(v.nr));
    add("[DATA]", dateText(v.azi));
    add("[ACTIUNEA]", t.actiunea);
    add("[ACTIUNEA2]", t.actiunea2);
    add("[NRCOPII]", t.nrcopii);
    add("[SUMA]", t.suma);
    add("[CNP]", a.cnp);
    add("[DLUI]", male ? QStringLiteral("domnului") : QStringLiteral("doamnei"));
    add("[DOMICILIAT]", male ? QStringLiteral("domiciliat") : QStringLiteral("domiciliata"));
    add("[NUME]", a.nume);
    add("[LOCMIC]", a.localit);
    add("[TIP]", a.tip);
    add("[DATASTART]", dateText(v.dela));
    add("[REFERENT]", setari("INTOCMIT"));
    // The reason lines are joined with nothing between them, so each line must carry its own
    // spacing.
    add("[MOTIV]", v.motiv.join(QString()));
    rtf.WriteBody();
    rtf.EndDocument();
    rtf.OpenResult();
    return true;
}

// Both selections are needed, checked in turn; each balloon points at the grid to pick from.
bool caseReadyForReferat(const cases::CaseScreen &screen) {
    if (!screen.hasApplication()) {
        ui().balloon(QStringLiteral("Alegeti mai intai un Dosar!"), QStringLiteral("SMDBGrid3"));
        return false;
    }
    if (!screen.hasInquiry()) {
        ui().balloon(QStringLiteral("Adaugati mai intai o ancheta!"), QStringLiteral("SMDBGrid1"));
        return false;
    }
    return true;
}

bool printCertificate(cases::CaseScreen &screen, TRTFReplace &rtf) {
    if (!caseReadyForReferat(screen))
        return false;
    rtf.RTFSursa = shippedTemplate(QStringLiteral("ADEV"), QStringLiteral("Adev.rtf"));
    // The certificate goes to a free AdevRA file in the program folder; when none can be used it
    // is an error.
    if (!rtf.NewDestination(platform::Folders::programFolder() + QStringLiteral("/AdevRA")))
        throw Error(QStringLiteral("Nu pot crea adeverinta: toate fisierele AdevRA0..99.rtf sunt deschise!"));
    begin(rtf);
    const Applicant a = selectedApplicant(screen);
    const bool male = a.cnp.isEmpty() || a.cnp.startsWith(u'1') || a.cnp.startsWith(u'5');
    auto add = [&rtf](const char *key, const QString &value) { rtf.AddField(QLatin1String(key), value); };
    add("[JUDET]", setari("JUDET"));
    add("[UAT]", setari("CONSILIU"));
    add("[CNP]", a.cnp);
    add("[DLUI]", male ? QStringLiteral("numitul") : QStringLiteral("numita"));
    add("[NUME]", a.nume);
    add("[LOCMIC]", a.localit);
    add("[LOC]", setari("LOCALITATE"));
    add("[PRIMAR]", setari("PRIMAR"));
    const store::Query &fx = screen.Fx;
    const int n = fx.active() ? fx.recordCount() : 0;
    // Each member is one [MEMBRU] value, and all but the last end with a paragraph mark, so
    // members print one per line with no break after the last.
    for (int row = 0; row < n; ++row)
        add("[MEMBRU]", rowText(fx, row, "NUME") + QStringLiteral(" C.N.P.") + rowText(fx, row, "CNPDATA") +
                            (row + 1 < n ? QString::fromLatin1(TRTFReplace::kParagraphMark) : QString()));
    rtf.WriteBody();
    rtf.EndDocument();
    rtf.OpenResult();
    return true;
}

} // namespace kvt::documents
