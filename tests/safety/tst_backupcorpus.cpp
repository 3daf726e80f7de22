#include "archivefuzzcheck.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Replays the archive corpus (also the fuzz target's seeds): valid-* archives restore, damaged-*
// ones fail, and none of them writes outside its restore directory.
class TestBackupCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replay_data()
    {
        QTest::addColumn<QString>("path");
        const QDir corpus(QStringLiteral(DADEROZO_CORPUS_DIR));
        const QStringList names = corpus.entryList({"*.bak"}, QDir::Files, QDir::Name);
        QVERIFY(names.size() >= 10);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }
    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(checkArchiveBytes(file.readAll()), QFileInfo(path).fileName().startsWith("valid-"));
    }
};

QTEST_GUILESS_MAIN(TestBackupCorpus)
#include "tst_backupcorpus.moc"
