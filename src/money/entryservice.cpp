/*
 * Carries out the journal's add, edit, category choice, save and status change on the TZBQuery it
 * is given. Record numbers are scoped by category. setScope works out the conditions for a
 * category, keeps them in m_scopeCheck and m_scopeCounter, and patches the query's existing checks
 * and counters. registerNumbering, run after it in add, rebuilds those items from the kept
 * conditions. A status change reads the stored entry inside a transaction, refuses when it differs
 * from what the journal shows, and posts to the ledger, committing only when posting succeeds.
 */
#include "money/entryservice.h"

#include "framework/query/keyconditions.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/sqlstatement.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "framework/text/decimaltext.h"
#include "money/codedhierarchy.h"
#include "money/hierarchy.h"
#include "money/ledger.h"
#include "money/moneyfieldtable.h"
#include "schema/tables.h"

#include <QSqlQuery>

#include <cmath>

namespace {

const QString moneyId = QStringLiteral("MONEY_ID");
const QString recordId = QStringLiteral("MONEY_RECORD_ID");
const QString typeId = QStringLiteral("MONEY_TYPE_ID");
const QString typeName = QStringLiteral("MONEY_TYPE_NAME");
const QString entryDate = QStringLiteral("MONEY_DATE");
const QString into = QStringLiteral("MONEY_INTO_NUMBER");
const QString out = QStringLiteral("MONEY_OUT_NUMBER");
const QString wrongCategory = QStringLiteral("错误的账款类别");
const QString staleStatus = QStringLiteral("该纪录已被修改、删除或审核,请重新读取数据后再审核");

// The status update found the entry no longer in the status the operator saw.
struct StaleStatus
{
};

// What the audit reads of an entry as stored.
struct StoredEntry
{
    QString status;
    QString date; // "YYYY-MM-DD", empty when none
    QString category;
    double income = 0;
    double expense = 0;
};

// Reads the entry by its record key through a bound parameter. All texts are trimmed and both
// amounts are parsed with ReadNumber; no row gives nothing.
std::optional<StoredEntry> readStored(Database &db, const QString &recordKey)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT STATUS, MONEY_DATE, MONEY_TYPE_ID, MONEY_INTO_NUMBER, "
                                         "MONEY_OUT_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = ?"),
                          {recordKey});
    if (!q.next())
        return std::nullopt;
    return StoredEntry{q.value(0).toString().trimmed(), DecimalText::valueText(q.value(1)).trimmed(),
                       q.value(2).toString().trimmed(), ReadNumber(DecimalText::valueText(q.value(3))),
                       ReadNumber(DecimalText::valueText(q.value(4)))};
}

// A unique check on a single field, with BaseSql ending at WHERE for the query component to
// complete.
TCheckData uniqueCheck(const QString &field, const QString &message)
{
    TCheckData check;
    check.Fields[0] = {field, field, {}, {}, QStringLiteral("C")};
    check.Message = message;
    check.KeyField = field;
    check.BaseSql = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
    check.Unique = true;
    return check;
}

// A constant insert item of kind "A" that puts value into field.
TInsertData constantItem(const char *field, const char *caption, const QString &value)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), {}, 0, value, nullptr, QStringLiteral("A"), {}};
}

} // namespace

EntryService::EntryService(Database &db, const AppState &state, TZBQuery &journal, HierarchyPickers &pickers,
                           Numbering numbering)
    : m_db(db)
    , m_state(state)
    , m_journal(journal)
    , m_pickers(pickers)
    , m_numbering(numbering)
    , m_recordNumberCaption(QStringLiteral("记录编号"))
{
    // The record-number caption keeps its default when the definition has none, while the income
    // and expense captions may stay empty; save then falls back to the field's own label.
    for (const MoneyFieldTable::Definition &definition : MoneyFieldTable(db).definitions()) {
        if (definition.fieldName == moneyId && !definition.displayName.isEmpty())
            m_recordNumberCaption = definition.displayName;
        else if (definition.fieldName == into)
            m_intoCaption = definition.displayName;
        else if (definition.fieldName == out)
            m_outCaption = definition.displayName;
    }
}

