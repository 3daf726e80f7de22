#pragma once

#include "framework/query/dataset.h"

#include <QObject>
#include <QPointer>

#include <functional>

class EditBehaviour;
class QWidget;

// Ties one control to one field of a data set (DataSet or TZBQuery), for every data-bound member
// of the input controls. It shows the current record's value, follows the data set's state
// (read-only while browsing unless told otherwise), puts the record into editing when the
// operator starts typing, Delete or Shift+Insert into a writable control, writes the control's
// text into the record when the control is left and on commit(), and restores the stored value
// on Escape. The control owns it.
class FieldBinding : public QObject
{
    Q_OBJECT
public:
    // How the control reads and shows the field's value as text, and becomes read-only.
    struct Access
    {
        std::function<QString()> text;
        std::function<void(const QString &)> setText;
        std::function<void(bool)> setReadOnly;
        std::function<void()> selectAll;
    };
    enum class ReadOnly {
        WhileBrowsing, // writable only while the record is added or edited
        Always,
        Never
    };

    // behaviour: the control's shared behaviour, whose typing hooks the binding takes over, and
    // whose length limit follows a text field's width.
    FieldBinding(QWidget *control, Access access, EditBehaviour *behaviour = nullptr);

    DataSet *dataSet() const { return m_set; }
    void setDataSet(DataSet *set);
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    // The bound field; nullptr while the data set is closed or has no such field.
    const DataField *field() const;
    ReadOnly readOnlyRule() const { return m_readOnly; }
    void setReadOnlyRule(ReadOnly rule);

    // Shows the current record's value (empty without one) and the state's read-only setting.
    void refresh();
    // The operator changed the text (the control tells).
    void markModified() { m_modified = true; }
    bool isModified() const { return m_modified; }
    // Writes a changed text into the record being edited. On failure the error is shown, the
    // control keeps the focus with its text selected, and the result is false.
    bool commit();
    // Shows the stored value again, selected (Escape).
    void restore();
    // Puts the record into editing when the control may write; false when it may not or the
    // data set refused (its message was shown).
    bool beginEdit();

    // Commits every bound control of a window, in creation order; false at the first failure.
    // Windows call it before they save.
    static bool commitAll(const QWidget *window);
    // Whether a field of that kind takes a typed character (numbers take digits, signs and, for
    // decimals, the point and exponent).
    static bool accepts(FieldKind kind, QChar typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();
    bool writable() const;

    QPointer<QWidget> m_control;
    Access m_access;
    QPointer<EditBehaviour> m_behaviour;
    QPointer<DataSet> m_set;
    QString m_fieldName;
    ReadOnly m_readOnly = ReadOnly::WhileBrowsing;
    bool m_modified = false;
    bool m_startingEdit = false; // the edit starting is this control's: what it shows stays
    QList<QMetaObject::Connection> m_connections;
};
