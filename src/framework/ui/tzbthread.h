#pragma once

#include "framework/messages/busywindow.h"

#include <QPointer>

class QDialog;
class QProgressBar;

// The busy window on the desktop: a stay-on-top window "提示窗口" centred on the screen, captioned
// with the operation's caption, with a running bar, one progress bar when asked for and the
// button "停止", which only raises a flag the operation may poll. While it is shown the cursor is
// the wait cursor. Each move of the bar lets the window paint.
class TZBThread final : public BusyWindow
{
public:
    TZBThread() = default;
    ~TZBThread() override;
    TZBThread(const TZBThread &) = delete;
    TZBThread &operator=(const TZBThread &) = delete;

    void start(const QString &caption, int barMaximum = 0) override;
    void setPosition(int position) override;
    bool stopRequested() const override { return m_stopRequested; }
    void stop() override;

    // The window while it is shown (tests, screenshots).
    QDialog *window() const { return m_window; }

private:
    QPointer<QDialog> m_window;
    QPointer<QProgressBar> m_bar;
    bool m_stopRequested = false;
};
