#pragma once

#include <QApplication>

// The program's application object: an exception that escapes the handling of an event is
// caught here and shown by the application-wide handler (HandleApplicationError) instead of
// ending the program. A window whose close handling fails stays open. Commands should still run
// guarded (guarded.h), so that an exception does not unwind through Qt's own frames.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
