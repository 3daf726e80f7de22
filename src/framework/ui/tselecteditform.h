#pragma once

#include "framework/grid/codetableeditor.h"
#include "framework/ui/tzbapppopform.h"

class QHBoxLayout;
class QLabel;
class TZBDBEdit;
class TZBEdit;

// The code-table editor window ("数据选择编辑窗口") on one lookup value table: the list of values,
// the search edit in front while browsing, the value's edit in front while adding or editing.
// "确定[F3]" is enabled exactly when "增加[F5]" is, so F3 works only while browsing. After OK the
// chosen value is ChosenValue().
class TSelectEditForm : public TZBAppPopForm
{
    Q_OBJECT
public:
    TSelectEditForm(const FormContext &context, QWidget *owner);

    void OpenOn(const QString &column, const QString &displayName, const QString &table);
    QString ChosenValue() const { return m_editor.currentValue(); }
    CodeTableEditor &editor() { return m_editor; }

    QLabel *const InputLabel;
    TZBEdit *const SearchEdit;
    TZBDBEdit *ValueEdit = nullptr;
    QPushButton *const AllDataButton;

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void SaveClick() override;
    void CancelClick() override;
    void OKClick() override;
    void GridDoubleClick() override { OKClick(); }
    void SearchClick();
    void AllDataClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void followState();

    CodeTableEditor m_editor;
    QHBoxLayout *m_inputRow = nullptr;
};
