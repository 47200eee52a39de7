#include "link/Console.h"
#include "link/ControlBytes.h"

#include "link/BoardText.h"
#include "link/ConsoleMirror.h"
#include "link/DebugWindow.h"
#include "link/PagePrompt.h"
#include "link/PastePacer.h"
#include "link/ProvisionalMark.h"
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
using namespace ControlBytes;
constexpr unsigned char Break = ETX;

// States of the clear-screen detector.
enum EscapeState { Idle = 0, EscSeen = 1, BracketSeen = 2, TwoSeen = 3 };

// What a board's line editor and command recall read for the arrow and editing keys, and what
// a VT220 sends for the function keys (AUTOSAVE ends with F1).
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
    case Qt::Key_F1:
        return "\x1bOP";
    case Qt::Key_F2:
        return "\x1bOQ";
    case Qt::Key_F3:
        return "\x1bOR";
    case Qt::Key_F4:
        return "\x1bOS";
    case Qt::Key_F5:
        return "\x1b[15~";
    case Qt::Key_F6:
        return "\x1b[17~";
    case Qt::Key_F7:
        return "\x1b[18~";
    case Qt::Key_F8:
        return "\x1b[19~";
    case Qt::Key_F9:
        return "\x1b[20~";
    case Qt::Key_F10:
        return "\x1b[21~";
    case Qt::Key_F11:
        return "\x1b[23~";
    case Qt::Key_F12:
        return "\x1b[24~";
    default:
        return nullptr;
    }
}

// With Shift or Ctrl these select or scroll in the text area, as the user reads back.
bool movesInTheText(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Left:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// The control byte of Ctrl and a letter, or 0 for the letters the console keeps for itself:
// select all, copy (and the break), paste, cut, and quit.
unsigned char controlByte(int key)
{
    if (key < Qt::Key_A || key > Qt::Key_Z)
        return 0;
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_Q:
    case Qt::Key_V:
    case Qt::Key_X:
        return 0;
    default:
        return static_cast<unsigned char>(key - Qt::Key_A + 1);
    }
}

// A key the board shows only through what it answers: it moves, erases or ends the line, or
// it may be dropped.
bool showsOnlyThroughTheAnswer(unsigned char byte)
{
    return (byte < ' ' && byte != CR) || byte == DEL;
}

QString keyText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}
} // namespace

const char Console::KeysLeftOutNotice[] = "KeysLeftOutNotice";
const char Console::NoPortNotice[] = "NoPortNotice";
const char Console::PasteEndedNotice[] = "PasteEndedNotice";
const char Console::PasteWaitingNotice[] = "PasteWaitingNotice";
const char Console::KeysRefusedNotice[] = "KeysRefusedNotice";

Console::Console(Session &session, ReceiveRouter &router)
    : QObject(&session), m_session(session), m_router(router)
{
    NameResolver names(session.controls(), QStringLiteral("Console"));
    m_area = names.control<TextArea>(QStringLiteral("TextArea1"));
    auto *clearScrollback = names.control<QPushButton>(QStringLiteral("ClearScrollbackButton"));
    auto *stop = names.control<QPushButton>(QStringLiteral("StopButton"));
    names.finish();
    m_mirror = new ConsoleMirror(m_area, this);
    m_mark = new ProvisionalMark(m_area, m_mirror);
    m_pacer = new PastePacer([this](const QByteArray &bytes) { typeNow(bytes); }, this);
    connect(m_pacer, &PastePacer::waiting, this, [this] {
        m_session.tellUser(PasteWaitingNotice,
                           tr("The board has echoed nothing of the pasted text for a while: it "
                              "may be running a program, and keeps only a few typed lines "
                              "until it has ended.\nThe rest of the paste waits for its echo; "
                              "Ctrl+C or Stop ends the paste."));
    });
    connect(m_pacer, &PastePacer::goesOn, this,
            [this] { m_session.withdrawNotice(PasteWaitingNotice); });
    m_clock.start();
    m_echoWait.setSingleShot(true);
    m_echoWait.setTimerType(Qt::PreciseTimer);
    connect(&m_echoWait, &QTimer::timeout, this, &Console::echoWaitOver);
    m_placeMark.setSingleShot(true);
    m_placeMark.setInterval(0);
    connect(&m_placeMark, &QTimer::timeout, m_mark, &ProvisionalMark::place);

    m_area->setTerminal(true);
    m_area->setKeyDownHandler([this](QKeyEvent *event) { return keyDown(event); });
    m_area->setPasteHandler([this](const QMimeData *source) { return paste(source); });
    connect(clearScrollback, &QPushButton::clicked, this, &Console::ClearScrollbackButton_Action);
    // The program stops, and so does a paste that would go on typing into the prompt.
    connect(stop, &QPushButton::clicked, this, [this] { endPaste(tr("Stop was pressed")); });
    // Echoes owed by a line that is gone will not come.
    SerialLink *serial = &session.serial();
    connect(serial, &SerialLink::closed, this, [this] {
        dropEchoes();
        endPaste(tr("The line to the board closed"));
    });
    connect(serial, &SerialLink::opened, this, [this] { m_toldNoPort = false; });
}

