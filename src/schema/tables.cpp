#include "schema/tables.h"

namespace Schema {

namespace {

using T = ColumnType;

Column text(const char *name, int width)
{
    return {QString::fromLatin1(name), T::Text, width};
}
Column integer(const char *name)
{
    return {QString::fromLatin1(name), T::Integer, 0};
}
Column real(const char *name)
{
    return {QString::fromLatin1(name), T::Float, 0};
}
Column date(const char *name)
{
    return {QString::fromLatin1(name), T::Date, 0};
}
Column blob(const char *name)
{
    return {QString::fromLatin1(name), T::Blob, 0};
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out.append(QString::fromLatin1(n));
    return out;
}

// EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE with the given name width.
QList<Column> stamps(int nameWidth = 20)
{
    return {text("EDIT_NAME", nameWidth), date("EDIT_DATE"), text("CREATE_NAME", nameWidth), date("CREATE_DATE")};
}

QList<Column> numbered(const char *prefix, int from, int to, ColumnType type, int width = 0)
{
    QList<Column> out;
    for (int i = from; i <= to; ++i)
        out.append({QString::fromLatin1(prefix) + QString::number(i), type, width});
    return out;
}

Table journal()
{
    QList<Column> c{text("MONEY_RECORD_ID", 16), text("MONEY_ID", 16),           text("MONEY_TYPE_ID", 16),
                    date("MONEY_DATE"),          real("MONEY_INTO_NUMBER"),      real("MONEY_OUT_NUMBER"),
                    text("MONEY_DEPT_NAME", 20), text("MONEY_EMPLOYEE_NAME", 20)};
    c += numbered("MONEY_DATE_FIELD", 1, 2, T::Date);
    c += numbered("MONEY_TEXT_FIELD", 1, 5, T::Text, 50);
    c += numbered("MONEY_TEXT_FIELD", 6, 7, T::Text, 160);
    c += text("MONEY_TEXT_NOTE", 160);
    c += numbered("MONEY_NUMBER_FIELD", 1, 3, T::Float);
    c += {text("STATUS", 10), text("VERIFY_NAME", 20), date("VERIFY_DATE")};
    c += stamps();
    return {QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"),
            c,
            names({"MONEY_RECORD_ID", "MONEY_ID", "MONEY_TYPE_ID"}),
            // The list is read in date order and filtered by category within the index; the footers
            // sum the amounts from an index far narrower than the rows.
            {names({"MONEY_ID"}), names({"MONEY_TYPE_ID", "MONEY_DATE"}),
             names({"MONEY_DATE", "MONEY_ID", "MONEY_TYPE_ID"}),
             names({"MONEY_TYPE_ID", "MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER"})}};
}

Table ledger()
{
    QList<Column> c{text("MONEY_MONTH", 20), text("MONEY_TYPE_ID", 16), text("STATUS", 10), date("MONEY_START_DATE"),
                    date("MONEY_END_DATE"),  real("PRIOR_MONEY"),       real("INTO_MONEY"), real("OUT_MONEY"),
                    real("TODAY_MONEY"),     text("NOTE", 160)};
    c += stamps();
    c += {text("VERIFY_NAME", 20), date("VERIFY_DATE")};
    return {QStringLiteral("ZB_MONEY_MONTH_TABLE"),
            c,
            names({"MONEY_MONTH", "MONEY_TYPE_ID"}),
            {names({"MONEY_TYPE_ID", "MONEY_MONTH"})}};
}

Table company()
{
    QList<Column> c{text("COMPANY_ID", 16),        text("PRIOR_ID", 16),        text("COMPANY_NAME", 40),
                    text("COMPANY_CARD", 20),      text("COMPANY_ADDRESS", 60), text("COMPANY_POSTCODE", 10),
                    text("COMPANY_PHONE", 40),     text("COMPANY_FAX", 20),     text("COMPANY_EMAIL", 30),
                    text("ACCOUNT_NUMBER", 20),    text("COMPANY_BANK", 40),    text("COMPANY_TAX_NUMBER", 20),
                    text("COMPANY_PRINCIPAL", 20), integer("ORDER_ID"),         text("NOTE", 40)};
    c += stamps();
    return {QStringLiteral("SYS_COMPANY_TABLE"), c, names({"COMPANY_ID", "PRIOR_ID"}), {}};
}

Table employee()
{
    QList<Column> c{text("COMPANY_ID", 16), text("EMPLOYEE_RECORD_ID", 16), text("EMPLOYEE_ID", 13),
                    text("EMPLOYEE_NAME", 20), text("EMPLOYEE_ORDER_ID", 16)};
    c += numbered("EMPLOYEE_DATE_FIELD", 1, 4, T::Date);
    c += numbered("EMPLOYEE_TEXT_FIELD", 1, 10, T::Text, 50);
    c += numbered("EMPLOYEE_TEXT_FIELD", 11, 12, T::Text, 160);
    c += text("EMPLOYEE_TEXT_NOTE", 160);
    c += numbered("EMPLOYEE_NUMBER_FIELD", 1, 6, T::Float);
    c += stamps();
    return {QStringLiteral("ZB_EMPLOYEE_TABLE"),
            c,
            names({"COMPANY_ID", "EMPLOYEE_RECORD_ID", "EMPLOYEE_ID"}),
            {names({"EMPLOYEE_RECORD_ID"}), names({"EMPLOYEE_ID"})}};
}

Table attachment(const char *tableName, const char *what)
{
    const QString w = QString::fromLatin1(what);
    QList<Column> c{text("EMPLOYEE_RECORD_ID", 16),
                    {w + QStringLiteral("_RECORD_ID"), T::Text, 16},
                    {w + QStringLiteral("_TITLE_NAME"), T::Text, 255},
                    {w + QStringLiteral("_ORDER"), T::Integer, 0},
                    text("NOTE", 255)};
    c += stamps();
    return {QString::fromLatin1(tableName),
            c,
            QStringList{QStringLiteral("EMPLOYEE_RECORD_ID"), w + QStringLiteral("_RECORD_ID")},
            {}};
}

Table lookupValues(const QString &field, int width)
{
    QList<Column> c{{field, T::Text, width}};
    c += stamps();
    return {QStringLiteral("ZB_") + field + QStringLiteral("_TABLE"), c, QStringList{field}, {}};
}

Table fieldDefinitions(const char *tableName)
{
    return {QString::fromLatin1(tableName),
            {text("FIELD_NAME", 30), text("FIELD_DISPLAY_NAME", 20), text("FIELD_TYPE", 10), integer("FIELD_WIDTH"),
             integer("FIELD_DISPLAY_WIDTH"), text("FIELD_FIND_TYPE", 10), text("FIELD_ORDER_TYPE", 10),
             integer("FIELD_ORDER")},
            names({"FIELD_NAME"}),
            {}};
}

Table gridLayout(const char *tableName)
{
    return {QString::fromLatin1(tableName),
            {text("USE_ID", 6), text("FORM_NAME", 40), text("DBGRID_NAME", 40), text("FIELD_NAME", 30),
             integer("FIELD_WIDTH"), integer("FIELD_ORDER")},
            names({"USE_ID", "FORM_NAME", "DBGRID_NAME", "FIELD_NAME"}),
            {}};
}

QList<Table> buildTables()
{
    QList<Table> all;
    all << journal()
        << Table{QStringLiteral("ZB_MONEY_INTO_OUT_TYPE_TABLE"),
                 {text("MONEY_TYPE_ID", 16), text("PRIOR_ID", 16), text("MONEY_TYPE_NAME", 20), integer("ORDER_ID"),
                  text("NOTE", 40), text("EDIT_NAME", 10), date("EDIT_DATE"), text("CREATE_NAME", 10),
                  date("CREATE_DATE")},
                 names({"MONEY_TYPE_ID"}),
                 {names({"PRIOR_ID"})}}
        << ledger()
        << Table{QStringLiteral("ZB_INTO_OUT_MONEY_SUM_TABLE"),
                 {text("MONEY_TYPE_ID", 16), real("MONEY_INTO_NUMBER"), real("MONEY_OUT_NUMBER"),
                  real("MONEY_SUM_NUMBER")},
                 names({"MONEY_TYPE_ID"}),
                 {}}
        << company() << employee() << attachment("ZB_EMPLOYEE_MASTER_FILE_TABLE", "FILE")
        << attachment("ZB_EMPLOYEE_MASTER_PICTURE_TABLE", "PICTURE");
    for (int i = 1; i <= 7; ++i)
        all << lookupValues(QStringLiteral("MONEY_TEXT_FIELD%1").arg(i), i <= 5 ? 50 : 160);
    for (int i = 1; i <= 12; ++i)
        all << lookupValues(QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(i), i <= 10 ? 50 : 160);
    all << Table{QStringLiteral("SYS_USER_TABLE"),
                 {text("USE_ID", 6), text("USE_NAME", 20), text("USE_PASSWORD", 10), text("SYS_USER", 2),
                  text("STOP_RIGHT", 4), text("NOTE", 30), text("CREATE_NAME", 20), date("CREATE_DATE"),
                  text("EDIT_NAME", 20), date("EDIT_DATE")},
                 names({"USE_ID"}),
                 {}}
        << Table{QStringLiteral("SYS_RIGHT_TABLE"),
                 {text("USE_ID", 6), integer("COMPOSE_ID"), integer("PROGRAM_ID"), text("ADD_RIGHT", 4),
                  text("EDIT_RIGHT", 4), text("DELETE_RIGHT", 4), text("BROWSE_RIGHT", 4), text("PRINT_RIGHT", 4),
                  text("VERIFY_RIGHT", 4), text("CURRENCY_RIGHT", 4)},
                 names({"USE_ID", "COMPOSE_ID", "PROGRAM_ID"}),
                 {}}
        << Table{QStringLiteral("SYS_COMPOSE_TABLE"),
                 {integer("COMPOSE_ID"), text("COMPOSE_NAME", 40)},
                 names({"COMPOSE_ID"}),
                 {}}
        << Table{QStringLiteral("SYS_PROGRAM_TABLE"),
                 {integer("PROGRAM_ID"), text("PROGRAM_NAME", 40), integer("COMPOSE_ID"), text("ADD_RIGHT", 4),
                  text("BROWSE_RIGHT", 4), text("PRINT_RIGHT", 4), text("VERIFY_RIGHT", 4)},
                 names({"COMPOSE_ID", "PROGRAM_ID"}),
                 {}}
        << Table{QStringLiteral("SYS_ID_TABLE"), {text("NAME_ID", 40), text("AUTO_ID", 255)}, names({"NAME_ID"}), {}}
        << fieldDefinitions("SYS_MONEY_FIELD_TABLE") << fieldDefinitions("SYS_EMPLOYEE_FIELD_TABLE");
    for (const char *grid :
         {"SYS_MONEY_INTO_OUT_TABLE", "SYS_SHOW_INTO_OUT_MONEY_TABLE", "SYS_MONEY_INTO_OUT_QUERY_TABLE",
          "SYS_INTO_OUT_ACCOUNT_TABLE", "SYS_EMPLOYEE_DBGRID_TABLE", "SYS_SELECT_EMPLOYEE_FILE_TABLE",
          "SYS_SELECT_EMPLOYEE_PICTURE_TABLE"})
        all << gridLayout(grid);
    all << Table{QStringLiteral("SYS_PRINT_TABLE"),
                 {text("PRINT_NAME", 80), real("TOP_MARGIN"), real("BUTTOM_MARGIN"), real("LEFT_MARGIN"),
                  real("RIGHT_MARGIN")},
                 names({"PRINT_NAME"}),
                 {}}
        << Table{QStringLiteral("SYS_PRINT_NAME_TABLE"),
                 {text("PRINT_INDEX", 80), text("PRINT_NAME", 80), text("PRINT_TYPE", 2), text("PRINT_ID", 16)},
                 names({"PRINT_INDEX", "PRINT_ID"}),
                 {}}
        << Table{QStringLiteral("SYS_PRINT_DATA_TABLE"),
                 {text("PRINT_ID", 16), blob("PRINT_TABLE")},
                 names({"PRINT_ID"}),
                 {}}
        << Table{QStringLiteral("SYS_BACK_TABLE"), {text("BACK_NAME", 20)}, {}, {}};
    return all;
}

QString columnType(const Column &column, const QString &blobType)
{
    switch (column.type) {
    case T::Text:
        return QStringLiteral("VARCHAR(%1) DEFAULT ''").arg(column.width);
    case T::Integer:
        return QStringLiteral("INTEGER");
    case T::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case T::Date:
        return QStringLiteral("DATE");
    case T::Blob:
        return blobType;
    }
    return {};
}

} // namespace

const Column *Table::column(const QString &columnName) const
{
    for (const Column &c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const QList<Table> &tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

const Table *table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString rowIdColumn()
{
    return QStringLiteral("ZB_ROW_ID");
}

bool isRowIdColumn(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return QStringView(name).mid(dot + 1).compare(rowIdColumn(), Qt::CaseInsensitive) == 0;
}

const Table &versionTable()
{
    static const Table table{QStringLiteral("SYS_SCHEMA_VERSION"), {integer("SCHEMA_VERSION")}, {}, {}};
    return table;
}

QString createTableStatement(const Table &table, const Spelling &spelling)
{
    QStringList parts;
    for (const Column &c : table.columns) {
        // SQLite would otherwise accept NULL in key columns.
        const QString notNull = table.key.contains(c.name) ? QStringLiteral(" NOT NULL") : QString();
        parts.append(c.name + QLatin1Char(' ') + columnType(c, spelling.blobType) + notNull);
    }
    // Last, so that the table's own columns keep their positions.
    parts.append(rowIdColumn() + QLatin1Char(' ') + spelling.rowIdType);
    if (!table.key.isEmpty())
        parts.append(QStringLiteral("UNIQUE (%1)").arg(table.key.join(QStringLiteral(", "))));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, parts.join(QStringLiteral(", ")));
}

QStringList createIndexStatements(const Table &table, bool ifMissing)
{
    QStringList out;
    const QString create = ifMissing ? QStringLiteral("CREATE INDEX IF NOT EXISTS") : QStringLiteral("CREATE INDEX");
    for (const QStringList &columns : table.indexes)
        out.append(QStringLiteral("%1 %2_%3_IDX ON %2 (%4)")
                       .arg(create, table.name, columns.join(QLatin1Char('_')), columns.join(QStringLiteral(", "))));
    return out;
}

QStringList retiredIndexes()
{
    // Layout 4 widened the journal's date index by the category.
    return {QStringLiteral("ZB_INTO_OUT_MONEY_TABLE_MONEY_DATE_MONEY_ID_IDX")};
}

} // namespace Schema
