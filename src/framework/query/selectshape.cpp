#include "framework/query/selectshape.h"

#include "schema/tables.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// How the engine reads each character of a statement: 'c' code, 'q' quoted text or name (its
// quotes included), '-' a line comment (not its ending newline), '*' a block comment.
QString lexemes(const QString &statement)
{
    QString out(statement.size(), QLatin1Char('c'));
    QChar quote;
    QChar comment;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        const QChar next = i + 1 < statement.size() ? statement.at(i + 1) : QChar();
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out[i] = QLatin1Char('q');
        } else if (comment == QLatin1Char('-')) {
            if (c == QLatin1Char('\n'))
                comment = QChar();
            else
                out[i] = QLatin1Char('-');
        } else if (comment == QLatin1Char('*')) {
            out[i] = QLatin1Char('*');
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                out[++i] = QLatin1Char('*');
                comment = QChar();
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out[i] = QLatin1Char('q');
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) ||
                   (c == QLatin1Char('/') && next == QLatin1Char('*'))) {
            comment = c == QLatin1Char('-') ? QLatin1Char('-') : QLatin1Char('*');
            out[i] = comment;
        }
    }
    return out;
}

// Whether text ends inside a line comment, where anything appended would be comment too.
bool endsInLineComment(const QString &text)
{
    return lexemes(text).endsWith(QLatin1Char('-'));
}

// The statement in upper case with quoted text blanked out, comments made spaces and, for
// nested, parenthesised parts blanked too, so that keywords are only found where the engine
// reads them, at the top level.
QString blanked(const QString &statement, bool nested)
{
    // Character by character, so that positions stay those of the statement ("ß" would
    // otherwise become "SS").
    const QString kinds = lexemes(statement);
    QString out = statement;
    int depth = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar kind = kinds.at(i);
        const QChar c = out.at(i).toUpper();
        if (kind == QLatin1Char('q'))
            out[i] = QLatin1Char('_');
        else if (kind != QLatin1Char('c'))
            out[i] = QLatin1Char(' ');
        else if (!nested)
            out[i] = c;
        else if (c == QLatin1Char('(')) {
            ++depth;
            out[i] = QLatin1Char('_');
        } else if (c == QLatin1Char(')')) {
            depth = qMax(0, depth - 1);
            out[i] = QLatin1Char('_');
        } else
            out[i] = depth > 0 ? QLatin1Char('_') : c;
    }
    return out;
}

QString topLevel(const QString &statement)
{
    return blanked(statement, true);
}

// A column list that folds rows together (COUNT(*), SUM(x)) or computes over other rows
// (ROW_NUMBER() OVER (...)) gives other values for a page of rows than for all of them. One inside
// a sub-select of the list is taken for such a column too; reading whole is right either way.
bool foldsRows(const QString &unquotedColumns)
{
    static const QRegularExpression aggregate(
        QStringLiteral("\\b(COUNT|SUM|TOTAL|AVG|MIN|MAX|GROUP_CONCAT|STRING_AGG)\\s*\\(|\\bOVER\\b"));
    return aggregate.match(unquotedColumns).hasMatch();
}

qsizetype keyword(const QString &masked, const char *word, qsizetype from = 0)
{
    const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(QLatin1String(word)));
    const QRegularExpressionMatch m = re.match(masked, from);
    return m.hasMatch() ? m.capturedStart() : -1;
}

} // namespace

QString SelectShape::rowIdRef() const
{
    return tableRef() + QLatin1Char('.') + Schema::rowIdColumn();
}

