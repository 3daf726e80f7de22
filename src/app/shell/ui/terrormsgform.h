#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;

// The information window "信息显示窗口": a read-only text with "关闭" and "保存". Saving asks
// chooseFile (the save dialog, filter "txt|*.txt") with the proposed file name and writes the
// text's lines to the chosen file.
class TErrorMsgForm : public QDialog
{
    Q_OBJECT
public:
    using FileChooser = std::function<QString(const QString &proposed)>;

    explicit TErrorMsgForm(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setProposedFileName(const QString &name) { m_proposed = name; }
    // Replaces the save dialog (tests).
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    // Saves the text; false when it was not written (cancelled or failed, with a message).
    bool save();

private:
    QPlainTextEdit *m_text;
    QString m_proposed;
    FileChooser m_choose;
};
