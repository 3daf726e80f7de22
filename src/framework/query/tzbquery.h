#pragma once

#include "framework/query/dataset.h"
#include "framework/query/insertitems.h"
#include "framework/query/queryconfig.h"
#include "framework/query/queryhooks.h"
#include "framework/query/statusrules.h"
#include "framework/system/appstate.h"

#include <QDateTime>

#include <functional>
#include <optional>

class SqlStatement;

// The period new records are numbered in, and the user and date records are stamped with.
struct QueryContext
{
    QString MonthValue; // "YYYYMM"
    QString DayValue;   // "YYYYMMDD"
    QString UserName;
    QString StampDate; // "YYYY-MM-DD"
};

// Whether deleting a record asks the user first.
enum class DeleteOption { Confirm, Silent };

// The data set through which a window reads and writes one base table. On top of DataSet it
// keeps the record-status rules ("未审核" may be changed, "已审核" not), fills new records
// (constants, stamps, numbers), stamps editors, checks records before saving, saves and deletes
// through statements keyed on the row's stored key values, deletes a record's detail rows with
// it, and audits. Every refusal shows its message in the system's message boxes and ends the operation
// with SilentAbort; database failures it does not report itself pass on as DatabaseError.
//
// A window configures it once: database name, SqlType, the four lists (SetFieldsData,
// SetCheckData, SetInsertData, SetEditData), the update statements (setUpdateSql), the status
// lists, and keeps its Context (MonthValue, DayValue, UserName, StampDate) current; then calls the
// operations from its buttons. The grid, data source and window hooks are optional and not owned.
// The data set's raw verbs (append, edit, post, cancel, removing and replacing rows) are not
// published: every change goes through the operations and their rules. Bound controls start
// editing with editForControl() and write fields with setValue().
class TZBQuery : public DataSet
{
    Q_OBJECT
public:
    explicit TZBQuery(QObject *parent = nullptr);
    ~TZBQuery() override;

    // ---- Configuration, set once by the window ----
    const QString &TableName() const { return m_tableName; }
    // Also replaces the statement by "SELECT  *  FROM  " + name unless loading a window's
    // stored description.
    void setTableName(const QString &name, bool loading = false);
    int TableType = 0;
    TSqlType SqlType = TSqlType::urStandard;
    // Changes are kept in the data set and written by the component through its keyed save (the
    // windows all want it); without, a save or delete goes straight to the table by its own key.
    bool CachedUpdates = true;
    bool KeyedSave = false;
    QString ActiveControl;
    quint32 ColorOnFocus = 0;
    bool ActiveStatus = false;
    // Each call adds one status to the allowed (Value) or forbidden (EndValue) list.
    void setStatusEditValue(const QString &status) { m_rules.addAllowed(status); }
    void setStatusEditEndValue(const QString &status) { m_rules.addForbidden(status); }
    const StatusRules &statusRules() const { return m_rules; }
    QString StatusMsg;
    // The detail table whose rows go with a deleted record, joined on the field KeyValue.
    QString KeyValue;
    QString DetailTable;
    QString DetailDError;
    bool UpDateTable = false;
    // The four lists.
    void SetFieldsData(const TFieldsDataArray &fields) { m_fieldsData = fields; }
    void SetCheckData(const TCheckDataArray &checks) { m_checkData = checks; }
    void SetInsertData(const TInsertDataArray &items) { m_insertData = items; }
    void SetEditData(const TEditDataArray &items) { m_editData = items; }
    const TFieldsDataArray &FieldsData() const { return m_fieldsData; }
    const TCheckDataArray &CheckData() const { return m_checkData; }
    const TInsertDataArray &InsertData() const { return m_insertData; }
    const TEditDataArray &EditData() const { return m_editData; }
    // The window's modify, insert and delete statements (copied; the table name of their first
    // lines is replaced by TableName when UpDateTable is set).
    void setUpdateSql(const TZBUpdateSql &statements);
    const TZBUpdateSql &updateSql() const { return m_updateSql; }

    // ---- Master and detail, and the things around the data set (not owned) ----
    TZBQuery *QyMaster = nullptr;
    TZBQuery *QyDetail = nullptr;
    TZBQueryGrid *DBGride = nullptr;
    TZBQueryGrid *DBNGride = nullptr;
    TZBQueryDataSource *ZBDS = nullptr;
    TZBQueryWindow *Window = nullptr;

    // ---- The working context, kept current by the window ----
    QueryContext Context;

    // ---- Modes of the operation in progress, cleared by the operations that end it ----
    bool InternalChange = false;
    bool CacheOnly = false;
    bool NotEdit = false;

