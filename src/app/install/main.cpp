// daderozo-install: creates a new installation (the empty database with its shipped rows) in a
// data directory and registers the database alias for it, or registers an existing database.
//
//   daderozo-install [--data-dir DIR] [--if-missing]
//   daderozo-install --register DIR
//   daderozo-install --backend postgresql --host HOST --port PORT --database NAME --user USER [--register]
//
// Exit codes: 0 created or registered (or, with --if-missing, already installed), 1 bad
// arguments, 2 refused with nothing changed (a database already exists, is not ours or is in use;
// with --if-missing, the alias has an entry that cannot be used), 3 creation failed.

#include "framework/sql/database.h"
#include "framework/sql/enginealias.h"
#include "framework/system/engineconfig.h"
#include "framework/system/installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

enum Exit { Done = 0, BadArguments = 1, Refused = 2, Failed = 3 };

QString aliasName()
{
    return QString::fromLatin1(EngineConfig::mainAlias);
}

bool holdsDatabase(const QString &dir)
{
    return QFileInfo::exists(QDir(dir).filePath(Database::sqliteFileName()));
}

// With an entry for the alias, --if-missing never installs: a registered disk that is not mounted
// or a mistyped entry would otherwise switch the program to new, empty books.
int checkRegistered(QTextStream &err)
{
    QString problem;
    const auto alias = EngineConfig::find(aliasName(), &problem);
    if (alias && !Database::backendAvailable(*alias))
        problem = QStringLiteral("its backend %1 is not available in this build").arg(alias->backendName());
    // A server's database is checked by the program when it connects.
    else if (alias && alias->backend == EngineAlias::Backend::Sqlite && !holdsDatabase(alias->dataDir))
        problem = QStringLiteral("its data directory %1 holds no database %2 (is its disk mounted?)")
                      .arg(alias->dataDir, Database::sqliteFileName());
    if (problem.isEmpty())
        return Done;
    err << "daderozo-install: the alias " << aliasName() << " is registered in " << EngineConfig::filePath()
        << " but cannot be used: " << problem << "\nNothing was changed. Correct the entry, or register a database"
        << " with --register DIR.\n";
    return Refused;
}

int registerExisting(const QString &dir, QTextStream &out, QTextStream &err)
{
    const auto previous = EngineConfig::find(aliasName());
    QString error;
    if (!Installation::registerExisting(dir, &error)) {
        err << "daderozo-install: " << error << '\n';
        return Refused;
    }
    out << "daderozo-install: registered the database in " << QDir(dir).absolutePath() << " as the alias "
        << aliasName() << " in " << EngineConfig::filePath() << '\n';
    if (previous && QDir(previous->dataDir) != QDir(dir))
        out << "daderozo-install: the alias pointed to " << previous->dataDir << " before\n";
    return Done;
}

// ifMissing: a second installation started at the same moment (a double launch) waits for the
// first, then finds its alias.
int install(const QString &dir, bool ifMissing, QTextStream &out, QTextStream &err)
{
    if (holdsDatabase(dir)) {
        err << "daderozo-install: " << dir << " already holds a database; nothing was changed.\n";
        return Refused;
    }
    QString error;
    if (!Installation::create(dir, &error, ifMissing ? 30000 : 0)) {
        if (ifMissing && EngineConfig::mayHoldAlias(aliasName()))
            return checkRegistered(err);
        err << "daderozo-install: " << error << '\n';
        return Failed;
    }
    out << "daderozo-install: created the database in " << dir << " and registered the alias " << aliasName() << " in "
        << EngineConfig::filePath() << '\n';
    return Done;
}

