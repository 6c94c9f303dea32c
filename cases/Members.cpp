/*
 * Builds member records, either fresh or from a row of the scratch view, and turns them into the
 * text lines of the INSERT, UPDATE and DELETE statements on the scratch table. DATAN and DIMINUARE
 * are not kept in the record; they are worked out from the personal code and the school fields
 * each time a statement is built. Deleting a member renumbers the rows after it, so NRCRT stays 1,
 * 2, 3 ... for the insert and update that address rows by it.
 */
#include "cases/Members.h"

#include "cases/Cnp.h"
#include "cases/MemberCodes.h"
#include "platform/Interaction.h"
#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"
#include "store/sql/StatementText.h"

namespace kvt::cases {

using store::quoted;
using store::quotedDate;

namespace {

// Flag columns hold "X" for on and an empty string for off, both written quoted.
QString mark(bool on) { return on ? QStringLiteral("\"X\"") : QStringLiteral("\"\""); }
QString number(qlonglong n) { return QString::number(n); }

} // namespace

void setRelationship(MemberRecord &r, int index) {
    const QStringList &texts = relationshipTexts();
    if (index < 0 || index >= texts.size())
        return;
    // Texts are cut to their column widths: the child text becomes "copil (inclusiv " (16) and the
    // second occupation becomes "persoana autorizata " (20).
    r.rudaclar = texts[index].left(RudaclarWidth);
    r.rudacod = codeAt(index);
}

void setOccupation(MemberRecord &r, int index) {
    const QStringList &texts = occupationTexts();
    if (index < 0 || index >= texts.size())
        return;
    r.ocupclar = texts[index].left(OcupclarWidth);
    r.ocupcod = codeAt(index);
}

MemberRecord newMemberRecord(const QDate &today) {
    MemberRecord r;
    setRelationship(r, 0);
    setOccupation(r, 0);
    r.expira = today.addMonths(3);
    r.cidata = today.addDays(-30);
    r.cidataexp = today.addDays(365);
    return r;
}

MemberRecord memberFromRow(const store::Query &q) {
    // Columns are read by name. Codes are trimmed so comparisons with ChildCode and the other
    // codes match padded stored values.
    const auto t = [&q](const char *field) { return q.text(QLatin1StringView(field)); };
    const auto n = [&q](const char *field) { return q.integer(QLatin1StringView(field)); };
    const auto d = [&q](const char *field) { return q.date(QLatin1StringView(field)); };
    MemberRecord r;
    r.nrcrt = int(n("NRCRT"));
    r.nume = t("NUME");
    r.cnpdata = t("CNPDATA");
    r.rudaclar = t("RUDACLAR");
    r.rudacod = t("RUDACOD").trimmed();
    r.ocupclar = t("OCUPCLAR");
    r.ocupcod = t("OCUPCOD").trimmed();
    r.vencodv = t("VENCODV");
    r.cuantumv = n("CUANTUMV");
    r.vencoda = t("VENCODA");
    r.cuantuma = n("CUANTUMA");
    r.expira = d("EXPIRA");
    r.motiv = t("MOTIV");
    // Any stored value other than exactly "X", blank included, reads as not suspended; TSG is read
    // the same way.
    r.suspendat = t("SUSPENDAT") == QLatin1StringView("X");
    r.absente = n("ABSENTE");
    r.tsg = t("TSG") == QLatin1StringView("X");
    r.gradinita = t("GRADINITA");
    r.clasa = t("CLASA");
    r.ciseria = t("CISERIA");
    r.cinr = t("CINR");
    r.cidata = d("CIDATA");
    r.cielib = t("CIELIB");
    r.cidataexp = d("CIDATAEXP");
    return r;
}

QDate birthDateOf(const MemberRecord &r) { return GetNascutLa(r.cnpdata); }
bool isChild(const MemberRecord &r) { return schoolPanelVisible(r.rudacod); }
int reductionOf(const MemberRecord &r) { return reductionPercent(isChild(r), r.suspendat, r.absente); }
bool absencesVisible(const MemberRecord &r) { return isChild(r) && !r.suspendat; }

MemberLists memberLists(store::Query &scratch, const QString &membersPath) {
    MemberLists lists;
    store::distinctValuesInto(lists.issuers, scratch, membersPath, QString(), QStringLiteral("CIELIB"));
    store::distinctValuesInto(lists.schools, scratch, membersPath, QString(), QStringLiteral("GRADINITA"));
    store::distinctValuesInto(lists.classes, scratch, membersPath, QString(), QStringLiteral("CLASA"));
    // Only reasons are filtered for non-empty values here; the other lists pass no condition.
    store::distinctValuesInto(lists.reasons, scratch, membersPath, QStringLiteral("MOTIV<>\"\""),
                              QStringLiteral("MOTIV"));
    return lists;
}

// The SUSPENDAT, ABSENTE and DIMINUARE values with a trailing comma. A suspended child always gets
// 25 and 100; a child with 12 absences gives "\"\", 12, 20,"; anyone else gets zeros.
QString schoolLine(const MemberRecord &r) {
    if (isChild(r) && r.suspendat)
        return QStringLiteral("\"X\", 25, 100,");
    if (isChild(r))
        return QStringLiteral("\"\", %1, %2,").arg(r.absente).arg(reductionOf(r));
    return QStringLiteral("\"\", 0, 0,");
}

// Values follow the column list exactly, one line each, with DATAN taken from the personal code;
// changing either list means changing the other in the same place.
QStringList insertMemberStatement(const QString &asPath, int nrcrt, const MemberRecord &r) {
    QStringList s{QStringLiteral("INSERT INTO ") + quoted(asPath),
                  QStringLiteral("(NRCRT, NUME, CNPDATA,RUDACLAR, RUDACOD, OCUPCLAR,OCUPCOD,"),
                  QStringLiteral("VENCODV,CUANTUMV,VENCODA,CUANTUMA,DATAN, EXPIRA,MOTIV, TSG, GRADINITA, CLASA, "
                                 "SUSPENDAT,"),
                  QStringLiteral("ABSENTE, DIMINUARE, CINR, CISERIA, CIDATA, CIELIB, CIDATAEXP)"),
                  QStringLiteral("VALUES ("),
                  number(nrcrt) + u','};
    // These seven are the text columns from NUME to VENCODV, in the order of the column list.
    for (const QString *v : {&r.nume, &r.cnpdata, &r.rudaclar, &r.rudacod, &r.ocupclar, &r.ocupcod, &r.vencodv})
        s << quoted(*v) + u',';
    s << number(r.cuantumv) + u',' << quoted(r.vencoda) + u',' << number(r.cuantuma) + u',';
    s << quotedDate(birthDateOf(r)) + u',' << quotedDate(r.expira) + u',' << quoted(r.motiv) + u',';
    s << mark(r.tsg) + u',';
    s << quoted(r.gradinita) + u',' << quoted(r.clasa) + u',';
    s << schoolLine(r);
    s << quoted(r.cinr) + u',' << quoted(r.ciseria) + u',' << quotedDate(r.cidata) + u',' << quoted(r.cielib) + u',';
    s << quotedDate(r.cidataexp) + u')';
    return s;
}

// Every column is set from r, so the record must carry the NRCRT of the row it came from.
QStringList updateMemberStatement(const QString &asPath, const MemberRecord &r) {
    QStringList s{QStringLiteral("UPDATE ") + quoted(asPath), QStringLiteral("SET NUME=") + quoted(r.nume) + u','};
    const auto text = [&s](const char *field, const QString &value) {
        s << QLatin1StringView(field) + u'=' + quoted(value) + u',';
    };
    const auto date = [&s](const char *field, const QDate &value) {
        s << QLatin1StringView(field) + u'=' + quotedDate(value) + u',';
    };
    text("CNPDATA", r.cnpdata);
    text("RUDACLAR", r.rudaclar);
    text("RUDACOD", r.rudacod);
    text("OCUPCLAR", r.ocupclar);
    text("OCUPCOD", r.ocupcod);
    text("VENCODV", r.vencodv);
    s << QStringLiteral("CUANTUMV=") + number(r.cuantumv) + u',';
    text("VENCODA", r.vencoda);
    s << QStringLiteral("CUANTUMA=") + number(r.cuantuma) + u',';
    date("DATAN", birthDateOf(r));
    date("EXPIRA", r.expira);
    text("MOTIV", r.motiv);
    text("CINR", r.cinr);
    text("CISERIA", r.ciseria);
    text("CIELIB", r.cielib);
    date("CIDATA", r.cidata);
    date("CIDATAEXP", r.cidataexp);
    s << (r.tsg ? QStringLiteral("TSG=\"X\",") : QStringLiteral("TSG=\"\","));
    text("GRADINITA", r.gradinita);
    text("CLASA", r.clasa);
    // The same three cases as schoolLine; DIMINUARE comes last without a comma so WHERE can
    // follow.
    if (isChild(r) && r.suspendat) {
        s << QStringLiteral("SUSPENDAT=\"X\",") << QStringLiteral("ABSENTE=25,") << QStringLiteral("DIMINUARE=100");
    } else if (isChild(r)) {
        s << QStringLiteral("SUSPENDAT=\"\",") << QStringLiteral("ABSENTE=") + number(r.absente) + u','
          << QStringLiteral("DIMINUARE=") + number(reductionOf(r));
    } else {
        s << QStringLiteral("SUSPENDAT=\"\",") << QStringLiteral("ABSENTE=0,") << QStringLiteral("DIMINUARE=0");
    }
    s << QStringLiteral("WHERE NRCRT=") + number(r.nrcrt);
    return s;
}

// Run in order: the delete first, then the rows above it move down by one. Deleting 2 from 1, 2,
// 3, 4 leaves 1, 2, 3.
QList<QStringList> deleteMemberStatements(const QString &asPath, int nrcrt) {
    return {{QStringLiteral("DELETE FROM ") + quoted(asPath), QStringLiteral("WHERE NRCRT=") + number(nrcrt)},
            {QStringLiteral("UPDATE ") + quoted(asPath), QStringLiteral("SET NRCRT=NRCRT-1"),
             QStringLiteral("WHERE NRCRT>") + number(nrcrt)}};
}

// Members of active cases other than idCerere holding the same code. NUMEOM keeps the member's
// name apart from the case's NUME.
QStringList personCheckStatement(const QString &membersPath, const QString &applicationsPath, const QString &cnp,
                                 qlonglong idCerere) {
    return {QStringLiteral("SELECT O.NUME AS NUMEOM, O.CNPDATA, C.NUME, C.CERENR"),
            QStringLiteral("FROM ") + quoted(membersPath) + QStringLiteral(" O"),
            QStringLiteral("JOIN ") + quoted(applicationsPath) + QStringLiteral(" C"),
            QStringLiteral("  ON O.IDCERERE=C.IDCERERE"),
            QStringLiteral("WHERE O.CNPDATA=") + quoted(cnp),
            QStringLiteral("AND C.STARE=\"ACTIVA\""),
            QStringLiteral("AND O.IDCERERE<>") + number(idCerere)};
}

} // namespace kvt::cases
