/*
 * Builds the one-line postal address of an application from seven address fields. The fields are
 * either given directly or read from the current row of a query; the query overload only maps
 * column names onto AddressFields and delegates.
 */
#include "cases/AddressLine.h"

#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"

namespace kvt::cases {

QString addressLine(const AddressFields &a) {
    // The array order is the printed order, and its members are references to the fields of a.
    const struct {
        const char *prefix;
        const QString &value;
    } parts[] = {{"loc.", a.localit}, {"str. ", a.strada}, {"nr.", a.strnr}, {"bl.", a.bloc},
                 {"sc.", a.scara},    {"et.", a.etaj},     {"ap.", a.apt}};
    QString line;
    for (const auto &part : parts) {
        if (part.value.trimmed().isEmpty())
            continue;
        // Example: a localit of "  Sf.  Gheorghe " gives "loc.Sf. Gheorghe ".
        line += QLatin1StringView(part.prefix) + store::collapseSpaces(part.value) + u' ';
    }
    return line;
}

QString addressLine(const store::Query &row) {
    if (!row.active() || row.isEmpty())
        return QString();
    return addressLine({row.text(QStringLiteral("LOCALIT")), row.text(QStringLiteral("STRADA")),
                        row.text(QStringLiteral("STRNR")), row.text(QStringLiteral("BLOC")),
                        row.text(QStringLiteral("SCARA")), row.text(QStringLiteral("ETAJ")),
                        row.text(QStringLiteral("APT"))});
}

} // namespace kvt::cases
