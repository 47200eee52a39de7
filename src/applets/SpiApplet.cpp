#include "applets/SpiApplet.h"

#include "link/BoardLine.h"
#include "link/ReceivePane.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <limits>

SpiApplet::SpiApplet(Session &session)
    : SpiApplet(session, NameResolver(session.controls(), QStringLiteral("SpiApplet")))
{
}

SpiApplet::SpiApplet(Session &session, NameResolver &&names)
    : QObject(&session), m_session(session),
      m_rx(names.control<QComboBox>(QStringLiteral("SPIrx"))),
      m_tx(names.control<QComboBox>(QStringLiteral("SPItx"))),
      m_clk(names.control<QComboBox>(QStringLiteral("SPIclk"))),
      m_rate(names.control<QComboBox>(QStringLiteral("SPIrate"))),
      m_mode(names.control<QComboBox>(QStringLiteral("SPIpol"))),
      m_openCollector(names.control<QCheckBox>(QStringLiteral("SPIOC"))),
      m_byte(names.control<QLineEdit>(QStringLiteral("SPIsendByte"))),
      m_answer(names.control<QLineEdit>(QStringLiteral("SPIrecByte")))
{
    auto *exchange = names.control<QPushButton>(QStringLiteral("SPIme1"));
    m_timer4 = names.timer(QStringLiteral("Timer4"));
    names.finish();
    setObjectName(QStringLiteral("SpiApplet"));
    m_answer->setMaxLength(std::numeric_limits<int>::max());
    connect(exchange, &QPushButton::clicked, this, &SpiApplet::SPIme1_Action);
}

QString SpiApplet::exchangeLine() const
{
    const QString rx = m_rx->currentText();
    const QString tx = m_tx->currentText();
    const QString clk = m_clk->currentText();
    const QString output =
        m_openCollector->isChecked() ? QStringLiteral(", 9 :") : QStringLiteral(", 8 :");
    const QString arguments =
        QStringList{rx,
                    tx,
                    clk,
                    QString::number(hexValue(BoardLine::singleLine(m_byte->text()))),
                    m_rate->currentText(),
                    m_mode->currentText()}
            .join(QStringLiteral(", "));

    // Five statements chained into one direct-mode line; every piece starts with a blank.
    const QString receiveSetup = QStringLiteral(" SETPIN ") + rx + QStringLiteral(", 2 :");
    const QString sendSetup = QStringLiteral(" SETPIN ") + tx + output;
    const QString clockPreset = QStringLiteral(" PIN(") + clk + QStringLiteral(") = 1 :");
    const QString clockSetup = QStringLiteral(" SETPIN ") + clk + output;
    const QString exchange = QStringLiteral(" PRINT Hex$(SPI(") + arguments + QStringLiteral("))");
    return receiveSetup + sendSetup + clockPreset + clockSetup + exchange;
}

void SpiApplet::SPIme1_Action()
{
    m_session.state.iobutton = WindowState::SpiByte;
    m_session.awaitAnswer(exchangeLine(), m_timer4, BoardLine::End::LineFeed);
}

void SpiApplet::showAnswer(const QString &field)
{
    m_answer->setText(field);
}

quint64 SpiApplet::hexValue(const QString &text)
{
    int i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    constexpr quint64 largest = std::numeric_limits<quint64>::max();
    quint64 value = 0;
    for (; i < text.size(); ++i) {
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
        if (value > (largest >> 4))
            return largest;
        value = (value << 4) | quint64(digit);
    }
    return value;
}
