#pragma once

#include <QString>
#include <QtGlobal>

// The SPI applet's one board line as text, without a window: it sets up the three pins,
// exchanges one byte and prints the byte received in hexadecimal.
class SpiExchange
{
  public:
    // The applet's controls as they stand: the pins and the rate and mode as their boxes
    // show them, the data field as typed.
    struct Settings {
        QString rx;
        QString tx;
        QString clk;
        QString byte;
        QString rate;
        QString mode;
        bool openCollector = false;
    };

    // The line, without its line feed.
    static QString line(const Settings &settings);
    // The data field's hexadecimal digits as a number: leading blanks are skipped and reading
    // stops at the first other character, so "" and "xyz" are 0. A value past 64 bits keeps
    // the largest one.
    static quint64 hexValue(const QString &text);
};
