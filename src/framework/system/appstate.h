#pragma once

#include <QString>
#include <QtGlobal>

// The dialect a binding or query component is told to speak; it chooses behaviour, the
// connection's SqlDialect chooses spelling.
enum class TSqlType { urStandard, urSql_Server, urAccess };

// Process-wide values that the windows and services read: who is logged on, where the data
// lives, the organisation's name and the display defaults. Colours are 0xBBGGRR values.
struct AppState
{
    QString CurrentUserId = QStringLiteral("G001");
    QString CurrentUserName;
    bool IsSystemUser = false;
    QString OrgName;
    QString ImeName;
    QString TodayText; // the working date, "YYYY-MM-DD"
    QString DataDir;
    QString InstallDir;
    QString TempDir;
    QString HelpFile = QStringLiteral("daderozo帮助.chm");
    QString LanguageCode = QStringLiteral("GB");
    TSqlType SqlType = TSqlType::urStandard;
    quint32 BrowseColor = 0xF1FAFE;
    quint32 FocusColor = 0xF8F7C7;
    quint32 EditColor = 0xFDFDEE;
    quint32 LabelColor = 0xB7FDBE;
    int ChildTopLimit = 90;
    bool AccountingFormat = false;
    QString EmployeeIdCaption;
    QString EmployeeNameCaption;
    int MainClientWidth = 0;
    int MainClientHeight = 0;
    bool JustEnrolled = false;
    int NumberingMode = 1; // journal numbering mode 0-3, from the setting "分类编号"
    bool StartupAborted = false;
};

// The one application state of the process.
AppState &appState();
// Puts every value back to its initial value (start-up step 1; tests).
void resetAppState();
