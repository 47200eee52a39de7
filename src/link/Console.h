#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class ConsoleMirror;
class QKeyEvent;
class ReceiveRouter;
class TextArea;
class Window1;

// The "MMBasic" page's terminal on the board's console. Typed keys go to the board at once and
// show through the text area's own editing; the board's echo of each of them is dropped when it
// comes back. The board's output is appended at the end; a backspace from the board removes the
// last character, its clear-screen sequences empty the console, and once a program save has
// begun its page prompt is answered with a blank.
class Console : public QObject
{
    Q_OBJECT
  public:
    Console(Window1 &window, ReceiveRouter &router);

    // A key the text area reports with its text; false: the text area applies it as usual.
    bool TextArea1_KeyDown(const QString &key);
    // One byte received while the "MMBasic" page shows.
    void step(unsigned char byte);
    void ClearScrollbackButton_Action();

    ConsoleMirror *mirror() const { return m_mirror; }
    // The bytes of typed keys whose echo has not come back yet, oldest first.
    const QByteArray &echoesDue() const { return m_echoesDue; }

  private:
    bool keyDown(QKeyEvent *event);
    void dropEchoes();
    void detectClearScreen(unsigned char byte);

    Window1 &m_window;
    ReceiveRouter &m_router;
    TextArea *m_area;
    ConsoleMirror *m_mirror;
    QByteArray m_echoesDue;
};
