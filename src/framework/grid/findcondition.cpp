#include "framework/grid/findcondition.h"

#include "framework/text/datetext.h"

#include <QRegularExpression>

#include <cmath>

namespace {

using DatePart = SqlDialect::DatePart;

// The codes each dialog can build; the full one builds them all.
const QStringList simpleCodes{"T", "LS", "Y", "D", "DLS", "B", "BLS", "S", "DS", "BF", "ES", "ELS", "DSF", "DT", "BS"};
const QStringList allCodes{"T",   "LS", "LT",  "DT",  "LDT", "Y",  "D",  "DS",  "DSF", "BS",
                           "LBS", "ES", "ESB", "ELS", "DLS", "BT", "BF", "BLS", "B",   "S"};

FindCondition::Refusal refuse(const char *message, FindCondition::Focus focus = FindCondition::Focus::Value)
{
    return {Outcome::warning(QString::fromUtf8(message)), focus};
}

bool allDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// The number a value stands for when it is written as one: digits with an optional sign and
// decimal point, nothing else (no blanks, exponents or words that a reader might still accept).
std::optional<double> numberOf(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const double value = text.toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Composes one condition: the column expressions are the program's (field names from the field
// list), the values go in through the statement's quoting.
class Composer
{
public:
    Composer(const TFieldsData &field, const TFindConnectTypeName &relation, FindCondition::Variant variant,
             TSqlType sqlType)
        : m_field(field)
        , m_relation(relation)
        , m_full(variant == FindCondition::Variant::Full)
        , m_sqlType(sqlType)
    {}

    QString column() const { return qualified(m_field.FieldName); }
    QString secondColumn() const { return qualified(m_field.SecondName); }
    // The relation's operator as it stands between its blanks.
    QString op() const { return m_full ? m_relation.Operator + QLatin1Char(' ') : m_relation.Operator; }
    QString closer() const { return m_full ? QStringLiteral(") ") : QStringLiteral(")"); }
    bool like() const { return FindCondition::isLike(m_relation); }
    bool textKind() const { return m_field.ValueKind.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0; }
    bool dateKind() const { return m_field.ValueKind.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0; }
    bool full() const { return m_full; }
    TSqlType sqlType() const { return m_sqlType; }

    // lhs + " " + R + " " + the value: '%V%' with "Like", 'V' for text, else the number.
    SqlStatement compare(const QString &lhs, const QString &value) const
    {
        SqlStatement s(lhs + QLatin1Char(' ') + op() + QLatin1Char(' '));
        appendValue(s, value);
        return s;
    }
    void appendValue(SqlStatement &s, const QString &value) const
    {
        if (like())
            s.text(QLatin1Char('%') + value + QLatin1Char('%'));
        else if (textKind())
            s.text(value);
        else
            appendNumber(s, value);
    }
    // A value compared with a number column: bare only when it reads as a number.
    static void appendNumber(SqlStatement &s, const QString &value)
    {
        if (const std::optional<double> number = numberOf(value))
            s.number(*number);
        else
            s.text(value);
    }

    // 10000 * year + 100 * month + day of a date column, as each dialect spells it.
    SqlStatement dayNumber(const QString &expr) const
    {
        const bool access = m_sqlType == TSqlType::urAccess;
        SqlStatement s("(10000 * ");
        s.extract(DatePart::Year, expr, access ? QStringLiteral("YEAR(%1)") : QStringLiteral("EXTRACT(YEAR FROM %1)"));
        s << " +100 * ";
        s.extract(DatePart::Month, expr,
                  access ? QStringLiteral("MONTH(%1)") : QStringLiteral("EXTRACT(Month FROM %1)"));
        s << ") + ";
        s.extract(DatePart::Day, expr, access ? QStringLiteral("DAY(%1)") : QStringLiteral("EXTRACT(DAY FROM %1)"));
        return s;
    }
    // 100 * year + month of a date column.
    SqlStatement monthNumber(const QString &expr) const
    {
        SqlStatement s;
        switch (m_sqlType) {
        case TSqlType::urStandard:
            s << "100 *  ";
            s.extract(DatePart::Year, expr, QStringLiteral("Extract(YEAR FROM %1)"));
            s << " +  ";
            s.extract(DatePart::Month, expr, QStringLiteral("EXTRACT(MONTH FROM %1)"));
            break;
        case TSqlType::urSql_Server:
            s << "100 * ";
            s.extract(DatePart::Year, expr, QStringLiteral("Datepart(yy,%1)"));
            s << " +  ";
            s.extract(DatePart::Month, expr, QStringLiteral("Datepart(mm,%1)"));
            break;
        case TSqlType::urAccess:
            s << "100 * ";
            s.extract(DatePart::Year, expr, QStringLiteral("YEAR(%1)"));
            s << " +  ";
            s.extract(DatePart::Month, expr, QStringLiteral("MONTH(%1)"));
            break;
        }
        return s;
    }

private:
    QString qualified(const QString &name) const
    {
        return m_field.TableAlias.isEmpty() ? name : m_field.TableAlias + QLatin1Char('.') + name;
    }

    const TFieldsData &m_field;
    const TFindConnectTypeName &m_relation;
    bool m_full;
    TSqlType m_sqlType;
};

QStringView trimmedStart(const QString &text)
{
    qsizetype from = 0;
    while (from < text.size() && text.at(from).isSpace())
        ++from;
    return QStringView(text).mid(from);
}

QStringView trimmedEnd(const QString &text)
{
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1).isSpace())
        --size;
    return QStringView(text).left(size);
}

