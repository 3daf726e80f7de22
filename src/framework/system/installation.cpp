#include "framework/system/installation.h"

#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/enginealias.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/datadirlock.h"
#include "framework/system/engineconfig.h"
#include "framework/system/engineconfigupdate.h"
#include "framework/system/schemaupgrade.h"
#include "schema/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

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

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString uniqueConnectionName()
{
    return QStringLiteral("install-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

EngineAlias aliasFor(const QString &dataDir)
{
    EngineAlias alias;
    alias.name = QString::fromLatin1(EngineConfig::mainAlias);
    alias.dataDir = dataDir;
    return alias;
}

bool isDefaultInstallDir(const QString &dir)
{
    return QDir(dir) == QDir(QFileInfo(EngineConfig::defaultDataDir()).path());
}

// The data directory, private to its owner when this creates it.
bool makeDataDir(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    // Another installation started at the same moment may create it first.
    return QDir().mkpath(QFileInfo(dir).path()) &&
           (QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(dir).isDir());
}

QString lockProblem(const DataDirLock &lock, const QString &dir)
{
    if (lock.state() == DataDirLock::State::Busy)
        return QStringLiteral("%1 is in use by the program or another installation; nothing was changed").arg(dir);
    return QStringLiteral("cannot lock %1: %2").arg(dir, lock.errorString());
}

// Fails when target exists, even if another process creates it at the same moment.
bool moveWithoutReplacing(const QString &from, const QString &to, QString *why)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int failure = errno;
    // File systems without the flag: the caller's lock keeps other installations out.
    if (failure == EINVAL || failure == ENOSYS) {
        if (QFileInfo::exists(to))
            failure = EEXIST;
        else if (std::rename(source, target) == 0)
            return true;
        else
            failure = errno;
    }
    *why = QString::fromLocal8Bit(strerror(failure));
    return false;
}

// Builds the database under a name of its own (created 0600: it holds passwords) and moves it to
// file only when complete and only when no database has appeared there meanwhile.
bool buildInPlace(const QString &dir, const QString &file, QString *error)
{
    QTemporaryFile partial(QDir(dir).filePath(QStringLiteral(".daderozo.sqlite.XXXXXX")));
    if (!partial.open())
        return fail(error, QStringLiteral("cannot create the database: %1").arg(partial.errorString()));
    partial.close();
    try {
        auto db = Database::openSqliteFile(partial.fileName(), uniqueConnectionName(), true);
        Installation::createSchema(*db);
        // The file is moved into place once closed and must then hold everything itself:
        // leaving the write-ahead log folds it back now, where a failure is still reported.
        db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    } catch (const DatabaseError &e) {
        return fail(error, QStringLiteral("cannot create the database: %1").arg(e.text()));
    }
    if (QString why; !moveWithoutReplacing(partial.fileName(), file, &why))
        return fail(error, QStringLiteral("cannot move the new database into place at %1: %2").arg(file, why));
    partial.setAutoRemove(false);
    return true;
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
        {3, 1, QStringLiteral("过时数据删除"), true, true, false, false},
        {3, 2, QStringLiteral("数据备份"), false, true, false, false},
    };
    return all;
}

void Installation::createSchema(Database &database)
{
    const Schema::Spelling spelling{database.dialect().blobType(), database.dialect().rowIdType()};
    TransactionScope transaction(database);
    for (const Schema::Table &table : Schema::tables()) {
        database.exec(Schema::createTableStatement(table, spelling));
        for (const QString &index : Schema::createIndexStatements(table))
            database.exec(index);
    }
    SchemaUpgrade::recordCurrent(database);
    insertShippedRows(database);
    transaction.commit();
}

bool Installation::upgradeDatabase(Database &database)
{
    return SchemaUpgrade::upgrade(database);
}

QString Installation::markerFileName()
{
    return QStringLiteral(".daderozo-installation");
}

bool Installation::isMarkedInstallDir(const QString &dir)
{
    return QFileInfo(QDir(dir).filePath(markerFileName())).isFile();
}

