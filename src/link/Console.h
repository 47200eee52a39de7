#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class ConsoleMirror;
class QKeyEvent;
class QMimeData;
class ReceiveRouter;
class TextArea;
class Session;

// The "MMBasic" page's terminal on the board's console. Every key typed into it goes to the
// board at once; the arrow and editing keys go out as the escape sequences a board's line
// editor reads, Ctrl+C with nothing selected as the break, and pasted text as typed keys. A
// typed character shows where the board's cursor is, and the board's echo of it is dropped
// when it comes back; keys that move, erase or end the line show only through what the board
// answers, and so do characters typed before that answer came. The board's output is shown as a
// terminal shows it (ConsoleMirror), its clear-screen sequences empty the console, and once a
// program save has begun its page prompt is answered with a blank.
class Console : public QObject
{
    Q_OBJECT
  public:
    Console(Session &session, ReceiveRouter &router);

    // Keys typed, each character one key, as the text area reports their text.
    void TextArea1_KeyDown(const QString &keys);
    // One byte received while the "MMBasic" page shows.
    void step(unsigned char byte);
    void ClearScrollbackButton_Action();

    ConsoleMirror *mirror() const { return m_mirror; }

    // The bytes of typed keys whose echo has not come back yet, oldest first.
    const QByteArray &echoesDue() const { return m_echoesDue; }

  signals:
    // The break went out: the board has left whatever it was doing, its line entry too.
    void breakSent();

  private:
    // True when the key was dealt with here; false leaves it to the text area.
    bool keyDown(QKeyEvent *event);
    bool paste(const QMimeData *source);
    // Sends keys that show only through the board's answer.
    void sendUnshown(const QString &keys);
    void dropEchoes();
    void detectClearScreen(unsigned char byte);

    Session &m_session;
    ReceiveRouter &m_router;
    TextArea *m_area = nullptr;
    ConsoleMirror *m_mirror = nullptr;
    QByteArray m_echoesDue;
    // A key that shows only through the board's answer went out, and nothing has come since.
    bool m_answerDue = false;
};
