#include "applets/Voltmeter.h"

#include "applets/VoltmeterReading.h"
#include "link/BoardLine.h"
#include "link/ReceivePane.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <limits>

Voltmeter::Voltmeter(Session &session)
    : Voltmeter(session, NameResolver(session.controls(), QStringLiteral("Voltmeter")))
{
}

Voltmeter::Voltmeter(Session &session, NameResolver &&names)
    : QObject(&session), m_session(session),
      m_pin(names.control<QComboBox>(QStringLiteral("VoltPin"))),
      m_scan(names.control<QPushButton>(QStringLiteral("VoltScan1"))),
      m_text(names.control<QLineEdit>(QStringLiteral("VoltText"))),
      m_bar(names.control<QProgressBar>(QStringLiteral("VoltBar"))),
      m_timer(names.timer(QStringLiteral("Timer10")))
{
    names.finish();
    setObjectName(QStringLiteral("Voltmeter"));
    // The text is read back as the reading, so it must come back exactly as it was set.
    m_text->setMaxLength(std::numeric_limits<int>::max());
    m_barValue = m_bar->value();
    m_bar->setProperty(RawValueProperty, m_barValue);
    connect(m_scan, &QPushButton::clicked, this, &Voltmeter::VoltScan1_Action);
    connect(m_timer, &QTimer::timeout, this, &Voltmeter::Timer10_Action);
}

QString Voltmeter::readRequest() const
{
    return QStringLiteral("PRINT PIN(") + m_pin->currentText() + QLatin1Char(')');
}

void Voltmeter::VoltScan1_Action()
{
    if (m_scan->isChecked()) {
        m_session.writeLine(QStringLiteral("SETPIN ") + m_pin->currentText() +
                            QStringLiteral(", 1"));
        m_session.awaitAnswer(readRequest(), m_timer);
    } else {
        m_timer->stop();
        // Releases the pin the box shows now, which need not be the one the start set up.
        m_session.writeLine(QStringLiteral("SETPIN ") + m_pin->currentText() +
                            QStringLiteral(", 0"));
    }
}

void Voltmeter::Timer10_Action()
{
    ReceivePane *buffer = m_session.receiveBuffer();
    m_text->setText(VoltmeterReading::of(buffer->text()));
    m_barValue = VoltmeterReading::barValue(m_text->text());
    m_bar->setProperty(RawValueProperty, m_barValue);
    m_bar->setValue(qBound(m_bar->minimum(), m_barValue, m_bar->maximum()));
    // The timer runs on: each tick reads the answer to the request the tick before it sent.
    m_session.sendAfresh(readRequest());
}
