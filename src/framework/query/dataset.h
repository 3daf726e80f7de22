#pragma once

#include "framework/query/datafield.h"
#include "framework/query/rowstore.h"
#include "framework/query/selectshape.h"
#include "framework/text/decimaltext.h"

#include <QHash>
#include <QObject>
#include <QSqlRecord>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class Database;
class DatabaseError;
class MessageSink;

// A data set of our own over one SELECT statement: its fields, its rows in order, a cursor, the
// states browse, insert and edit, and the events the windows hook into.
//
// Opening never reads the whole result: a statement over one table reads only its row ids in
// order and fetches rows by pages when a view or the cursor reaches them (other statements are
// read whole). A row id is never given twice, so a row shown is always the row listed when the
// data set was opened: rows others add appear only when it is opened again, rows others delete
// read as empty. The row id columns themselves are never fields. Editing works on a buffer; post() puts the buffer into
// the row, cancel() throws it away. The data set itself writes nothing to the database: its users (TZBQuery) do that
// and post afterwards. Sums over the rows come from the database where the rows are not in memory (sum()).
//
// Events: for each of before-insert, before-edit, before-post, after-open, after-scroll and
// update-error the derived component's handler (the virtual on...() function) runs first, then
// the window's handler set with the matching set...() function. A handler stops the operation
// by throwing (SilentAbort after its message).
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };
    using Handler = std::function<void(DataSet &)>;
    using ErrorHandler = std::function<void(DataSet &, const DatabaseError &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // The connection the statement runs on, given before the data set opens; database() throws
    // std::logic_error while there is none.
    void setDatabase(Database *database) { m_database = database; }
    Database &database() const;
    bool hasDatabase() const { return m_database != nullptr; }
    // Where the data set and the component over it show their messages and ask their questions,
    // given with the connection (the window gives the program's sink); messages() throws
    // std::logic_error while there is none.
    void setMessageSink(MessageSink *sink) { m_messages = sink; }
    MessageSink &messages() const;
    bool hasMessageSink() const { return m_messages != nullptr; }
    const QString &DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name) { m_databaseName = name; }

    const QString &sql() const { return m_sql; }
    void setSql(const QString &statement) { m_sql = statement; }
    // A value for the parameter :name of the statement, placed into it as a quoted literal when
    // the data set opens (numbers bare, dates in the connection's date form, text quoted).
    void setParameter(const QString &name, const QVariant &value) { m_parameters.insert(name.toUpper(), value); }
    void clearParameters() { m_parameters.clear(); }

    // Fields that are no column of the result; declared before opening, kept across reopening.
    DataField &addCalculatedField(const QString &name, FieldKind kind, DataField::Calculator calculator,
                                  const QString &sumExpression = {});
    DataField &addLookupField(const QString &name, FieldKind kind, int width, const QString &keyField,
                              const QString &statement);

    // Opens the data set (throws DatabaseError) and fires after-open and after-scroll.
    void open();
    // Closes it; pending edits and held rows are discarded.
    void close();
    // Closes and opens it again, the way the component opens (a view's sorting uses it).
    virtual void reopen();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Insert || m_state == State::Edit; }

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    DataField &field(int index) { return m_fields.at(index); }
    const DataField &field(int index) const { return m_fields.at(index); }
    // The field of that name, ignoring case; nullptr when there is none.
    DataField *findField(const QString &name);
    const DataField *findField(const QString &name) const;
    int fieldIndex(const QString &name) const; // -1 when there is none
    // The column of the statement's result that a field shows (0-based); -1 for calculated and
    // looked-up fields.
    int resultColumn(int field) const { return m_resultColumn.value(field, -1); }
    // Tells views that labels, widths or visibility changed.
    void notifyFieldsChanged() { emit fieldsChanged(); }

    int recordCount() const { return isActive() ? m_store.count() : 0; }
    bool isEmpty() const { return recordCount() == 0; }
    // The cursor's row, -1 when the data set is empty or closed.
    int currentRow() const { return m_current; }
    // Moves the cursor; refused (false) while editing or when row is out of range. Throws
    // DatabaseError when the row cannot be read; the cursor then stays.
    bool moveTo(int row);
    bool first() { return moveTo(0); }
    bool last() { return moveTo(recordCount() - 1); }
    bool next() { return moveTo(m_current + 1); }
    bool prior() { return moveTo(m_current - 1); }

    // Values of the current record (the edit buffer while editing); null for an unknown field.
    QVariant value(const QString &name) const;
    QVariant value(int column) const;
    QString text(const QString &name) const { return DecimalText::valueText(value(name)); }
    // Sets a field of the record being edited; text is cut to the field's width at a whole
    // character. Throws std::logic_error when not editing or the field does not exist.
    void setValue(const QString &name, const QVariant &value);
    void setValue(int column, const QVariant &value);
    // Values of any row, for views; may throw DatabaseError when the row must be fetched. A
    // calculated value that could not be worked out holds its calculator's failure
    // (calculationFailure()); value() and valueIn() give null for it.
    QVariant valueAt(int row, int column);
    // The failure a calculated value holds; null for any other value.
    static std::exception_ptr calculationFailure(const QVariant &value);
    // The whole current record, and the values it had when editing began (empty when adding).
    RowValues currentValues() const;
    const RowValues &originalValues() const { return m_original; }
    // The value of a field in a row of this data set.
    QVariant valueIn(const RowValues &row, const QString &name) const;

    // A bound control's way into editing when the operator starts typing: enters edit state on
    // the current record through the before-edit handlers (a component's status rules included).
    // No-op while editing. A component overrides it to start the edit the way its own edit
    // command does.
    virtual void editForControl() { edit(); }
    // A row's identity, stable while the data set is open, and the row it names (-1: gone).
    qint64 rowId(int row) const { return m_store.idAt(row); }
    int rowOfId(qint64 id) const { return m_store.indexOf(id); }
    // Reads the current row again as the table holds it, whatever this data set did to it
    // before (values it posted included); a row the table no longer holds reads as empty.
    // Nothing happens while editing. Throws DatabaseError.
    virtual void refreshCurrent();

    // The sum of a field over the rows of the data set as shown (rows held in memory by their
    // values, the others from the database); a calculated field needs its sum expression, and
    // one without a calculator is summed by the statement over the rows it gives now. Throws
    // DatabaseError; null when the field cannot be summed.
    QVariant sum(const QString &fieldName) const;

    void setBeforeInsert(Handler handler) { m_beforeInsert = std::move(handler); }
    void setBeforeEdit(Handler handler) { m_beforeEdit = std::move(handler); }
    void setBeforePost(Handler handler) { m_beforePost = std::move(handler); }
    void setAfterOpen(Handler handler) { m_afterOpen = std::move(handler); }
    void setAfterScroll(Handler handler) { m_afterScroll = std::move(handler); }
    void setOnUpdateError(ErrorHandler handler) { m_onUpdateError = std::move(handler); }

