#pragma once

#include <QDialog>
#include <QPointer>

class DataSet;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class PictureView;

// The memo window a grid opens on a memo or picture cell (caption "Memofield"): the column's
// title over a memo editor for text, or over a view of the picture. It shows the field of the
// data set's current record and follows the cursor; it closes when the data set closes. The
// text can be changed only when the grid allows it and the record is being added or edited,
// so that a record is changed only through its data set's own rules.
class MemoFieldWindow : public QDialog
{
    Q_OBJECT
public:
    explicit MemoFieldWindow(QWidget *parent = nullptr);

    // Shows the field of set under title.
    void showField(DataSet *set, const QString &field, const QString &title, bool picture, bool editable);

    QString title() const;
    QString text() const;
    bool showsPicture() const;
    bool isTextReadOnly() const;

private:
    void load();
    void follow();
    void onTextChanged();

    QPointer<DataSet> m_set;
    QString m_field;
    bool m_editable = false;
    bool m_loading = false;
    QLabel *m_title;
    QStackedWidget *m_pages;
    QPlainTextEdit *m_memo;
    PictureView *m_picture;
};
