#include "framework/grid/footervalues.h"

#include "framework/query/dataset.h"
#include "framework/system/numbertext.h"

namespace FooterValues {

namespace {

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// The digits of a count for one run of placeholders.
QString digits(qint64 count, const QString &run)
{
    const qsizetype point = run.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? run : run.left(point);
    const QString fraction = point < 0 ? QString() : run.mid(point + 1);
    QString number = count == 0 && !whole.contains(QLatin1Char('0')) ? QString() : QString::number(count);
    const qsizetype least = whole.count(QLatin1Char('0'));
    if (number.size() < least)
        number = QString(least - number.size(), QLatin1Char('0')) + number;
    if (whole.contains(QLatin1Char(','))) {
        for (qsizetype at = number.size() - 3; at > 0; at -= 3)
            number.insert(at, QLatin1Char(','));
    }
    const qsizetype decimals = fraction.count(QLatin1Char('0'));
    if (decimals > 0)
        number += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return number;
}

} // namespace

QString countText(qint64 count, const QString &format)
{
    if (format.isEmpty())
        return QString::number(count);
    QString out;
    bool placed = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (!placed && isPlaceholder(c) && c != QLatin1Char(',')) {
            qsizetype end = i;
            while (end < format.size() && isPlaceholder(format.at(end)))
                ++end;
            out += digits(count, format.mid(i, end - i));
            placed = true;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString sumField(const TFieldsData &item)
{
    return item.FooterField.isEmpty() ? item.FieldName : item.FooterField;
}

Cell footer(const TFieldsData &item, const DataSet &set, const Rounding &rounding)
{
    Cell cell;
    if (item.FooterKind.isEmpty())
        return cell;
    if (item.FooterKind == QLatin1String("@Sum")) {
        cell.kind = Cell::Kind::Sum;
        cell.alignRight = true;
        const QVariant sum = set.isActive() ? set.sum(sumField(item)) : QVariant();
        if (sum.isValid())
            cell.text = RoundText(rounding.decimals, rounding.mode, sum.toDouble());
        return cell;
    }
    if (item.FooterKind == QLatin1String("@Count")) {
        cell.kind = Cell::Kind::Count;
        cell.alignRight = true;
        cell.text = countText(set.recordCount(), item.FooterFormat);
        return cell;
    }
    cell.kind = Cell::Kind::Text;
    cell.text = item.FooterKind;
    cell.alignRight = item.ValueKind == QLatin1String("N");
    return cell;
}

} // namespace FooterValues
