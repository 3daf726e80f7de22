#include "framework/messages/outcome.h"

#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"

bool ShowOutcome(MessageSink &sink, const Outcome &outcome)
{
    switch (outcome.box()) {
    case Outcome::Box::None:
        return true;
    case Outcome::Box::Warning:
        sink.warning(outcome.message());
        return false;
    case Outcome::Box::Error:
        sink.error(outcome.message());
        return false;
    }
    return false;
}

void RequireDone(MessageSink &sink, const Outcome &outcome)
{
    if (!ShowOutcome(sink, outcome))
        throw SilentAbort();
}
