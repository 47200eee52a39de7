#pragma once

#include <QString>

// What the board printed from one of its serial ports, as text, without a window: the receive
// buffer holds the echo of the read line, the bytes the port held, and the board's line break
// and prompt.
class BoardPortAnswer
{
  public:
    // The echo's length for a read line: the line and the line feed that ends it.
    static int echoLength(const QString &line) { return int(line.size()) + 1; }
    // The port's bytes: the buffer as a terminal shows it, without the echo's first
    // `echoLength` characters and the final three; "" when it holds no more than those.
    static QString bytes(const QString &buffer, int echoLength);
};
