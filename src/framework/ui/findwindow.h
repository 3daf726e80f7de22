#pragma once

#include "framework/grid/findcondition.h"
#include "framework/grid/findconditionlist.h"

#include <QDate>
#include <QDialog>

#include <functional>

class MessageSink;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class SelectionDialogs;
class TZBComboEdit;
class TZBEdit;

// The window of the find dialogs ("查找窗口"), a thin face over FindCondition and
// FindConditionList: the field list "查找字段", the relation list "查找关系", the value area the
// field's find code asks for, and in the full variant the joins "并且"/"或者", the buttons "增加"
// and "清除" and the list of the conditions added. F3 confirms, F12 closes without result, Enter
// moves to the next input (in the pick edit it opens the pick window, and the left and right
// arrow keys move to the previous and next input).
class FindWindow : public QDialog
{
    Q_OBJECT
public:
    FindWindow(FindCondition::Variant variant, MessageSink &messages, SelectionDialogs &dialogs,
               std::function<QDate()> today, QWidget *owner);

    // The settings the dialog component hands over before showing.
    FindCondition::PopupWindowEvent PopupWindow;
    FindCondition::SelectSqlEvent SelectSQL;
    TSqlType SqlType = TSqlType::urStandard;

    void setFields(const TFieldsDataArray &fields);
    void setRelations(const TFindConnectTypeNameArray &relations);
    // Empties the lists, the value inputs and the conditions; the fields are loaded again.
    void clear();
    // Loads the fields and relations into the lists when they were set since, and preselects the
    // field and relation at those positions (-1: none).
    void prepare(int fieldIndex, int relationIndex);
    void setAllDataShown(bool shown);
    // The seam of the date window (not owned; must outlive the window).
    void setSelectionDialogs(SelectionDialogs &dialogs) { m_dialogs = &dialogs; }

    // The result: the condition pieces (full), the one condition (simple), the all-data flag.
    const QList<SqlStatement> &conditions() const { return m_conditions; }
    const SqlStatement &condition() const { return m_condition; }
    bool allData() const { return m_allData; }
    QString displayText() const { return m_list.displayText(); }

    QComboBox *const FieldBox;
    QComboBox *const RelationBox;
    QLabel *const ValueLabel;
    TZBEdit *const TextEdit;
    QComboBox *const ChoiceBox;
    TZBComboEdit *const PickEdit;
    TZBEdit *const YearEdit;
    TZBEdit *const MonthEdit;
    QRadioButton *const AndButton;
    QRadioButton *const OrButton;
    QPushButton *const AddButton;
    QPushButton *const ClearButton;
    QPushButton *const OKButton;
    QPushButton *const CloseButton;
    QPushButton *const AllDataButton;
    QListWidget *const ConditionList;

    void AddClick();
    void ClearClick();
    void OKClick();
    void AllDataClick();
    void PickClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void chooseField(int offered);
    void showRelations(const TFieldsData &field, const FindCondition::Input &input);
    void textChanged(const QString &text);
    std::optional<FindCondition::Built> buildCurrent();
    void focusOn(FindCondition::Focus focus);
    void updateButtons();
    QWidget *valueInput() const;

    FindCondition::Variant m_variant;
    MessageSink &m_messages;
    SelectionDialogs *m_dialogs;
    std::function<QDate()> m_today;
    TFieldsDataArray m_fields;
    TFindConnectTypeNameArray m_relations = FindCondition::defaultRelations();
    QList<FindCondition::Offered> m_offered;
    TFindConnectTypeNameArray m_shownRelations;
    bool m_loaded = false;
    std::optional<FindCondition::Picked> m_picked;
    QStackedWidget *m_valueArea;
    QButtonGroup *m_joins;
    FindConditionList m_list;
    QList<SqlStatement> m_conditions;
    SqlStatement m_condition;
    bool m_allData = false;
};