signals:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged();
    void fieldsChanged();

protected:
    // The raw verbs. A component over the data set (TZBQuery) calls them inside its own rules;
    // PlainDataSet publishes them for data sets with no component over them.
    // Appends a new record at the end (before-insert first) and enters insert state.
    void append();
    // Enters edit state on the current record (before-edit first). No-op while editing.
    void edit();
    // Puts the edit buffer into the row and returns to browse; runs before-post unless told not.
    void post(bool runBeforePost = true);
    // Discards the edit buffer; a new record disappears.
    void cancel();
    // Removes the current row, or any row, from the data set (nothing is written).
    void removeCurrent() { removeRow(m_current); }
    void removeRow(int row);
    // Gives a row other values (nothing is written); not the row being edited.
    void replaceRow(int row, const RowValues &values);

    // The component's own handlers; they run before the window's.
    virtual void onBeforeInsert() {}
    virtual void onBeforeEdit() {}
    virtual void onBeforePost() {}
    virtual void onAfterOpen() {}
    virtual void onAfterScroll() {}
    virtual void onUpdateError(const DatabaseError &) {}

    void fireAfterScroll();
    void fireUpdateError(const DatabaseError &error);
    // Shows the current row as table stored it after a save: read again through the statement
    // by its row id when the statement pages over that table, else with the stored columns put
    // in by name. Never throws: the posted values stay where the row cannot be read.
    void showStored(const QString &table, const QSqlRecord &stored);
    // The window's own handlers, for components that call them at a moment of their own.
    const Handler &windowBeforePost() const { return m_beforePost; }
    const Handler &windowAfterScroll() const { return m_afterScroll; }

private:
    QString statementText() const;
    bool openPaged(Database &db, const SelectShape &shape);
    void openWhole(Database &db, const QString &statement, const SelectShape &shape);
    void buildFields(const QSqlRecord &record, const QString &baseTable);
    void loadLookups();
    RowValues rowFromQuery(const class QSqlQuery &query) const;
    QHash<qint64, RowValues> fetchRows(const QVector<qint64> &ids) const;
    void complete(RowValues &row, int changedColumn = -1) const;
    void setState(State state);
    RowValues rowValues(int row);
    void loadCurrent();
    // Reads the row held at row (of a statement read whole) again by its table's key.
    void rereadHeld(int row);
    // The row's values with the columns of a table's stored row put in, by name.
    RowValues withStored(RowValues values, const QSqlRecord &stored) const;

    Database *m_database = nullptr;
    MessageSink *m_messages = nullptr;
    QString m_databaseName;
    QString m_sql;
    QHash<QString, QVariant> m_parameters;
    std::unique_ptr<SelectShape> m_shape;
    std::vector<DataField> m_fields;
    std::vector<DataField> m_declared; // calculated and looked-up fields
    QVector<int> m_resultColumn;       // per field: its column of the result, -1 when none
    QHash<int, QHash<QString, QVariant>> m_lookups;
    RowStore m_store;
    State m_state = State::Inactive;
    int m_current = -1;
    RowValues m_currentValues;
    RowValues m_buffer;
    RowValues m_original;

    Handler m_beforeInsert;
    Handler m_beforeEdit;
    Handler m_beforePost;
    Handler m_afterOpen;
    Handler m_afterScroll;
    ErrorHandler m_onUpdateError;
};
