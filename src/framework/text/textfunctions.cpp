#include "framework/text/textfunctions.h"

#include "framework/text/gbtext.h"

#include <QStringList>

QString ZeroPad(const QString &text, int width)
{
    if (width <= 0)
        return {};
    return (QStringLiteral("000000000") + text).right(width);
}

QString NthField(const QString &text, const QString &separator, int n)
{
    if (separator.isEmpty())
        return n == 0 || n == -1 ? text : QString();
    const QStringList pieces = text.split(separator);
    if (n == -1)
        return pieces.last();
    return n >= 0 && n < pieces.size() ? pieces.at(n) : QString();
}

QString WrapText(const QString &text, int width)
{
    if (width <= 0)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / width * 2);
    int lineBytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            i + 1 < text.size() && (text.at(i).isHighSurrogate() || text.mid(i, 2) == QLatin1String("\r\n"));
        const QString character = text.mid(i, pair ? 2 : 1);
        i += character.size();
        if (character == QLatin1String("\n") || character == QLatin1String("\r\n")) {
            out += character;
            lineBytes = 0;
            continue;
        }
        const int bytes = GbText::byteLength(character);
        // A character that does not fit starts the next line; one wider than a line gets its own.
        if (lineBytes > 0 && lineBytes + bytes > width) {
            out += QStringLiteral("\r\n");
            lineBytes = 0;
        }
        out += character;
        lineBytes += bytes;
    }
    return out;
}

QString TrimBlanks(const QString &text)
{
    const auto blank = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

int MaxOf(int a, int b)
{
    return a > b ? a : b;
}

int MinOf(int a, int b)
{
    return a < b ? a : b;
}
