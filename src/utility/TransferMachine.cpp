#include "utility/TransferMachine.h"
#include "link/ControlBytes.h"

#include "link/BoardLine.h"
#include "link/WindowState.h"

#include <QFileInfo>
#include <QtGlobal>

using State = TransferState;
using Kind = TransferInput::Kind;

namespace
{
using ControlBytes::CR;

bool isUpload(State s)
{
    switch (s) {
    case State::xsendstart:
    case State::xsendwaitnak:
    case State::xsendblock:
    case State::xsendwaitack:
    case State::xsendwaiteot:
        return true;
    default:
        return false;
    }
}

// Before the board's EOT has been answered: after it, the file is whole and is saved.
bool isDownloadBeforeSave(State s)
{
    switch (s) {
    case State::xrecvdrive:
    case State::xrecvstart:
    case State::xrecvnak:
    case State::xrecvblocks:
        return true;
    default:
        return false;
    }
}

bool isListing(State s)
{
    return s == State::xlistdrive || s == State::xlistfiles || s == State::xlistcapture;
}

QByteArray latin1(const QString &text)
{
    return text.toLatin1();
}
} // namespace

TransferMachine::TransferMachine(WindowState &state)
    : m_s(state), m_sender(state, m_xstate), m_receiver(state, m_xstate)
{
}

bool TransferMachine::atRest() const
{
    switch (m_xstate) {
    case State::xidle:
    case State::xsenddone:
    case State::xlistdone:
    case State::xrecvdone:
        return true;
    default:
        return false;
    }
}

bool TransferMachine::transferRunning() const
{
    return isUpload(m_xstate) || isDownloadBeforeSave(m_xstate) || m_xstate == State::xrecvsave;
}

bool TransferMachine::allowed(State from, State to)
{
    // A press starts an operation from rest or from a listing (which it ends), never from a
    // transfer: nothing may be typed into one.
    const bool startable = from == State::xidle || from == State::xsenddone ||
                           from == State::xlistdone || from == State::xrecvdone || isListing(from);
    switch (to) {
    case State::xidle:
        return false;
    case State::xsendstart:
    case State::xlistdrive:
    case State::xrecvdrive:
        return startable;
    case State::xlistcapture:
        return startable || from == State::xlistfiles;
    case State::xsendwaitnak:
        return from == State::xsendstart;
    case State::xsendblock:
        return from == State::xsendwaitnak;
    case State::xsendwaitack:
        return from == State::xsendblock;
    case State::xsendwaiteot:
        return from == State::xsendwaitack;
    case State::xsenddone:
        return isUpload(from);
    case State::xlistfiles:
        return from == State::xlistdrive;
    case State::xlistdone:
        return isListing(from);
    case State::xrecvstart:
        return from == State::xrecvdrive;
    case State::xrecvnak:
        return from == State::xrecvstart;
    case State::xrecvblocks:
        return from == State::xrecvnak;
    case State::xrecvsave:
        return from == State::xrecvblocks;
    case State::xrecvdone:
        return isDownloadBeforeSave(from) || from == State::xrecvsave;
    }
    return false;
}

void TransferMachine::moveTo(State to)
{
    if (to == m_xstate)
        return;
    if (!allowed(m_xstate, to)) {
        qWarning("illegal transfer step from %d to %d", int(m_xstate), int(to));
        return;
    }
    m_xstate = to;
}

