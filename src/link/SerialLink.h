#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// `Serial1`: the one serial line to the board, 115200 8N1 without flow control. It owns the
// port and speaks in signals. A closed port swallows writes silently, and the port closes
// itself on the first read, write or resource error, so a board that goes away neither spins
// the processor nor floods the log; opening it again works once the board is back.
//
// Closing never throws away what the board had already sent: bytes not yet read are kept and
// handed out, ahead of anything received later, by the next reads.
class SerialLink : public QObject
{
    Q_OBJECT
  public:
    explicit SerialLink(QObject *parent = nullptr);

    bool open(const QString &devicePath);
    void close();
    bool isOpen() const;

    void write(const QByteArray &bytes);
    void write(const QString &text); // Latin-1: one character per byte
    qint64 bytesAvailable() const;
    QByteArray read(qint64 maxBytes);
    // Takes what the port has received into one compact buffer, which the next reads hand out
    // first, oldest first: bytes that wait to be read cost one byte of memory each, however
    // small the pieces in which the board wrote them (the port keeps each piece apart).
    void keepWaiting();

    QSerialPort *port() { return &m_port; }

  signals:
    void dataAvailable();
    // A port was opened.
    void opened();
    // An open port was closed, by a call or by an error.
    void closed();
    // Right after closed(), once per failure however many errors the port goes on reporting;
    // `reason` is Qt's word for it, taken before the close could clear it.
    void closedByError(QSerialPort::SerialPortError error, const QString &reason);

  private:
    void onError(QSerialPort::SerialPortError error);
    void closePort();

    QSerialPort m_port;
    qint64 keptCount() const { return m_kept.size() - m_keptRead; }

    // Taken from the port (before it closed, or while nobody read the line), not yet handed
    // out from m_keptRead on.
    QByteArray m_kept;
    qint64 m_keptRead = 0;
};
