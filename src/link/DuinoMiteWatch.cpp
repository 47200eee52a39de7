#include "link/DuinoMiteWatch.h"

#include "link/ReceivePane.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QTimer>

#include <algorithm>
#include <string>

namespace
{
constexpr const char *Banners[] = {"Duinomite BASIC Version", "Olimex Port By Dovic",
                                   "DM-BASIC USB CONSOLE"};

constexpr qint64 longestBanner()
{
    qint64 longest = 0;
    for (const char *banner : Banners)
        longest = std::max<qint64>(longest, std::char_traits<char>::length(banner));
    return longest;
}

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
    ReceivePane *received = m_session.receiveBuffer();
    if (received != m_received) {
        m_received = received;
        m_looked = 0;
        connect(received, &ReceivePane::rewritten, this,
                [this](qint64 keptBefore) { m_looked = std::min(m_looked, keptBefore); });
    }
    // A banner not found before lies at least partly in what is new.
    const qint64 size = received->size();
    const qint64 from = std::max<qint64>(0, std::min(m_looked, size) - (longestBanner() - 1));
    m_looked = size;
    bool found = false;
    for (const char *banner : Banners)
        found = found || received->contains(QLatin1String(banner), Qt::CaseInsensitive, from);
    if (!found)
        return;
    for (const auto &[timer, factor] : m_stretches) {
        // A stopped timer stays stopped; a running one goes on with its new period.
        timer->setInterval(timer->interval() * factor);
    }
    m_stretched = true;
    m_watch->stop();
}
