#include "framework/text/decimaltext.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// |value| as a string of digits with scale digits after an implied point; sign apart.
struct Decimal
{
    bool negative = false;
    std::string digits = "0";
    int scale = 0;
};

Decimal fromDouble(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    Decimal d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        d.scale = static_cast<int>(text.size() - point - 1);
        text.erase(point, 1);
    }
    d.digits = text;
    return d;
}

// Adds one to the magnitude's last digit, carrying.
void incrementMagnitude(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Subtracts one from a non-zero magnitude's last digit, borrowing.
void decrementMagnitude(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '0') {
            --*it;
            return;
        }
        *it = '9';
    }
}

bool isZero(const std::string &digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

// Rounds half away from zero to decimals digits after the point.
Decimal roundTo(Decimal d, int decimals)
{
    if (d.scale <= decimals) {
        d.digits.append(static_cast<std::size_t>(decimals - d.scale), '0');
        d.scale = decimals;
        return d;
    }
    // The digits always hold at least one integer digit, so at least one digit is kept.
    const std::size_t keep = d.digits.size() - static_cast<std::size_t>(d.scale - decimals);
    Decimal out;
    out.negative = d.negative;
    out.digits = d.digits.substr(0, keep);
    out.scale = decimals;
    if (d.digits[keep] >= '5')
        incrementMagnitude(out.digits);
    return out;
}

// Adds units of the last digit to the signed value, one unit at a time (|units| is small).
void addUnits(Decimal &d, int units)
{
    for (; units != 0; units += units > 0 ? -1 : 1) {
        const bool towardsMagnitude = (units > 0) != d.negative;
        if (towardsMagnitude || isZero(d.digits)) {
            if (isZero(d.digits))
                d.negative = units < 0;
            incrementMagnitude(d.digits);
        } else {
            decrementMagnitude(d.digits);
        }
    }
}

QString toText(const Decimal &d)
{
    std::string digits = d.digits;
    if (digits.size() <= static_cast<std::size_t>(d.scale))
        digits.insert(0, static_cast<std::size_t>(d.scale) + 1 - digits.size(), '0');
    const std::size_t first = digits.find_first_not_of('0');
    const std::size_t lastIntegerDigit = digits.size() - static_cast<std::size_t>(d.scale) - 1;
    digits.erase(0, std::min(first, lastIntegerDigit));
    if (d.scale > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(d.scale), 1, '.');
    if (d.negative && !isZero(d.digits))
        digits.insert(0, 1, '-');
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

} // namespace

namespace DecimalText {

QString rounded(double value, int decimals, int shiftUnits)
{
    if (!std::isfinite(value))
        value = 0;
    Decimal d = roundTo(fromDouble(value), decimals);
    addUnits(d, shiftUnits);
    return toText(d);
}

std::optional<qint64> cents(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e15)
        return std::nullopt;
    const QString text = rounded(value, 2);
    bool ok = false;
    const qint64 result = QString(text).remove(QLatin1Char('.')).toLongLong(&ok);
    return ok ? std::optional<qint64>(result) : std::nullopt;
}

double fromCents(qint64 cents)
{
    return static_cast<double>(cents) / 100.0;
}

QString valueText(const QVariant &value)
{
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return value.toString();
    const double number = value.toDouble();
    return std::isfinite(number) ? QString::number(number, 'f', QLocale::FloatingPointShortest) : QString();
}

} // namespace DecimalText
