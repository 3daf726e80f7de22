#pragma once

#include "money/hierarchypickers.h"
#include "money/pickerrules.h"

#include <QDialog>
#include <QList>

class Database;
class MessageSink;
class QListWidget;
class QPushButton;

// The top-level category picker: the categories directly under the root, in their order. It
// has no close button; "确定" or a double click accepts, closing the window gives no choice.
class TSelectMoneyTypeRootForm : public QDialog
{
    Q_OBJECT
public:
    TSelectMoneyTypeRootForm(Database &db, MessageSink &messages, QWidget *parent);

    QListWidget *const List;
    QPushButton *const OkButton;

    // Reads the categories again.
    void prepare();
    bool ok();
    PickedRootCategory picked() const;

private:
    Database &m_db;
    MessageSink &m_messages;
    QList<PickedNode> m_rows;
};
