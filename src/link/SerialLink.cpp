#include "link/SerialLink.h"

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
    close();
    if (devicePath.isEmpty())
        return false;
    m_port.setPortName(devicePath);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    // Opening resets nothing the board could notice: DTR and RTS are left as the driver has them.
    return true;
}

void SerialLink::close()
{
    if (m_port.isOpen())
        m_port.close();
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
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

QByteArray SerialLink::read(qint64 maxBytes)
{
    if (!m_port.isOpen())
        return {};
    return m_port.read(maxBytes);
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        if (m_port.isOpen()) {
            m_port.close();
            emit closedByError(error);
        }
        break;
    default:
        break;
    }
}
