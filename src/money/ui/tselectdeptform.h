#pragma once

#include "money/hierarchypickers.h"
#include "money/ui/tselectnodeform.h"

// The department picker: the department subtree below a start node, rebuilt only when the start
// code changed since the last showing.
class TSelectDeptForm : public TSelectNodeForm
{
    Q_OBJECT
public:
    TSelectDeptForm(Database &db, MessageSink &messages, QWidget *parent);

    void prepare(const QString &startCode, const QString &startName);
    PickedNode picked() const;
};
