#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <optional>

class SimBoard;

// What the applets need of the simulated board beyond its console: numbered lines filed into
// its program and a LINE INPUT answered by the next line after RUN, the SPI exchange, queued
// analog readings, and the board's own serial ports COM1: and COM2:, which a test can feed as a
// device on the far side of the port would.
//
// It answers through the board's line hook; lines it does not know go on to the board's own
// statements.
class SimApplets
{
  public:
    struct SpiExchange {
        QString rx;
        QString tx;
        QString clock;
        QString data; // as the line carried it
        QString rate;
        QString mode;
    };

    struct ComPort {
        bool open = false;
        QString settings; // the text between the quotes after "COMn:"
        int bufferSize = 0;
        QByteArray waiting;     // received by the board's port, not yet read
        QByteArray transmitted; // sent by the board's port
    };

    explicit SimApplets(SimBoard &board);

    // Analog readings: each PRINT PIN(n) takes the next one; afterwards the board's pin value.
    void queueReadings(int pin, const QStringList &readings);

    // SPI: the byte clocked in on the receive pin, printed in hexadecimal, after `preamble`.
    void setSpiMiso(int byte) { m_miso = byte; }
    void setSpiPreamble(const QStringList &lines) { m_spiPreamble = lines; }
    QList<SpiExchange> spiExchanges() const { return m_exchanges; }

    // Board ports 1 and 2. Bytes fed while the port is closed are lost, and so is what does not
    // fit its buffer; returns how many were kept.
    int feedCom(int port, const QByteArray &bytes);
    const ComPort &com(int port) const { return m_com[port == 1 ? 0 : 1]; }

    // The lines a running program took as input.
    QStringList inputLines() const { return m_inputLines; }

    // The text a BASIC string expression of quoted texts and CHR$(n) joined by "+" stands for;
    // nothing when it is not one.
    static std::optional<QString> stringValue(const QString &expression);

    static QString notOpenError() { return QStringLiteral("Error: File number is not open"); }
    static QString syntaxError() { return QStringLiteral("Error: Syntax"); }

  private:
    std::optional<QStringList> run(const QString &line);
    std::optional<QStringList> comLine(const QString &line);
    ComPort &port(int n) { return m_com[n == 1 ? 0 : 1]; }

    SimBoard &m_board;
    QMap<int, QStringList> m_readings;
    int m_miso = 0;
    QStringList m_spiPreamble;
    QList<SpiExchange> m_exchanges;
    ComPort m_com[2];
    bool m_awaitingInput = false;
    QStringList m_inputLines;
};
