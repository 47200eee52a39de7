#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

// The line between the program and a peer process, with faults on it: bytes dropped,
// corrupted, doubled or held back for a while, a block sent twice, one direction gone dead, or
// the whole line cut; and a board that echoes every byte the program sends.
// Each fault is pinned to the offset of a byte in its direction, counted from 0 at reset(),
// so a script of faults, or the faults chosen by a seed, gives the same run every time.
class FaultRelay : public QObject
{
    Q_OBJECT
  public:
    enum class Direction { ToPeer, ToProgram };
    enum class Kind {
        Drop,      // the byte is lost
        Corrupt,   // the byte is XORed with `value`
        Duplicate, // the byte arrives twice
        Delay,     // the byte and all after it arrive `value` ms late
        Mute,      // the byte and all after it are lost
        Cut,       // the line goes away before the byte
        // The `value` bytes before this one arrive again just before it: the peer sent a block
        // again, then had the answer to the first copy and went straight on.
        Repeat,
        Insert, // the byte `value` arrives just before this one, as noise on the line would
    };
    struct Fault {
        Direction direction;
        qint64 at;
        Kind kind;
        int value = 0;
    };
    using Sink = std::function<void(const QByteArray &bytes)>;

    FaultRelay(Sink toPeer, Sink toProgram, std::function<void()> cut, QObject *parent = nullptr);

    void setFaults(const QList<Fault> &faults) { m_faults = faults; }
    QList<Fault> faults() const { return m_faults; }
    // `count` faults of the given kinds, on bytes below `span` of `direction`, chosen by `seed`.
    static QList<Fault> randomFaults(quint32 seed, int count, Direction direction, qint64 span,
                                     const QList<Kind> &kinds);
    // A new transfer: offsets count from 0 again; the faults stay.
    void reset();
    bool isCut() const { return m_cut; }
    // Every byte from the program comes straight back to it as well, ahead of the peer's
    // answer and outside the faults and offsets of the peer's direction.
    void setEcho(bool on) { m_echoFrom = on ? 0 : -1; }
    // The echo starts only with the program's byte at `offset` (counted as the faults are), as
    // from a board whose echo loses the start of a block.
    void setEchoFrom(qint64 offset) { m_echoFrom = offset; }

    void fromProgram(const QByteArray &bytes);
    void fromPeer(const QByteArray &bytes) { pass(m_lanes[1], bytes); }

  private:
    struct Lane {
        Direction direction;
        Sink sink;
        qint64 count = 0;
        bool muted = false;
        bool holding = false;
        QByteArray held;
        QByteArray recent; // the last bytes that came in, as they came, for Repeat
    };

    void pass(Lane &lane, const QByteArray &bytes);

    Lane m_lanes[2];
    std::function<void()> m_cutLine;
    QList<Fault> m_faults;
    bool m_cut = false;
    qint64 m_echoFrom = -1;
};