TZBUpdateSql EntryService::journalUpdateSql()
{
    // The key conditions are built from the record id, the record number and the category.
    return KeyConditions::updateSql(table(), {recordId, moneyId, typeId});
}

void EntryService::registerNumbering()
{
    TCheckDataArray checks;
    // Existing checks on either numbering field are dropped, compared without case, so repeated
    // calls replace them instead of adding copies.
    for (const TCheckData &check : m_journal.CheckData()) {
        if (check.KeyField.compare(moneyId, Qt::CaseInsensitive) != 0 &&
            check.KeyField.compare(recordId, Qt::CaseInsensitive) != 0)
            checks.append(check);
    }
    // In mode 3 no uniqueness check on MONEY_ID is added; in the other modes the check is limited
    // by the current scope condition.
    if (m_numbering.mode != 3) {
        TCheckData unique = uniqueCheck(moneyId, QStringLiteral("纪录编号重复"));
        unique.ExtraCondition = m_scopeCheck;
        checks.append(unique);
    }
    // The record id is always checked for uniqueness, without a scope.
    checks.append(uniqueCheck(recordId, QStringLiteral("内部编号重复")));
    m_journal.SetCheckData(checks);

    TInsertDataArray items;
    // Only automatic numbering gets a MONEY_ID counter: kind "M", width 12, counting within
    // m_scopeCounter.
    if (m_numbering.automatic)
        items.append({moneyId, m_recordNumberCaption, m_scopeCounter, 12, {}, nullptr, QStringLiteral("M"), {}});
    items.append(constantItem("CREATE_NAME", "建档人员", m_state.CurrentUserName));
    items.append(constantItem("CREATE_DATE", "建档日期", m_state.TodayText));
    items.append(constantItem("MONEY_DATE", "账款日期", m_state.TodayText));
    items.append(constantItem("STATUS", "状态", unaudited()));
    items.append({recordId, QStringLiteral("内部编号"), {}, 0, {}, nullptr, QStringLiteral("T"), {}});
    // The insert items are replaced as a whole, so any items set before are lost.
    m_journal.SetInsertData(items);
}

std::optional<EntryService::Scope> EntryService::scopeOf(const QString &categoryCode) const
{
    Scope scope;
    // Mode 0 scopes by the top category: the first top.size() characters of MONEY_TYPE_ID must
    // equal it, so with top "001" every code starting with "001" shares one numbering.
    if (m_numbering.mode == 0) {
        const QString top = TopMoneyType(m_db, categoryCode);
        // Only mode 0 can fail, when the category has no top category.
        if (top.isEmpty())
            return std::nullopt;
        SqlStatement check(" AND ");
        check.substring(typeId, 1, int(top.size()), QStringLiteral("SUBSTRING(%1 FROM %2  FOR  %3)"));
        check << "  = ";
        check.text(top);
        SqlStatement counter(" ");
        counter.substring(typeId, 1, int(top.size()), QStringLiteral("SUBSTRING(%1 FROM %2  FOR %3)"));
        counter << " = ";
        counter.text(top);
        scope = {m_db.render(check), m_db.render(counter), top};
    } else if (m_numbering.mode == 2) {
        // Mode 2 scopes by the exact category.
        SqlStatement check(" AND MONEY_TYPE_ID = ");
        check.text(categoryCode);
        SqlStatement counter(" MONEY_TYPE_ID = ");
        counter.text(categoryCode);
        scope = {m_db.render(check), m_db.render(counter), categoryCode};
    }
    // Any other mode returns an empty scope: no extra condition and an empty key.
    return scope;
}

