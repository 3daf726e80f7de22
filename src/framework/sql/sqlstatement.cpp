#include "framework/sql/sqlstatement.h"

#include <cmath>
#include <stdexcept>

SqlStatement &SqlStatement::append(const QString &fixed)
{
    if (!m_pieces.isEmpty() && m_pieces.last().kind == Kind::Fixed)
        m_pieces.last().text += fixed;
    else
        m_pieces.append(Piece(Kind::Fixed, fixed));
    return *this;
}

SqlStatement &SqlStatement::append(const SqlStatement &other)
{
    for (const Piece &piece : other.m_pieces) {
        if (piece.kind == Kind::Fixed)
            append(piece.text);
        else
            m_pieces.append(piece);
    }
    return *this;
}

SqlStatement &SqlStatement::text(const QString &value)
{
    m_pieces.append(Piece(Kind::Text, value));
    return *this;
}

SqlStatement &SqlStatement::number(double value)
{
    // Engines read "nan" and "inf" as column names or refuse them; no such value is meant.
    if (!std::isfinite(value))
        throw std::invalid_argument("a statement cannot hold a number that is not finite");
    Piece piece(Kind::Number);
    piece.number = value;
    m_pieces.append(piece);
    return *this;
}

SqlStatement &SqlStatement::integer(qint64 value)
{
    Piece piece(Kind::Integer);
    piece.integer = value;
    m_pieces.append(piece);
    return *this;
}

SqlStatement &SqlStatement::date(QDate date)
{
    // Rendered as '' it would compare below every date and select every row; so would a date
    // beyond the years a literal can spell.
    if (!SqlDialect::isWritableDate(date))
        throw std::invalid_argument("a statement cannot hold an invalid date");
    Piece piece(Kind::Date);
    piece.date = date;
    m_pieces.append(piece);
    return *this;
}

bool SqlStatement::isoDate(const QString &value)
{
    const QDate parsed = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!parsed.isValid())
        return false;
    date(parsed);
    return true;
}

SqlStatement &SqlStatement::substring(const QString &expr, int from, int count, const QString &localSpelling)
{
    Piece piece(Kind::Substring, expr, localSpelling);
    piece.integer = from;
    piece.count = count;
    m_pieces.append(piece);
    return *this;
}

SqlStatement &SqlStatement::extract(SqlDialect::DatePart part, const QString &expr, const QString &localSpelling)
{
    Piece piece(Kind::Extract, expr, localSpelling);
    piece.integer = static_cast<qint64>(part);
    m_pieces.append(piece);
    return *this;
}

SqlStatement &SqlStatement::charLength(const SqlStatement &expr)
{
    Piece piece(Kind::CharLength);
    piece.inner = std::make_shared<const SqlStatement>(expr);
    m_pieces.append(piece);
    return *this;
}

SqlStatement &SqlStatement::digitsOnly(const SqlStatement &expr)
{
    Piece piece(Kind::DigitsOnly);
    piece.inner = std::make_shared<const SqlStatement>(expr);
    m_pieces.append(piece);
    return *this;
}

SqlStatement &SqlStatement::orderTermOffIndex(const QString &term)
{
    m_pieces.append(Piece(Kind::OrderTerm, term));
    return *this;
}

QString SqlStatement::renderPiece(const Piece &piece, const SqlDialect &dialect, bool valuesAsPlaceholders) const
{
    const bool isValue = piece.kind == Kind::Text || piece.kind == Kind::Number || piece.kind == Kind::Integer ||
                         piece.kind == Kind::Date;
    if (isValue && valuesAsPlaceholders)
        return QStringLiteral("?");
    switch (piece.kind) {
    case Kind::Fixed:
        return piece.text;
    case Kind::Text:
        return dialect.textLiteral(piece.text);
    case Kind::Number:
        return dialect.numberLiteral(piece.number);
    case Kind::Integer:
        return dialect.numberLiteral(piece.integer);
    case Kind::Date:
        return dialect.dateLiteral(piece.date);
    case Kind::Substring:
        return dialect.substring(piece.text, static_cast<int>(piece.integer), piece.count, piece.spelling);
    case Kind::Extract:
        return dialect.extract(static_cast<SqlDialect::DatePart>(piece.integer), piece.text, piece.spelling);
    case Kind::CharLength:
        return dialect.charLength(valuesAsPlaceholders ? piece.inner->fixedText(dialect)
                                                       : piece.inner->render(dialect));
    case Kind::DigitsOnly:
        return dialect.digitsOnly(valuesAsPlaceholders ? piece.inner->fixedText(dialect)
                                                       : piece.inner->render(dialect));
    case Kind::OrderTerm:
        return dialect.orderTermOffIndex(piece.text);
    }
    return {};
}

QString SqlStatement::render(const SqlDialect &dialect) const
{
    QString out;
    for (const Piece &piece : m_pieces) {
        const QString text = renderPiece(piece, dialect, false);
        // A negative number right after a minus sign would make "--", which starts a comment.
        if (text.startsWith(QLatin1Char('-')) && out.endsWith(QLatin1Char('-')))
            out += QLatin1Char(' ');
        out += text;
    }
    return out;
}

QString SqlStatement::fixedText(const SqlDialect &dialect) const
{
    QString out;
    for (const Piece &piece : m_pieces)
        out += renderPiece(piece, dialect, true);
    return out;
}
