#include "FaultRelay.h"

#include <QRandomGenerator>
#include <QTimer>

#include <utility>

FaultRelay::FaultRelay(Sink toPeer, Sink toProgram, std::function<void()> cut, QObject *parent)
    : QObject(parent), m_lanes{{Direction::ToPeer, std::move(toPeer)},
                               {Direction::ToProgram, std::move(toProgram)}},
      m_cutLine(std::move(cut))
{
}

QList<FaultRelay::Fault> FaultRelay::randomFaults(quint32 seed, int count, Direction direction,
                                                  qint64 span, const QList<Kind> &kinds)
{
    QRandomGenerator random(seed);
    QList<Fault> faults;
    for (int i = 0; i < count; ++i) {
        const Kind kind = kinds.at(int(random.bounded(quint32(kinds.size()))));
        // A delay is 100 to 1499 ms. Other kinds get a single bit, 1 to 128, so Corrupt is sure to
        // change the byte. `kinds` must not be empty.
        const int value =
            kind == Kind::Delay ? 100 + int(random.bounded(1400u)) : 1 << int(random.bounded(8u));
        faults << Fault{direction, qint64(random.bounded(quint64(span))), kind, value};
    }
    return faults;
}

void FaultRelay::reset()
{
    for (Lane &lane : m_lanes) {
        lane.count = 0;
        lane.muted = false;
        lane.recent.clear();
    }
}

void FaultRelay::fromProgram(const QByteArray &bytes)
{
    const qint64 skipped = m_echoFrom - m_lanes[0].count;
    if (m_echoFrom >= 0 && !m_cut && skipped < bytes.size())
        m_lanes[1].sink(bytes.mid(qMax<qint64>(0, skipped)));
    pass(m_lanes[0], bytes);
}

void FaultRelay::pass(Lane &lane, const QByteArray &bytes)
{
    // Enough for a repeat of the largest block.
    constexpr qsizetype RecentBytes = 2048;
    QByteArray out;
    for (const char byte : bytes) {
        if (m_cut)
            return;
        const qint64 at = lane.count++;
        QByteArray these(1, byte);
        bool delay = false;
        int delayMs = 0;
        for (const Fault &f : std::as_const(m_faults)) {
            if (f.direction != lane.direction || f.at != at)
                continue;
            switch (f.kind) {
            case Kind::Drop:
                these.clear();
                break;
            case Kind::Corrupt:
                for (char &c : these)
                    c = char(c ^ f.value);
                break;
            case Kind::Duplicate:
                these += these;
                break;
            case Kind::Delay:
                delay = true;
                delayMs = qMax(delayMs, f.value);
                break;
            case Kind::Mute:
                lane.muted = true;
                break;
            case Kind::Cut:
                m_cut = true;
                break;
            case Kind::Repeat:
                these.prepend(lane.recent.right(f.value));
                break;
            case Kind::Insert:
                these.prepend(char(f.value));
                break;
            }
        }
        lane.recent += byte;
        if (lane.recent.size() > 2 * RecentBytes)
            lane.recent.remove(0, lane.recent.size() - RecentBytes);
        if (m_cut) {
            if (!out.isEmpty() && !lane.holding)
                lane.sink(out);
            m_cutLine();
            return;
        }
        if (lane.muted)
            continue;
        if (delay && !lane.holding) {
            if (!out.isEmpty())
                lane.sink(std::exchange(out, QByteArray()));
            lane.holding = true;
            QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [this, &lane] {
                lane.holding = false;
                if (!m_cut && !lane.held.isEmpty())
                    lane.sink(std::exchange(lane.held, QByteArray()));
            });
        }
        (lane.holding ? lane.held : out) += these;
    }
    if (!out.isEmpty())
        lane.sink(out);
}