using Made = std::variant<SqlStatement, FindCondition::Refusal>;

// "T", "LS", "LT", "B", "BLS", "S": the typed or chosen value.
Made typedOrChosen(const Composer &c, const QString &code, const QString &value, bool typed)
{
    if (value.isEmpty())
        return refuse("必须有一个查找的值");
    const bool number = !c.like() && !c.textKind();
    // A typed number that does not read as one would be compared as text with a number column.
    if (typed && number && !numberOf(value))
        return refuse("查找的值必须是一个数");
    const bool isnull = number && c.full() && c.sqlType() == TSqlType::urSql_Server;
    SqlStatement s =
        c.compare(isnull ? QStringLiteral("ISNULL(") + c.column() + QStringLiteral(",0)") : c.column(), value);
    if (code == QLatin1String("LS") || code == QLatin1String("LT") || code == QLatin1String("BLS"))
        s << c.closer();
    return s;
}

Made yearMonth(const Composer &c, const TFieldsData &field, const FindCondition::Value &value)
{
    using F = FindCondition::Focus;
    if (value.year.isEmpty())
        return refuse("必须有一个查找的年份", F::Year);
    if (value.year.size() != 4 || !allDigits(value.year))
        return refuse("错误的年份,正确的年份如2000年是:“2000”", F::Year);
    if (value.month.isEmpty())
        return refuse("必须有一个查找的月份", F::Month);
    // A month outside 01-12 would name no month, or with "<=" and ">=" a neighbouring one.
    if (value.month.size() != 2 || !allDigits(value.month) || value.month.toInt() < 1 || value.month.toInt() > 12)
        return refuse("错误的月份,正确的月份如8月是:“08”", F::Month);
    if (c.textKind()) {
        SqlStatement s(field.FieldName + QLatin1Char(' ') + c.op() + QLatin1Char(' '));
        s.text(value.year + QStringLiteral("年") + value.month + QStringLiteral("月"));
        return s;
    }
    SqlStatement s = c.monthNumber(c.column());
    s << QLatin1Char(' ') + c.op() + QLatin1Char(' ');
    s.integer(100LL * value.year.toInt() + value.month.toInt());
    return s;
}

Made day(const Composer &c, const QString &code, const QString &text)
{
    if (text.isEmpty())
        return refuse("必须有一个查找的日期");
    const QDate date = text.size() == 10 ? DateText::parse(text) : QDate();
    if (!date.isValid())
        return refuse("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
    const qint64 number = 10000LL * date.year() + 100 * date.month() + date.day();
    const QString lhs = c.column() + QLatin1Char(' ');
    if (code == QLatin1String("DLS")) {
        SqlStatement s(lhs);
        if (c.sqlType() == TSqlType::urSql_Server) {
            s << c.op() + QLatin1Char(' ');
            s.text(text);
        } else {
            s << c.dayNumber(c.secondColumn()) << QLatin1Char(' ') + c.op() + QLatin1Char(' ');
            s.integer(number);
        }
        s << ")";
        return s;
    }
    SqlStatement s;
    if (c.textKind() || c.sqlType() == TSqlType::urSql_Server) {
        s << lhs + c.op() + QLatin1Char(' ');
        s.text(text);
    } else {
        s << c.dayNumber(c.column()) << QLatin1Char(' ') + c.op() + QLatin1Char(' ');
        s.integer(number);
    }
    return s;
}

Made subSelect(const Composer &c, const TFieldsData &field, const QString &value)
{
    SqlStatement s(c.secondColumn() + QStringLiteral(" IN (SELECT ") + field.SubColumn + QStringLiteral(" FROM ") +
                   field.SubTable + QStringLiteral(" WHERE ") + field.SubWhere + QLatin1Char(' ') + c.op() +
                   QLatin1Char(' '));
    if (c.like())
        s.text(QLatin1Char('%') + value + QLatin1Char('%'));
    else if (c.textKind() || c.dateKind())
        s.text(value);
    else
        Composer::appendNumber(s, value);
    s << c.closer();
    return s;
}

// "BF": the condition put into the template the pick window returned, at its "*".
Made fromTemplate(const Composer &c, const FindCondition::Value &value)
{
    if (!value.pickedValue)
        return refuse("必须从弹出的窗口里选择一个值");
    QString pattern = *value.pickedValue;
    const qsizetype at = pattern.indexOf(QLatin1Char('@'));
    if (at >= 0)
        pattern.truncate(at);
    // A template of nothing but its note would search by nothing.
    if (pattern.trimmed().isEmpty())
        return refuse("必须从弹出的窗口里选择一个值");
    if (!pattern.contains(QLatin1Char('*')))
        return SqlStatement(pattern);
    const SqlStatement condition = c.compare(c.column(), value.text);
    const QStringList parts = pattern.split(QLatin1Char('*'));
    SqlStatement s;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        if (i == 0)
            part.remove(0, part.size() - trimmedStart(part).size());
        if (i == parts.size() - 1)
            part.chop(part.size() - trimmedEnd(part).size());
        if (i > 0)
            s << condition;
        s << part;
    }
    return s;
}

