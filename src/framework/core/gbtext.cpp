#include "gbtext.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace GbText {

namespace {

int charBytes(char32_t c)
{
    return c < 0x80 ? 1 : 2;
}

bool encodableChar(const QString &oneChar)
{
    QStringEncoder encoder("GB2312", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(oneChar);
    Q_UNUSED(bytes);
    return !encoder.hasError();
}

template <typename Visit> void forEachChar(const QString &text, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        if (!visit(i, len))
            return;
        i += len;
    }
}

} // namespace

int byteLength(const QString &text)
{
    int bytes = 0;
    for (const QChar c : text)
        bytes += c.isLowSurrogate() ? 0 : charBytes(c.unicode());
    return bytes;
}

QString truncated(const QString &text, int maxBytes)
{
    int used = 0;
    qsizetype end = 0;
    forEachChar(text, [&](qsizetype at, qsizetype len) {
        const int need = charBytes(text.at(at).unicode());
        if (used + need > maxBytes)
            return false;
        used += need;
        end = at + len;
        return true;
    });
    return text.left(end);
}

QString firstUnencodable(const QString &text)
{
    QString found;
    forEachChar(text, [&](qsizetype at, qsizetype len) {
        if (text.at(at).unicode() < 0x80)
            return true;
        const QString one = text.mid(at, len);
        if (encodableChar(one))
            return true;
        found = one;
        return false;
    });
    return found;
}

bool isEncodable(const QString &text)
{
    return firstUnencodable(text).isEmpty();
}

QByteArray encode(const QString &text)
{
    {
        QStringEncoder whole("GB2312", QStringConverter::Flag::Stateless);
        QByteArray bytes = whole.encode(text);
        if (!whole.hasError())
            return bytes;
    }
    QByteArray out;
    out.reserve(text.size() * 2);
    QStringEncoder encoder("GB2312", QStringConverter::Flag::Stateless);
    forEachChar(text, [&](qsizetype at, qsizetype len) {
        const QString one = text.mid(at, len);
        const QByteArray bytes = encoder.encode(one);
        if (encoder.hasError()) {
            out.append('?');
            encoder = QStringEncoder("GB2312", QStringConverter::Flag::Stateless);
        } else {
            out.append(bytes);
        }
        return true;
    });
    return out;
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace GbText
