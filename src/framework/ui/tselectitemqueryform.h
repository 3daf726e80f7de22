#pragma once

#include "framework/ui/tselectitemform.h"

// The option dialog with "关闭" beside "确定": closing gives no choice.
class TSelectItemQueryForm : public TSelectItemForm
{
    Q_OBJECT
public:
    TSelectItemQueryForm(MessageSink &messages, QWidget *owner);

    QPushButton *const CloseButton;
};
