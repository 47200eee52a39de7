#include "applets/LedApplets.h"

#include "applets/LineFields.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace
{
// Pins 1 to 10 come on one by one and go off from 10 back to 1; twenty pauses of 300 ms make a
// pass last about 6 seconds.
const char *const ScrollLow = "for a = 1 to 10 : setpin a, 8 : pin(a) = 1 : pause 300 : next a : "
                              "for a = 10 to 1 step -1 : pin(a) = 0 : pause 300 : next a";
// The same pass shifted by ten: a = 1 drives pin 11 and a = 10 drives pin 20.
const char *const ScrollHigh =
    "for a = 1 to 10 : setpin a+10, 8 : pin(a+10) = 1 : pause 300 : next a : "
    "for a = 10 to 1 step -1 : pin(a+10) = 0 : pause 300 : next a";
} // namespace

LedApplets::LedApplets(Session &session)
    : LedApplets(session, NameResolver(session.controls(), QStringLiteral("LedApplets")))
{
}

LedApplets::LedApplets(Session &session, NameResolver &&names)
    : QObject(&session), m_session(session),
      m_pin(names.control<QComboBox>(QStringLiteral("BlinkPin"))),
      m_blink(names.control<QPushButton>(QStringLiteral("BlinkButton12"))),
      m_timer(names.timer(QStringLiteral("Timer7")))
{
    setObjectName(QStringLiteral("LedApplets"));
    connect(m_blink, &QPushButton::clicked, this, &LedApplets::BlinkButton12_Action);
    connect(m_timer, &QTimer::timeout, this, &LedApplets::Timer7_Action);
    // Released up, Blink starts over with the pin's setup on whatever board is there then.
    session.stopWhenPortFails(this, tr("the LED blink"), [this] {
        const bool blinking = m_timer->isActive() || m_blink->isChecked();
        m_timer->stop();
        m_blink->setChecked(false);
        m_pin->setEnabled(true);
        return blinking;
    });
    connect(names.control<QPushButton>(QStringLiteral("BlinkButton111")), &QPushButton::clicked,
            this, &LedApplets::BlinkButton111_Action);
    connect(names.control<QPushButton>(QStringLiteral("BlinkButton13")), &QPushButton::clicked,
            this, &LedApplets::BlinkButton13_Action);
}

void LedApplets::BlinkButton12_Action()
{
    LineFields fields;
    const QString pin = fields.text(tr("the blink pin"), m_pin->currentText());
    // The pin box is locked while blinking, so the stop releases the pin the start took.
    if (m_blink->isChecked()) {
        m_session.writeLine(QStringLiteral("SETPIN ") + pin + QStringLiteral(", 8"));
        m_pin->setEnabled(false);
        m_timer->start();
    } else {
        m_pin->setEnabled(true);
        m_timer->stop();
        m_session.writeLine(QStringLiteral("SETPIN ") + pin + QStringLiteral(", 0"));
    }
    fields.tell(m_session);
    m_toldPin = m_pin->currentText();
}

void LedApplets::Timer7_Action()
{
    // The level carries over from one run to the next: nothing resets it at a stop.
    int &level = m_session.state.AppBlinkState;
    level = level == 0 ? 1 : 0;
    LineFields fields;
    const QString pin = fields.text(tr("the blink pin"), m_pin->currentText());
    m_session.writeLine(QStringLiteral("PIN(") + pin + QStringLiteral(") = ") +
                        QString::number(level));
    // A tick speaks only of a text the press did not speak of, not five times a second.
    if (m_pin->currentText() != m_toldPin) {
        fields.tell(m_session);
        m_toldPin = m_pin->currentText();
    }
}

void LedApplets::BlinkButton111_Action()
{
    m_session.writeLine(QLatin1String(ScrollLow));
}

void LedApplets::BlinkButton13_Action()
{
    m_session.writeLine(QLatin1String(ScrollHigh));
}
