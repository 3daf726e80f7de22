#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Brings a running instance of the program forward, per user and configuration: the first
// instance listens on a local socket in the user's runtime folder named after the application
// title; a later one finds it there, asks it to come forward and ends. One program per database
// is guarded by the data directory's lock (DataDirLock), not by this.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &title, QObject *parent = nullptr);

    // True when another instance already runs (it has been asked to come forward). Otherwise
    // this instance starts listening and later starts will find it.
    bool anotherIsRunning();
    // True when another instance runs (it has been asked to come forward); never listens itself.
    bool raiseRunning() const;
    // The socket's path.
    QString serverName() const { return m_name; }

Q_SIGNALS:
    // A later start asked this instance to come forward.
    void activationRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
