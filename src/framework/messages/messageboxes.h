#pragma once

#include <QString>

class QObject;

// The system's three message boxes. Every window and service shows its messages through these;
// they go to MessageSink::current(), so tests see exactly what a user would have seen.

// Question box "提示信息" with Yes and No; the text is shown followed by " ?". True only for Yes.
bool ShowConfirm(const QString &text);
// Error box "错误信息" with OK.
void ShowError(const QString &text);
// Warning box "提示信息" with OK.
void ShowWarning(const QString &text);
// The same boxes over an explicit owner window (a QWidget, brought forward first).
void ShowErrorFor(QObject *window, const QString &text);
void ShowWarningFor(QObject *window, const QString &text);
