#include "applets/Voltmeter.h"

#include "applets/LineFields.h"
#include "applets/VoltmeterReading.h"
#include "link/ReceivePane.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <limits>

namespace
{
QString readRequest(const QString &pin)
{
    return QStringLiteral("PRINT PIN(") + pin + QLatin1Char(')');
}
} // namespace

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
    // Released up, Scan starts over with the pin's setup on whatever board is there then.
    session.stopWhenPortFails(this, tr("the voltmeter's scan"), [this] {
        const bool scanning = m_timer->isActive() || m_scan->isChecked();
        m_timer->stop();
        m_scan->setChecked(false);
        return scanning;
    });
}

void Voltmeter::VoltScan1_Action()
{
    LineFields fields;
    const QString pin = fields.text(tr("the voltmeter pin"), m_pin->currentText());
    if (m_scan->isChecked()) {
        m_session.writeLine(QStringLiteral("SETPIN ") + pin + QStringLiteral(", 1"));
        m_session.awaitAnswer(readRequest(pin), m_timer);
    } else {
        m_timer->stop();
        // Releases the pin the box shows now, which need not be the one the start set up.
        m_session.writeLine(QStringLiteral("SETPIN ") + pin + QStringLiteral(", 0"));
    }
    fields.tell(m_session);
    m_toldPin = m_pin->currentText();
}

void Voltmeter::Timer10_Action()
{
    ReceivePane *buffer = m_session.receiveBuffer();
    m_text->setText(VoltmeterReading::of(buffer->text()));
    m_barValue = VoltmeterReading::barValue(m_text->text());
    m_bar->setProperty(RawValueProperty, m_barValue);
    m_bar->setValue(qBound(m_bar->minimum(), m_barValue, m_bar->maximum()));
    // The timer runs on: each tick reads the answer to the request the tick before it sent.
    LineFields fields;
    m_session.sendAfresh(readRequest(fields.text(tr("the voltmeter pin"), m_pin->currentText())));
    // The box stays open while scanning; a tick speaks only of a text not spoken of yet, not
    // ten times a second.
    if (m_pin->currentText() != m_toldPin) {
        fields.tell(m_session);
        m_toldPin = m_pin->currentText();
    }
}