// "ES", "ESB", "ELS": the value the pick window returned, unchanged since.
Made picked(const Composer &c, const QString &code, const FindCondition::Value &value)
{
    if (!value.pickedValue)
        return refuse("必须从弹出的窗口里选择一个值");
    if (value.text != value.pickedDisplay.value_or(*value.pickedValue))
        return refuse("选择出来的值不能改变");
    const QString &p = *value.pickedValue;
    SqlStatement s(c.secondColumn() + QLatin1Char(' ') + c.op() + QLatin1Char(' '));
    if (c.like())
        s.text(p + QLatin1Char('%'));
    else if (c.textKind())
        s.text(p);
    else
        Composer::appendNumber(s, p);
    if (code == QLatin1String("ELS"))
        s << ")";
    return s;
}

// The condition of one find code; the codes are those offeredFields() lets through.
Made conditionFor(const Composer &c, const TFieldsData &field, const QString &code, const FindCondition::Value &value)
{
    const auto is = [&code](std::initializer_list<const char *> codes) {
        for (const char *one : codes)
            if (code == QLatin1String(one))
                return true;
        return false;
    };
    if (is({"T", "LS", "LT"}))
        return typedOrChosen(c, code, value.text, true);
    if (is({"B", "BLS", "S"}))
        return typedOrChosen(c, code, value.text, false);
    if (is({"Y"}))
        return yearMonth(c, field, value);
    if (is({"D", "DLS"}))
        return day(c, code, value.text);
    if (is({"DS"}))
        return subSelect(c, field, value.text);
    if (is({"BF"}))
        return fromTemplate(c, value);
    if (is({"ES", "ESB", "ELS"}))
        return picked(c, code, value);
    if (is({"DSF", "DT", "LDT"})) {
        SqlStatement s = c.compare(c.column(), value.text);
        if (code == QLatin1String("LDT"))
            s << ")";
        return s;
    }
    if (is({"BS", "LBS"})) {
        // Without a condition from the pick window there would be nothing to search by.
        if (!value.pickedValue)
            return refuse("必须从弹出的窗口里选择一个值");
        if (code == QLatin1String("BS"))
            return SqlStatement(*value.pickedValue);
        return SqlStatement(field.FieldName + *value.pickedValue + QLatin1Char(')'));
    }
    if (is({"BT"})) {
        SqlStatement s(c.column() + QStringLiteral(" LIKE "));
        s.text(QLatin1Char('%') + value.text + QLatin1Char('%'));
        return s;
    }
    return refuse("必须有一个查找字段", FindCondition::Focus::Field);
}

} // namespace

TFindConnectTypeNameArray FindCondition::defaultRelations()
{
    return {{QStringLiteral("Like"), QStringLiteral("相似")},
            {QStringLiteral("="), QStringLiteral("等于")},
            {QStringLiteral("<>"), QStringLiteral("不等于")},
            {QStringLiteral("<="), QStringLiteral("小于等于")},
            {QStringLiteral(">="), QStringLiteral("大于等于")}};
}

bool FindCondition::isLike(const TFindConnectTypeName &relation)
{
    return relation.Operator.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0;
}

QList<FindCondition::Offered> FindCondition::offeredFields(const TFieldsDataArray &fields, Variant variant)
{
    const QStringList &codes = variant == Variant::Simple ? simpleCodes : allCodes;
    QList<Offered> offered;
    for (int i = 0; i < fields.size(); ++i) {
        const TFieldsData &f = fields.at(i);
        if (f.DisplayName.isEmpty() || !codes.contains(f.FindCode.toUpper()))
            continue;
        const bool second = f.FindCode.toUpper() == QLatin1String("Y") && !f.SecondName.isEmpty();
        offered.append({i, second ? f.SecondName : f.DisplayName});
    }
    return offered;
}

