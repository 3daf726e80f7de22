#pragma once

#include "framework/system/replacingfile.h"

#include <QString>

#include <memory>

struct EngineAlias;

// A change of the engine configuration that takes effect only when the caller's whole work has
// succeeded: prepare() writes the new configuration (the current one with the alias's section
// added or replaced, every other byte kept, comments included) to a temporary file beside
// engine.ini and reads it back; commit() renames it into place. Until then, and on any failure, engine.ini stays byte
// for byte as it was. A configuration that cannot be parsed cleanly (it may hold hand-written entries the format would
// drop) is refused rather than rewritten.
class EngineConfigUpdate
{
public:
    EngineConfigUpdate();
    ~EngineConfigUpdate();
    EngineConfigUpdate(const EngineConfigUpdate &) = delete;
    EngineConfigUpdate &operator=(const EngineConfigUpdate &) = delete;

    // The data directory is written absolute. False with error set when the change cannot be
    // prepared.
    bool prepare(const EngineAlias &alias, QString *error);
    // Renames the prepared file over engine.ini. False with error set when that fails.
    bool commit(QString *error);

private:
    bool fail(QString *error, const QString &why);
    // False with error set when the file at path does not parse cleanly.
    static bool checkReadable(const QString &path, QString *error);
    // Writes the alias's entry alone into the (empty) file at path, with the other keys the entry
    // has in the configuration at previous.
    static bool writeEntry(const QString &path, const QString &previous, const EngineAlias &alias, QString *error);

    std::unique_ptr<ReplacingFile> m_file;
};
