#include "framework/ui/tselectitemqueryform.h"

#include "framework/ui/formsupport.h"

#include <QHBoxLayout>
#include <QPushButton>

TSelectItemQueryForm::TSelectItemQueryForm(MessageSink &messages, QWidget *owner)
    : TSelectItemForm(messages, owner)
    , CloseButton(FormSupport::rowButton(this, QStringLiteral("关闭"), {}))
{
    buttonRow()->addWidget(CloseButton);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}
