#include "framework/system/installation.h"

#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/engineconfig.h"
#include "schema/tables.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

struct Margins
{
    const char *report;
    double top, bottom, left, right; // millimetres
};

// Page margins of the fixed list reports.
const Margins kMargins[] = {
    {"用户列表", 10, 10, 10, 10},     {"账款类别列表", 10, 10, 10, 10},     {"部门资料列表", 10, 10, 10, 10},
    {"员工资料列表", 10, 10, 10, 10}, {"员工资料横向列表", 10, 10, 10, 10},
};

void insertShippedRows(Database &db)
{
    for (const Installation::Group &g : Installation::groups()) {
        SqlStatement s("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (");
        s.integer(g.composeId).append(", ").text(g.name).append(")");
        db.exec(s);
    }
    const auto flag = [](bool applies) { return applies ? QStringLiteral("是") : QStringLiteral("否"); };
    for (const Installation::Function &f : Installation::functions()) {
        SqlStatement s("INSERT INTO SYS_PROGRAM_TABLE (PROGRAM_ID, PROGRAM_NAME, COMPOSE_ID, ADD_RIGHT, BROWSE_RIGHT, "
                       "PRINT_RIGHT, VERIFY_RIGHT) VALUES (");
        s.integer(f.programId).append(", ").text(f.name).append(", ").integer(f.composeId);
        for (bool applies : {f.add, f.browse, f.print, f.verify})
            s.append(", ").text(flag(applies));
        db.exec(s.append(")"));
    }
    for (const Margins &m : kMargins) {
        SqlStatement s("INSERT INTO SYS_PRINT_TABLE (PRINT_NAME, TOP_MARGIN, BUTTOM_MARGIN, LEFT_MARGIN, RIGHT_MARGIN) "
                       "VALUES (");
        s.text(QString::fromUtf8(m.report)).append(", ").number(m.top).append(", ").number(m.bottom);
        s.append(", ").number(m.left).append(", ").number(m.right).append(")");
        db.exec(s);
    }
}

} // namespace

const QList<Installation::Group> &Installation::groups()
{
    static const QList<Group> all{
        {1, QStringLiteral("单位收支管理")}, {2, QStringLiteral("基本数据录入编辑")}, {3, QStringLiteral("系统管理")}};
    return all;
}

const QList<Installation::Function> &Installation::functions()
{
    //                                                               add   browse print verify
    static const QList<Function> all{
        {1, 1, QStringLiteral("单位收支数据录入编辑"), true, true, true, true},
        {1, 2, QStringLiteral("单位收支台账录入编辑"), true, true, true, true},
        {1, 3, QStringLiteral("单位收支数据统计报表"), false, true, true, false},
        {2, 1, QStringLiteral("单位账款类别录入编辑"), true, true, true, false},
        {2, 2, QStringLiteral("单位部门资料录入编辑"), true, true, true, false},
        {2, 3, QStringLiteral("单位员工资料录入编辑"), true, true, true, false},
        {3, 1, QStringLiteral("过时数据删除"), false, true, false, false},
        {3, 2, QStringLiteral("数据备份"), false, true, false, false},
    };
    return all;
}

void Installation::createSchema(Database &database)
{
    const QString blobType =
        database.backend() == Database::Backend::Postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    TransactionScope transaction(database);
    for (const Schema::Table &table : Schema::tables()) {
        database.exec(Schema::createTableStatement(table, blobType));
        for (const QString &index : Schema::createIndexStatements(table))
            database.exec(index);
    }
    insertShippedRows(database);
    transaction.commit();
}

bool Installation::create(const QString &dataDir, QString *error)
{
    const auto failWith = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString dir = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QString file = QDir(dir).filePath(Database::sqliteFileName());
    if (QFile::exists(file))
        return failWith(QStringLiteral("%1 already holds a database; it is left untouched").arg(dir));
    if (!QDir().mkpath(dir))
        return failWith(QStringLiteral("cannot create the data directory %1").arg(dir));
    // Build under a temporary name and move it into place only when complete.
    const QString partial = file + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        const QString connection = QStringLiteral("install-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto db = Database::openSqliteFile(partial, connection, true);
        createSchema(*db);
        // The file is moved into place once closed and must then hold everything itself:
        // leaving the write-ahead log folds it back now, where a failure is still reported.
        db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    } catch (const DatabaseError &e) {
        QFile::remove(partial);
        return failWith(QStringLiteral("cannot create the database: %1").arg(e.text()));
    }
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        return failWith(QStringLiteral("cannot move the new database into place at %1").arg(file));
    }
    EngineAlias alias;
    alias.name = QString::fromLatin1(EngineConfig::mainAlias);
    alias.dataDir = dir;
    QString configError;
    if (!EngineConfig::registerAlias(alias, &configError)) {
        // Without its alias the database cannot be reached, and left in place it would make
        // the next attempt refuse the directory as an existing installation.
        QFile::remove(file);
        return failWith(configError);
    }
    return true;
}
