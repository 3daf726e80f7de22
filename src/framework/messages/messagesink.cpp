#include "framework/messages/messagesink.h"

namespace {

class SilentSink final : public MessageSink
{
public:
    void warning(const QString &) override {}
    void error(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    bool inform(const QString &) override { return false; }
};

SilentSink g_silent;
MessageSink *g_current = nullptr;

} // namespace

void MessageSink::warningFor(QObject *, const QString &text)
{
    warning(text);
}

void MessageSink::errorFor(QObject *, const QString &text)
{
    error(text);
}

MessageSink &MessageSink::current()
{
    return g_current ? *g_current : g_silent;
}

MessageSink *MessageSink::install(MessageSink *sink)
{
    MessageSink *previous = g_current;
    g_current = sink;
    return previous;
}
