#pragma once

#include "framework/sql/sqldialect.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

// A statement composed from fixed text and values, kept apart until it is rendered for a
// dialect. Fixed text is the program's own; every value goes in through text(), number() or
// date(), which quote it, so user input can never end a literal or add to the statement.
//
//   SqlStatement s("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = ");
//   s.text(code);
//   s.render(SqlDialect::local());   // ... WHERE COMPANY_ID = 'G001'
class SqlStatement
{
public:
    SqlStatement() = default;
    explicit SqlStatement(const QString &fixed) { append(fixed); }
    explicit SqlStatement(const char *fixed) { append(fixed); }

    // Fixed text, written as it stands.
    SqlStatement &append(const QString &fixed);
    SqlStatement &append(const char *fixed) { return append(QString::fromUtf8(fixed)); }
    SqlStatement &append(const SqlStatement &other);
    SqlStatement &operator<<(const QString &fixed) { return append(fixed); }
    SqlStatement &operator<<(const char *fixed) { return append(fixed); }
    SqlStatement &operator<<(const SqlStatement &other) { return append(other); }

    // Values. A number that is not finite or an invalid date is a fault of the caller:
    // std::invalid_argument, raised here rather than when the statement runs.
    SqlStatement &text(const QString &value); // 'value', apostrophes doubled
    SqlStatement &number(double value);       // bare
    SqlStatement &integer(qint64 value);      // bare
    SqlStatement &date(QDate date);           // the dialect's date literal
    // A date given as "YYYY-MM-DD"; returns false (and adds nothing) when it is not a valid date.
    bool isoDate(const QString &value);

    // Dialect constructs; see SqlDialect::substring and SqlDialect::extract for localSpelling.
    SqlStatement &substring(const QString &expr, int from, int count,
                            const QString &localSpelling = QStringLiteral("SUBSTRING(%1 FROM %2 FOR %3)"));
    SqlStatement &extract(SqlDialect::DatePart part, const QString &expr,
                          const QString &localSpelling = QStringLiteral("EXTRACT(YEAR FROM %1)"));
    // See SqlDialect::charLength and SqlDialect::digitsOnly; expr is rendered by the same dialect.
    SqlStatement &charLength(const SqlStatement &expr);
    SqlStatement &digitsOnly(const SqlStatement &expr);
    // An ORDER BY term the engine is not to serve from an index; see SqlDialect::orderTermOffIndex.
    SqlStatement &orderTermOffIndex(const QString &term);

    bool isEmpty() const { return m_pieces.isEmpty(); }
    // The statement as the dialect spells it.
    QString render(const SqlDialect &dialect) const;
    // The statement with every value written as ?, for checking the program's own text.
    QString fixedText(const SqlDialect &dialect) const;

private:
    enum class Kind { Fixed, Text, Number, Integer, Date, Substring, Extract, CharLength, DigitsOnly, OrderTerm };
    struct Piece
    {
        explicit Piece(Kind k, QString t = {}, QString s = {})
            : kind(k)
            , text(std::move(t))
            , spelling(std::move(s))
        {}
        Kind kind;
        QString text;     // fixed text, text value, substring/extract expression
        QString spelling; // local spelling of a construct
        double number = 0;
        qint64 integer = 0; // integer value; substring start; extract date part
        int count = 0;      // substring length
        QDate date;
        std::shared_ptr<const SqlStatement> inner; // the expression of a construct over one
    };
    QString renderPiece(const Piece &piece, const SqlDialect &dialect, bool valuesAsPlaceholders) const;

    QList<Piece> m_pieces;
};
