#pragma once

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"

// Gives a data set (or a grid layout) the connection and the message sink, as a window gives
// them the program's.
template <class Target> void attach(Target &target, Database &db, MessageSink &messages)
{
    target.setDatabase(&db);
    target.setMessageSink(&messages);
}
