#include "framework/text/gbtext.h"

#include <QHash>
#include <QStringDecoder>

namespace GbText {

namespace {

int charBytes(char32_t c)
{
    return c < 0x80 ? 1 : 2;
}

// The two-byte code of every character of GB2312, read from the GB2312 decoder over the rows
// of the character set. Unassigned cells, which the decoder gives as private-use characters,
// are left out. A few cells are also known under the code points that GBK and GB18030 give them
// (A1A4 as U+00B7 MIDDLE DOT, A1AA as U+2014 EM DASH); input methods type those, so they count.
const QHash<char16_t, quint16> &codes()
{
    static const QHash<char16_t, quint16> table = [] {
        QHash<char16_t, quint16> out;
        QStringDecoder gb2312("GB2312", QStringConverter::Flag::Stateless);
        QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
        const auto character = [](QStringDecoder &decoder, const char *name, const QByteArray &cell) -> char16_t {
            const QString text = decoder.decode(cell);
            if (decoder.hasError()) {
                decoder = QStringDecoder(name, QStringConverter::Flag::Stateless);
                return 0;
            }
            if (text.size() != 1)
                return 0;
            const char16_t c = text.at(0).unicode();
            return (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD ? 0 : c;
        };
        for (int lead = 0xA1; lead <= 0xF7; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                QByteArray cell;
                cell.append(static_cast<char>(lead)).append(static_cast<char>(trail));
                const char16_t c = character(gb2312, "GB2312", cell);
                if (!c)
                    continue;
                const auto code = static_cast<quint16>(lead << 8 | trail);
                out.insert(c, code);
                const char16_t variant = character(gb18030, "GB18030", cell);
                if (variant && !out.contains(variant))
                    out.insert(variant, code);
            }
        }
        return out;
    }();
    return table;
}

// The GB2312 code of one character (a surrogate pair never has one); 0 when there is none.
quint16 codeOf(const QString &text, qsizetype at, qsizetype len)
{
    return len == 1 ? codes().value(text.at(at).unicode(), 0) : 0;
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
    forEachChar(text, [&](qsizetype at, qsizetype) {
        bytes += charBytes(text.at(at).unicode());
        return true;
    });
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
        if (text.at(at).unicode() < 0x80 || codeOf(text, at, len))
            return true;
        found = text.mid(at, len);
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
    QByteArray out;
    out.reserve(text.size() * 2);
    forEachChar(text, [&](qsizetype at, qsizetype len) {
        const char16_t c = text.at(at).unicode();
        if (c < 0x80) {
            out.append(static_cast<char>(c));
        } else if (const quint16 code = codeOf(text, at, len)) {
            out.append(static_cast<char>(code >> 8)).append(static_cast<char>(code & 0xFF));
        } else {
            out.append('?');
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
