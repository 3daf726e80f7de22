#pragma once

#include "framework/ui/tzbdform.h"
#include "money/categorystatistics.h"
#include "money/journalcolumns.h"
#include "money/journalstatement.h"
#include "money/ui/dialogpickers.h"

#include <functional>
#include <memory>

class BusyWindow;
class HierarchyPickers;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class SelectionDialogs;
class TFindFormDialog;
class TZBNDBGrid;
class TZBTreeView;

// The statistics window ("单位收支数据统计报表窗口"): the category tree on the left; on the right,
// for the selected category, the income and expense of its own entries and of each child's
// subtree that match the search, with footer totals. The figures come from CategoryStatistics in
// whole cents; the rows live only in the window's data set and nothing is written.
class TMoneyIntoOutQueryForm : public TZBDForm
{
    Q_OBJECT
public:
    // The collaborators the window uses; the program's dialogs when not given (tests give their
    // own; given ones must outlive the window).
    struct Setup
    {
        HierarchyPickers *pickers = nullptr;
        SelectionDialogs *dialogs = nullptr;
        // Shows the progress while the rows are worked out; the desktop's busy window when not given.
        BusyWindow *busy = nullptr;
        // Runs the find dialog; true when confirmed. Execute() when not given.
        std::function<bool(TFindFormDialog &)> runFind;
        // Lists the entries that condition selects under the statistics' search label; the entry
        // detail window TSelectShowIntoOutMoneyForm when not given.
        std::function<void(const SqlStatement &condition, const QString &label)> showEntries;
    };

    TMoneyIntoOutQueryForm(const FormContext &context, QWidget *owner, Setup setup);
    TMoneyIntoOutQueryForm(const FormContext &context, QWidget *owner)
        : TMoneyIntoOutQueryForm(context, owner, Setup())
    {}
    ~TMoneyIntoOutQueryForm() override;

    TZBTreeView *const Tree;
    TZBNDBGrid *const Grid;
    QLabel *const SearchLabel;
    QPushButton *const DetailButton;

    const CategoryStatistics::Result &result() const { return m_result; }
    const JournalStatement &statement() const { return m_statement; }
    QString SelectedCode() const { return m_selected; }

    void FindClick() override;
    void PrintClick() override {}
    // Lists the entries behind the current row.
    void DetailClick();

protected:
    void FormShow() override;

private:
    void buildColumns();
    void search(bool firstShowing);
    void compute();
    void fill();
    void nodeSelected(QTreeWidgetItem *node);

    Setup m_setup;
    OwnedSeams m_ownSeams;
    std::unique_ptr<BusyWindow> m_ownBusy;
    JournalColumns m_columns;
    JournalStatement m_statement;
    CategoryStatistics::Result m_result;
    QString m_selected = JournalStatement::rootCode();
    QString m_computed;
    bool m_computing = false;
    bool m_recompute = false;
    bool m_shown = false;
};