FindCondition::Input FindCondition::inputFor(const TFieldsData &field)
{
    const QString code = field.FindCode.toUpper();
    const bool number = field.ValueKind.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
    Input in;
    if (code == QLatin1String("T") || code == QLatin1String("LS") || code == QLatin1String("LT")) {
        in.numbersOnly = number;
        in.likeOffered = !number;
    } else if (code == QLatin1String("Y")) {
        in.area = Area::YearMonth;
        in.likeOffered = false;
    } else if (code == QLatin1String("B") || code == QLatin1String("BLS")) {
        in.area = Area::Choice;
        in.likeOffered = false;
    } else if (code == QLatin1String("S")) {
        in.area = Area::Choice;
    } else {
        in.area = Area::Pick;
        in.picker = Picker::Window;
        if (code == QLatin1String("D") || code == QLatin1String("DLS")) {
            in.picker = Picker::Date;
            in.likeOffered = false;
        } else if (code == QLatin1String("DT") || code == QLatin1String("LDT")) {
            in.likeOffered = !number;
        } else if (code == QLatin1String("BS") || code == QLatin1String("LBS") || code == QLatin1String("BF")) {
            in.readOnly = true;
            in.colour = TextColour::Blue;
            in.relation = code == QLatin1String("BF") ? RelationMode::SetEqual : RelationMode::FixedEqual;
        } else if (code == QLatin1String("BT")) {
            in.relation = RelationMode::FixedEqual;
        } else if (code == QLatin1String("ES") || code == QLatin1String("ELS")) {
            in.colour = TextColour::Red;
            in.likeOffered = false;
        } else if (code == QLatin1String("ESB")) {
            in.readOnly = true;
            in.colour = TextColour::Blue;
            in.likeOffered = false;
        }
    }
    return in;
}

QStringList FindCondition::choices(const TFieldsData &field)
{
    return field.SecondName.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

TFindConnectTypeNameArray FindCondition::relationsFor(const TFieldsData &field,
                                                      const TFindConnectTypeNameArray &relations)
{
    if (inputFor(field).likeOffered)
        return relations;
    TFindConnectTypeNameArray without;
    for (const TFindConnectTypeName &r : relations)
        if (!isLike(r))
            without.append(r);
    return without;
}

QString FindCondition::cleanTyped(const QString &text, Variant variant)
{
    QString s = text.trimmed();
    for (int i = 0; i < 2; ++i) {
        const qsizetype at = s.indexOf(QStringLiteral("；"));
        if (at < 0)
            break;
        s.remove(0, at + 1);
    }
    const qsizetype question = s.indexOf(QLatin1Char('?'));
    if (question >= 0)
        s.truncate(question);
    if (variant == Variant::Simple) {
        const qsizetype wide = s.indexOf(QStringLiteral("？"));
        if (wide >= 0)
            s.truncate(wide);
    }
    for (int i = 0; i < 3; ++i) {
        const qsizetype at = s.indexOf(QLatin1Char(';'));
        if (at < 0)
            break;
        s.remove(0, at + 1);
    }
    return s;
}

std::variant<FindCondition::Built, FindCondition::Refusal>
FindCondition::build(const TFieldsData &field, const QString &caption, const TFindConnectTypeName *relation,
                     const Value &value, Variant variant, TSqlType sqlType)
{
    if (field.FieldName.isEmpty())
        return refuse("必须有一个查找字段", Focus::Field);
    const QString code = field.FindCode.toUpper();
    const Input input = inputFor(field);
    const TFindConnectTypeName equal{QStringLiteral("="), QStringLiteral("等于")};
    TFindConnectTypeName chosen;
    if (input.relation == RelationMode::FixedEqual ||
        (code == QLatin1String("BF") && value.pickedValue && templateFixesEqual(*value.pickedValue))) {
        chosen = equal;
    } else {
        if (!relation || relation->Operator.isEmpty())
            return refuse("必须有一个查找关系", Focus::Relation);
        chosen = *relation;
    }
    const Composer c(field, chosen, variant, sqlType);
    const bool pick = input.area == Area::Pick;
    if (pick && value.text.isEmpty() && input.picker == Picker::Window)
        return refuse("必须有一个查找的值");

    const Made made = conditionFor(c, field, code, value);
    if (auto *refusal = std::get_if<Refusal>(&made))
        return *refusal;

    Built built;
    built.condition = std::get<SqlStatement>(made);
    built.field = caption;
    built.relation = chosen.Display;
    built.relationDisabled = input.relation == RelationMode::FixedEqual;
    built.value = code == QLatin1String("Y") ? value.year + QStringLiteral("年") + value.month + QStringLiteral("月")
                                             : value.text;
    return built;
}
