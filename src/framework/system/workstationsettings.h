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

    // The registry functions of the main window, the logon and the print preview. When the file
    // cannot be read or written they show "注册表打开错误" and read or write nothing.
    static QString ReadString(const QString &name);
    // The value when it parses as a whole number, else empty.
    static QString ReadInteger(const QString &name);
    static bool WriteString(const QString &name, const QString &value);

    // True when the settings file can be read (it may not exist yet).
    static bool readable();
};