QString Installation::identifyDatabase(Database &database)
{
    QStringList present;
    if (database.backend() == Database::Backend::Sqlite) {
        QSqlQuery q = database.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (q.next())
            present << q.value(0).toString().toUpper();
    } else {
        for (const QString &name : database.handle().tables(QSql::Tables))
            present << name.toUpper();
    }
    QStringList missing;
    for (const Schema::Table &table : Schema::tables()) {
        if (!present.contains(table.name.toUpper()))
            missing << table.name;
    }
    if (missing.isEmpty())
        return SchemaUpgrade::refusal(database);
    if (missing.size() == Schema::tables().size())
        return QStringLiteral("不是本系统的数据库（没有本系统的数据表）");
    return QStringLiteral("缺少数据表 %1").arg(missing.join(QStringLiteral("、")));
}

QString Installation::identifyDatabaseFile(const QString &file)
{
    // The inspection ends the opening before any setting is applied, so nothing is written.
    struct Identified
    {
    };
    QString problem;
    try {
        Database::openSqliteFile(file, uniqueConnectionName(), false, [&problem](Database &db) {
            problem = identifyDatabase(db);
            throw Identified{};
        });
    } catch (const Identified &) {
        return problem;
    } catch (const DatabaseError &e) {
        return QStringLiteral("数据库文件不能读取：%1").arg(e.text());
    }
    return problem;
}

QString Installation::unwritableReason(const QString &dataDir)
{
    const QString file = QDir(dataDir).filePath(Database::sqliteFileName());
    // The journal is created beside the database, so the directory must be writable too.
    for (const QString &path : {dataDir, file}) {
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            return QStringLiteral("%1 不能写入（%2）")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(errno)));
    }
    return {};
}

