#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Guards against a second running instance of the program, per user: the first instance listens
// on a local socket named after the application title; a later one finds it there, asks it to
// come forward and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &title, QObject *parent = nullptr);

    // True when another instance already runs (it has been asked to come forward). Otherwise
    // this instance starts listening and later starts will find it.
    bool anotherIsRunning();

Q_SIGNALS:
    // A later start asked this instance to come forward.
    void activationRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
