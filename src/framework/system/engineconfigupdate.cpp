#include "framework/system/engineconfigupdate.h"

#include "framework/system/engineconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryFile>
#include <QVariant>

EngineConfigUpdate::EngineConfigUpdate() = default;

EngineConfigUpdate::~EngineConfigUpdate() = default;

bool EngineConfigUpdate::fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    m_file.reset();
    return false;
}

namespace {

// Every key of every group but skipped, as the file format reads them.
QMap<QString, QVariant> entriesExcept(const QString &path, const QString &skipped)
{
    QSettings ini(path, QSettings::IniFormat);
    QMap<QString, QVariant> out;
    for (const QString &key : ini.allKeys())
        if (!key.startsWith(skipped + QLatin1Char('/')))
            out.insert(key, ini.value(key));
    return out;
}

// The text with every section of the group replaced by section (at the first one's place, or
// at the end); all other bytes, comments included, stay as they are.
QByteArray spliced(const QByteArray &text, const QString &group, const QByteArray &section)
{
    const QByteArray header = '[' + group.toUtf8() + ']';
    QByteArray out;
    bool inGroup = false, placed = false;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype newline = text.indexOf('\n', at);
        const qsizetype next = newline < 0 ? text.size() : newline + 1;
        const QByteArray line = text.mid(at, next - at);
        at = next;
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            inGroup = trimmed == header;
            if (inGroup && !placed) {
                out += section + '\n';
                placed = true;
            }
        }
        if (!inGroup)
            out += line;
    }
    if (!placed) {
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += '\n';
        if (!out.isEmpty())
            out += '\n';
        out += section;
    }
    return out;
}

} // namespace

bool EngineConfigUpdate::prepare(const EngineAlias &alias, QString *error)
{
    // A configuration kept elsewhere behind a link is updated there; the link stays.
    QString target = EngineConfig::filePath();
    if (const QFileInfo link(target); link.isSymLink() && !link.canonicalFilePath().isEmpty())
        target = link.canonicalFilePath();
    if (!QDir().mkpath(EngineConfig::configDir()))
        return fail(error,
                    QStringLiteral("cannot create the configuration directory %1").arg(EngineConfig::configDir()));
    QByteArray current;
    if (QFileInfo::exists(target)) {
        QFile old(target);
        if (!old.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("the engine configuration %1 cannot be read (%2); it is left unchanged")
                                   .arg(target, old.errorString()));
        current = old.readAll();
    }
    // The current configuration and the alias's new entry, each in a scratch file of its own: the
    // entry's text is the format's own, and only that section of the file is replaced, so that
    // comments and other entries keep their bytes.
    QTemporaryFile before(QDir::tempPath() + QStringLiteral("/engine-before-XXXXXX.ini"));
    QTemporaryFile entry(QDir::tempPath() + QStringLiteral("/engine-entry-XXXXXX.ini"));
    if (!before.open() || before.write(current) != current.size() || !before.flush() || !entry.open())
        return fail(error, QStringLiteral("cannot write a scratch copy of the engine configuration %1").arg(target));
    before.close();
    entry.close();
    if (QString why;
        !checkReadable(before.fileName(), &why) || !writeEntry(entry.fileName(), before.fileName(), alias, &why))
        return fail(error, why);
    QFile entryText(entry.fileName());
    if (!entryText.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read back the new entry: %1").arg(entryText.errorString()));
    const QByteArray next = spliced(current, alias.name, entryText.readAll().trimmed() + '\n');

    m_file = std::make_unique<ReplacingFile>(target);
    if (!m_file->open() || m_file->device().write(next) != next.size() || !m_file->close())
        return fail(
            error,
            QStringLiteral("cannot write beside the engine configuration %1: %2").arg(target, m_file->errorString()));
    const QString written = m_file->device().fileName();

    // Read back what will be installed: the program must find exactly this entry in it, and every
    // other entry as it was.
    QString problem;
    const auto back = EngineConfig::findIn(written, alias.name, &problem);
    if (!back || back->backend != alias.backend ||
        back->dataDir != QDir::cleanPath(QDir(alias.dataDir).absolutePath()) ||
        entriesExcept(written, alias.name) != entriesExcept(before.fileName(), alias.name))
        return fail(error, QStringLiteral("the new engine configuration did not read back as written (%1); %2 is "
                                          "left unchanged")
                               .arg(problem, target));
    return true;
}

bool EngineConfigUpdate::checkReadable(const QString &path, QString *error)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.childGroups(); // parses the file, which sets the status
    if (ini.status() == QSettings::NoError)
        return true;
    *error = QStringLiteral("the engine configuration %1 has lines this tool cannot keep (comments with '#', lines "
                            "without '=', a byte-order mark); it is left unchanged")
                 .arg(EngineConfig::filePath());
    return false;
}

bool EngineConfigUpdate::writeEntry(const QString &path, const QString &previous, const EngineAlias &alias,
                                    QString *error)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(alias.name);
    // Keys of the entry that are not rewritten keep their values.
    QSettings old(previous, QSettings::IniFormat);
    old.beginGroup(alias.name);
    for (const QString &key : old.allKeys())
        ini.setValue(key, old.value(key));
    ini.setValue(QStringLiteral("Backend"), alias.backendName());
    ini.setValue(QStringLiteral("DataDir"), QDir::cleanPath(QDir(alias.dataDir).absolutePath()));
    if (alias.backend != EngineAlias::Backend::Sqlite) {
        ini.setValue(QStringLiteral("Host"), alias.host);
        ini.setValue(QStringLiteral("Port"), alias.port);
        ini.setValue(QStringLiteral("Database"), alias.databaseName);
        ini.setValue(QStringLiteral("User"), alias.user);
    }
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write the engine configuration %1").arg(EngineConfig::filePath());
        return false;
    }
    return true;
}

bool EngineConfigUpdate::commit(QString *error)
{
    if (!m_file)
        return fail(error, QStringLiteral("no engine configuration was prepared"));
    if (!m_file->commit())
        return fail(error, QStringLiteral("cannot replace the engine configuration %1: %2")
                               .arg(EngineConfig::filePath(), m_file->errorString()));
    m_file.reset();
    return true;
}
