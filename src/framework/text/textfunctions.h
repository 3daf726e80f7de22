#pragma once

#include <QString>

// Small text and number helpers shared by the windows.

// The last width characters of "000000000" + text: ZeroPad("42", 6) gives "000042". A text
// longer than width keeps only its last width characters; width <= 0 gives an empty text.
QString ZeroPad(const QString &text, int width);

// The n-th piece (from 0) of text split at separator; empty when there is no such piece.
// n = -1 gives the last piece, so the text itself when the separator does not occur.
QString NthField(const QString &text, const QString &separator, int n);

// text with a carriage return and line feed inserted wherever a line reaches width bytes of
// GB2312; a break never splits a character (the line ends one byte early instead). Existing line
// breaks ("\n" or "\r\n") start a new line. width <= 0 leaves the text unchanged.
QString WrapText(const QString &text, int width);

// text without the blanks and control characters (everything up to U+0020) at either end; other
// spaces, such as the ideographic space, are text the operator typed and stay.
QString TrimBlanks(const QString &text);

int MaxOf(int a, int b);
int MinOf(int a, int b);
