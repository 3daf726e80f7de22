#pragma once

#include "framework/query/dataset.h"

// A data set with no component over it (a look-up list, a window's read-only list, a test of the
// data set itself): its users drive the raw verbs themselves. Nothing it does is written to the
// database; a window that writes a table uses TZBQuery, whose verbs these are not.
class PlainDataSet : public DataSet
{
    Q_OBJECT
public:
    using DataSet::DataSet;

    using DataSet::append;
    using DataSet::cancel;
    using DataSet::edit;
    using DataSet::post;
    using DataSet::removeCurrent;
    using DataSet::removeRow;
    using DataSet::replaceRow;
};
