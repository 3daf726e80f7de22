#pragma once

#include <exception>

// Ends an operation after its message has been shown. The application-wide handler swallows it
// without showing anything; every command slot runs guarded so that it never crosses a Qt frame.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "silent abort"; }
};
