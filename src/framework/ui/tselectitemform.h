#pragma once

#include <QDialog>
#include <QStringList>

class MessageSink;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

// The option dialog ("打印选择窗口"): a radio group whose caption and items the caller gives, its
// height following the number of items (the sort dialog's twelve make the window taller);
// "确定" closes with OK and ItemIndex() the chosen position from 1.
class TSelectItemForm : public QDialog
{
    Q_OBJECT
public:
    TSelectItemForm(MessageSink &messages, QWidget *owner);

    QGroupBox *const RadioGroup;
    QPushButton *const OKButton;

    // The group's caption and items; selected (from 1; 0: none) becomes the first item when 0.
    void setItems(const QString &caption, const QStringList &items, int selected = 0);
    // The selected position from 1; 0 when none.
    int ItemIndex() const;
    void setItemIndex(int position);
    void OKClick();

protected:
    QHBoxLayout *buttonRow() const { return m_buttonRow; }

private:
    MessageSink &m_messages;
    QButtonGroup *m_buttons;
    QVBoxLayout *m_layout;
    QVBoxLayout *m_items;
    QHBoxLayout *m_buttonRow;
};
