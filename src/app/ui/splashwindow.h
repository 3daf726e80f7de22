#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The splash window shown while the program starts: a borderless 370 × 229 picture centred on
// the screen with the system title as a raised red label and the credit and version lines. Its
// 3000 ms timer starts when it is shown and fires once.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

    static constexpr int minimumShowMs = 3000;

    // Whether it has been shown for its full time; the timer wakes the event loop when it has.
    bool shownLongEnough() const { return m_shown.isValid() && m_shown.elapsed() >= minimumShowMs; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    QElapsedTimer m_shown;
};
