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

    // The alias, or nothing when the file is missing or unreadable, the alias is not in it, or
    // its entry is unusable (unknown backend, no data directory). problem says which.
    static std::optional<EngineAlias> find(const QString &alias, QString *problem = nullptr);
    // Adds or replaces the alias's entry. False with error set when the file cannot be written.
    static bool registerAlias(const EngineAlias &alias, QString *error = nullptr);
};
