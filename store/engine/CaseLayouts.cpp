/*
 * Holds the field lists of the four case tables as constant arrays and one layout table indexed by
 * CaseTable. The functions turn a layout into dBase field descriptors with running offsets, into
 * SQL type text, or into a two-line CREATE TABLE statement, and find a layout by file name.
 * Creating and opening both go through kLayouts, so the field order written here is the column
 * order of every file created from it.
 */
#include "store/engine/CaseLayouts.h"

namespace kvt::store {
namespace {

// One-letter aliases keep each field entry to a single short cell in the tables below.
constexpr FieldKind C = FieldKind::Char;
constexpr FieldKind N = FieldKind::Decimal;
constexpr FieldKind D = FieldKind::Date;

// Applications.
constexpr CaseField kCereri[] = {
    {"IDCERERE", N, 10}, {"CERENR", C, 12}, {"CEREDATA", D, 8}, {"TIP", C, 60},     {"NUME", C, 32}, {"CNP", C, 13},
    {"STRADA", C, 24},   {"STRNR", C, 10},  {"BLOC", C, 10},    {"SCARA", C, 6},    {"ETAJ", C, 6},  {"APT", C, 6},
    {"OFPOST", C, 12},   {"CODPOST", C, 7}, {"LOCALIT", C, 32}, {"STARE", C, 16},   {"L416", C, 1},  {"CALDURA", C, 1},
    {"TSG", N, 6},       {"STCIV", C, 2},   {"SITSCOL", C, 2},  {"NRCAMERE", N, 6}, {"ASIG", C, 1},  {"TEL", C, 25},
};

// Social inquiries.
constexpr CaseField kAnchete[] = {
    {"IDANCHET", N, 10}, {"IDCERERE", N, 10}, {"LADATA", D, 8}, {"ADRESA", C, 80}, {"TMEMBRI", N, 6},
    {"TCOPII", N, 6},    {"INTOCMIT", C, 32}, {"EXPIRA", D, 8}, {"MOTIV", C, 50},  {"DETINEIN", C, 15},
};

// Family members (also the scratch members table).
constexpr CaseField kOameni[] = {
    {"IDANCHET", N, 10}, {"IDCERERE", N, 10}, {"NRCRT", N, 6},     {"NUME", C, 32},      {"CNPDATA", C, 13},
    {"RUDACLAR", C, 16}, {"RUDACOD", C, 2},   {"OCUPCLAR", C, 20}, {"OCUPCOD", C, 2},    {"VENCODV", C, 16},
    {"CUANTUMV", N, 6},  {"VENCODA", C, 16},  {"CUANTUMA", N, 6},  {"DATAN", D, 8},      {"EXPIRA", D, 8},
    {"MOTIV", C, 50},    {"SUSPENDAT", C, 1}, {"TSG", C, 1},       {"GRADINITA", C, 80}, {"CLASA", C, 20},
    {"ABSENTE", N, 6},   {"DIMINUARE", N, 6}, {"CISERIA", C, 4},   {"CINR", C, 10},      {"CIDATA", D, 8},
    {"CIELIB", C, 40},   {"CIDATAEXP", D, 8},
};

// Decisions.
constexpr CaseField kDecizii[] = {
    {"IDDEC", N, 10},  {"IDCERERE", N, 10}, {"TIPDEC", C, 50},  {"DATADEC", D, 8},
    {"NRDEC", C, 12},  {"SUMA", N, 6},      {"SUMA2", N, 6},    {"LUNA0", C, 12},
    {"ANUL0", C, 4},   {"MOTIV", C, 160},   {"COPII", C, 200},  {"COPII2", C, 200},
    {"NRCOPII", N, 6}, {"CERENR", C, 12},   {"CEREDATA", D, 8}, {"PRIMAR", C, 30},
};

// caseLayout indexes this array by int(CaseTable), so the entries must stay in the enum's order
// (Cereri, Anchete, Oameni, Decizii); reordering them would hand out a wrong layout with no error.
const CaseLayout kLayouts[] = {
    {CaseTable::Cereri, "CERERI.DBF", "Cereri.dbf", kCereri},
    {CaseTable::Anchete, "ANCHETE.DBF", "Anchete.dbf", kAnchete},
    {CaseTable::Oameni, "OAMENI.DBF", "Oameni.dbf", kOameni},
    {CaseTable::Decizii, "DECIZII.DBF", "Decizii.dbf", kDecizii},
};

} // namespace

// No range check: the argument must be one of the four enumerators.
const CaseLayout &caseLayout(CaseTable table) { return kLayouts[int(table)]; }

// Compares with openName only, ignoring case, so "CERERI.DBF" (the createName) matches too; a name
// with a folder part never matches, since the whole string is compared.
const CaseLayout *caseLayoutForFile(const QString &fileName) {
    for (const CaseLayout &l : kLayouts)
        if (fileName.compare(QLatin1String(l.openName), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QList<DbfField> dbfFields(const CaseLayout &layout) {
    QList<DbfField> out;
    out.reserve(qsizetype(layout.fields.size()));
    for (const CaseField &f : layout.fields) {
        const QString name = QLatin1String(f.name);
        switch (f.kind) {
        case FieldKind::Char:
            out.append(charField(name, f.width));
            break;
        case FieldKind::Decimal:
            // Decimal fields become N fields with no decimals, e.g. {"IDCERERE", N, 10} gives
            // numField("IDCERERE", 10, 0).
            out.append(numField(name, f.width, 0));
            break;
        case FieldKind::Date:
            out.append(dateField(name));
            break;
        }
    }
    // Offsets are laid out from each descriptor's length as the helper set it, starting at 0; if
    // the lengths equal the widths, IDCERERE (10) starts at 0, CERENR (12) at 10 and CEREDATA at
    // 22.
    int offset = 0;
    for (DbfField &f : out) {
        f.offset = offset;
        offset += f.length;
    }
    return out;
}

QString fieldTypeText(const CaseField &field) {
    switch (field.kind) {
    case FieldKind::Char:
        return QStringLiteral("CHAR(%1)").arg(field.width);
    case FieldKind::Decimal:
        return QStringLiteral("DECIMAL(%1,0)").arg(field.width);
    case FieldKind::Date:
        return QStringLiteral("DATE");
    }
    // Reached by no enumerator of FieldKind; the empty result only satisfies the compiler.
    return {};
}

// Returns two lines; for the Anchete layout the second begins "(IDANCHET DECIMAL(10,0), IDCERERE
// DECIMAL(10,0), LADATA DATE, ADRESA CHAR(80)".
QStringList creationStatement(const QString &path, const CaseLayout &layout) {
    QStringList parts;
    for (const CaseField &f : layout.fields)
        parts.append(QLatin1String(f.name) + QLatin1Char(' ') + fieldTypeText(f));
    return {QStringLiteral("CREATE TABLE \"%1\"").arg(path),
            QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

} // namespace kvt::store