Outcome EntryService::setScope(const QString &categoryCode)
{
    const std::optional<Scope> scope = scopeOf(categoryCode);
    if (!scope)
        return Outcome::warning(wrongCategory);
    m_scopeCheck = scope->checkCondition;
    m_scopeCounter = scope->counterCondition;

    // Patches whatever MONEY_ID check and counter the query already holds; none is added here.
    TCheckDataArray checks = m_journal.CheckData();
    for (TCheckData &check : checks) {
        if (check.KeyField.compare(moneyId, Qt::CaseInsensitive) != 0)
            continue;
        check.ExtraCondition = m_scopeCheck;
        // An entry moved into another scope may clash there with its number unchanged: the
        // check runs when the number differs from the remembered one.
        if (m_journal.state() == TZBQuery::State::Edit) {
            const QString stored = m_journal.valueIn(m_journal.originalValues(), typeId).toString();
            const std::optional<Scope> storedScope = scopeOf(stored);
            // An unknown stored category counts as moved.
            const bool moved = !storedScope || storedScope->key != scope->key;
            check.Fields[0].Remembered =
                moved ? QString() : DecimalText::valueText(m_journal.valueIn(m_journal.originalValues(), moneyId));
        }
    }
    m_journal.SetCheckData(checks);

    TInsertDataArray items = m_journal.InsertData();
    for (TInsertData &item : items) {
        if (item.FieldName.compare(moneyId, Qt::CaseInsensitive) == 0)
            item.ExtraCondition = m_scopeCounter;
    }
    m_journal.SetInsertData(items);
    return Outcome::done();
}

QString EntryService::currentText(const QString &field) const
{
    // Empty when the query is closed, has no record, or lacks the field.
    if (!m_journal.isActive() || m_journal.isEmpty() || !m_journal.findField(field))
        return {};
    return m_journal.text(field).trimmed();
}

void EntryService::putCategory(const PickedNode &category)
{
    if (m_journal.findField(typeId))
        m_journal.setValue(typeId, category.code);
    const DataField *name = m_journal.findField(typeName);
    // The name is written only when its field reports isData.
    if (name && name->isData())
        m_journal.setValue(typeName, category.name);
}

Outcome EntryService::add(const std::function<void()> &insert)
{
    m_focus.clear();
    PickedNode category;
    // The category comes first from a selected non-root node, then from the current record, then
    // from the picker; cancelling the picker adds nothing and is no failure.
    if (!m_selected.code.isEmpty() && m_selected.code != CodedHierarchy::rootCode()) {
        category = m_selected;
    } else if (const QString current = currentText(typeId); !current.isEmpty()) {
        category = {current, currentText(typeName)};
    } else {
        const std::optional<PickedNode> picked = m_pickers.pickMoneyType();
        if (!picked)
            return Outcome::done();
        category = *picked;
        // Only a picked category is remembered as the selection.
        m_selected = category;
    }
    // setScope must run before registerNumbering, which reads the scope conditions setScope
    // stores.
    if (Outcome scope = setScope(category.code); !scope)
        return scope;
    registerNumbering();
    // TodayText is taken as "YYYY-MM-DD": its first four characters and characters 6 and 7 make
    // the six-character month value YYYYMM.
    m_journal.Context.MonthValue = m_state.TodayText.left(4) + m_state.TodayText.mid(5, 2);
    m_journal.Context.UserName = m_state.CurrentUserName;
    m_journal.Context.StampDate = m_state.TodayText;
    if (insert)
        insert();
    else
        m_journal.AddRecord();
    // The category is put only when the insert actually left the query editing.
    if (m_journal.isEditing())
        putCategory(category);
    m_focus = moneyId;
    return Outcome::done();
}

Outcome EntryService::edit(const std::function<void()> &beginEdit)
{
    m_focus.clear();
    m_journal.Context.UserName = m_state.CurrentUserName;
    m_journal.Context.StampDate = m_state.TodayText;
    if (beginEdit)
        beginEdit();
    else
        m_journal.EditRecord();
    // When editing did not start, no scope is set and the focus stays clear.
    if (!m_journal.isEditing())
        return Outcome::done();
    m_focus = moneyId;
    // The scope comes from the entry's stored category, so the number check runs within it.
    return setScope(m_journal.text(typeId));
}

Outcome EntryService::chooseCategory()
{
    m_focus.clear();
    if (!m_journal.isEditing())
        return Outcome::done();
    const std::optional<PickedNode> picked = m_pickers.pickMoneyType();
    if (!picked)
        return Outcome::done();
    putCategory(*picked);
    m_selected = *picked;
    if (Outcome scope = setScope(picked->code); !scope)
        return scope;
    // A new category can mean another scope, so an automatic number is drawn again within it.
    if (m_numbering.automatic)
        m_journal.RegenerateField(moneyId);
    return Outcome::done();
}

