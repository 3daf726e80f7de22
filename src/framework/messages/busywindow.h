#pragma once

#include <QString>

// What a long operation shows while it runs: on the desktop the busy window TZBThread (a
// stay-on-top window with the operation's caption, progress bars and "停止"), in tests and
// headless runs nothing. The operation starts it, moves its bar and stops it; the base class
// does nothing, so an operation can always be given one.
class BusyWindow
{
public:
    virtual ~BusyWindow() = default;

    // Shows the window with the caption; barMaximum > 0 shows one progress bar at position 0.
    virtual void start(const QString &caption, int barMaximum = 0)
    {
        Q_UNUSED(caption);
        Q_UNUSED(barMaximum);
    }
    // Moves the progress bar and keeps the window painted.
    virtual void setPosition(int position) { Q_UNUSED(position); }
    // True once the operator pressed "停止"; an operation may poll it.
    virtual bool stopRequested() const { return false; }
    // Hides the window again; harmless when it is not shown.
    virtual void stop() {}
};