TransferOutput TransferMachine::step(const TransferInput &input)
{
    TransferOutput out;
    switch (input.kind) {
    case Kind::Byte:
        byte(input.byte, out);
        break;
    case Kind::Tick:
        tick(input, out);
        break;
    case Kind::List:
        out.shown = QString(2, QLatin1Char('\r')) + sendDrive(input.driveA, out);
        out.next = State::xlistdrive;
        out.restartTimer = true;
        break;
    case Kind::AnyKey:
        out.shown = QStringLiteral("\r");
        listingShownAfresh();
        out.send += char(CR);
        m_answer.begin();
        out.next = State::xlistcapture;
        out.restartTimer = true;
        break;
    case Kind::Upload:
        sendDrive(input.driveA, out);
        out.lines << (input.driveA ? QStringLiteral("Drive A") : QStringLiteral("Drive B"));
        out.next = State::xsendstart;
        out.restartTimer = true;
        break;
    case Kind::Download:
        // An empty name is sent as it is; a name that would end the quoted string is not.
        if (!isQuotable(input.name)) {
            out.lines << nameRefusedLine();
            break;
        }
        out.shown = sendDrive(input.driveA, out);
        out.next = State::xrecvdrive;
        out.restartTimer = true;
        break;
    case Kind::LineLost:
        lineLost(input, out);
        break;
    case Kind::Cleared:
        listingShownAfresh();
        break;
    }
    if (out.next)
        moveTo(*out.next);
    return out;
}

void TransferMachine::byte(unsigned char byte, TransferOutput &out)
{
    switch (m_xstate) {
    case State::xsendwaitnak:
    case State::xsendwaitack:
    case State::xsendwaiteot:
        m_sender.take(byte, out);
        break;
    case State::xlistdrive:
    case State::xsendstart:
    case State::xrecvdrive:
        m_answer.take(byte);
        break;
    case State::xlistcapture:
        m_answer.take(byte);
        showListing(byte, out);
        break;
    case State::xrecvnak:
    case State::xrecvblocks:
        m_receiver.take(byte);
        break;
    default:
        break;
    }
}

void TransferMachine::tick(const TransferInput &input, TransferOutput &out)
{
    // Exactly one step per tick, chosen by the state the tick finds.
    switch (m_xstate) {
    case State::xsendstart:
        // The file goes to the drive the board took, or nowhere.
        if (driveTaken(out))
            startUpload(out);
        break;
    case State::xsendblock:
        out.send += m_sender.nextBlock();
        // In the same tick as the write, so the board's answer lands in an empty buffer.
        out.clearReceived = true;
        out.next = State::xsendwaitack;
        break;
    case State::xsendwaitnak:
    case State::xsendwaitack:
    case State::xsendwaiteot:
        m_sender.tick(out, input.periodMs, input.listening);
        break;
    case State::xlistdrive:
        // A late answer to the drive command would otherwise open the listing.
        if (!m_answer.endsAtTick())
            break;
        if (const QString error = m_answer.errorLine(); !error.isEmpty()) {
            // Another drive's files would show under this one's name.
            out.lines << error;
            out.next = State::xlistdone;
            break;
        }
        out.next = State::xlistfiles;
        break;
    case State::xlistfiles:
        out.send += latin1(BoardLine::line(QStringLiteral("files ")));
        m_answer.begin();
        // A sequence the board left unended before has nothing to do with the listing.
        m_listing = TerminalText(&m_listingChanges);
        listingShownAfresh();
        out.next = State::xlistcapture;
        break;
    case State::xlistcapture:
        // A long listing takes many periods to arrive.
        if (m_answer.endsAtTick())
            out.next = State::xlistdone;
        break;
    case State::xrecvdrive:
        if (driveTaken(out))
            out.next = State::xrecvstart;
        break;
    case State::xrecvstart:
        startDownload(input.name, out);
        break;
    case State::xrecvnak:
        m_receiver.askToStart(out);
        out.clearTraffic = out.next == State::xrecvblocks;
        break;
    case State::xrecvblocks:
        out.clearTraffic = m_receiver.tick(out, input.periodMs, input.listening) ==
                           XmodemReceiver::Result::Accepted;
        break;
    case State::xrecvsave:
        // At rest before the save dialog opens: no step of the download runs while it is open.
        out.next = State::xrecvdone;
        out.save = true;
        break;
    default:
        break;
    }
}