SelectShape::SelectShape(const QString &statement)
    : m_statement(statement.trimmed())
{
    while (m_statement.endsWith(QLatin1Char(';')))
        m_statement.chop(1);
    const QString masked = topLevel(m_statement);
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"));
    const QRegularExpressionMatch sel = select.match(masked);
    const qsizetype from = keyword(masked, "FROM");
    if (!sel.hasMatch() || from < 0)
        return;
    m_selectList = m_statement.mid(sel.capturedEnd(), from - sel.capturedEnd());
    m_fromRest = m_statement.mid(from + 4);

    qsizetype fromEnd = masked.size();
    for (const char *word : {"WHERE", "GROUP", "ORDER", "UNION", "HAVING", "LIMIT"}) {
        const qsizetype at = keyword(masked, word, from);
        if (at >= 0)
            fromEnd = qMin(fromEnd, at);
    }
    const qsizetype order = keyword(masked, "ORDER", from);
    m_fromUnordered = order >= 0 ? m_statement.mid(from + 4, order - from - 4) : m_fromRest;
    findOrder(masked, from);

    const QString fromClause = m_statement.mid(from + 4, fromEnd - from - 4).trimmed();
    const bool joined = fromClause.contains(QLatin1Char(',')) || keyword(topLevel(fromClause), "JOIN") >= 0;
    QStringList words = fromClause.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    m_table = words.at(0);
    if (joined)
        return;
    if (words.size() >= 2 && words.at(1).compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
        words.removeAt(1);
    if (words.size() > 2)
        return;
    if (words.size() == 2)
        m_alias = words.at(1);
    const QString unquoted = blanked(m_statement, false);
    const bool plain = !foldsRows(unquoted.mid(sel.capturedEnd(), from - sel.capturedEnd())) &&
                       keyword(masked, "DISTINCT") < 0 && keyword(masked, "GROUP") < 0 &&
                       keyword(masked, "UNION") < 0 && keyword(masked, "HAVING") < 0 && keyword(masked, "LIMIT") < 0;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Only a table of ours carries the row id that rows are paged by.
    m_pageable = plain && Schema::table(m_table) && (m_alias.isEmpty() || identifier.match(m_alias).hasMatch());
}

// The statement's own columns stay in, so that its ORDER BY means what it means when the
// statement runs whole: a position counts the statement's columns and a result alias shadows the
// column of that name. The engine flattens the outer select, so columns not ordered by are not
// computed and an index that covers the order still serves.
QString SelectShape::keyStatement() const
{
    return QStringLiteral("SELECT ZB_ROW_KEY FROM (SELECT ") + m_selectList.trimmed() + QStringLiteral(", ") +
           rowIdRef() + QStringLiteral(" AS ZB_ROW_KEY FROM") + m_fromRest + QStringLiteral("\n) ZB_KEYS");
}

QString SelectShape::pageStatement(const QVector<qint64> &rowIds) const
{
    return rowsStatement(m_selectList.trimmed() + QStringLiteral(", ") + rowIdRef(), rowIds);
}

// The statement's columns come first, so that a name means what it means in the statement; the
// table's columns follow for expressions that name columns the statement does not show.
// A name both lists would carry is the statement's alone: an engine may refuse a name that two
// columns of the subquery carry.
QString SelectShape::tableColumnsBeside(const QStringList &statementColumns) const
{
    const Schema::Table *table = Schema::table(m_table);
    if (!table)
        return tableRef() + QStringLiteral(".*");
    QStringList names;
    for (const Schema::Column &column : table->columns)
        names << column.name;
    names << Schema::rowIdColumn();
    QStringList beside;
    for (const QString &name : std::as_const(names)) {
        if (!statementColumns.contains(name, Qt::CaseInsensitive))
            beside << tableRef() + QLatin1Char('.') + name;
    }
    return beside.join(QStringLiteral(", "));
}

QStringList SelectShape::sumStatements(const QString &expression, QVector<qint64> rowIds,
                                       const QStringList &statementColumns) const
{
    std::sort(rowIds.begin(), rowIds.end());
    rowIds.erase(std::unique(rowIds.begin(), rowIds.end()), rowIds.end());
    const QString id = rowIdRef();
    const QString beside = tableColumnsBeside(statementColumns);
    const QString head = QStringLiteral("SELECT SUM(") + expression + QStringLiteral(") FROM (SELECT ") +
                         m_selectList.trimmed() + (beside.isEmpty() ? QString() : QStringLiteral(", ") + beside) +
                         QStringLiteral(" FROM ") + m_table +
                         (m_alias.isEmpty() ? QString() : QLatin1Char(' ') + m_alias) + QStringLiteral(" WHERE ");
    // SQLite nests an OR chain as deep as it is long and refuses beyond 1000 levels; an IN list
    // is flat.
    constexpr int rangesPerStatement = 200;
    constexpr int singlesPerStatement = 1000;
    QStringList statements;
    QStringList terms;
    QStringList singles;
    const auto flush = [&] {
        if (!singles.isEmpty())
            terms << id + QStringLiteral(" IN (") + singles.join(QLatin1Char(',')) + QLatin1Char(')');
        if (!terms.isEmpty())
            statements << head + terms.join(QStringLiteral(" OR ")) + QStringLiteral(") ZB_SUM");
        terms.clear();
        singles.clear();
    };
    for (qsizetype first = 0; first < rowIds.size();) {
        qsizetype last = first;
        while (last + 1 < rowIds.size() && rowIds.at(last + 1) == rowIds.at(last) + 1)
            ++last;
        if (last == first)
            singles << QString::number(rowIds.at(first));
        else
            terms << id + QStringLiteral(" BETWEEN %1 AND %2").arg(rowIds.at(first)).arg(rowIds.at(last));
        if (terms.size() == rangesPerStatement || singles.size() == singlesPerStatement)
            flush();
        first = last + 1;
    }
    flush();
    return statements;
}

QString SelectShape::rowsStatement(const QString &columns, const QVector<qint64> &rowIds) const
{
    QString ids;
    ids.reserve(rowIds.size() * 8);
    for (qint64 id : rowIds) {
        if (!ids.isEmpty())
            ids += QLatin1Char(',');
        ids += QString::number(id);
    }
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + m_table +
           (m_alias.isEmpty() ? QString() : QLatin1Char(' ') + m_alias) + QStringLiteral(" WHERE ") + rowIdRef() +
           QStringLiteral(" IN (") + ids + QLatin1Char(')');
}

QString SelectShape::sumStatement(const QString &expression) const
{
    if (m_pageable)
        return QStringLiteral("SELECT SUM(") + expression + QStringLiteral(") FROM") + m_fromUnordered;
    return QStringLiteral("SELECT SUM(") + expression + QStringLiteral(") FROM (") + m_statement +
           QStringLiteral("\n) ZB_SUM");
}

void SelectShape::findOrder(const QString &masked, qsizetype from)
{
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"));
    const qsizetype limit = keyword(masked, "LIMIT", from);
    m_orderEnd = limit >= 0 ? limit : masked.size();
    const QRegularExpressionMatch m = orderBy.match(masked, from);
    if (m.hasMatch() && m.capturedStart() < m_orderEnd) {
        m_orderAt = m.capturedStart();
        m_orderTerms = m.capturedEnd();
    }
}

QString SelectShape::orderList() const
{
    return m_orderAt < 0 ? QString() : m_statement.mid(m_orderTerms, m_orderEnd - m_orderTerms).trimmed();
}

QString SelectShape::withOrder(const QString &terms) const
{
    const qsizetype at = m_orderAt >= 0 ? m_orderAt : m_orderEnd;
    // A line comment before a part ends on its own line, or it would take the part in.
    const auto separated = [](const QString &text) {
        return text + (endsInLineComment(text) ? QLatin1Char('\n') : QLatin1Char(' '));
    };
    QString head = m_statement.left(at);
    if (!head.endsWith(QLatin1Char(' ')) || endsInLineComment(head))
        head = separated(head);
    const QString ordered = head + QStringLiteral("ORDER BY ") + terms;
    const QString tail = m_statement.mid(m_orderEnd);
    return tail.isEmpty() ? ordered : separated(ordered) + tail;
}

QString SelectShape::countStatement() const
{
    if (m_pageable)
        return QStringLiteral("SELECT COUNT(*) FROM") + m_fromUnordered;
    return QStringLiteral("SELECT COUNT(*) FROM (") + m_statement + QStringLiteral("\n) ZB_COUNT");
}
