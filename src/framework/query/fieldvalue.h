#pragma once

#include "framework/query/datafield.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Reading, comparing and storing field values by their kind.
namespace FieldValue {

// Null, or text that is empty (a number that is not finite is not empty).
bool isEmpty(const QVariant &value);
// True when text is a number as a user may type it (a leading "￥" and thousands separators
// allowed); value receives it.
bool readNumber(const QString &text, double *value = nullptr);
// A date typed as year, month and day separated by "-", "/" or "." (2007-3-5), or as
// YYYYMMDD; invalid when it is none of these.
QDate readDate(const QString &text);
// True when two values of a field of that kind hold the same thing (12.5 and "12.50" do).
bool same(FieldKind kind, const QVariant &a, const QVariant &b);
// The value as it is bound into a statement for a column of that kind: text never null,
// empty numbers and dates null, integers rounded to the nearest.
QVariant forBinding(FieldKind kind, const QVariant &value);
// Whether a column of that kind can store the value: a date column only a date (a typed one
// such as 2007-3-5 is stored as 2007-03-05) or nothing, a number column only a finite number
// (an integer column one of 32 bits) or nothing. bound receives the value to bind (as
// forBinding) when it can.
bool storable(FieldKind kind, const QVariant &value, QVariant *bound = nullptr);

} // namespace FieldValue
