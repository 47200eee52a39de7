#pragma once

#include <QByteArray>
#include <QString>

// Text from the user made into bytes the board can take. To a board's MMBasic the bytes 0x80 to
// 0x9F are keys (0x80 Up, 0x93 F3 ...), so no user text may ever put one on the wire: the
// typographic characters of copied text go as their plain form (quotes, dashes, the ellipsis,
// a no-break space as a blank), Latin-1 letters as their byte, and anything else is left out
// and counted, so that the caller can say so.
namespace BoardText
{
struct Bytes {
    QByteArray bytes;
    // Characters that had no byte the board can take.
    int leftOut = 0;
};

// Keys typed or pasted into the console: control characters stay (they are keys too).
Bytes keys(const QString &text);
// The text of a field that goes into a board command line, as Latin-1 text: control
// characters and DEL are left out as well, since inside a command line each one is a key that
// would break, end or edit the line. Line breaks, which a paste brings, are left out uncounted.
struct Field {
    QString text;
    int leftOut = 0;
};
Field field(const QString &text);
} // namespace BoardText
