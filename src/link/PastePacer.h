#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

// Pasted text typed no faster than the board echoes it. A board that is busy keeps only its
// newest 255 typed bytes, and its console buffer is a fixed size too, so at most a window of
// bytes is out without its echo; the echo of a byte frees room for the next. Nothing else does:
// a board that does not echo (busy however long, or its program reads the keys itself) gets no
// more than the window until it echoes, and the paste says that it is waiting.
class PastePacer : public QObject
{
    Q_OBJECT
  public:
    // Bytes typed and not yet echoed, at most.
    static constexpr int Window = 64;
    // So long without an echo while bytes wait to be typed, the paste says that it waits; once
    // all are typed, so long without an echo ends it.
    static constexpr int QuietMs = 1000;

    // Types the bytes given, in order.
    using Typist = std::function<void(const QByteArray &bytes)>;
    explicit PastePacer(Typist typist, QObject *parent = nullptr);

    // Adds bytes to type after those still waiting; a paste begins when none is running.
    void paste(const QByteArray &bytes);
    bool isRunning() const { return !m_rest.isEmpty() || !m_unechoed.isEmpty(); }
    // A byte from the board: the echo of a byte typed makes room.
    void received(unsigned char byte);

    struct Progress {
        qint64 typed = 0;
        qint64 total = 0;
    };
    // Ends the paste: what is not typed yet is dropped. Gives how far it went.
    Progress stop();

  signals:
    // The window is out and no echo has come for QuietMs: the rest waits. Once a wait.
    void waiting();
    // An echo came after waiting(): the paste types on.
    void goesOn();

  private:
    void typeMore();
    void quiet();

    Typist m_typist;
    QByteArray m_rest;
    // Typed, oldest first, with no echo seen yet.
    QByteArray m_unechoed;
    Progress m_progress;
    bool m_saidWaiting = false;
    QTimer m_quiet;
    QTimer m_refill;
};
