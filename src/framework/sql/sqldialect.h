#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The parts of a statement that database engines spell differently. Every statement is composed
// once (SqlStatement) and rendered by the dialect of the connection it runs on.
//
// `SqlDialect::local()` spells statements in the desktop engine's local SQL, exactly as the
// system's statement texts are written: 'MM/DD/YYYY' dates, SUBSTRING(x FROM a FOR b),
// EXTRACT(YEAR FROM d). A PostgreSQL server with DateStyle 'ISO, MDY' runs them unchanged.
// `SqlDialect::sqlite()` spells them for SQLite: ISO dates, substr(), strftime().
class SqlDialect
{
public:
    enum class DatePart { Year, Month, Day };

    virtual ~SqlDialect() = default;

    virtual QString name() const = 0;
    // A text literal: the value between apostrophes, apostrophes inside it doubled.
    QString textLiteral(const QString &value) const;
    // A LIKE pattern as a literal: % and _ stay wildcards, every other character, the backslash
    // included, matches itself.
    virtual QString likePatternLiteral(const QString &pattern) const { return textLiteral(pattern); }
    // The text as it can be stored: every lone surrogate (a half of a character that no encoding
    // can carry) replaced by U+FFFD.
    static QString storableText(const QString &value);
    // True for a date a literal can spell: valid, with a four-digit year (1 to 9999). ISO text of
    // any other date is empty and would compare below every date.
    static bool isWritableDate(QDate date);
    virtual QString dateLiteral(QDate date) const = 0;
    // A number written bare: integers as they are, floats in their shortest exact form.
    QString numberLiteral(double value) const;
    QString numberLiteral(qint64 value) const;

    // The substring of expr from position from (1-based) of count characters. localSpelling is
    // the local-SQL text with %1 = expr, %2 = from, %3 = count, so that every place keeps its own
    // spacing; dialects that spell it otherwise ignore it.
    virtual QString substring(const QString &expr, int from, int count, const QString &localSpelling) const = 0;
    // The year, month or day of a date expression as a number; localSpelling as for substring,
    // with %1 = expr.
    virtual QString extract(DatePart part, const QString &expr, const QString &localSpelling) const = 0;

    // The number of characters of a text expression.
    virtual QString charLength(const QString &expr) const = 0;
    // A condition that holds when the text expression consists of the digits 0-9 only (or is
    // empty).
    virtual QString digitsOnly(const QString &expr) const = 0;

    // An ORDER BY term that the engine is not to serve by walking an index in that order: where
    // a filter reads every row anyway, reading the table and sorting what passes beats looking
    // every row up through the index. SQLite takes a unary plus; the server plans by itself.
    virtual QString orderTermOffIndex(const QString &term) const { return term; }

    // Table definitions: the type of binary large objects, and the type and constraint of a row
    // id that the database numbers itself and never gives again.
    virtual QString blobType() const = 0;
    virtual QString rowIdType() const = 0;
    // Copies every row of table from into table to, which has the same columns and the row id
    // column rowId besides: the rows keep their order, and their stored row ids where the engine
    // has them.
    virtual QString copyRowsStatement(const QString &from, const QString &to, const QStringList &columns,
                                      const QString &rowId) const = 0;
    // The statements that begin a transaction that writes. It takes the database's write lock at
    // once, so that what it reads stays as read until it commits and two writers take turns: on
    // SQLite BEGIN IMMEDIATE; on a server, whose readers never wait, a transaction-wide advisory
    // lock that every writing transaction of every workstation takes first.
    virtual QStringList beginWriteTransaction() const = 0;
    // True when a failed statement leaves the whole transaction unusable (a server aborts it),
    // where SQLite undoes the statement alone. The connection then runs each statement inside a
    // transaction behind a savepoint of its own, so that both engines undo the statement only.
    virtual bool failedStatementAbortsTransaction() const = 0;
    // True when text columns compare character by character in code point order, so that the
    // codes beginning with a prefix are exactly those from the prefix up to its successor and an
    // index can find them (SQLite's binary collation). A server compares by its collation.
    virtual bool comparesTextByCodePoint() const = 0;

    // True when fixedText (a statement with its values left out) still carries syntax of the
    // local dialect that this dialect does not run. Used by strict builds to refuse it.
    virtual bool carriesForeignSyntax(const QString &fixedText) const;

    static const SqlDialect &local();
    static const SqlDialect &sqlite();
};
