#pragma once

#include <QDialog>

class QPushButton;
class TZBNDBGrid;
class TZBQuery;

// The read-only selection grid ("数据选择窗口"): the caller gives Query its statement and opens it,
// shows the window modally and reads the current row after OK. F3, Enter, "确认[F3]" or a double
// click on a row confirm; F12 and "关闭[F12]" cancel. When shown the columns are fitted to about
// 102 characters in all.
class TSelectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectForm(QWidget *owner);
    ~TSelectForm() override;

    TZBQuery *const Query;
    TZBNDBGrid *const Grid;
    QPushButton *const OKButton;
    QPushButton *const CloseButton;

    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitColumns();
};