void TransferMachine::lineLost(const TransferInput &input, TransferOutput &out)
{
    const QString &why = input.why;
    if (isUpload(m_xstate)) {
        out.lines << QStringLiteral("Stopped: ") + why;
        out.next = State::xsenddone;
    } else if (isDownloadBeforeSave(m_xstate)) {
        out.lines << QStringLiteral("Stopped: ") + why << notSavedLine();
        out.next = State::xrecvdone;
    } else if (isListing(m_xstate) && input.failed) {
        // What the status area shows is all there will be of it.
        out.lines << QStringLiteral("Listing cut: ") + why;
        out.next = State::xlistdone;
    }
}

QString TransferMachine::sendDrive(bool driveA, TransferOutput &out)
{
    const QString line =
        BoardLine::line(driveA ? QStringLiteral("drive \"a:\"") : QStringLiteral("drive \"b:\""));
    out.send += latin1(line);
    m_answer.begin();
    return line;
}

bool TransferMachine::driveTaken(TransferOutput &out)
{
    if (!m_answer.endsAtTick())
        return false;
    const QString error = m_answer.errorLine();
    if (error.isEmpty())
        return true;
    out.lines << QStringLiteral("Stopped: ") + error;
    if (m_xstate == State::xrecvdrive) {
        out.lines << notSavedLine();
        out.next = State::xrecvdone;
    } else {
        out.next = State::xsenddone;
    }
    return false;
}

void TransferMachine::startUpload(TransferOutput &out)
{
    // The echo of the drive command, if it has arrived, is dropped.
    out.clearReceived = true;
    // `f` is shared with the program's other file dialogs; its name is checked where it is sent.
    const QString name = QFileInfo(m_s.f).fileName();
    if (name.isEmpty() || !isQuotable(name)) {
        out.lines << nameRefusedLine();
        out.next = State::xsenddone;
        return;
    }
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    const QByteArray command = latin1(BoardLine::line(QStringLiteral("xmodem receive ") + quoted));
    out.send += command;
    out.lines << QStringLiteral("Xmodem receive: ") + quoted;
    m_sender.start(command);
    out.lines << QStringLiteral("Waiting for connection.");
    out.next = State::xsendwaitnak;
}

void TransferMachine::startDownload(const QString &name, TransferOutput &out)
{
    out.clearReceived = true;
    // The name may have been edited since the press; it is checked where it is sent.
    if (!isQuotable(name)) {
        out.lines << nameRefusedLine();
        out.next = State::xrecvdone;
        return;
    }
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    out.send += latin1(BoardLine::line(QStringLiteral("xmodem send ") + quoted));
    out.lines << QStringLiteral("xmodem receive ") + quoted;
    m_receiver.start();
    out.lines << QStringLiteral("Started. ");
    out.next = State::xrecvnak;
}

bool TransferMachine::isQuotable(const QString &name)
{
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u == '"' || u < 0x20 || (u >= 0x7F && u <= 0x9F) || u > 0xFF)
            return false;
    }
    return true;
}

QString TransferMachine::nameRefusedLine()
{
    return QStringLiteral("Not sent: the file name holds a double quote, a control character or a "
                          "character outside Latin-1");
}

QString TransferMachine::notSavedLine()
{
    return QStringLiteral("File not saved");
}

void TransferMachine::showListing(unsigned char byte, TransferOutput &out)
{
    m_listing.feed(byte);
    qint64 from = m_listingShown;
    if (m_listingChanges.from >= 0 && m_listingChanges.from < from) {
        out.unshow = int(from - m_listingChanges.from);
        from = m_listingChanges.from;
    }
    m_listingChanges.from = -1;
    const QByteArray &text = m_listing.bytes();
    if (text.size() > from)
        out.shown = QString::fromLatin1(text.constData() + from, text.size() - from);
    // A line ended can no longer be written over: only the last one is kept.
    const qint64 lineStart = m_listing.cursorPosition() - m_listing.cursorColumn();
    if (lineStart > 0)
        m_listing.replaceStart(lineStart, QByteArray());
    m_listingShown = m_listing.size();
}

void TransferMachine::listingShownAfresh()
{
    // A sequence under way goes on.
    m_listing.setText(QByteArray());
    m_listingShown = 0;
    m_listingChanges.from = -1;
}
