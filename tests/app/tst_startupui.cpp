#include "app/ui/qtstartupui.h"
#include "app/ui/singleinstance.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// The start-up's desktop side: the splash's time on screen and where the instance socket lives.
class TestStartupUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // At least three seconds from the moment it is shown, never a little less.
    void splashStaysItsFullTime()
    {
        SingleInstance instance(QStringLiteral("tst_startupui splash"));
        QtStartupUi ui(instance);
        QElapsedTimer sinceBeforeShown;
        sinceBeforeShown.start();
        ui.showSplash();
        ui.finishSplash();
        QVERIFY2(sinceBeforeShown.elapsed() >= 3000, qPrintable(QString::number(sinceBeforeShown.elapsed())));
    }

    // In the user's private runtime folder, where another user cannot create it first; a later
    // start finds it and brings the first forward.
    void socketLivesInThePrivateRuntimeFolder()
    {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QVERIFY(!runtime.isEmpty());
        QCOMPARE(QFileInfo(runtime).permissions() & QFile::Permissions(0x0077), QFile::Permissions());

        SingleInstance first(QStringLiteral("tst_startupui socket"));
        QVERIFY(first.serverName().startsWith(runtime + QLatin1Char('/')));
        // A start that ends anyway looks without listening: it never poses as the running one.
        QVERIFY(!first.raiseRunning());
        QVERIFY(!first.raiseRunning());
        QVERIFY(!first.anotherIsRunning());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);
        SingleInstance second(QStringLiteral("tst_startupui socket"));
        QCOMPARE(second.serverName(), first.serverName());
        QVERIFY(second.anotherIsRunning());
        QVERIFY(raised.wait(5000));
    }
};

QTEST_MAIN(TestStartupUi)
#include "tst_startupui.moc"
