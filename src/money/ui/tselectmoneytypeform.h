#pragma once

#include "money/hierarchypickers.h"
#include "money/ui/tselectnodeform.h"

// The category picker: the whole category tree under "账款类别", read when first shown; the
// root may be chosen and yields "G001".
class TSelectMoneyTypeForm : public TSelectNodeForm
{
    Q_OBJECT
public:
    TSelectMoneyTypeForm(Database &db, MessageSink &messages, QWidget *parent);

    // Builds the tree the first time.
    void prepare();
    PickedNode picked() const;

private:
    bool m_built = false;
};
