/*
 * Turns the SPI group's controls into one board line, sends it and shows the byte that comes back.
 * A press marks the window state as waiting for an SPI byte, then hands the line and `Timer4` to
 * the session. Nothing here connects to that timer: the answer arrives later, through
 * `showAnswer`.
 */
#include "applets/SpiApplet.h"

#include "applets/LineFields.h"
#include "applets/SpiExchange.h"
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
    // QLineEdit cuts a text at its maximum length, 32767 by default; the limit is raised so that
    // an answer is shown whole.
    m_answer->setMaxLength(std::numeric_limits<int>::max());
    connect(exchange, &QPushButton::clicked, this, &SpiApplet::SPIme1_Action);
}

QString SpiApplet::exchangeLine(LineFields &fields) const
{
    // The values fill `Settings` by position, so their order must match its members. Braces also
    // evaluate from left to right, so the fields are read in this order.
    return SpiExchange::line({fields.text(tr("the SPI Rx MISO pin"), m_rx->currentText()),
                              fields.text(tr("the SPI Tx MOSI pin"), m_tx->currentText()),
                              fields.text(tr("the SPI Clock pin"), m_clk->currentText()),
                              fields.text(tr("the SPI hex data"), m_byte->text()),
                              fields.text(tr("the SPI rate"), m_rate->currentText()),
                              fields.text(tr("the SPI Pol"), m_mode->currentText()),
                              m_openCollector->isChecked()});
}

void SpiApplet::SPIme1_Action()
{
    LineFields fields;
    // Set before the request goes out, so that the state already names the SPI byte when an answer
    // comes.
    m_session.state.iobutton = WindowState::SpiByte;
    m_session.awaitAnswer(exchangeLine(fields), m_timer4, BoardLine::End::LineFeed);
    // Comes last because `fields` is filled only while `exchangeLine` builds the line.
    fields.tell(m_session);
}

void SpiApplet::showAnswer(const QString &field)
{
    m_answer->setText(field);
}
