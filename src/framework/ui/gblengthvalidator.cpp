#include "framework/ui/gblengthvalidator.h"

#include "framework/text/gbtext.h"

GbLengthValidator::GbLengthValidator(QObject *parent)
    : QValidator(parent)
{}

QValidator::State GbLengthValidator::validate(QString &input, int &position) const
{
    Q_UNUSED(position);
    if (m_upperCase)
        input = input.toUpper();
    return m_maxBytes == 0 || GbText::byteLength(input) <= m_maxBytes ? Acceptable : Invalid;
}
