#pragma once
// The filter of an open result set: bracketed comparisons joined by AND (OR and
// NOT are understood too), as the screens write them:
//   (NUME='ION*') AND (EXPIRA>='01.02.2020') AND (STARE<>'INCETATA')
//   IDCERERE=-1
// A value in quotes ending in "*" means "begins with" (for = and <>), compared
// without regard to letter case. Values are read as the field's type: dates
// written 'dd.MM.yyyy' compare as dates, numbers as numbers; a blank value
// matches a field without value. Other text comparisons are case-sensitive.
#include "store/engine/ResultSet.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace kvt::store {

// A comparison "column = value" that every row a filter keeps satisfies.
struct FilterEquality {
    int column = -1;
    QVariant value; // qlonglong or double for numbers, the Julian day (qlonglong) for dates, QString for text
};

class FilterExpr {
public:
    FilterExpr();
    ~FilterExpr();
    FilterExpr(FilterExpr &&) noexcept;
    FilterExpr &operator=(FilterExpr &&) noexcept;

    // Parses the text for the columns of rows; throws kvt::Error naming the
    // problem (syntax, unknown field, a value that is not of the field's type).
    static FilterExpr parse(const QString &text, const ResultSet &rows);

    bool isEmpty() const;
    bool matches(const ResultSet &rows, int row) const;

    // The plain equalities joined by AND at the top of the filter (field = a
    // number, a date, or a text without "*"), with values such that SQLite's
    // "=" on the stored value finds every row the filter's comparison keeps
    // (texts: the same bytes, so the same letter case; numbers below 2^53 and
    // dates: the same value). Blank values, "begins with", other comparisons,
    // OR and NOT are left out; a row must still pass matches().
    std::vector<FilterEquality> equalities() const;

    struct Node; // the parsed filter (internal)

private:
    std::unique_ptr<Node> m_root;
};

} // namespace kvt::store
