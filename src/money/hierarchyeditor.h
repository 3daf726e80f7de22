#pragma once

#include "money/codedhierarchy.h"

#include <QString>

class Database;
class MessageSink;
class TZBQuery;

// What the two editing windows of the coded hierarchies do with their query, without widgets:
// the field descriptions, the uniqueness checks and the key of the table, reading the record of
// the selected node, the defaults of a new child and the editor's stamps, and the guarded delete.
// Refusals are shown in the message sink given.
class HierarchyEditor
{
public:
    HierarchyEditor(CodedHierarchy::Kind kind, TZBQuery &query, Database &db, MessageSink &messages);

    const CodedHierarchy &rules() const { return m_rules; }

    // The table, the field descriptions, the uniqueness checks and the key of the saves.
    void configure();
    // "SELECT  *  FROM  <table> WHERE  <code column> = '<code>' ORDER BY ORDER_ID", quoted.
    QString recordSql(const QString &code) const;
    // Reads the node's record unless it is already shown; nothing while a record is being
    // inserted or edited.
    void load(const QString &code);
    // The code of the record shown (empty when none).
    QString shownCode() const;

    // Prepares a new child of parentCode: refused with a message (false) by the hierarchy's rules,
    // else the insert defaults (code, ORDER_ID, creator, PRIOR_ID) are set for the next insert.
    bool prepareChild(const QString &parentCode, const QString &userName, const QString &today);
    // Before a new child of parentCode is saved: refused with a message (false) when the parent's
    // row is gone meanwhile, so that no row is stored that no tree can show.
    bool parentStands(const QString &parentCode);
    // The editor's stamps, set when the window is shown.
    void setEditStamps(const QString &userName, const QString &today);
    // Deletes the node's row when no rule refuses it and the user confirms; the rules are checked
    // again in the transaction that deletes. True when the row is gone.
    bool remove(const QString &code);

private:
    bool refused(const QString &message) const;

    CodedHierarchy m_rules;
    TZBQuery &m_query;
    Database &m_db;
    MessageSink &m_messages;
};
