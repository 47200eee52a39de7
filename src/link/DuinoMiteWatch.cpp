#include "link/DuinoMiteWatch.h"

#include "link/ReceivePane.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QTimer>

namespace
{
const char *const Banners[] = {"Duinomite BASIC Version", "Olimex Port By Dovic",
                               "DM-BASIC USB CONSOLE"};

struct Stretch {
    const char *timer;
    int factor;
};
// The COM1: terminal's Timer6 keeps its period, unlike its COM2: twin Timer9.
const Stretch Stretches[] = {{"Timer3", 15}, {"Timer4", 15}, {"Timer5", 5},  {"Timer7", 9},
                             {"Timer8", 4},  {"Timer9", 4},  {"Timer10", 10}};
} // namespace

DuinoMiteWatch::DuinoMiteWatch(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("DuinoMiteWatch"));
    m_watch = names.timer(QStringLiteral("Timer100"));
    for (const Stretch &s : Stretches)
        m_stretches.append({names.timer(QLatin1String(s.timer)), s.factor});
    connect(m_watch, &QTimer::timeout, this, &DuinoMiteWatch::Timer100_Action);
}

void DuinoMiteWatch::Timer100_Action()
{
    // The periods are stretched once per run, however often a tick comes.
    if (m_stretched)
        return;
    const ReceivePane *received = m_session.receiveBuffer();
    bool found = false;
    for (const char *banner : Banners)
        found = found || received->contains(QLatin1String(banner), Qt::CaseInsensitive);
    if (!found)
        return;
    for (const auto &[timer, factor] : m_stretches) {
        // A stopped timer stays stopped; a running one goes on with its new period.
        timer->setInterval(timer->interval() * factor);
    }
    m_stretched = true;
    m_watch->stop();
}
