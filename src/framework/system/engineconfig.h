#pragma once

#include "framework/sql/enginealias.h"

#include <QString>

#include <optional>

// The engine configuration: an INI file in the configuration directory that maps alias names
// to their backend and data directory. Written by the installation tool, read at start-up.
//
//   [ZBACashLink]
//   Backend=sqlite
//   DataDir=/home/user/.local/share/daderozo/Data
//
// A server installation names the server instead (DataDir is then the workstation's own folder,
// the default when left out; the password is never written here):
//
//   [ZBACashLink]
//   Backend=postgresql
//   Host=db.example.org
//   Port=5432
//   Database=daderozo
//   User=clerk
class EngineConfig
{
public:
    static constexpr const char *mainAlias = "ZBACashLink";

    // The configuration directory: $DADEROZO_CONFIG_DIR when set (tests, several installations),
    // otherwise "daderozo" under the XDG configuration directory.
    static QString configDir();
    static QString filePath();
    // Where a default installation keeps its data: "daderozo/Data" under the XDG data directory.
    static QString defaultDataDir();

    // The alias, or nothing when the file is missing, unreadable or has lines the format does not
    // allow, the alias is not in it, or its entry is unusable (unknown backend, no absolute data
    // directory). problem says which, in a line for the user.
    static std::optional<EngineAlias> find(const QString &alias, QString *problem = nullptr);
    // find() in another file (the configuration being written, read back).
    static std::optional<EngineAlias> findIn(const QString &path, const QString &alias, QString *problem = nullptr);
    // Whether the file has an entry for alias, usable or not, or cannot be read to tell.
    static bool mayHoldAlias(const QString &alias);
    // Adds or replaces the alias's entry at once (EngineConfigUpdate). False with error set when
    // it cannot; the file is then unchanged.
    static bool registerAlias(const EngineAlias &alias, QString *error = nullptr);
};