bool Console::keyDown(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // As on every terminal; with a selection the text area copies it.
    if (key == Qt::Key_C && modifiers == Qt::ControlModifier && !m_area->hasSelection()) {
        sendBreak();
        return true;
    }
    if (modifiers == Qt::ControlModifier) {
        if (const unsigned char byte = controlByte(key)) {
            typeKeys(QByteArray(1, char(byte)));
            return true;
        }
    }
    if (event->matches(QKeySequence::Cut)) {
        // The console's text is the board's: a cut only copies.
        m_area->copy();
        return true;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::SelectAll))
        return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        typeKeys(QByteArray(1, char(TAB)));
        return true;
    }
    if (const char *sequence = sequenceFor(key)) {
        if (modifiers != Qt::NoModifier && movesInTheText(key))
            return false;
        const QByteArray bytes(sequence);
        typeKeys(bytes, keyText(bytes));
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
    if (text.isEmpty() || refusedWhileLocked() || !portOpen())
        return true;
    const BoardText::Bytes typed = BoardText::keys(text);
    tellLeftOut(typed.leftOut, true);
    if (!typed.bytes.isEmpty())
        m_pacer->paste(typed.bytes);
    return true;
}

void Console::TextArea1_KeyDown(const QString &keys)
{
    const BoardText::Bytes typed = BoardText::keys(keys);
    if (refusedWhileLocked() || !portOpen())
        return;
    tellLeftOut(typed.leftOut, false);
    if (!typed.bytes.isEmpty())
        typeKeys(typed.bytes);
}

void Console::typeKeys(const QByteArray &bytes, const QString &entry)
{
    if (refusedWhileLocked())
        return;
    if (m_pacer->isRunning())
        m_pacer->paste(bytes);
    else if (portOpen())
        typeNow(bytes, entry);
}

void Console::typeNow(const QByteArray &bytes, const QString &entry)
{
    m_session.serial().write(bytes);
    TextPane *keysPane = m_session.trafficWindow()->bufferOut();
    if (!entry.isEmpty())
        keysPane->append(DebugWindow::keyEntry(entry, static_cast<unsigned char>(bytes.at(0))));
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (entry.isEmpty())
            keysPane->append(DebugWindow::keyEntry(QString(QChar(byte)), byte));
        if (byte == BS)
            m_session.state.cursorpos = int(m_area->caretPosition());
        if (showsOnlyThroughTheAnswer(byte)) {
            m_answerDue = true;
            continue;
        }
        // Where the board will put a character is known only once it has answered the keys
        // before it and ended the lines typed; until then only its echo shows it.
        if (m_answerDue || m_echoesDue.contains(char(CR)))
            continue;
        m_echoesDue += c;
        m_typedAt += m_clock.elapsed();
    }
    m_session.state.antiecho = m_echoesDue.isEmpty() ? 0 : 1;
    // The board's output so far shows before the keys, at once.
    m_mirror->showCursor();
    markChanged();
    m_mark->place();
}

void Console::sendBreak()
{
    endPaste(tr("The break was typed"));
    if (!portOpen())
        return;
    const QByteArray bytes(1, char(Break));
    m_session.serial().write(bytes);
    m_session.trafficWindow()->bufferOut()->append(DebugWindow::keyEntry(keyText(bytes), Break));
    m_answerDue = true;
    m_mirror->showCursor();
    emit breakSent();
}

