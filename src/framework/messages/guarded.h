#pragma once

#include "framework/messages/errorhandler.h"

#include <functional>
#include <type_traits>
#include <utility>

class QObject;

// Wraps a command so that no exception leaves it: whatever it throws goes to the
// application-wide handler (a silent abort shows nothing). Connect commands through it:
//
//   connect(saveButton, &QPushButton::clicked, this, guarded(this, [this] { save(); }));
//
// The wrapper accepts and ignores signal arguments the command does not take.
template <typename Command> auto guarded(QObject *sender, Command command)
{
    return [sender, command = std::move(command)](auto &&...args) mutable {
        try {
            if constexpr (std::is_invocable_v<Command &, decltype(args)...>)
                std::invoke(command, std::forward<decltype(args)>(args)...);
            else
                std::invoke(command);
        } catch (...) {
            HandleCurrentError(sender);
        }
    };
}

template <typename Command> auto guarded(Command command)
{
    return guarded(nullptr, std::move(command));
}
