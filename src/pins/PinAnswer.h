#pragma once

#include <QString>

// The answers the pin readback shows, read out of the receive buffer's text as `Timer4` finds
// it, without a window: the board echoes the command first, then prints its answer.
class PinAnswer
{
  public:
    // The buffer without its final three characters (its line break and prompt), whatever has
    // arrived by then: an answer still on its way is cut short rather than waited for. The
    // readback leaves this in the buffer.
    static QString trimmed(const QString &buffer);
    // The buffer as a terminal shows it, trimmed the same way: what the answers are read from,
    // so that the terminal sequences of a board's error line and prompt stay out of them.
    static QString answer(const QString &buffer);
    // The answer line of a pin or the firmware jumper, from the answer.
    static QString pinValue(const QString &answer);
    // The SPI byte: its line ends with a lone line feed, so it stands one field further down.
    static QString spiValue(const QString &answer);
    // A level shows high only when BASIC reads it as exactly 1 ("1.0" and "1abc" are high).
    static bool isHigh(const QString &value);
};
