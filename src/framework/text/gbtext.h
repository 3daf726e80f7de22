#pragma once

#include <QByteArray>
#include <QString>

// Text as the database measures it: column widths are counted in bytes of GB2312,
// where an ASCII character takes one byte and every other character two.
namespace GbText {

// Bytes the text takes in GB2312 (characters GB2312 cannot hold are counted as two bytes).
int byteLength(const QString &text);

// The longest prefix of text that fits into maxBytes GB2312 bytes; never splits a character
// (a surrogate pair counts as one character). maxBytes <= 0 gives an empty text.
QString truncated(const QString &text, int maxBytes);

// True when every character of text exists in GB2312.
bool isEncodable(const QString &text);

// The first character of text that GB2312 cannot hold, or an empty text when there is none.
QString firstUnencodable(const QString &text);

// GB2312 bytes of text; characters GB2312 cannot hold become '?'.
QByteArray encode(const QString &text);

// Text from GB2312 (GB18030, its superset, is used so that no byte sequence is lost).
QString decode(const QByteArray &bytes);

} // namespace GbText
