#pragma once

#include <QList>
#include <QString>

class DataSet;

// Whether a page control may turn its page: never while a guarded data set is being added or
// edited, and not away from the first page while the master data set is empty.
namespace PageGuard {

// The warning that refuses leaving page currentIndex, or an empty text when the change may go
// on (the owner's own handler then decides). Null entries are skipped.
QString refusal(const QList<const DataSet *> &guarded, const DataSet *master, int currentIndex);

} // namespace PageGuard