// A server installation: the tables go into the server's empty database, the alias names the
// server. The password is libpq's business (~/.pgpass, PGPASSFILE, PGPASSWORD), never ours.
int installOnServer(const EngineAlias &alias, bool registerOnly, QTextStream &out, QTextStream &err)
{
    QString error;
    const Installation::ServerResult result =
        registerOnly ? Installation::registerServer(alias, &error) : Installation::createOnServer(alias, &error);
    if (result == Installation::ServerResult::Refused) {
        err << "daderozo-install: " << error << "\nNothing was changed.\n";
        return Refused;
    }
    if (result == Installation::ServerResult::Failed) {
        err << "daderozo-install: " << error << '\n';
        return Failed;
    }
    out << "daderozo-install: " << (registerOnly ? "registered" : "created the tables in") << " the database "
        << alias.databaseName << " on the server as the alias " << aliasName() << " in " << EngineConfig::filePath()
        << '\n';
    return Done;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("daderozo-install"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates an empty daderozo database and registers its alias."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Directory of the new database (default: %1).").arg(EngineConfig::defaultDataDir()),
        QStringLiteral("dir"), EngineConfig::defaultDataDir());
    const QCommandLineOption ifMissing(
        QStringLiteral("if-missing"),
        QStringLiteral("Install only when the alias has no entry; a database of ours already in the data "
                       "directory is registered instead."));
    const QCommandLineOption registerDir(QStringLiteral("register"),
                                         QStringLiteral("Register the complete database already in <dir>."),
                                         QStringLiteral("dir"));
    const QCommandLineOption backend(QStringLiteral("backend"),
                                     QStringLiteral("sqlite (the default) or postgresql (a server for several "
                                                    "workstations)."),
                                     QStringLiteral("backend"), QStringLiteral("sqlite"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Server: host name, address or socket directory."),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server: port."), QStringLiteral("port"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Server: the database."),
                                      QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Server: the user."), QStringLiteral("user"));
    const QCommandLineOption serverRegister(
        QStringLiteral("register-server"),
        QStringLiteral("With --backend postgresql: register the server database of ours that is there already."));
    parser.addOptions({dataDir, ifMissing, registerDir, backend, host, port, database, user, serverRegister});
    if (!parser.parse(app.arguments()) || !parser.positionalArguments().isEmpty() ||
        (parser.isSet(registerDir) && (parser.isSet(dataDir) || parser.isSet(ifMissing)))) {
        err << (parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText()) << '\n';
        return BadArguments;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    const QString backendName = parser.value(backend).trimmed().toLower();
    const bool server = backendName == QLatin1String("postgresql") || backendName == QLatin1String("postgres");
    if (!server && backendName != QLatin1String("sqlite")) {
        err << "daderozo-install: unknown backend " << parser.value(backend) << " (sqlite or postgresql)\n";
        return BadArguments;
    }
    const bool serverOptions = parser.isSet(host) || parser.isSet(port) || parser.isSet(database) ||
                               parser.isSet(user) || parser.isSet(serverRegister);
    if (!server && serverOptions) {
        err << "daderozo-install: --host, --port, --database, --user and --register-server need --backend "
               "postgresql\n";
        return BadArguments;
    }
    if (server) {
        bool portOk = true;
        EngineAlias alias;
        alias.name = aliasName();
        alias.backend = EngineAlias::Backend::Postgres;
        alias.host = parser.value(host);
        alias.port = parser.isSet(port) ? parser.value(port).toInt(&portOk) : 0;
        alias.databaseName = parser.value(database);
        alias.user = parser.value(user);
        alias.dataDir = QDir::cleanPath(QDir(parser.value(dataDir)).absolutePath());
        if (parser.isSet(ifMissing) || parser.isSet(registerDir) || alias.databaseName.isEmpty() || !portOk ||
            alias.port < 0 || alias.port > 65535) {
            err << "daderozo-install: a server installation needs --database (and a port between 1 and 65535 "
                   "when given); --if-missing and --register DIR are for SQLite\n";
            return BadArguments;
        }
        return installOnServer(alias, parser.isSet(serverRegister), out, err);
    }

    // An empty name would otherwise install into whatever the current directory happens to be.
    const QString given = parser.isSet(registerDir) ? parser.value(registerDir) : parser.value(dataDir);
    if (given.isEmpty()) {
        err << "daderozo-install: the data directory must not be empty\n";
        return BadArguments;
    }
    const QString dir = QDir::cleanPath(QDir(given).absolutePath());
    if (parser.isSet(registerDir))
        return registerExisting(dir, out, err);
    if (parser.isSet(ifMissing)) {
        if (EngineConfig::mayHoldAlias(aliasName()))
            return checkRegistered(err);
        if (holdsDatabase(dir))
            return registerExisting(dir, out, err);
    }
    return install(dir, parser.isSet(ifMissing), out, err);
}
