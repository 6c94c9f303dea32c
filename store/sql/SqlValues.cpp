/*
 * Converts between statement text, statement types and the values dBase fields hold. parseDateText
 * and parseNumberText read text strictly. numberToText and the private toText go the other way.
 * toFieldValue picks a conversion by the field's type letter and raises SqlError at the given
 * position when no conversion fits. fieldType maps the same letters to statement types.
 */
#include "store/sql/SqlValues.h"

#include <cmath>
#include <limits>

namespace kvt::store::sql {

// Each part must be digits only. Day and month take one or two digits and the year exactly four,
// so 1.2.2020 is read but 01.02.20 is not. An impossible combination such as 31.02.2020 yields an
// invalid QDate.
QDate parseDateText(const QString &text) {
    const QString t = text.trimmed();
    const QStringList parts = t.split(u'.');
    if (parts.size() != 3)
        return {};
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts[i];
        const int maxLen = i == 2 ? 4 : 2;
        if (p.isEmpty() || p.size() > maxLen || (i == 2 && p.size() != 4))
            return {};
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return {};
        values[i] = p.toInt();
    }
    return QDate(values[2], values[1], values[0]); // invalid when not a real date
}

bool parseNumberText(const QString &text, QVariant &out) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    bool hasFraction = false;
    for (QChar c : t) {
        if (c == u'.' || c == u'e' || c == u'E')
            hasFraction = true;
        else if (!(c.isDigit() || c == u'-' || c == u'+'))
            return false;
    }
    if (!hasFraction) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok) {
            out = n;
            return true;
        }
    }
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

QVariant numberConstant(const QString &text) {
    QVariant v;
    if (parseNumberText(text, v))
        return v;
    return QVariant(text.toDouble());
}

// A whole double below 1e15 in magnitude prints without a fraction, so 12.0 gives "12". Other
// doubles use the shortest form that reads back the same value, e.g. "3.5". Non-doubles are read
// as integers.
QString numberToText(const QVariant &number) {
    if (number.typeId() == QMetaType::Double) {
        const double d = number.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return QString::number(number.toLongLong());
}

qint64 zeroDateJulian() { return QDate(1899, 12, 30).toJulianDay(); }

// 'N' without decimals is Integer and 'N' with decimals is Float. Any letter not listed here, 'F'
// included, is also Float.
SqlType fieldType(const DbfField &field) {
    switch (field.type) {
    case 'C':
        return SqlType::Text;
    case 'D':
        return SqlType::Date;
    case 'L':
        return SqlType::Bool;
    case 'N':
        return field.decimals == 0 ? SqlType::Integer : SqlType::Float;
    default:
        return SqlType::Float;
    }
}

namespace {

// Builds the message from the field's name and type and the value's type and text. It never
// returns, so the field cases below can end in it without a break.
[[noreturn]] void clash(const QVariant &value, SqlType type, const DbfField &field, SourcePos pos) {
    throw SqlError(QStringLiteral("Valoare nepotrivita pentru campul %1 (%2): %3 '%4'")
                       .arg(field.name, typeName(fieldType(field)), typeName(type), value.toString()),
                   pos);
}

QVariant toText(const QVariant &value, SqlType type) {
    switch (type) {
    case SqlType::Integer:
    case SqlType::Float:
        return numberToText(value);
    case SqlType::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case SqlType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return value.toString();
    }
}

} // namespace

QVariant toFieldValue(const QVariant &value, SqlType type, const DbfField &field, SourcePos pos) {
    // A null or invalid value becomes an empty string for text fields and a null variant for all
    // other fields.
    if (!value.isValid() || value.isNull())
        return field.type == 'C' ? QVariant(QString()) : QVariant();
    switch (field.type) {
    case 'C':
        return toText(value, type);
    // A bool becomes 1 or 0, and blank text becomes a null number. Text that parses becomes a
    // number; anything else is a clash.
    case 'N':
    case 'F': {
        if (isNumeric(type))
            return value;
        if (type == SqlType::Bool)
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        if (type == SqlType::Text) {
            const QString t = value.toString();
            if (t.trimmed().isEmpty())
                return QVariant();
            QVariant n;
            if (parseNumberText(t, n))
                return n;
        }
        clash(value, type, field, pos);
    }
    // Only a date or a dd.MM.yyyy text is accepted. Text that does not parse gets its own message
    // naming the expected form rather than the generic clash.
    case 'D': {
        if (type == SqlType::Date)
            return value;
        if (type == SqlType::Text) {
            const QString t = value.toString();
            if (t.trimmed().isEmpty())
                return QVariant();
            const QDate d = parseDateText(t);
            if (d.isValid())
                return d;
            throw SqlError(
                QStringLiteral("Data imposibila pentru campul %1: '%2' (se scrie zz.ll.aaaa)").arg(field.name, t), pos);
        }
        clash(value, type, field, pos);
    }
    // Numbers and bools convert through QVariant::toBool. Text is trimmed and upper-cased, then T,
    // Y and DA mean true and F, N and NU mean false, so " da " is true.
    case 'L': {
        if (type == SqlType::Bool || isNumeric(type))
            return value.toBool();
        if (type == SqlType::Text) {
            const QString t = value.toString().trimmed().toUpper();
            if (t.isEmpty())
                return QVariant();
            if (t == QLatin1StringView("T") || t == QLatin1StringView("Y") || t == QLatin1StringView("DA"))
                return true;
            if (t == QLatin1StringView("F") || t == QLatin1StringView("N") || t == QLatin1StringView("NU"))
                return false;
        }
        clash(value, type, field, pos);
    }
    default:
        break;
    }
    // Reached for field letters other than C, N, F, D and L.
    throw SqlError(QStringLiteral("Campul %1 are un tip care nu se poate scrie (%2)")
                       .arg(field.name, QString(QChar::fromLatin1(field.type))),
                   pos);
}

} // namespace kvt::store::sql
