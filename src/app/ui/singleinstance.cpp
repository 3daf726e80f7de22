#include "app/ui/singleinstance.h"

#include "framework/system/engineconfig.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &title, QObject *parent)
    : QObject(parent)
{
    // In the user's private runtime folder, where no other user can create the socket first; the
    // configuration directory keeps separate installations apart.
    const QByteArray key = title.toUtf8() + '\0' + EngineConfig::configDir().toUtf8();
    m_name =
        QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
            .filePath(QStringLiteral("daderozo-") +
                      QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16)));
}

bool SingleInstance::raiseRunning() const
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (!probe.waitForConnected(500))
        return false;
    probe.write("raise\n");
    probe.waitForBytesWritten(500);
    probe.disconnectFromServer();
    return true;
}

bool SingleInstance::anotherIsRunning()
{
    if (raiseRunning())
        return true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a crashed instance: nobody answered, so take it over.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            Q_EMIT activationRequested();
        }
    });
    return false;
}