    bool Active() const { return isActive(); }
    void setActive(bool active);

    // Operations.
    void OpenData();
    void CloseData();
    // Refused while records posted in CacheOnly mode are not written yet.
    void reopen() override;
    // Refused for a record posted in CacheOnly mode and not written yet.
    void refreshCurrent() override;
    // Stops (SilentAbort) on a closed data set or while a record is being added or edited.
    void AddRecord();
    // Stops on a closed or empty data set; nothing happens while already adding or editing.
    void EditRecord();
    // Typing into a bound control edits as EditRecord does (rules, remembered check values,
    // editor stamps) but leaves the focus where the operator is typing.
    void editForControl() override;
    void SaveRecord();
    void CancelRecord();
    // Asks "请确认是否删除" first unless told to delete silently.
    void DeleteRecord(DeleteOption option = DeleteOption::Confirm);
    // Audits the current record (status, auditor's name and date); when it cannot be saved the
    // change is cancelled and the failure passes on. Refused while a record is being added or
    // edited.
    void SetRecordStatus(const QString &status);
    // Fills the field of insert item index again; false (after the error box) when it failed.
    bool GenerateField(int index);
    // Fills every insert item of the field again (kinds A, L and B are left); true when one
    // was filled, false outside adding and editing.
    bool RegenerateField(const QString &fieldName);

    // The clock of kind-T stamps (tests replace it).
    void setClock(std::function<QDateTime()> clock) { m_items.setClock(std::move(clock)); }

protected:
    void onBeforeInsert() override;
    void onBeforeEdit() override;
    void onUpdateError(const DatabaseError &error) override;

private:
    [[noreturn]] void refuse(const QString &message) const;
    void applyFieldList();
    bool lockedStatus(const TZBQuery &set, QString *status) const;
    InsertItems::Context insertContext() const;
    void setGridsEditing(bool editing);
    void startEditing(bool focusActiveControl);
    void quietDataSource(const std::function<void()> &begin);
    void recalculateFooter();
    bool hasConditions() const;
    // The fields the edit list stamped in this edit (none in program-made changes and when
    // NotEdit skipped them): always written, never a conflict with another editor.
    QStringList stampFields() const;
    SqlStatement keyConditions(const RowValues &values, const QString &failure) const;
    // How a save reaches the table: posted into the cache only, keyed on the update statements,
    // directly by the table's key, refused for want of a table or conditions, or only posted.
    enum class SavePath { Cache, Keyed, Direct, Refused, Post };
    // The one place where CacheOnly, CachedUpdates, KeyedSave and SqlType are read: the path of
    // a save (a delete follows the same path), and whether cancelling gives up what was posted
    // into the cache only.
    struct SaveStrategy
    {
        SavePath path;
        bool cancelDiscardsCache;
    };
    SaveStrategy saveStrategy() const;
    SavePath savePath() const { return saveStrategy().path; }
    void checkLookups(bool isNew, bool deferQuestions);
    void saveInTransaction(SavePath path, bool isNew);
    bool statusRulesApply() const;
    void requireAsRead(class KeyedWriter &writer, const RowValues &read) const;
    // Write the record (in the caller's transaction) and return the row as stored.
    QSqlRecord keyedSave(const SqlStatement &conditions, bool isNew);
    QSqlRecord applyDirect(bool isNew);
    [[noreturn]] void refuseInvalid(const QString &fieldName) const;
    void finishSave();
    // CancelRecord's work, also for a save that gives up its program-made change.
    void cancelEditing();
    void rememberCachedChange(qint64 id, bool isNew, const RowValues &before);
    void discardCachedChanges();
    void checkDeleteRules();
    bool addedToCacheOnly(qint64 id) const;
    // writes: the record's row is in the table and the save path writes (not into the cache only).
    void deleteRows(const std::optional<SqlStatement> &conditions, const QString &keyValue, bool writes);

    QString m_tableName;
    StatusRules m_rules;
    TFieldsDataArray m_fieldsData;
    TCheckDataArray m_checkData;
    TInsertDataArray m_insertData;
    TEditDataArray m_editData;
    TZBUpdateSql m_updateSql;
    QString m_confirmedCheck;
    bool m_stamped = false;
    bool m_auditing = false;
    bool m_saving = false;
    InsertItems m_items;
    // Records posted in CacheOnly mode and never written: their values before the first post,
    // or none for records added then.
    struct CachedChange
    {
        qint64 rowId;
        bool added;
        RowValues before;
    };
    QList<CachedChange> m_cachedChanges;
};
