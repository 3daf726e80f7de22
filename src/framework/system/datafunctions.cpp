#include "framework/system/datafunctions.h"

#include "framework/messages/conversionerror.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/appstate.h"
#include "framework/text/datetext.h"
#include "framework/text/decimaltext.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <cmath>

double ReadNumber(const QString &text)
{
    QString rest = text;
    const qsizetype yuan = rest.indexOf(QChar(0xFFE5)); // ￥
    if (yuan >= 0)
        rest = rest.mid(yuan + 1);
    rest.remove(QLatin1Char(','));
    rest = rest.trimmed();
    // Only plain decimal notation counts: no hexadecimal, no exponent, no "inf" or "nan".
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!decimal.match(rest).hasMatch())
        return 0;
    bool ok = false;
    const double value = rest.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

bool ExecSql(Database &db, const SqlStatement &statement)
{
    try {
        db.exec(statement);
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

namespace {

[[noreturn]] void formatMismatch(const char *why)
{
    throw ConversionError(ConversionError::Kind::FormatMismatch, QString::fromLatin1(why));
}

// Where a marker stands in a format: outside any literal, as the whole content of a literal
// ('%1'), or somewhere else inside a literal, a quoted name or a comment.
enum class MarkerPlace { Bare, WholeLiteral, InsideLiteral };

// Where the engine's reading of format stands at pos: the apostrophe that opened the literal it
// is in, -1 outside any literal, or -2 inside a quoted name or a comment. An apostrophe in a
// comment or a name opens nothing, so a value after it must not be taken as outside a literal.
qsizetype literalOpening(const QString &format, qsizetype pos)
{
    const auto at = [&](qsizetype i) { return i < format.size() ? format.at(i) : QChar(); };
    // Moves i to the last character of the region that close ends; false when pos lies in it.
    const auto skipTo = [&](qsizetype &i, QStringView close, bool doubledStays) {
        for (qsizetype j = i; j < format.size(); ++j) {
            if (j >= pos)
                return false;
            if (QStringView(format).mid(j).startsWith(close)) {
                if (doubledStays && QStringView(format).mid(j + close.size()).startsWith(close)) {
                    j += close.size();
                    continue;
                }
                i = j + close.size() - 1;
                return true;
            }
        }
        return false;
    };
    for (qsizetype i = 0; i < pos; ++i) {
        const QChar c = format.at(i);
        const qsizetype start = i;
        bool closed = true;
        if (c == QLatin1Char('\'')) {
            ++i;
            if (!skipTo(i, u"'", true))
                return start;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            ++i;
            closed = skipTo(i, c == QLatin1Char('"') ? u"\"" : u"`", true);
        } else if (c == QLatin1Char('[')) {
            ++i;
            closed = skipTo(i, u"]", false);
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            i += 2;
            closed = skipTo(i, u"\n", false);
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            i += 2;
            closed = skipTo(i, u"*/", false);
        }
        if (!closed)
            return -2;
    }
    return -1;
}

MarkerPlace markerPlace(const QString &format, qsizetype start, qsizetype end)
{
    const qsizetype opened = literalOpening(format, start);
    if (opened == -1)
        return MarkerPlace::Bare;
    const bool closesRightAfter =
        format.mid(end, 1) == QLatin1String("'") && format.mid(end + 1, 1) != QLatin1String("'");
    return opened == start - 1 && closesRightAfter ? MarkerPlace::WholeLiteral : MarkerPlace::InsideLiteral;
}

} // namespace

SqlStatement FormatSql(const QString &format, const QVariantList &arguments)
{
    static const QRegularExpression marker(QStringLiteral("%(\\d+)"));
    SqlStatement out;
    qsizetype last = 0;
    int used = 0;
    for (auto it = marker.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int index = m.captured(1).toInt() - 1;
        if (index < 0 || index >= arguments.size())
            formatMismatch("statement format refers to a missing argument");
        const QVariant &value = arguments.at(index);
        const MarkerPlace place = markerPlace(format, m.capturedStart(), m.capturedEnd());
        const bool isNumber = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::UInt ||
                              value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::ULongLong ||
                              value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
        // A quoted value (text, date) inside a literal of the format would end that literal; in a
        // comment or a quoted name it would end that.
        if (place == MarkerPlace::InsideLiteral && !isNumber)
            formatMismatch("statement format places a text inside a quoted literal");
        // The format's own apostrophes give way to the value's quoting.
        const bool unquote = place == MarkerPlace::WholeLiteral && !isNumber;
        out.append(format.mid(last, m.capturedStart() - last - (unquote ? 1 : 0)));
        switch (value.typeId()) {
        case QMetaType::QDate:
            out.date(value.toDate());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            out.integer(value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            out.number(value.toDouble());
            break;
        default:
            out.text(value.toString());
            break;
        }
        used = std::max(used, index + 1);
        last = m.capturedEnd() + (unquote ? 1 : 0);
    }
    if (used != arguments.size())
        formatMismatch("statement format leaves arguments unused");
    return out.append(format.mid(last));
}

bool ExecSqlFormat(Database &db, const QString &format, const QVariantList &arguments)
{
    return ExecSql(db, FormatSql(format, arguments));
}

QSqlQuery OpenSql(Database &db, const SqlStatement &statement)
{
    return db.exec(statement);
}

QString ScalarText(Database &db, const SqlStatement &statement)
{
    QSqlQuery q = db.exec(statement);
    return q.next() ? DecimalText::valueText(q.value(0)) : QString();
}

QString ScalarTextFormat(Database &db, const QString &format, const QVariantList &arguments)
{
    return ScalarText(db, FormatSql(format, arguments));
}

double ScalarNumber(Database &db, const SqlStatement &statement)
{
    QSqlQuery q = db.exec(statement);
    return q.next() ? ReadNumber(DecimalText::valueText(q.value(0))) : 0;
}

QVariant ScalarValues(Database &db, const SqlStatement &statement)
{
    QSqlQuery q = db.exec(statement);
    if (!q.next())
        return {};
    const int columns = q.record().count();
    if (columns == 1)
        return q.value(0);
    QVariantList values;
    for (int i = 0; i < columns; ++i)
        values.append(q.value(i));
    return values;
}

QString ReadSetting(Database &db, const QString &name)
{
    SqlStatement s("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = ");
    s.text(name);
    return ScalarText(db, s);
}

bool SettingIsYes(Database &db, const QString &name)
{
    return ReadSetting(db, name) == QStringLiteral("是");
}

Outcome WriteSetting(Database &db, const QString &name, const QString &value)
{
    try {
        TransactionScope scope(db);
        SqlStatement count("SELECT COUNT(AUTO_ID) FROM SYS_ID_TABLE WHERE NAME_ID = ");
        count.text(name);
        SqlStatement write;
        if (ScalarNumber(db, count) >= 1)
            write.append("UPDATE SYS_ID_TABLE SET AUTO_ID = ").text(value).append("  WHERE NAME_ID = ").text(name);
        else
            write.append("INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES(")
                .text(name)
                .append(",")
                .text(value)
                .append(")");
        db.exec(write);
        scope.commit();
        return Outcome::done();
    } catch (const DatabaseError &) {
        return Outcome::warning(QStringLiteral("参数保存过程发生错误"));
    }
}

int LoadNumberingMode(Database &db, AppState &state)
{
    const QString text = ReadSetting(db, QStringLiteral("分类编号"));
    int mode = 1;
    if (!text.trimmed().isEmpty()) {
        const double read = std::round(ReadNumber(text));
        if (read >= 0 && read <= 3)
            mode = static_cast<int>(read);
    }
    state.NumberingMode = mode;
    return mode;
}

void LoadWorkingDate(AppState &state, Database *db, QDate localToday)
{
    QDate today = localToday;
    if (state.SqlType == TSqlType::urSql_Server) {
        if (db) {
            try {
                const QDate server = DateText::parse(ScalarText(*db, SqlStatement("SELECT CURRENT_DATE")).left(10));
                if (server.isValid())
                    today = server;
            } catch (const DatabaseError &) {
            }
        }
    }
    state.TodayText = DateText::format(today);
}
