#pragma once

#include <QString>

// The workstation's own settings (input method, main window colour and picture, backup folder,
// print layouts): string values in a per-user INI file in the configuration directory, the
// place of the settings key "SOFTWARE\DIDAVIDEDU".
class WorkstationSettings
{
public:
    static QString filePath();
    // The value, or fallback when it is not set.
    static QString read(const QString &name, const QString &fallback = {});
    // Stores the value; false when the file cannot be written.
    static bool write(const QString &name, const QString &value);
    static void remove(const QString &name);
};
