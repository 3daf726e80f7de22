#pragma once

#include "framework/messages/messagesink.h"

#include <QMessageBox>
#include <QPointer>

class QWidget;

// The message boxes as the user sees them: Qt message boxes that stay on top, over their owner
// (the explicit owner, else the active window, else the main window), which is brought forward
// first. Yes and No read in Chinese once installChineseTranslation() has run.
class QtMessageSink final : public MessageSink
{
public:
    QtMessageSink() = default;

    // The window that owns boxes when no window is active ("the application window").
    void setMainWindow(QWidget *window) { m_mainWindow = window; }

    void warning(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text) override;
    bool inform(const QString &text) override;
    void warningFor(QObject *owner, const QString &text) override;
    void errorFor(QObject *owner, const QString &text) override;

    static QString warningCaption() { return QStringLiteral("提示信息"); }
    static QString errorCaption() { return QStringLiteral("错误信息"); }

private:
    QWidget *ownerFor(QObject *requested) const;
    QMessageBox::StandardButton show(QObject *owner, QMessageBox::Icon icon, const QString &caption,
                                     const QString &text, QMessageBox::StandardButtons buttons);

    QPointer<QWidget> m_mainWindow;
};
