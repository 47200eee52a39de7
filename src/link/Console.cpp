#include "link/Console.h"

#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "link/PagePrompt.h"
#include "link/ReceiveRouter.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "link/TextPane.h"
#include "ui/NameResolver.h"
#include "ui/TextArea.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>

namespace
{
constexpr unsigned char Break = 3;
constexpr unsigned char BS = 8;
constexpr unsigned char CR = 13;
constexpr unsigned char ESC = 27;
constexpr unsigned char DEL = 127;

// States of the clear-screen detector.
enum EscapeState { Idle = 0, EscSeen = 1, BracketSeen = 2, TwoSeen = 3 };

// What a board's line editor and command recall read for the arrow and editing keys.
const char *sequenceFor(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return "\x1b[A";
    case Qt::Key_Down:
        return "\x1b[B";
    case Qt::Key_Right:
        return "\x1b[C";
    case Qt::Key_Left:
        return "\x1b[D";
    case Qt::Key_Home:
        return "\x1b[1~";
    case Qt::Key_Insert:
        return "\x1b[2~";
    case Qt::Key_Delete:
        return "\x1b[3~";
    case Qt::Key_End:
        return "\x1b[4~";
    case Qt::Key_PageUp:
        return "\x1b[5~";
    case Qt::Key_PageDown:
        return "\x1b[6~";
    default:
        return nullptr;
    }
}

// With Shift or Ctrl these select or scroll in the text area, as the user reads back.
bool movesInTheText(int key)
{
    return key != Qt::Key_Insert && key != Qt::Key_Delete && sequenceFor(key);
}

// Shortcuts the text area acts on itself; they are editing, not typing for the board. Paste
// reaches the board through the text area's own pasting.
bool isEditingShortcut(QKeyEvent *event)
{
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
          QKeySequence::Redo, QKeySequence::SelectAll}) {
        if (event->matches(key))
            return true;
    }
    return false;
}

// A character goes out as its one Latin-1 byte; one beyond Latin-1 has no such byte and goes
// out as its UTF-8 bytes rather than as a wrong character.
QByteArray lineBytes(QChar c)
{
    if (c.unicode() <= 0xFF)
        return QByteArray(1, char(c.unicode()));
    return QString(c).toUtf8();
}

QByteArray lineBytes(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += lineBytes(c);
    return bytes;
}
} // namespace

Console::Console(Session &session, ReceiveRouter &router)
    : QObject(&session), m_session(session), m_router(router)
{
    NameResolver names(session.controls(), QStringLiteral("Console"));
    m_area = names.control<TextArea>(QStringLiteral("TextArea1"));
    auto *clearScrollback = names.control<QPushButton>(QStringLiteral("ClearScrollbackButton"));
    names.finish();
    m_mirror = new ConsoleMirror(m_area, this);
    m_area->setKeyDownHandler([this](QKeyEvent *event) { return keyDown(event); });
    m_area->setPasteHandler([this](const QMimeData *source) { return paste(source); });
    connect(clearScrollback, &QPushButton::clicked, this, &Console::ClearScrollbackButton_Action);
    // Echoes owed by a line that is gone will not come.
    connect(&session.serial(), &SerialLink::closed, this, &Console::dropEchoes);
}

bool Console::keyDown(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // As on every terminal; with a selection the text area copies it.
    if (key == Qt::Key_C && modifiers == Qt::ControlModifier && !m_area->hasSelection()) {
        sendUnshown(QString(QChar(Break)));
        emit breakSent();
        return true;
    }
    if (isEditingShortcut(event))
        return false;
    if (const char *sequence = sequenceFor(key)) {
        if (modifiers != Qt::NoModifier && movesInTheText(key))
            return false;
        sendUnshown(QLatin1String(sequence));
        return true;
    }
    // Every other key is the board's: the text area changes nothing by itself.
    if (!event->text().isEmpty())
        TextArea1_KeyDown(event->text());
    return true;
}

bool Console::paste(const QMimeData *source)
{
    // Pasted text is typed, each line end a Return.
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (!text.isEmpty())
        TextArea1_KeyDown(text);
    return true;
}

void Console::TextArea1_KeyDown(const QString &keys)
{
    SerialLink *serial = &m_session.serial();
    const bool open = serial->isOpen();
    serial->write(lineBytes(keys));
    TextPane *keysPane = m_session.trafficWindow()->bufferOut();
    for (const QChar c : keys) {
        const QByteArray bytes = lineBytes(c);
        keysPane->append(DebugWindow::keyEntry(QString(c), static_cast<unsigned char>(bytes[0])));
        if (c == QChar(BS))
            m_session.state.cursorpos = int(m_area->caretPosition());
        // Keys that move or erase show through what the board answers.
        if (c.unicode() < ' ' && c != QChar(CR)) {
            m_answerDue = open;
            continue;
        }
        // Nor does a character beyond Latin-1, which the console cannot hold: the board
        // answers with the bytes it took.
        if (c.unicode() == DEL || c.unicode() > 0xFF) {
            m_answerDue = open;
            continue;
        }
        // Where the board will put a character is known only once it has answered the keys
        // before it and ended the lines typed; until then its echo shows it.
        if (m_answerDue || m_echoesDue.contains(char(CR)))
            continue;
        if (open)
            m_echoesDue += bytes;
        if (c != QChar(CR))
            m_mirror->write(c);
    }
    m_session.state.antiecho = m_echoesDue.isEmpty() ? 0 : 1;
    // The board's output so far shows before the keys, at once.
    m_mirror->showCursor();
}

void Console::sendUnshown(const QString &keys)
{
    const QByteArray bytes = lineBytes(keys);
    SerialLink *serial = &m_session.serial();
    m_answerDue = serial->isOpen();
    serial->write(bytes);
    m_session.trafficWindow()->bufferOut()->append(
        DebugWindow::keyEntry(keys, static_cast<unsigned char>(bytes.at(0))));
    m_mirror->showCursor();
}

void Console::step(unsigned char byte)
{
    WindowState &state = m_session.state;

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

    if (!echo) {
        m_answerDue = false;
        // A CR moves the console's cursor but is kept nowhere.
        m_mirror->show(byte);
        if (byte != CR) {
            m_router.store(byte);
            // Answered once, by the byte that completes the prompt in the receive buffer.
            if (state.savemode == 1 && byte == '.' &&
                m_session.receiveBuffer()->endsWith(PagePrompt, Qt::CaseInsensitive))
                m_session.serial().write(QByteArrayLiteral(" "));
        }
    }

    detectClearScreen(byte);
}

void Console::detectClearScreen(unsigned char byte)
{
    // ESC "[" "2" "J" and ESC "[" "H" empty the console. Any byte that does not continue the
    // sequence starts it over, so that after a colour or cursor sequence a plain "H" is text.
    int &state = m_session.state.escseq;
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
    m_answerDue = false;
    m_session.state.antiecho = 0;
}
