#include "framework/ui/qtmessagesink.h"

#include <QApplication>
#include <QWidget>

void QtMessageSink::warning(const QString &text)
{
    show(nullptr, QMessageBox::Warning, warningCaption(), text, QMessageBox::Ok);
}

void QtMessageSink::error(const QString &text)
{
    show(nullptr, QMessageBox::Critical, errorCaption(), text, QMessageBox::Ok);
}

bool QtMessageSink::confirm(const QString &text)
{
    return show(nullptr, QMessageBox::Question, warningCaption(), text + QStringLiteral(" ?"),
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtMessageSink::inform(const QString &text)
{
    return show(nullptr, QMessageBox::Information, warningCaption(), text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void QtMessageSink::warningFor(QObject *owner, const QString &text)
{
    show(owner, QMessageBox::Warning, warningCaption(), text, QMessageBox::Ok);
}

void QtMessageSink::errorFor(QObject *owner, const QString &text)
{
    show(owner, QMessageBox::Critical, errorCaption(), text, QMessageBox::Ok);
}

QWidget *QtMessageSink::ownerFor(QObject *requested) const
{
    if (auto *widget = qobject_cast<QWidget *>(requested))
        return widget->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_mainWindow.data();
}

QMessageBox::StandardButton QtMessageSink::show(QObject *owner, QMessageBox::Icon icon, const QString &caption,
                                                const QString &text, QMessageBox::StandardButtons buttons)
{
    QPointer<QWidget> parent = ownerFor(owner);
    if (parent && parent->isVisible()) {
        parent->raise();
        parent->activateWindow();
    }
    // On the heap: a window closed and deleted while the box waits takes the box with it.
    QPointer<QMessageBox> box = new QMessageBox(icon, caption, text, buttons, parent);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (buttons.testFlag(QMessageBox::Yes))
        box->setDefaultButton(QMessageBox::Yes);
    const int clicked = box->exec();
    if (!box)
        return QMessageBox::NoButton;
    delete box.data();
    return static_cast<QMessageBox::StandardButton>(clicked);
}
