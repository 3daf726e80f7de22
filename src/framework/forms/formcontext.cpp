#include "framework/forms/formcontext.h"

#include "framework/system/datafunctions.h"

void FormContext::refreshToday() const
{
    LoadWorkingDate(state, &db, today ? today() : QDate::currentDate());
}
