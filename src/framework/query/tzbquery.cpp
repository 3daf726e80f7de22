#include "framework/query/tzbquery.h"

#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"
#include "framework/query/keyconditions.h"
#include "framework/query/keyedwriter.h"
#include "framework/query/savechecks.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/rowchangederror.h"
#include "framework/sql/transactionscope.h"
#include "schema/tables.h"

#include <QScopeGuard>

namespace {

QString changedByOthers()
{
    return QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
}

} // namespace

TZBQuery::TZBQuery(QObject *parent)
    : DataSet(parent)
    , m_items(*this)
{}

InsertItems::Context TZBQuery::insertContext() const
{
    return {m_tableName, objectName(), Context.MonthValue, Context.DayValue, SqlType};
}

TZBQuery::~TZBQuery() = default;

void TZBQuery::refuse(const QString &message) const
{
    messages().warning(message);
    throw SilentAbort();
}

void TZBQuery::setTableName(const QString &name, bool loading)
{
    m_tableName = name;
    if (!loading)
        setSql(QStringLiteral("SELECT  *  FROM  ") + name);
}

void TZBQuery::setActive(bool active)
{
    if (active)
        OpenData();
    else
        CloseData();
}

void TZBQuery::setUpdateSql(const TZBUpdateSql &statements)
{
    m_updateSql = statements;
    if (UpDateTable && !m_tableName.isEmpty()) {
        for (QString *s : {&m_updateSql.ModifySQL, &m_updateSql.InsertSQL, &m_updateSql.DeleteSQL}) {
            if (!s->isEmpty())
                *s = KeyConditions::withTable(*s, m_tableName);
        }
    }
}

// ---- opening and closing ----

void TZBQuery::OpenData()
{
    if (QyDetail)
        QyDetail->CloseData();
    if (isActive())
        return;
    if (Window)
        Window->setControlsEnabled(false);
    if (DBNGride)
        DBNGride->readLayout(m_fieldsData);
    try {
        open();
    } catch (const DatabaseError &) {
        if (Window)
            Window->setControlsEnabled(true);
        refuse(QStringLiteral("数据库操作过程发生错误"));
    }
    applyFieldList();
    if (Window)
        Window->setControlsEnabled(true);
    for (TZBQueryGrid *grid : {DBGride, DBNGride}) {
        if (grid)
            grid->dataSetOpened();
    }
    if (windowAfterScroll())
        windowAfterScroll()(*this);
}

