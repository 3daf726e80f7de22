#include "framework/messages/messageboxes.h"

#include "framework/messages/messagesink.h"

bool ShowConfirm(const QString &text)
{
    return MessageSink::current().confirm(text);
}

void ShowError(const QString &text)
{
    MessageSink::current().error(text);
}

void ShowWarning(const QString &text)
{
    MessageSink::current().warning(text);
}

void ShowErrorFor(QObject *window, const QString &text)
{
    MessageSink::current().errorFor(window, text);
}

void ShowWarningFor(QObject *window, const QString &text)
{
    MessageSink::current().warningFor(window, text);
}