Outcome EntryService::refuse(const QString &message, const QString &focus)
{
    // An empty focus leaves no field to focus.
    m_focus = focus;
    return Outcome::warning(message);
}

bool EntryService::withinCents(const QString &amount)
{
    // Counts only the digits after the first point and does not check that the text is a number.
    // Text without a point is whole units and passes.
    const QString text = amount.trimmed();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return true;
    // Trimming stops at two digits: "1.2500" becomes two and passes, "1.000" stays at two, and
    // "1.255" keeps three and fails.
    qsizetype digits = text.size() - point - 1;
    // Trailing zeros add no cents.
    while (digits > 2 && text.at(point + digits) == QLatin1Char('0'))
        --digits;
    return digits <= 2;
}

Outcome EntryService::save(const std::function<void()> &store)
{
    m_focus.clear();
    if (!m_journal.isActive() || !m_journal.isEditing())
        return Outcome::done();
    // Blanks around the record number would let " A1 " stand beside "A1".
    if (const QString number = m_journal.text(moneyId); number != number.trimmed())
        m_journal.setValue(moneyId, number.trimmed());
    // The checks run in this order and the first that fails refuses, naming the field to focus
    // where there is one.
    if (m_journal.text(moneyId).trimmed().isEmpty())
        return refuse(QStringLiteral("必须输入") + m_recordNumberCaption, moneyId);
    if (m_journal.text(entryDate).trimmed().isEmpty())
        return refuse(QStringLiteral("必须输入账款日期"), entryDate);
    if (m_journal.text(recordId).trimmed().isEmpty())
        return refuse(QStringLiteral("必须输入记录编号"));
    const QString category = m_journal.text(typeId).trimmed();
    if (category.isEmpty() || category == CodedHierarchy::rootCode())
        return refuse(QStringLiteral("必须选择账款类别"));
    // Run again with the category being stored, so the number check applies that category's scope.
    if (Outcome scope = setScope(category); !scope)
        return scope;
    // The category may have been deleted at another workstation since it was chosen.
    SqlStatement known("SELECT COUNT(*) FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = ");
    known.text(category);
    if (ScalarNumber(m_db, known) < 1)
        return refuse(wrongCategory);
    // An amount field the query lacks is skipped.
    for (const QString &amount : {into, out}) {
        const DataField *field = m_journal.findField(amount);
        if (!field || withinCents(m_journal.text(amount)))
            continue;
        QString caption = amount == into ? m_intoCaption : m_outCaption;
        if (caption.isEmpty())
            caption = field->displayLabel();
        return refuse(caption + QStringLiteral("是错误的数据"), amount);
    }
    if (store)
        store();
    else
        m_journal.SaveRecord();
    return Outcome::done();
}

QString EntryService::categoryPath() const
{
    // Prefers the current record's category, then the one being edited, then the selection; when
    // there is no code the path is empty.
    QString code = currentText(typeId);
    if (code.isEmpty() && m_journal.isEditing())
        code = m_journal.text(typeId).trimmed();
    if (code.isEmpty())
        code = m_selected.code;
    return code.isEmpty() ? QString() : MoneyTypePath(m_db, code);
}

QString EntryService::proposedStatus(const QString &current)
{
    // Audited turns into unaudited and anything else into audited, after trimming.
    return current.trimmed() == audited() ? unaudited() : audited();
}

QString EntryService::statusChoiceRefusal(const QString &choice)
{
    return choice.trimmed().isEmpty() ? QStringLiteral("必须选择状态") : QString();
}

Outcome EntryService::audit(const StatusChooser &chooseStatus)
{
    if (!m_journal.isActive() || m_journal.isEmpty())
        return Outcome::done();
    if (m_journal.isEditing())
        return Outcome::warning(QStringLiteral("正在增加或修改记录，请先保存或取消，然后再审核"));
    const QString current = m_journal.text(QStringLiteral("STATUS")).trimmed();
    const std::optional<QString> chosen = chooseStatus(current);
    // A cancelled chooser, a blank choice, or the current status changes nothing.
    if (!chosen || chosen->trimmed().isEmpty() || chosen->trimmed() == current)
        return Outcome::done();
    return setStatus(chosen->trimmed());
}

