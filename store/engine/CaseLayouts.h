#pragma once
// The layouts of the four case tables (applications, inquiries, family members,
// decisions): field order, kinds and widths, the file names they are created and
// opened under, and their creation statements.
#include "store/dbf/DbfFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace kvt::store {

enum class FieldKind { Char, Decimal, Date };

struct CaseField {
    const char *name;
    FieldKind kind;
    int width; // characters for Char, digits for Decimal (no decimals), 8 for Date
};

enum class CaseTable { Cereri, Anchete, Oameni, Decizii };

struct CaseLayout {
    CaseTable table;
    const char *createName; // "CERERI.DBF": the name a new file gets
    const char *openName;   // "Cereri.dbf": the name statements use
    std::span<const CaseField> fields;
};

// The four tables in creation order.
inline constexpr CaseTable kCaseTables[] = {CaseTable::Cereri, CaseTable::Anchete, CaseTable::Oameni,
                                            CaseTable::Decizii};

const CaseLayout &caseLayout(CaseTable table);
// The layout whose file this is ("cereri.DBF" included); nullptr for other names.
const CaseLayout *caseLayoutForFile(const QString &fileName);

// The layout as dBase fields (Char -> C, Decimal -> N with 0 decimals, Date -> D).
QList<DbfField> dbfFields(const CaseLayout &layout);

// "CHAR(12)", "DECIMAL(10,0)", "DATE"
QString fieldTypeText(const CaseField &field);

// The creation statement as text lines:
//   CREATE TABLE "‹path›"
//   (IDCERERE DECIMAL(10,0), CERENR CHAR(12), ..., TEL CHAR(25))
QStringList creationStatement(const QString &path, const CaseLayout &layout);

} // namespace kvt::store
