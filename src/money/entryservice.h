#pragma once

#include "framework/messages/outcome.h"
#include "framework/query/queryconfig.h"
#include "money/hierarchypickers.h"

#include <QString>

#include <functional>
#include <optional>

class Database;
class TZBQuery;
struct AppState;

// The rules of entering, numbering and auditing income and expense entries, without widgets. It
// works on the journal's data set (a TZBQuery over ZB_INTO_OUT_MONEY_TABLE with the category name
// MONEY_TYPE_NAME beside MONEY_TYPE_ID) and is used by the entry editor and the journal window.
//
// Numbering: MONEY_RECORD_ID is a date-and-time stamp unique over the table; MONEY_ID is drawn as
// "YYYYMM" + a six-digit counter when numbering is automatic, otherwise typed. The mode decides
// where MONEY_ID must be unique and where its counter runs: 0 within the top-level category, 1
// over the journal, 2 within the category, 3 over the journal without a uniqueness check.
//
// Commands return their own refusals as outcomes for the caller to show; the refusals of the data
// set (its status rules and save checks) show their message and end with SilentAbort, as always.
// Statements that fail pass on as DatabaseError.
class EntryService
{
public:
    struct Numbering
    {
        bool automatic = false; // the setting "收支编号"
        int mode = 1;           // the setting "分类编号"
    };

    static QString table() { return QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"); }
    static QString unaudited() { return QStringLiteral("未审核"); }
    static QString audited() { return QStringLiteral("已审核"); }
    // The journal's full update statements: every column of the table written, the row found by
    // its stored MONEY_RECORD_ID, MONEY_ID and MONEY_TYPE_ID.
    static TZBUpdateSql journalUpdateSql();

    // db, state, journal and pickers must outlive the service. The captions of the record number
    // and the amounts are read from the field definitions here.
    EntryService(Database &db, const AppState &state, TZBQuery &journal, HierarchyPickers &pickers,
                 Numbering numbering);

    const Numbering &numbering() const { return m_numbering; }
    TZBQuery &journal() const { return m_journal; }

    // Puts the numbering on the journal: the uniqueness checks of MONEY_ID (not in mode 3) and
    // MONEY_RECORD_ID, replacing the journal's own checks of these fields and keeping the others,
    // and the insert items (MONEY_ID only with automatic numbering, the creator's stamps, the
    // entry date, the status and MONEY_RECORD_ID) with the user and working date of the state.
    void registerNumbering();
    // Sets the scope of MONEY_ID's uniqueness check and counter for a category; in mode 0 a
    // category without a top-level ancestor is refused with "错误的账款类别". While an entry is
    // edited into another scope than the one it is stored in, its record number is checked again
    // when it is saved, even unchanged.
    Outcome setScope(const QString &categoryCode);

    // The journal's selected category ("G001" for the tree's root).
    void setSelectedCategory(const PickedNode &category) { m_selected = category; }
    const PickedNode &selectedCategory() const { return m_selected; }

    // Starts a new entry: its category is the selected one unless that is the root, else the
    // current entry's, else the one picked now (nothing happens when none is picked). The scope
    // is set, the working month and stamps are taken from the state, insert() adds the record
    // (the data set's AddRecord when not given), and the category goes into the entry.
    Outcome add(const std::function<void()> &insert = {});
    // Starts editing the current entry through beginEdit() (the data set's EditRecord when not
    // given), then sets the scope for its category.
    Outcome edit(const std::function<void()> &beginEdit = {});
    // While adding or editing: the picked category goes into the entry and becomes the selected
    // one, the scope follows, and with automatic numbering the record number is drawn again.
    Outcome chooseCategory();
    // The blanks around the record number are dropped; then the guards before saving, in order
    // (record number, entry date, internal number, category, scope, amounts in whole cents), then
    // store() (the data set's SaveRecord when not given).
    // After a refusal focusField() names the field whose control should take the focus.
    Outcome save(const std::function<void()> &store = {});
    const QString &focusField() const { return m_focus; }

    // The category path shown above the entry: its category's, or the selected one's when the
    // entry has none.
    QString categoryPath() const;

    // An amount of money has at most two decimals.
    static bool withinCents(const QString &amount);

    // The status the status dialog proposes for an entry of status current, and why a choice
    // cannot be confirmed (empty when it can).
    static QString proposedStatus(const QString &current);
    static QString statusChoiceRefusal(const QString &choice);

    // The audit of the current entry: nothing on an empty journal; chooseStatus (the status
    // dialog) is asked for the new status, and nothing happens when it gives none or the current
    // one; otherwise setStatus().
    using StatusChooser = std::function<std::optional<QString>(const QString &current)>;
    Outcome audit(const StatusChooser &chooseStatus);
    // Audits the current entry ("已审核") or withdraws its audit ("未审核"): refused while an entry
    // is added or edited. In one transaction the entry's date, amounts and category are read as
    // stored and must still be the ones shown (else "该纪录已被修改、删除或审核,请重新读取数据后再审核"),
    // the amounts are posted into (or taken out of) the ledger of its top-level category, and only
    // the status, auditor and audit date are written, on the condition that the stored status is
    // still the one shown; anything that fails or refuses leaves both ledger and entry as they
    // were. The journal's row is read again afterwards.
    Outcome setStatus(const QString &newStatus);

private:
    struct Scope
    {
        QString checkCondition;
        QString counterCondition;
        QString key; // what two entries of one scope share
    };
    std::optional<Scope> scopeOf(const QString &categoryCode) const;
    // What the operator saw of the entry audited.
    struct Shown
    {
        QString status;
        QString date;
        QString category;
        double income = 0;
        double expense = 0;
    };
    // The posting and the status change of the entry recordKey in one transaction, while it is
    // stored as shown.
    Outcome postAndStamp(const QString &recordKey, const Shown &shown, const QString &newStatus);
    void putCategory(const PickedNode &category);
    Outcome refuse(const QString &message, const QString &focus = {});
    QString currentText(const QString &field) const;

    Database &m_db;
    const AppState &m_state;
    TZBQuery &m_journal;
    HierarchyPickers &m_pickers;
    Numbering m_numbering;
    PickedNode m_selected{QStringLiteral("G001"), {}};
    QString m_recordNumberCaption;
    QString m_intoCaption;
    QString m_outCaption;
    QString m_focus;
    QString m_scopeCheck;   // the MONEY_ID check's extra condition
    QString m_scopeCounter; // the MONEY_ID counter's extra condition
};
