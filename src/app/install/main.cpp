// daderozo-install: creates a new installation (the empty database with its shipped rows) in a
// data directory and registers the database alias for it.
//
//   daderozo-install [--data-dir DIR] [--if-missing]
//
// Exit codes: 0 created (or, with --if-missing, already installed), 1 bad arguments,
// 2 refused because a database already exists, 3 creation failed.

#include "framework/sql/database.h"
#include "framework/system/engineconfig.h"
#include "framework/system/installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

bool isInstalled()
{
    const auto alias = EngineConfig::find(QString::fromLatin1(EngineConfig::mainAlias));
    return alias && QFileInfo(QDir(alias->dataDir).filePath(Database::sqliteFileName())).isFile();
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
    const QCommandLineOption ifMissing(QStringLiteral("if-missing"),
                                       QStringLiteral("Do nothing when an installation is already registered."));
    parser.addOptions({dataDir, ifMissing});
    if (!parser.parse(app.arguments()) || !parser.positionalArguments().isEmpty()) {
        err << (parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText()) << '\n';
        return 1;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    // An empty name would otherwise install into whatever the current directory happens to be.
    if (parser.value(dataDir).isEmpty()) {
        err << "daderozo-install: the data directory must not be empty\n";
        return 1;
    }
    if (parser.isSet(ifMissing) && isInstalled())
        return 0;

    const QString dir = QDir(parser.value(dataDir)).absolutePath();
    if (QFileInfo::exists(QDir(dir).filePath(Database::sqliteFileName()))) {
        err << "daderozo-install: " << dir << " already holds a database; nothing was changed.\n";
        return 2;
    }
    QString error;
    if (!Installation::create(dir, &error)) {
        err << "daderozo-install: " << error << '\n';
        return 3;
    }
    out << "daderozo-install: created the database in " << dir << " and registered the alias "
        << EngineConfig::mainAlias << " in " << EngineConfig::filePath() << '\n';
    return 0;
}
