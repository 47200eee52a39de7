#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class ConsoleMirror;
class PastePacer;
class ProvisionalMark;
class QKeyEvent;
class QMimeData;
class ReceiveRouter;
class TextArea;
class Session;

// The "MMBasic" page's terminal on the board's console. Every key typed into it goes to the
// board: the arrow, editing and function keys as the escape sequences a board's line editor
// reads, Tab and the Ctrl+letters the console does not use itself as their control bytes,
// Ctrl+C with nothing selected as the break, and pasted text as typed keys, at the board's
// pace (PastePacer). Text goes as bytes the board takes as text (BoardText), and the user is
// told what had no such byte. A cut only copies: no key edits the console's text.
//
// The console shows only what the board sent (ConsoleMirror) and stores it in the receive
// buffer, but for CRs and the echoes of typed keys. A typed character shows at once as a
// provisional mark at the board's cursor (ProvisionalMark); the board's echo of it makes it
// console text, and the mark goes when the board sends something else in its place or nothing
// for EchoWaitMs. A key that moves, erases or ends the line gets no mark, nor does a character
// typed after it until the board has answered (where it lands is not known before). The
// board's clear-screen sequences empty the console, and once a program save has begun its page
// prompt is answered with a blank.
class Console : public QObject
{
    Q_OBJECT
  public:
    static const char KeysLeftOutNotice[];
    static const char NoPortNotice[];
    static const char PasteEndedNotice[];
    static const char PasteWaitingNotice[];
    static const char KeysRefusedNotice[];
    // How long a typed key shows without its echo.
    static constexpr int EchoWaitMs = 500;

    Console(Session &session, ReceiveRouter &router);

    // Keys typed, each character one key, as the text area reports their text.
    void TextArea1_KeyDown(const QString &keys);
    // One byte received while the "MMBasic" page shows.
    void step(unsigned char byte);
    void ClearScrollbackButton_Action();

    // How long a typed key shows without its echo: EchoWaitMs unless set.
    void setEchoWait(int ms) { m_echoWaitMs = ms; }

    ConsoleMirror *mirror() const { return m_mirror; }
    ProvisionalMark *mark() const { return m_mark; }
    PastePacer *pacer() const { return m_pacer; }

    // The bytes of typed keys whose echo is awaited, oldest first.
    const QByteArray &echoesDue() const { return m_echoesDue; }

    // While `why` is not empty another feature types into the board, and no key or paste from
    // the console may come between: they are refused, saying why, and a paste still being
    // typed ends. The break still goes.
    void setLocked(const QString &why);

  signals:
    // The break went out: the board has left whatever it was doing, its line entry too.
    void breakSent();

  private:
    // True when the key was dealt with here; false leaves it to the text area.
    bool keyDown(QKeyEvent *event);
    bool paste(const QMimeData *source);
    // Keys for the board: behind a paste that is still being typed, or at once.
    void typeKeys(const QByteArray &bytes, const QString &entry = QString());
    // Writes keys now; `entry` logs them as one key in the keys pane, else a byte each.
    void typeNow(const QByteArray &bytes, const QString &entry = QString());
    void sendBreak();
    void endPaste(const QString &why);
    // False, having said so once, when there is no port to type to.
    bool portOpen();
    // True, having said so once a lock, when the console is locked.
    bool refusedWhileLocked();
    void tellLeftOut(int count, bool pasted);
    void dropEchoes();
    void echoWaitOver();
    void markChanged();
    void detectClearScreen(unsigned char byte);

    Session &m_session;
    ReceiveRouter &m_router;
    TextArea *m_area = nullptr;
    ConsoleMirror *m_mirror = nullptr;
    ProvisionalMark *m_mark = nullptr;
    PastePacer *m_pacer = nullptr;
    QByteArray m_echoesDue;
    // When each key of m_echoesDue was typed, on m_clock.
    QList<qint64> m_typedAt;
    QElapsedTimer m_clock;
    QTimer m_echoWait;
    // The mark is put in place once the bytes that moved the cursor are shown.
    QTimer m_placeMark;
    // A key that shows only through the board's answer went out, and nothing has come since.
    bool m_answerDue = false;
    bool m_toldNoPort = false;
    QString m_lockedBecause;
    bool m_toldLocked = false;
    int m_echoWaitMs = EchoWaitMs;
};
