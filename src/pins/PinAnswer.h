#pragma once

#include <QString>

// The answers the pin readback shows, read out of the receive buffer's text as `Timer4` finds
// it, without a window: the board echoes the command first, then prints its answer.
class PinAnswer
{
  public:
    // The buffer without its final line break and prompt, whatever has arrived by then: an
    // answer still on its way is cut short rather than waited for. The readback leaves this in
    // the buffer and reads its answers from it.
    static QString trimmed(const QString &buffer);
    // The answer line of a pin or the firmware jumper, from the trimmed text.
    static QString pinValue(const QString &trimmed);
    // The SPI byte: its line ends with a lone line feed, so it stands one field further down.
    static QString spiValue(const QString &trimmed);
    // A level shows high only when BASIC reads it as exactly 1 ("1.0" and "1abc" are high).
    static bool isHigh(const QString &value);
};
