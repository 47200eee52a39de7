#include "link/Console.h"

#include "app/Window1.h"
#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "link/ReceiveRouter.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "ui/TextArea.h"

#include <QKeyEvent>
#include <QPushButton>

namespace
{
constexpr unsigned char BS = 8;
constexpr unsigned char CR = 13;
constexpr unsigned char ESC = 27;

// The board's paging text; it ends with the last of its three full stops.
const QLatin1String PagePrompt("PRESS ANY KEY ...");

// States of the clear-screen detector.
enum EscapeState { Idle = 0, EscSeen = 1, BracketSeen = 2, TwoSeen = 3 };

// Shortcuts the text area acts on itself; they are editing, not typing for the board.
bool isEditingShortcut(QKeyEvent *event)
{
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
          QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord}) {
        if (event->matches(key))
            return true;
    }
    return false;
}

// A character goes out as its one Latin-1 byte; one beyond Latin-1 has no such byte and goes
// out as its UTF-8 bytes rather than as a wrong character.
QByteArray lineBytes(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        if (c.unicode() <= 0xFF)
            bytes += char(c.unicode());
        else
            bytes += QString(c).toUtf8();
    }
    return bytes;
}
} // namespace

Console::Console(Window1 &window, ReceiveRouter &router)
    : QObject(&window), m_window(window), m_router(router),
      m_area(window.ctl<TextArea>(QStringLiteral("TextArea1"))),
      m_mirror(new ConsoleMirror(m_area, this))
{
    // Undoing in a terminal would take back the board's output, not the user's typing, and
    // the undo history of a long session would hold all of it.
    m_area->document()->setUndoRedoEnabled(false);
    m_area->setKeyDownHandler([this](QKeyEvent *event) { return keyDown(event); });
    connect(window.ctl<QPushButton>(QStringLiteral("ClearScrollbackButton")), &QPushButton::clicked,
            this, &Console::ClearScrollbackButton_Action);
    // Echoes owed by a line that is gone will not come.
    connect(window.serial(), &SerialLink::closed, this, &Console::dropEchoes);
}

bool Console::keyDown(QKeyEvent *event)
{
    // The board's output so far goes in before the key, so the key lands where the user sees
    // the caret.
    m_mirror->flush();
    if (event->text().isEmpty() || isEditingShortcut(event))
        return false;
    return TextArea1_KeyDown(event->text());
}

bool Console::TextArea1_KeyDown(const QString &key)
{
    if (key.isEmpty())
        return false;
    if (key.at(0) == QChar(BS))
        m_window.state.cursorpos = m_area->textCursor().position();
    const QByteArray bytes = lineBytes(key);
    SerialLink *serial = m_window.serial();
    if (serial->isOpen()) {
        serial->write(bytes);
        m_echoesDue += bytes;
    }
    m_window.debugWindow()->bufferOut()->append(
        DebugWindow::keyEntry(key, static_cast<unsigned char>(bytes.at(0))));
    m_window.state.antiecho = m_echoesDue.isEmpty() ? 0 : 1;
    return false;
}

void Console::step(unsigned char byte)
{
    WindowState &state = m_window.state;

    // The oldest echo still due is dropped; any other byte means the board is not echoing
    // what was typed (it was printing, or it swallowed a key), so nothing more is dropped.
    bool echo = false;
    if (!m_echoesDue.isEmpty()) {
        echo = static_cast<unsigned char>(m_echoesDue.at(0)) == byte;
        if (echo)
            m_echoesDue.remove(0, 1);
        else
            m_echoesDue.clear();
    }
    state.antiecho = m_echoesDue.isEmpty() ? 0 : 1;

    if (!echo && byte != CR) {
        if (byte == BS)
            m_mirror->backspace(state.cursorpos - 1);
        else
            m_mirror->append(QChar(byte));
        m_router.store(byte);
        // Answered once, by the byte that completes the prompt in the receive buffer.
        if (state.savemode == 1 && byte == '.' &&
            m_window.receiveBuffer()->text().endsWith(PagePrompt, Qt::CaseInsensitive))
            m_window.serial()->write(QByteArrayLiteral(" "));
    }

    detectClearScreen(byte);
}

void Console::detectClearScreen(unsigned char byte)
{
    // ESC "[" "2" "J" and ESC "[" "H" empty the console. Any byte that does not continue the
    // sequence starts it over, so that after a colour or cursor sequence a plain "H" is text.
    int &state = m_window.state.escseq;
    if (byte == ESC) {
        state = EscSeen;
    } else if (state == EscSeen && byte == '[') {
        state = BracketSeen;
    } else if (state == BracketSeen && byte == '2') {
        state = TwoSeen;
    } else if ((state == BracketSeen && byte == 'H') || (state == TwoSeen && byte == 'J')) {
        state = Idle;
        m_mirror->clear();
    } else {
        state = Idle;
    }
}

void Console::ClearScrollbackButton_Action()
{
    m_mirror->clear();
}

void Console::dropEchoes()
{
    m_echoesDue.clear();
    m_window.state.antiecho = 0;
}