void TZBQuery::reopen()
{
    if (isEditing() || !m_cachedChanges.isEmpty())
        refuse(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
    CloseData();
    OpenData();
}

void TZBQuery::refreshCurrent()
{
    const qint64 id = currentRow() >= 0 ? rowId(currentRow()) : 0;
    if (std::any_of(m_cachedChanges.cbegin(), m_cachedChanges.cend(),
                    [id](const CachedChange &change) { return change.rowId == id; }))
        refuse(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
    DataSet::refreshCurrent();
}

void TZBQuery::applyFieldList()
{
    // Without a field list every field stays shown: hiding them all would leave an empty grid.
    if (fieldCount() < 2 || m_fieldsData.isEmpty())
        return;
    for (int i = 0; i < fieldCount(); ++i) {
        DataField &f = field(i);
        const auto item = std::find_if(m_fieldsData.cbegin(), m_fieldsData.cend(), [&](const TFieldsData &d) {
            return d.FieldName.compare(f.name(), Qt::CaseInsensitive) == 0;
        });
        if (item == m_fieldsData.cend()) {
            f.setVisible(false);
            continue;
        }
        f.setDisplayLabel(item->DisplayName);
        if (f.tag() == 0 && item->ValueKind == QLatin1String("N"))
            f.setDisplayWidth(13);
        else if (f.tag() == 0 && item->ValueKind == QLatin1String("D"))
            f.setDisplayWidth(10);
        if (item->DisplayWidth > 0 || item->DisplayWidth == -1)
            f.setDisplayWidth(item->DisplayWidth);
        f.setVisible(item->Visible || item->DisplayWidth == -1);
    }
    notifyFieldsChanged();
}

void TZBQuery::CloseData()
{
    close();
    m_cachedChanges.clear();
    for (TZBQueryGrid *grid : {DBGride, DBNGride}) {
        if (grid)
            grid->layoutStale();
    }
}

// ---- record-status rules ----

bool TZBQuery::lockedStatus(const TZBQuery &set, QString *status) const
{
    if (!set.ActiveStatus || !set.isActive() || set.isEmpty())
        return false;
    *status = set.text(QStringLiteral("STATUS"));
    return set.m_rules.locks(*status);
}

void TZBQuery::onBeforeInsert()
{
    if (!QyMaster)
        return;
    if (!QyMaster->isActive() || QyMaster->isEmpty())
        refuse(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
    QString status;
    if (lockedStatus(*QyMaster, &status))
        refuse(QyMaster->m_rules.masterAddRefused(status, StatusMsg));
}

void TZBQuery::onBeforeEdit()
{
    if (InternalChange)
        return;
    QString status;
    if (lockedStatus(*this, &status))
        refuse(m_rules.editRefused(status));
    if (QyMaster && lockedStatus(*QyMaster, &status))
        refuse(QyMaster->m_rules.masterEditRefused(status, StatusMsg));
}

void TZBQuery::checkDeleteRules()
{
    QString status;
    if (!InternalChange && !CacheOnly && lockedStatus(*this, &status))
        refuse(m_rules.deleteRefused(status));
    if (QyMaster && lockedStatus(*QyMaster, &status))
        refuse(QyMaster->m_rules.masterDeleteRefused(status, StatusMsg));
}

// ---- adding and editing ----

void TZBQuery::setGridsEditing(bool editing)
{
    for (TZBQueryGrid *grid : {DBGride, DBNGride}) {
        if (grid)
            grid->setEditing(editing);
    }
}

// A program-made change switches the data source's appearance off before the state changes,
// so that the window keeps the look it had until the change is over; a change that does not
// begin switches it on again.
void TZBQuery::quietDataSource(const std::function<void()> &begin)
{
    const bool quiet = InternalChange && ZBDS;
    if (quiet)
        ZBDS->setActiveColour(false);
    try {
        begin();
    } catch (...) {
        if (quiet)
            ZBDS->setActiveColour(true);
        throw;
    }
}

void TZBQuery::AddRecord()
{
    // The insert items would overwrite the record being edited.
    if (!isActive() || isEditing())
        throw SilentAbort();
    quietDataSource([this] { append(); });
    try {
        if (!InternalChange && Window && !ActiveControl.isEmpty())
            Window->focusControl(ActiveControl);
        SaveChecks::forget(m_checkData);
        m_items.forgetDrawn();
        setGridsEditing(true);
        for (const TInsertData &item : std::as_const(m_insertData)) {
            if (!m_items.apply(item, false, insertContext())) {
                messages().error(QStringLiteral("数据插入错误"));
                throw SilentAbort();
            }
        }
    } catch (...) {
        cancel();
        setGridsEditing(false);
        // The program-made add is over: the data source shows again, and the next change is
        // the user's, under the rules.
        if (InternalChange && ZBDS)
            ZBDS->setActiveColour(true);
        InternalChange = false;
        throw;
    }
}

void TZBQuery::EditRecord()
{
    startEditing(true);
}

void TZBQuery::editForControl()
{
    startEditing(false);
}

void TZBQuery::startEditing(bool focusActiveControl)
{
    if (isEditing())
        return;
    if (!isActive() || isEmpty())
        throw SilentAbort();
    quietDataSource([this] { edit(); });
    if (focusActiveControl && !InternalChange && Window && !ActiveControl.isEmpty())
        Window->focusControl(ActiveControl);
    SaveChecks::remember(m_checkData, *this);
    setGridsEditing(true);
    m_stamped = false;
    if (InternalChange)
        return;
    if (NotEdit) {
        NotEdit = false;
    } else {
        for (const TEditData &item : std::as_const(m_editData)) {
            if (findField(item.FieldName))
                setValue(item.FieldName, item.Value);
        }
        m_stamped = true;
    }
    if (Window && !ActiveControl.isEmpty())
        Window->setControlColour(ActiveControl, ColorOnFocus);
}

bool TZBQuery::GenerateField(int index)
{
    if (index < 0 || index >= m_insertData.size() || !isEditing())
        return false;
    if (m_items.apply(m_insertData.at(index), false, insertContext()))
        return true;
    messages().error(QStringLiteral("数据插入错误"));
    return false;
}

bool TZBQuery::RegenerateField(const QString &fieldName)
{
    if (!isEditing())
        return false;
    bool done = false;
    for (const TInsertData &item : std::as_const(m_insertData)) {
        const QChar kind = item.Kind.isEmpty() ? QChar() : item.Kind.at(0).toUpper();
        if (item.FieldName.compare(fieldName, Qt::CaseInsensitive) != 0 || kind == QLatin1Char('A') ||
            kind == QLatin1Char('L') || kind == QLatin1Char('B'))
            continue;
        if (m_items.apply(item, true, insertContext()))
            done = true;
    }
    return done;
}

// ---- saving ----

QStringList TZBQuery::stampFields() const
{
    QStringList names;
    if (!m_stamped || state() != State::Edit)
        return names;
    for (const TEditData &item : m_editData)
        names.append(item.FieldName);
    return names;
}

bool TZBQuery::hasConditions() const
{
    return !KeyConditions::columns(m_updateSql.ModifySQL).isEmpty();
}

// The key conditions for values of this data set; a key value that does not fit its field's
// kind is an error of the save or delete in progress, refused with failure.
SqlStatement TZBQuery::keyConditions(const RowValues &values, const QString &failure) const
{
    const std::optional<SqlStatement> conditions =
        KeyConditions::build(KeyConditions::columns(m_updateSql.ModifySQL), *this, values);
    if (!conditions)
        refuse(failure);
    return *conditions;
}

TZBQuery::SaveStrategy TZBQuery::saveStrategy() const
{
    const bool standard = SqlType == TSqlType::urStandard;
    const bool cancelDiscards = (CacheOnly && KeyedSave) || (!standard && !KeyedSave);
    const auto direct = [this] {
        const Schema::Table *table = Schema::table(m_tableName);
        return table && !table->key.isEmpty() ? SavePath::Direct : SavePath::Post;
    };
    const auto path = [&] {
        if (CacheOnly)
            return SavePath::Cache;
        // A data set without cached updates posts straight into its table.
        if (!CachedUpdates)
            return direct();
        if (standard || KeyedSave) {
            if (!m_tableName.isEmpty() && hasConditions())
                return SavePath::Keyed;
            if (!standard)
                return SavePath::Refused;
        }
        return direct();
    };
    return {path(), cancelDiscards};
}

void TZBQuery::SaveRecord()
{
    // A before-post handler that saves the record leaves it to the save in progress.
    if (m_saving)
        return;
    if (!isEditing())
        throw SilentAbort();
    m_saving = true;
    const auto saved = qScopeGuard([this] { m_saving = false; });
    const bool isNew = state() == State::Insert;
    if (!InternalChange && !SaveChecks(*this, database(), Window).checkFields(m_fieldsData))
        throw SilentAbort();
    const SavePath path = savePath();
    if (path == SavePath::Keyed || path == SavePath::Direct) {
        saveInTransaction(path, isNew);
    } else {
        // Nothing is written: the checks need no transaction.
        checkLookups(isNew, false);
        if (path == SavePath::Refused)
            refuse(QStringLiteral("没有TableName或LSQLEND"));
        // Remembered once posted: a before-post handler may still refuse the record.
        const qint64 id = rowId(currentRow());
        const RowValues before = isNew ? RowValues() : originalValues();
        post();
        if (path == SavePath::Cache)
            rememberCachedChange(id, isNew, before);
    }
    finishSave();
}

void TZBQuery::checkLookups(bool isNew, bool deferQuestions)
{
    if (InternalChange)
        return;
    SaveChecks checks(*this, database(), Window);
    if (deferQuestions)
        checks.deferQuestions();
    // Only a number the program drew for this new record, unchanged since, is drawn anew; a
    // number the user typed stays the user's, refused by the check's message.
    const auto regenerate = [this, isNew](const TCheckData &check) {
        return isNew && m_items.isDrawn(check.KeyField, text(check.KeyField)) && RegenerateField(check.KeyField);
    };
    if (!checks.checkLookups(m_checkData, isNew, regenerate, m_confirmedCheck))
        throw SilentAbort();
}

// The look-ups and the write run in one write transaction, so that what the checks found (a
// number not yet taken, a row that exists) still holds when the record is written, whatever
// other workstations write meanwhile. A check's question is asked with the transaction rolled
// back (no workstation waits for the user), and the checks then run again.
void TZBQuery::saveInTransaction(SavePath path, bool isNew)
{
    // A failure of the transaction itself is reported as a failure of the write would be.
    const auto failed = [this, path](const DatabaseError &error) {
        if (path == SavePath::Keyed)
            refuse(QStringLiteral("数据保存过程发生错误"));
        fireUpdateError(error);
        throw error;
    };
    for (;;) {
        std::optional<TransactionScope> transaction;
        try {
            transaction.emplace(database());
        } catch (const DatabaseError &error) {
            failed(error);
        }
        try {
            checkLookups(isNew, true);
        } catch (const SaveChecks::Question &question) {
            transaction.reset();
            if (!messages().confirm(question.message)) {
                m_confirmedCheck.clear();
                throw SilentAbort();
            }
            m_confirmedCheck = question.statement;
            continue;
        }
        const QSqlRecord stored = path == SavePath::Keyed
                                      ? keyedSave(keyConditions(isNew ? currentValues() : originalValues(),
                                                                QStringLiteral("数据保存过程发生错误")),
                                                  isNew)
                                      : applyDirect(isNew);
        try {
            transaction->commit();
        } catch (const DatabaseError &error) {
            failed(error);
        }
        // The record shows what the table holds: columns another user changed meanwhile (and
        // kept), values the table stores otherwise than typed.
        post(false);
        showStored(m_tableName, stored);
        return;
    }
}

bool TZBQuery::statusRulesApply() const
{
    return ActiveStatus && findField(QStringLiteral("STATUS")) &&
           (!m_rules.allowed().isEmpty() || !m_rules.forbidden().isEmpty());
}

// The rules were checked against the status this window read; the write holds only while the
// table still holds it. An audit posts only what the auditor saw.
void TZBQuery::requireAsRead(KeyedWriter &writer, const RowValues &read) const
{
    if (m_auditing)
        writer.requireWholeRow();
    else if (!InternalChange && savePath() != SavePath::Cache && statusRulesApply())
        writer.requireStatus(QStringLiteral("STATUS"), DecimalText::valueText(valueIn(read, QStringLiteral("STATUS"))));
}

QSqlRecord TZBQuery::keyedSave(const SqlStatement &conditions, bool isNew)
{
    if (windowBeforePost())
        windowBeforePost()(*this);
    KeyedWriter writer(database(), *this, m_tableName, stampFields());
    requireAsRead(writer, originalValues());
    KeyedWriter::Outcome outcome;
    try {
        outcome = writer.save(conditions, !isNew);
    } catch (const DatabaseError &) {
        refuse(QStringLiteral("数据保存过程发生错误"));
    }
    switch (outcome) {
    case KeyedWriter::Outcome::Saved:
        break;
    case KeyedWriter::Outcome::Vanished:
        // A program-made change is dropped, and with it the mode that lets it pass the rules.
        if (InternalChange)
            cancelEditing();
        refuse(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    case KeyedWriter::Outcome::ChangedByOthers:
        refuse(changedByOthers());
    case KeyedWriter::Outcome::StatusChanged:
        refuse(m_rules.locks(writer.storedStatus()) ? m_rules.editRefused(writer.storedStatus()) : changedByOthers());
    case KeyedWriter::Outcome::Duplicate:
        refuse(QStringLiteral("数据库主键重复"));
    case KeyedWriter::Outcome::NotFoundAgain:
        refuse(QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
    case KeyedWriter::Outcome::InvalidValue:
        refuseInvalid(writer.invalidField());
    }
    return writer.storedRow();
}

void TZBQuery::refuseInvalid(const QString &fieldName) const
{
    const DataField *field = findField(fieldName);
    refuse((field ? field->displayLabel() : fieldName) + QStringLiteral("是错误的数据"));
}

// Without update statements the record is written by the table's own key; a failure is an
// update error: the window hears of it, the record stays in editing, the error passes on.
QSqlRecord TZBQuery::applyDirect(bool isNew)
{
    const Schema::Table *table = Schema::table(m_tableName);
    try {
        const std::optional<SqlStatement> conditions =
            KeyConditions::build(table->key, *this, isNew ? currentValues() : originalValues());
        if (!conditions)
            throw DatabaseError(QSqlError(QStringLiteral("invalid key value")), m_tableName);
        onBeforePost();
        if (windowBeforePost())
            windowBeforePost()(*this);
        KeyedWriter writer(database(), *this, m_tableName, stampFields());
        requireAsRead(writer, originalValues());
        const KeyedWriter::Outcome outcome = writer.save(*conditions, !isNew);
        // Outcomes the engine would have reported as errors are raised as such, so that the
        // application handler shows the user's message for them.
        if (outcome == KeyedWriter::Outcome::Duplicate)
            throw DatabaseError(QSqlError(QStringLiteral("duplicate key"), QStringLiteral("duplicate key"),
                                          QSqlError::StatementError, QStringLiteral("1555")),
                                m_tableName);
        if (outcome == KeyedWriter::Outcome::InvalidValue)
            refuseInvalid(writer.invalidField());
        if (outcome != KeyedWriter::Outcome::Saved)
            throw RowChangedError(m_tableName);
        return writer.storedRow();
    } catch (const DatabaseError &error) {
        fireUpdateError(error);
        throw;
    }
}

void TZBQuery::onUpdateError(const DatabaseError &)
{
    if (isEmpty())
        return;
    // The record never left editing, so its stamps are still in the buffer; a record that did
    // leave it is taken back without stamping it again.
    if (!isEditing()) {
        NotEdit = true;
        EditRecord();
    }
}

void TZBQuery::finishSave()
{
    if (!CacheOnly)
        InternalChange = false;
    m_confirmedCheck.clear();
    setGridsEditing(false);
    if (ZBDS)
        ZBDS->setActiveColour(true);
    recalculateFooter();
}

void TZBQuery::recalculateFooter()
{
    if (DBNGride && DBNGride->showsFooterSums())
        DBNGride->recalculateFooter();
}

// ---- cancelling, deleting, auditing ----

void TZBQuery::rememberCachedChange(qint64 id, bool isNew, const RowValues &before)
{
    for (const CachedChange &change : std::as_const(m_cachedChanges)) {
        if (change.rowId == id)
            return;
    }
    m_cachedChanges.append({id, isNew, before});
}

bool TZBQuery::addedToCacheOnly(qint64 id) const
{
    return std::any_of(m_cachedChanges.cbegin(), m_cachedChanges.cend(),
                       [id](const CachedChange &change) { return change.rowId == id && change.added; });
}

// Puts the data set back as it was before the records posted in CacheOnly mode.
void TZBQuery::discardCachedChanges()
{
    for (auto change = m_cachedChanges.crbegin(); change != m_cachedChanges.crend(); ++change) {
        const int row = rowOfId(change->rowId);
        if (row < 0)
            continue;
        if (change->added)
            removeRow(row);
        else
            replaceRow(row, change->before);
    }
    m_cachedChanges.clear();
}

void TZBQuery::CancelRecord()
{
    // Not from a handler of the save in progress: the save would go on without its record.
    if (m_saving)
        throw SilentAbort();
    cancelEditing();
}

void TZBQuery::cancelEditing()
{
    cancel();
    if (saveStrategy().cancelDiscardsCache)
        discardCachedChanges();
    setGridsEditing(false);
    if (ZBDS)
        ZBDS->setActiveColour(true);
    recalculateFooter();
    InternalChange = false;
    CacheOnly = false;
}

void TZBQuery::DeleteRecord(DeleteOption option)
{
    const bool silent = option == DeleteOption::Silent;
    if (m_saving || !isActive() || isEmpty())
        throw SilentAbort();
    const bool adding = state() == State::Insert;
    if (!adding)
        checkDeleteRules();
    // A pending add or edit is given up only once the user has confirmed.
    if (!silent && !messages().confirm(QStringLiteral("请确认是否删除")))
        throw SilentAbort();
    if (adding) {
        CancelRecord();
        return;
    }
    if (isEditing()) {
        cancel();
        setGridsEditing(false);
    }
    const RowValues remembered = currentValues();
    // A record added in CacheOnly mode and never written has no row in the table.
    const bool inTable = !addedToCacheOnly(rowId(currentRow()));
    const SavePath path = savePath();
    if (inTable && path == SavePath::Refused)
        refuse(QStringLiteral("没有TableName或LSQLEND"));
    std::optional<SqlStatement> conditions;
    if (inTable && path == SavePath::Keyed)
        conditions = keyConditions(remembered, QStringLiteral("数据删除过程发生错误"));
    // Without a field to take the key from, the detail rows could not be named.
    if (!DetailTable.isEmpty() && (KeyValue.isEmpty() || !findField(KeyValue)))
        refuse(QStringLiteral("没有KeyValue 属性"));
    const QString keyValue = KeyValue.isEmpty() ? QString() : DecimalText::valueText(valueIn(remembered, KeyValue));
    deleteRows(conditions, keyValue, inTable && path != SavePath::Cache);
    removeCurrent();
    InternalChange = false;
    CacheOnly = false;
}

// The detail rows and the record's row go in one transaction; the record leaves the data set
// only after the commit, and only when its row was there to delete.
void TZBQuery::deleteRows(const std::optional<SqlStatement> &conditions, const QString &keyValue, bool writes)
{
    const Schema::Table *table = Schema::table(m_tableName);
    // A record that stays in the table (a delete in CacheOnly mode, a record only added to the
    // cache) keeps its detail rows: the table is not touched.
    if (!writes || (DetailTable.isEmpty() && !conditions && !table))
        return;
    TransactionScope transaction(database());
    if (!DetailTable.isEmpty()) {
        if (QyDetail)
            QyDetail->CloseData();
        SqlStatement detail(QStringLiteral("DELETE FROM ") + DetailTable + QStringLiteral(" WHERE ") + KeyValue +
                            QStringLiteral(" = "));
        detail.text(keyValue);
        try {
            database().exec(detail);
        } catch (const DatabaseError &) {
            refuse(DetailDError + QStringLiteral("删除过程发生错误"));
        }
    }
    try {
        std::optional<SqlStatement> keyed = conditions;
        if (!keyed && writes && table && !table->key.isEmpty()) {
            keyed = KeyConditions::build(table->key, *this, currentValues());
            if (!keyed)
                refuse(QStringLiteral("数据删除过程发生错误"));
        }
        // A row that no longer answers to its key was deleted or changed by another user, one
        // with another status was audited meanwhile: the detail rows stay with it.
        if (keyed) {
            KeyedWriter writer(database(), *this, m_tableName);
            requireAsRead(writer, currentValues());
            switch (writer.remove(*keyed)) {
            case KeyedWriter::Outcome::Saved:
                break;
            case KeyedWriter::Outcome::StatusChanged:
                refuse(m_rules.locks(writer.storedStatus()) ? m_rules.deleteRefused(writer.storedStatus())
                                                            : changedByOthers());
            default:
                refuse(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
            }
        }
        transaction.commit();
    } catch (const DatabaseError &) {
        refuse(QStringLiteral("数据删除过程发生错误"));
    }
}

void TZBQuery::SetRecordStatus(const QString &status)
{
    if (!isActive() || isEmpty())
        return;
    // Giving up the pending record would lose what the user typed, and audit the record the
    // cursor falls back to.
    if (isEditing())
        refuse(QStringLiteral("正在增加或修改记录，请先保存或取消，然后再审核"));
    InternalChange = true;
    m_auditing = true;
    const auto done = qScopeGuard([this] { m_auditing = false; });
    try {
        EditRecord();
        if (findField(QStringLiteral("STATUS")))
            setValue(QStringLiteral("STATUS"), status);
        if (findField(QStringLiteral("VERIFY_NAME")))
            setValue(QStringLiteral("VERIFY_NAME"), Context.UserName);
        if (findField(QStringLiteral("VERIFY_DATE")))
            setValue(QStringLiteral("VERIFY_DATE"), Context.StampDate);
        SaveRecord();
    } catch (...) {
        // Left open, the record could be changed and saved past the status rules and the
        // checks: an audit that was not stored is dropped.
        if (InternalChange)
            CancelRecord();
        throw;
    }
}
