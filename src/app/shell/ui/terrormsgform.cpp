#include "app/shell/ui/terrormsgform.h"

#include "framework/messages/guarded.h"
#include "framework/messages/messagesink.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>
#include <QVBoxLayout>

TErrorMsgForm::TErrorMsgForm(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_text(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("信息显示窗口"));
    resize(560, 400);
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_choose = [this](const QString &proposed) {
        return QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("txt (*.txt)"));
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    auto *saveButton = new QPushButton(QStringLiteral("保存"), this);
    buttons->addWidget(close);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(saveButton, &QPushButton::clicked, this, guarded(this, [this] { save(); }));
}

void TErrorMsgForm::setText(const QString &text)
{
    m_text->setPlainText(text);
}

QString TErrorMsgForm::text() const
{
    return m_text->toPlainText();
}

bool TErrorMsgForm::save()
{
    const QString path = m_choose(m_proposed);
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        const QStringList lines = text().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            out << line << '\n';
        out.flush();
        if (file.commit())
            return true;
    }
    MessageSink::current().error(QStringLiteral("文件 %1 不能写入：%2").arg(path, file.errorString()));
    return false;
}