Outcome EntryService::setStatus(const QString &newStatus)
{
    if (!m_journal.isActive() || m_journal.isEmpty())
        return Outcome::done();
    if (m_journal.isEditing())
        return Outcome::warning(QStringLiteral("正在增加或修改记录，请先保存或取消，然后再审核"));
    // Only the two known statuses are accepted.
    if (newStatus != audited() && newStatus != unaudited())
        return Outcome::warning(QStringLiteral("必须选择状态"));
    const QString status = m_journal.text(QStringLiteral("STATUS")).trimmed();
    if (newStatus == status)
        return Outcome::done();
    const auto shownValue = [this](const QString &field) {
        return m_journal.findField(field) ? DecimalText::valueText(m_journal.value(field)).trimmed() : QString();
    };
    // A snapshot of what the journal shows, read through valueText and trimmed like the stored
    // values, so postAndStamp compares like with like.
    const Shown shown{status, shownValue(entryDate), shownValue(typeId), ReadNumber(shownValue(into)),
                      ReadNumber(shownValue(out))};
    const Outcome outcome = postAndStamp(m_journal.text(recordId), shown, newStatus);
    // The current record is read again only on success, so a refused change leaves what is shown
    // as it was.
    if (outcome)
        m_journal.refreshCurrent();
    return outcome;
}

Outcome EntryService::postAndStamp(const QString &key, const Shown &shown, const QString &newStatus)
{
    // Committed only at the end when posting succeeded; every earlier return leaves it
    // uncommitted.
    TransactionScope scope(m_db);
    const std::optional<StoredEntry> stored = readStored(m_db, key);
    // Changed at another workstation since it was read here: the ledger gets only what was seen.
    const auto cents = [](double amount) { return std::round(amount * 100); };
    if (!stored || stored->status != shown.status || stored->date.left(10) != shown.date.left(10) ||
        stored->category != shown.category || cents(stored->income) != cents(shown.income) ||
        cents(stored->expense) != cents(shown.expense))
        return Outcome::warning(staleStatus);
    if (stored->date.isEmpty())
        return Outcome::warning(QStringLiteral("没有: 账款日期不能审核"));
    // Ledger postings go to the entry's top category; an entry whose category has no top category
    // is refused.
    const QString top = TopMoneyType(m_db, stored->category);
    if (top.isEmpty())
        return Outcome::warning(wrongCategory);
    SqlStatement nameOf("SELECT MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = ");
    nameOf.text(top);
    const QString topName = ScalarText(m_db, nameOf);

    // Only the status columns, and only while the entry still has the status the operator saw
    // (read as the journal shows it: an entry without a status or with a padded one is included).
    const auto writeStatus = [&] {
        QSqlQuery update = m_db.exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = ?, VERIFY_NAME = ?, "
                                                    "VERIFY_DATE = ? WHERE MONEY_RECORD_ID = ? AND "
                                                    "COALESCE(TRIM(STATUS), '') = ?"),
                                     {newStatus, m_state.CurrentUserName, m_state.TodayText, key, shown.status});
        // Any row count but one means the entry changed after it was read; throwing ends the
        // posting through the catch below.
        if (update.numRowsAffected() != 1)
            throw StaleStatus();
    };
    Outcome outcome = Outcome::done();
    try {
        // writeStatus is handed to PostToLedger, which decides when it runs. The flag says whether
        // the entry becomes audited, and expense is passed before income.
        outcome = PostToLedger(m_db, m_state, QDate::fromString(stored->date.left(10), Qt::ISODate), top, topName,
                               newStatus == audited(), stored->expense, stored->income, writeStatus);
    } catch (const StaleStatus &) {
        // A stale status returns before the commit, so nothing of the posting is committed.
        return Outcome::warning(staleStatus);
    }
    if (outcome)
        scope.commit();
    return outcome;
}
