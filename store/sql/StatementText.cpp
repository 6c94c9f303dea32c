/*
 * Escapes values for statement text by doubling the quote character inside and then wrapping the
 * result: quoted() uses double quotes and filterQuoted() single ones. An invalid date gives empty
 * text.
 */
#include "store/sql/StatementText.h"

namespace kvt::store {

QString quoted(const QString &value) {
    QString text = value;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString dateText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

QString quotedDate(const QDate &date) { return quoted(dateText(date)); }

QString filterQuoted(const QString &value) {
    QString text = value;
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

} // namespace kvt::store
