#include "framework/grid/pickfunctions.h"

#include "framework/grid/sortchoices.h"
#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/text/datetext.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <stdexcept>

QString LookupValueColumn(const QString &table)
{
    static const QRegularExpression lookup(
        QStringLiteral("^ZB_((MONEY_TEXT_FIELD[1-7])|(EMPLOYEE_TEXT_FIELD([1-9]|1[0-2])))_TABLE$"));
    const QRegularExpressionMatch match = lookup.match(table);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool PickLookupValue(Database &db, SelectionDialogs &dialogs, MessageSink &sink, const QString &table, QString &text,
                     const QString &caption)
{
    const QString f = LookupValueColumn(table);
    if (f.isEmpty())
        throw std::invalid_argument("PickLookupValue: not a lookup value table");
    const QString statement = QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + table +
                              QStringLiteral(" WHERE ") + f + QStringLiteral("  LIKE ") +
                              db.dialect().likePatternLiteral(QLatin1Char('%') + text + QLatin1Char('%')) +
                              QStringLiteral(" ORDER BY ") + f;
    if (!db.exec(statement).next()) {
        sink.warning(QStringLiteral("不能找到符合查找条件的") + caption);
        return false;
    }
    const std::optional<QString> chosen = dialogs.selectValue(statement, caption);
    if (!chosen)
        return false;
    text = *chosen;
    return true;
}

QString PickDate(SelectionDialogs &dialogs, const QString &text, QDate defaultDate)
{
    QString day = text;
    const qsizetype colon = day.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        day = day.left(std::max<qsizetype>(0, colon - 2));
    QDate start = DateText::parse(day.trimmed());
    if (!start.isValid())
        start = defaultDate;
    const std::optional<QDate> chosen = dialogs.pickDate(start);
    return chosen && chosen->isValid() ? chosen->toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString ChooseSortOrder(SelectionDialogs &dialogs, const QStringList &captions, const QStringList &columns,
                        const QString &alias, const QString &caption)
{
    const SortChoices sort(captions, columns, alias);
    return sort.orderBy(dialogs.chooseItem(caption, sort.items()));
}
