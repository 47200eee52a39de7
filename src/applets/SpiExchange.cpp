/*
 * Builds the SPI command purely by joining strings. Pins, rate and mode are copied as given; the
 * data field alone is converted, from hexadecimal text to a decimal number.
 */
#include "applets/SpiExchange.h"

#include "link/BoardLine.h"

#include <QStringList>
#include <limits>

QString SpiExchange::line(const Settings &s)
{
    const QString output = s.openCollector ? QStringLiteral(", 9 :") : QStringLiteral(", 8 :");
    // The data goes out in decimal: a field of "1F" becomes 31 in the argument list.
    const QString arguments =
        QStringList{s.rx,   s.tx,  s.clk, QString::number(hexValue(BoardLine::singleLine(s.byte))),
                    s.rate, s.mode}
            .join(QStringLiteral(", "));

    // Five statements chained into one direct-mode line; every piece starts with a blank.
    const QString receiveSetup = QStringLiteral(" SETPIN ") + s.rx + QStringLiteral(", 2 :");
    const QString sendSetup = QStringLiteral(" SETPIN ") + s.tx + output;
    // The level is written before the pin becomes an output, so the clock starts out high.
    const QString clockPreset = QStringLiteral(" PIN(") + s.clk + QStringLiteral(") = 1 :");
    const QString clockSetup = QStringLiteral(" SETPIN ") + s.clk + output;
    const QString exchange = QStringLiteral(" PRINT Hex$(SPI(") + arguments + QStringLiteral("))");
    return receiveSetup + sendSetup + clockPreset + clockSetup + exchange;
}

quint64 SpiExchange::hexValue(const QString &text)
{
    int i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    constexpr quint64 largest = std::numeric_limits<quint64>::max();
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        // A character outside Latin-1 becomes 0 here and so ends the number.
        const char c = text.at(i).toLatin1();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Another shift by four bits would lose the top digit. Fifteen F digits just equal the
        // limit and still accept a sixteenth; a seventeenth returns the largest value.
        if (value > (largest >> 4))
            return largest;
        value = (value << 4) | quint64(digit);
    }
    return value;
}
