#include "framework/ui/memofieldwindow.h"

#include "framework/messages/errorhandler.h"
#include "framework/query/dataset.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

// A picture scaled to the view, keeping its proportions.
class PictureView : public QWidget
{
public:
    using QWidget::QWidget;
    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        update();
    }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, m_picture);
    }

private:
    QPixmap m_picture;
};

MemoFieldWindow::MemoFieldWindow(QWidget *parent)
    : QDialog(parent)
    , m_title(new QLabel(this))
    , m_pages(new QStackedWidget(this))
    , m_memo(new QPlainTextEdit(this))
    , m_picture(new PictureView(this))
{
    setObjectName(QStringLiteral("Memofield"));
    setWindowTitle(QStringLiteral("Memofield"));
    setModal(false);
    m_pages->addWidget(m_memo);
    m_pages->addWidget(m_picture);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_pages, 1);
    resize(420, 300);
    connect(m_memo, &QPlainTextEdit::textChanged, this, &MemoFieldWindow::onTextChanged);
}

void MemoFieldWindow::showField(DataSet *set, const QString &field, const QString &title, bool picture, bool editable)
{
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    m_set = set;
    m_field = field;
    m_editable = editable && !picture;
    m_title->setText(title);
    m_pages->setCurrentWidget(picture ? static_cast<QWidget *>(m_picture) : m_memo);
    if (set) {
        connect(set, &DataSet::currentRowChanged, this, &MemoFieldWindow::load);
        connect(set, &DataSet::stateChanged, this, &MemoFieldWindow::follow);
        connect(set, &DataSet::rowChanged, this, [this](int row) {
            if (m_set && row == m_set->currentRow() && !m_loading)
                load();
        });
        connect(set, &DataSet::resetDone, this, &MemoFieldWindow::follow);
    }
    load();
    show();
    raise();
    activateWindow();
}

QString MemoFieldWindow::title() const
{
    return m_title->text();
}

QString MemoFieldWindow::text() const
{
    return m_memo->toPlainText();
}

bool MemoFieldWindow::showsPicture() const
{
    return m_pages->currentWidget() == m_picture;
}

bool MemoFieldWindow::isTextReadOnly() const
{
    return m_memo->isReadOnly();
}

void MemoFieldWindow::follow()
{
    if (!m_set || !m_set->isActive()) {
        close();
        return;
    }
    load();
}

void MemoFieldWindow::load()
{
    if (!m_set || !m_set->isActive())
        return;
    m_loading = true;
    const QVariant value = m_set->value(m_field);
    if (showsPicture()) {
        QPixmap picture;
        picture.loadFromData(value.toByteArray());
        m_picture->setPicture(picture);
    } else if (m_memo->toPlainText() != value.toString()) {
        m_memo->setPlainText(value.toString());
    }
    m_memo->setReadOnly(!m_editable || !m_set->isEditing());
    m_loading = false;
}

void MemoFieldWindow::onTextChanged()
{
    if (m_loading || !m_set || !m_editable || !m_set->isEditing())
        return;
    m_loading = true;
    try {
        m_set->setValue(m_field, m_memo->toPlainText());
    } catch (...) {
        HandleCurrentError(m_set);
    }
    m_loading = false;
}
