#include "messagesink.h"

namespace {

class SilentSink final : public MessageSink
{
public:
    void warning(const QString &) override {}
    void error(const QString &) override {}
    bool confirm(const QString &) override { return false; }
};

SilentSink g_silent;
MessageSink *g_current = nullptr;

} // namespace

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
