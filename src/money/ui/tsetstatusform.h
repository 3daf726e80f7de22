#pragma once

#include <QDialog>

#include <optional>

class MessageSink;
class QComboBox;
class QPushButton;

// The status dialog ("状态选择窗口") of both audit commands: a drop-down list of "未审核" and
// "已审核", preset to the status opposite to the entry's, with "确定[F3]" and "关闭[F4]".
// Confirming without a choice is refused with "必须选择状态".
class TSetStatusForm : public QDialog
{
    Q_OBJECT
public:
    TSetStatusForm(const QString &current, MessageSink &messages, QWidget *owner);

    QComboBox *const StatusBox;
    QPushButton *const OKButton;
    QPushButton *const CloseButton;

    QString chosen() const;
    void OKClick();

    // Shows the dialog modally over owner; the chosen status, or nothing when it was closed.
    static std::optional<QString> choose(const QString &current, MessageSink &messages, QWidget *owner);

private:
    MessageSink &m_messages;
};