bool Installation::create(const QString &dataDir, QString *error, int waitForLockMs)
{
    const QString dir = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QString file = QDir(dir).filePath(Database::sqliteFileName());
    if (QFile::exists(file))
        return fail(error, QStringLiteral("%1 already holds a database; it is left untouched").arg(dir));
    const QString installDir = QFileInfo(dir).path();
    const bool marksInstallDir = !QFileInfo::exists(installDir) || isDefaultInstallDir(installDir);
    if (!makeDataDir(dir))
        return fail(error, QStringLiteral("cannot create the data directory %1").arg(dir));
    DataDirLock lock(dir);
    if (!lock.lock(waitForLockMs))
        return fail(error, lockProblem(lock, dir));
    if (QFile::exists(file))
        return fail(error, QStringLiteral("%1 already holds a database; it is left untouched").arg(dir));
    // Under the lock, partial databases are what killed installations left behind.
    for (const QString &stale : QDir(dir).entryList({QStringLiteral(".daderozo.sqlite.*")}, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(dir).filePath(stale));
    EngineConfigUpdate config;
    if (!config.prepare(aliasFor(dir), error))
        return false;

    if (!buildInPlace(dir, file, error))
        return false;
    if (!config.commit(error)) {
        // Without its alias the database cannot be reached, and left in place it would make
        // the next attempt refuse the directory as an existing installation.
        QFile::remove(file);
        return false;
    }
    if (marksInstallDir)
        QFile(QDir(installDir).filePath(markerFileName())).open(QIODevice::WriteOnly);
    return true;
}

namespace {

QString openFailure(const QString &why)
{
    return QStringLiteral("数据库打开过程发生错误\n") + why;
}

QString serverName(const EngineAlias &alias)
{
    return QStringLiteral("%1 (%2%3)")
        .arg(alias.databaseName, alias.host.isEmpty() ? QStringLiteral("localhost") : alias.host,
             alias.port > 0 ? QStringLiteral(":%1").arg(alias.port) : QString());
}

// The tables the connection sees, upper case.
QStringList presentTables(Database &database)
{
    QStringList present;
    for (const QString &name : database.handle().tables(QSql::Tables))
        present << name.toUpper();
    return present;
}

// The server's text encoding must hold every character of the program's texts.
QString encodingProblem(Database &database)
{
    QSqlQuery q = database.exec(QStringLiteral("SHOW server_encoding"));
    const QString encoding = q.next() ? q.value(0).toString() : QString();
    if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("数据库的字符编码为 %1，本系统需要 UTF8 编码的数据库").arg(encoding);
}

} // namespace

Installation::ServerResult Installation::createOnServer(const EngineAlias &alias, QString *error)
{
    std::unique_ptr<Database> db;
    try {
        db = Database::openServer(alias, uniqueConnectionName());
    } catch (const DatabaseError &e) {
        fail(error, openFailure(QStringLiteral("不能连接服务器上的数据库 %1：%2").arg(serverName(alias), e.text())));
        return ServerResult::Refused;
    }
    // The database is looked at and filled under the write lock in one transaction: a second
    // installation started at the same moment waits, then finds the tables and refuses.
    std::optional<TransactionScope> transaction;
    try {
        transaction.emplace(*db);
        if (const QString why = encodingProblem(*db); !why.isEmpty()) {
            fail(error, openFailure(why));
            return ServerResult::Refused;
        }
        const QStringList present = presentTables(*db);
        if (!present.isEmpty()) {
            const bool ours = present.contains(Schema::tables().first().name.toUpper()) ||
                              present.contains(Schema::versionTable().name.toUpper());
            fail(error,
                 openFailure(
                     ours
                         ? QStringLiteral("服务器上的数据库 %1 已经有本系统的数据表，没有改变它").arg(serverName(alias))
                         : QStringLiteral("服务器上的数据库 %1 不是空的数据库（有数据表 %2），"
                                          "没有改变它")
                               .arg(serverName(alias), present.first())));
            return ServerResult::Refused;
        }
    } catch (const DatabaseError &e) {
        fail(error, openFailure(e.text()));
        return ServerResult::Refused;
    }
    EngineConfigUpdate config;
    if (!config.prepare(alias, error))
        return ServerResult::Refused;
    try {
        createSchema(*db);
        transaction->commit();
    } catch (const DatabaseError &e) {
        fail(error, QStringLiteral("cannot create the tables in %1: %2").arg(serverName(alias), e.text()));
        return ServerResult::Failed;
    }
    if (!config.commit(error)) {
        // Left in place, the tables would make the next attempt refuse the database.
        try {
            TransactionScope transaction(*db);
            for (const Schema::Table &table : Schema::tables())
                db->exec(QStringLiteral("DROP TABLE ") + table.name);
            db->exec(QStringLiteral("DROP TABLE ") + Schema::versionTable().name);
            transaction.commit();
        } catch (const DatabaseError &) {
        }
        return ServerResult::Failed;
    }
    return ServerResult::Done;
}

Installation::ServerResult Installation::registerServer(const EngineAlias &alias, QString *error)
{
    QString rejection;
    try {
        Database::openServer(alias, uniqueConnectionName(),
                             [&rejection](Database &db) { rejection = identifyDatabase(db); });
    } catch (const DatabaseError &e) {
        fail(error, openFailure(QStringLiteral("不能连接服务器上的数据库 %1：%2").arg(serverName(alias), e.text())));
        return ServerResult::Refused;
    }
    if (!rejection.isEmpty()) {
        fail(error, openFailure(QStringLiteral("服务器上的数据库 %1 不能使用：%2").arg(serverName(alias), rejection)));
        return ServerResult::Refused;
    }
    EngineConfigUpdate config;
    if (!config.prepare(alias, error) || !config.commit(error))
        return ServerResult::Failed;
    return ServerResult::Done;
}

bool Installation::registerExisting(const QString &dataDir, QString *error)
{
    const QString dir = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QString file = QDir(dir).filePath(Database::sqliteFileName());
    if (!QFileInfo(file).isFile())
        return fail(error, QStringLiteral("%1 holds no database %2").arg(dir, Database::sqliteFileName()));
    if (const QString why = unwritableReason(dir); !why.isEmpty())
        return fail(error, why);
    DataDirLock lock(dir);
    if (!lock.tryLock())
        return fail(error, lockProblem(lock, dir));
    if (const QString why = identifyDatabaseFile(file); !why.isEmpty())
        return fail(error, QStringLiteral("%1 is not registered: %2").arg(file, why));
    EngineConfigUpdate config;
    return config.prepare(aliasFor(dir), error) && config.commit(error);
}
