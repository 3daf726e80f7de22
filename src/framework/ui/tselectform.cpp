#include "framework/ui/tselectform.h"

#include "framework/grid/columnfitting.h"
#include "framework/query/tzbquery.h"
#include "framework/ui/formsupport.h"
#include "framework/ui/tzbndbgrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TSelectForm::TSelectForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , Query(new TZBQuery(this))
    , Grid(new TZBNDBGrid(this))
    , OKButton(FormSupport::rowButton(this, QStringLiteral("确认[F3]"), {}))
    , CloseButton(FormSupport::rowButton(this, QStringLiteral("关闭[F12]"), {}))
{
    setWindowTitle(QStringLiteral("数据选择窗口"));
    resize(640, 400);
    Grid->setDataSet(Query);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(OKButton);
    row->addWidget(CloseButton);
    layout->addLayout(row);
    OKButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &TSelectForm::OKClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Query->isEmpty())
            OKClick();
    });
}

TSelectForm::~TSelectForm()
{
    Query->close();
}

void TSelectForm::OKClick()
{
    accept();
}

void TSelectForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    fitColumns();
    Grid->setFocus();
}

void TSelectForm::fitColumns()
{
    QList<int> widths;
    QList<int> fields;
    for (int i = 0; i < Query->fieldCount(); ++i) {
        if (!Query->field(i).isVisible())
            continue;
        fields << i;
        widths << Query->field(i).displayWidth();
    }
    const QList<int> fitted = ColumnFitting::fitted(widths);
    for (int i = 0; i < fields.size(); ++i)
        Query->field(fields.at(i)).setDisplayWidth(fitted.at(i));
    Query->notifyFieldsChanged();
}

void TSelectForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OKClick();
        return;
    case Qt::Key_F12:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
