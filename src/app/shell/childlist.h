#pragma once

#include <QList>
#include <QPointer>
#include <QString>

// The open function windows of the main window, newest first. An entry lives from its
// registration until its window's close notice, or until a look-up finds its window gone (a
// stale entry). Windows are held by QPointer, so a destroyed window is seen as gone.
class ChildList
{
public:
    struct Entry
    {
        QString name; // the window's key, e.g. "UserForm"
        QPointer<QObject> window;
        QString caption; // the caption of the command that opened it
        bool visible = true;
    };

    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }

    // Adds a newly shown window at the head.
    void add(const QString &name, QObject *window, const QString &caption);
    // The newest live window of that name; a stale newest entry of that name is dropped.
    QObject *find(const QString &name);
    // Drops every entry whose window is gone; true when any was.
    bool purgeStale();
    // Drops the entry of window; false when it has none.
    bool remove(const QObject *window);
    // Sets the visible flag of window's entry; false when it has none.
    bool setVisible(const QObject *window, bool visible);
    bool anyVisible() const;

private:
    QList<Entry> m_entries;
};