void Console::endPaste(const QString &why)
{
    if (!m_pacer->isRunning())
        return;
    const PastePacer::Progress progress = m_pacer->stop();
    m_session.withdrawNotice(PasteWaitingNotice);
    if (progress.typed >= progress.total)
        return;
    m_session.tellUser(PasteEndedNotice,
                       tr("%1, so the paste ended: %2 of its %3 characters were typed, the rest "
                          "was not.")
                           .arg(why)
                           .arg(progress.typed)
                           .arg(progress.total));
}

bool Console::portOpen()
{
    if (m_session.serial().isOpen())
        return true;
    if (!m_toldNoPort) {
        m_toldNoPort = true;
        m_session.tellUser(NoPortNotice, tr("No port is open, so keys typed in the console go "
                                            "nowhere. Choose the board's port and press "
                                            "\"Open\"."));
    }
    return false;
}

void Console::setLocked(const QString &why)
{
    if (why == m_lockedBecause)
        return;
    m_lockedBecause = why;
    m_toldLocked = false;
    if (!why.isEmpty())
        endPaste(tr("Now %1").arg(why));
}

bool Console::refusedWhileLocked()
{
    if (m_lockedBecause.isEmpty())
        return false;
    if (!m_toldLocked) {
        m_toldLocked = true;
        m_session.tellUser(KeysRefusedNotice,
                           tr("Keys typed in the console and pasted text do not go to the board "
                              "while %1: they would become part of it.\nType or paste again "
                              "once it has ended; Stop ends a load.")
                               .arg(m_lockedBecause));
    }
    return true;
}

void Console::tellLeftOut(int count, bool pasted)
{
    if (count == 0)
        return;
    const QString characters = count == 1 ? tr("1 character") : tr("%1 characters").arg(count);
    const QString text = pasted ? tr("The pasted text has %1 with no byte the board takes as "
                                     "text, left out; the rest was typed.")
                                : tr("The key typed has %1 with no byte the board takes as text, "
                                     "left out.");
    m_session.tellUser(KeysLeftOutNotice, text.arg(characters));
}

void Console::step(unsigned char byte)
{
    WindowState &state = m_session.state;

    // The oldest echo still due becomes console text like any byte, but is kept out of the
    // receive buffer; any other byte means the board is not echoing what was typed (it was
    // printing, or it took a key without an echo), so no more echoes are awaited. A byte inside
    // a terminal sequence is the sequence's, however like the key it is.
    bool echo = false;
    if (!m_echoesDue.isEmpty()) {
        echo = !m_mirror->inSequence() && static_cast<unsigned char>(m_echoesDue.at(0)) == byte;
        if (echo) {
            m_echoesDue.remove(0, 1);
            m_typedAt.removeFirst();
        } else {
            m_echoesDue.clear();
            m_typedAt.clear();
        }
        state.antiecho = m_echoesDue.isEmpty() ? 0 : 1;
        markChanged();
        if (!m_placeMark.isActive())
            m_placeMark.start();
    }
    if (m_pacer->isRunning())
        m_pacer->received(byte);

    if (!echo)
        m_answerDue = false;
    // A CR moves the console's cursor but is kept nowhere.
    m_mirror->show(byte);
    if (!echo && byte != CR) {
        m_router.store(byte);
        // Answered once, by the byte that completes the prompt in the receive buffer.
        if (state.savemode == 1 && byte == '.' &&
            m_session.receiveBuffer()->endsWith(PagePrompt, Qt::CaseInsensitive))
            m_session.serial().write(QByteArrayLiteral(" "));
    }

    detectClearScreen(byte);
}

void Console::markChanged()
{
    QByteArray shown = m_echoesDue;
    const qsizetype lineEnd = shown.indexOf(char(CR));
    if (lineEnd >= 0)
        shown.truncate(lineEnd);
    m_mark->setText(QString::fromLatin1(shown));
    if (m_typedAt.isEmpty())
        m_echoWait.stop();
    else
        m_echoWait.start(
            int(qMax<qint64>(0, m_typedAt.first() + m_echoWaitMs - m_clock.elapsed())));
}

void Console::echoWaitOver()
{
    // Not echoed in time: the board took the keys some other way, or not at all.
    dropEchoes();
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
    m_typedAt.clear();
    m_answerDue = false;
    m_session.state.antiecho = 0;
    markChanged();
    m_mark->place();
}
