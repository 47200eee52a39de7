/*
 * Moves bytes between the program and one serial port, and holds in m_kept what was received but
 * not yet read. The port's readyRead is passed straight on as dataAvailable(), and read() then
 * empties m_kept before it touches the port. Both ways of closing, close() and a fatal error, run
 * through closePort(), so waiting bytes are saved and closed() is emitted in either case.
 */
#include "link/SerialLink.h"

#include <QTimer>

SerialLink::SerialLink(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Serial1"));
    m_port.setBaudRate(QSerialPort::Baud115200);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::dataAvailable);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

bool SerialLink::open(const QString &devicePath)
{
    // Runs before the path is checked, so an empty path still closes a port in use; on a reopen,
    // closed() comes before opened().
    close();
    if (devicePath.isEmpty())
        return false;
    m_port.setPortName(devicePath);
    // Opening resets nothing the board could notice: DTR and RTS are left as the driver has them.
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    emit opened();
    return true;
}

void SerialLink::close()
{
    if (m_port.isOpen())
        closePort();
}

void SerialLink::keepWaiting()
{
    if (m_port.isOpen() && m_port.bytesAvailable() > 0)
        m_kept += m_port.readAll();
}

void SerialLink::closePort()
{
    // Must come before the close, which discards the port's own read buffer.
    keepWaiting();
    m_port.close();
    if (keptCount() > 0) {
        // Whoever reads the line gets the kept bytes as if they had just arrived, but not from
        // inside the call or the error that closed the port.
        QTimer::singleShot(0, this, [this] {
            // Asked again because a read since the close may have taken everything.
            if (keptCount() > 0)
                emit dataAvailable();
        });
    }
    emit closed();
}

bool SerialLink::isOpen() const
{
    return m_port.isOpen();
}

void SerialLink::write(const QByteArray &bytes)
{
    if (!m_port.isOpen() || bytes.isEmpty())
        return;
    m_port.write(bytes);
}

void SerialLink::write(const QString &text)
{
    write(text.toLatin1());
}

qint64 SerialLink::bytesAvailable() const
{
    return keptCount() + (m_port.isOpen() ? m_port.bytesAvailable() : 0);
}

QByteArray SerialLink::read(qint64 maxBytes)
{
    if (maxBytes <= 0)
        return {};
    QByteArray bytes;
    if (keptCount() > 0) {
        // With 6 bytes kept and maxBytes 8, these 6 go out first and the port is asked for the
        // other 2.
        bytes = m_kept.mid(m_keptRead, maxBytes);
        m_keptRead += bytes.size();
        if (m_keptRead == m_kept.size()) {
            m_kept = QByteArray();
            m_keptRead = 0;
        }
    }
    if (bytes.size() < maxBytes && m_port.isOpen())
        bytes += m_port.read(maxBytes - bytes.size());
    return bytes;
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        if (m_port.isOpen()) {
            const QString reason = m_port.errorString();
            closePort();
            emit closedByError(error, reason);
        }
        break;
    default:
        break;
    }
}
