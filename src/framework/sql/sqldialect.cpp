#include "framework/sql/sqldialect.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

class LocalDialect final : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("local"); }
    QString dateLiteral(QDate date) const override
    {
        return QLatin1Char('\'') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
    }
    QString substring(const QString &expr, int from, int count, const QString &localSpelling) const override
    {
        return localSpelling.arg(expr).arg(from).arg(count);
    }
    QString extract(DatePart, const QString &expr, const QString &localSpelling) const override
    {
        return localSpelling.arg(expr);
    }
};

class SqliteDialect final : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    QString dateLiteral(QDate date) const override
    {
        return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
    }
    QString substring(const QString &expr, int from, int count, const QString &) const override
    {
        return QStringLiteral("substr(%1, %2, %3)").arg(expr).arg(from).arg(count);
    }
    QString extract(DatePart part, const QString &expr, const QString &) const override
    {
        const char *format = part == DatePart::Year ? "%Y" : part == DatePart::Month ? "%m" : "%d";
        return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(format), expr);
    }
    bool carriesForeignSyntax(const QString &fixedText) const override
    {
        static const QRegularExpression localSyntax(
            QStringLiteral(R"(\bSUBSTRING\s*\([^()]*\bFROM\b|\bEXTRACT\s*\(|'\d{1,2}/\d{1,2}/\d{4}')"),
            QRegularExpression::CaseInsensitiveOption);
        return localSyntax.match(fixedText).hasMatch();
    }
};

} // namespace

QString SqlDialect::storableText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            out += c;
            out += value.at(++i);
        } else if (c.isSurrogate()) {
            // SQLite reads a lone surrogate together with the character after it, which would
            // swallow that character (in a literal: a doubled apostrophe, ending it early).
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

bool SqlDialect::isWritableDate(QDate date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

QString SqlDialect::textLiteral(const QString &value) const
{
    QString escaped = storableText(value);
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString SqlDialect::numberLiteral(double value) const
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString SqlDialect::numberLiteral(qint64 value) const
{
    return QString::number(value);
}

bool SqlDialect::carriesForeignSyntax(const QString &) const
{
    return false;
}

const SqlDialect &SqlDialect::local()
{
    static const LocalDialect dialect;
    return dialect;
}

const SqlDialect &SqlDialect::sqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}
