#include "link/ProgramTransfer.h"

#include "link/BoardReply.h"
#include "link/PagePrompt.h"
#include "link/Platform.h"
#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "link/WholeWrite.h"
#include "ui/NameResolver.h"
#include "ui/TextArea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>

#include <memory>

namespace
{
constexpr char Break = 3;
const QString FileType = QStringLiteral("text/plain");
const QString DefaultName = QStringLiteral("Filename.bas");
// The board blanks its page prompt out once a key has ended it; without the CRs around it
// the receive buffer holds as many blanks as the prompt has characters.
const QString PagePromptErase = QString(PagePrompt.size(), QLatin1Char(' '));
const QString BoardPrompt = QStringLiteral("> ");
// The echo of "list" and its line break.
constexpr int EchoLength = 5;

// The lines of a program file without their line ends, which may be LF, CR LF or CR alone. A
// line end at the very end starts no further line; an empty file is one empty line.
QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype at = 0;
    do {
        qsizetype end = at;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        lines << bytes.mid(at, end - at);
        at = end;
        if (at < bytes.size() && bytes.at(at) == '\r')
            ++at;
        if (at < bytes.size() && bytes.at(at) == '\n')
            ++at;
    } while (at < bytes.size());
    return lines;
}

// A byte the board reads as a key rather than as text: the control characters (Ctrl+C is its
// break), DEL, and 0x80 to 0x9F, its codes for the arrow, editing and function keys.
bool isKey(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t') || (byte >= 0x7F && byte <= 0x9F);
}

// "3 (hex 03, Ctrl+C)", "27 (hex 1B, ESC)".
QString byteName(unsigned char byte)
{
    QString name;
    if (byte == 0x1B)
        name = QStringLiteral(", ESC");
    else if (byte == 0x7F)
        name = QStringLiteral(", DEL");
    else if (byte < 0x20)
        name = QStringLiteral(", Ctrl+") + QLatin1Char(char('@' + byte));
    const QString hex = QString::number(byte, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1 (hex %2%3)").arg(byte).arg(hex, name);
}

bool answeredPagePromptAt(const QString &text, int position)
{
    const QStringView rest = QStringView(text).mid(position);
    return rest.left(PagePrompt.size()).compare(PagePrompt, Qt::CaseInsensitive) == 0 &&
           rest.mid(PagePrompt.size(), PagePromptErase.size()) == PagePromptErase;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Where the board's echo of "list" begins: at the start, or after what the board still printed
// before it saw the command, which ends at a line end or with its prompt. -1 while it has not
// come.
int echoAt(const QString &received)
{
    const QLatin1String echo("list\n");
    for (int at = received.indexOf(echo); at >= 0; at = received.indexOf(echo, at + 1)) {
        const QStringView before = QStringView(received).left(at);
        if (before.isEmpty() || before.endsWith(QLatin1Char('\n')) || before.endsWith(BoardPrompt))
            return at;
    }
    return -1;
}

// The board's command prompt starts the line: it is not, or no longer, in its line entry.
bool showsPrompt(QStringView line)
{
    return BoardReply::shown(line).startsWith(BoardPrompt);
}

} // namespace

const char ProgramTransfer::LoadFailedNotice[] = "LoadFailedNotice";
const char ProgramTransfer::ListingIncompleteNotice[] = "ListingIncompleteNotice";
const char ProgramTransfer::SaveFailedNotice[] = "SaveFailedNotice";
const char ProgramTransfer::LoadRunningNotice[] = "LoadRunningNotice";
const char ProgramTransfer::SaveRunningNotice[] = "SaveRunningNotice";
const char ProgramTransfer::LoadEndedNotice[] = "LoadEndedNotice";
const char ProgramTransfer::LoadWaitingNotice[] = "LoadWaitingNotice";

ProgramTransfer::ProgramTransfer(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("ProgramTransfer"));
    m_console = names.control<TextArea>(QStringLiteral("TextArea1"));
    m_timer1 = names.timer(QStringLiteral("Timer1"));
    m_timer2 = names.timer(QStringLiteral("Timer2"));
    const auto bind = [&](const char *name, void (ProgramTransfer::*handler)()) {
        connect(names.control<QPushButton>(QLatin1String(name)), &QPushButton::clicked, this,
                handler);
    };
    bind("LoadButton", &ProgramTransfer::LoadButton_Action);
    bind("SaveButton", &ProgramTransfer::SaveButton_Action);
    bind("RunButton", &ProgramTransfer::RunButton_Action);
    bind("StopButton", &ProgramTransfer::StopButton_Action);
    bind("NewButton", &ProgramTransfer::NewButton_Action);
    connect(timer1(), &QTimer::timeout, this, &ProgramTransfer::Timer1_Action);
    connect(timer2(), &QTimer::timeout, this, &ProgramTransfer::Timer2_Action);
    // The rest of a load must not be typed into a board that is no longer taking its lines:
    // one plugged in again, or another one.
    connect(&session.serial(), &SerialLink::closed, this,
            [this] { lineEntryLost(tr("The port to the board closed")); });
    connect(&session.serial(), &SerialLink::opened, this,
            [this] { lineEntryLost(tr("Another port was opened")); });
    // A listing cut by a lost line is no fault of the page shown or of the board's state. The
    // error comes right after the close, and says more.
    connect(&session.serial(), &SerialLink::closed, this,
            [this] { saveLineLost(tr("The port to the board was closed")); });
    connect(&session.serial(), &SerialLink::closedByError, this,
            [this] { saveLineLost(tr("The board went away")); });
}

bool ProgramTransfer::isLoading() const
{
    return m_session.state.stream != nullptr;
}

bool ProgramTransfer::refusedWhileBusy(const QString &button)
{
    if (isLoading()) {
        tellUser(LoadRunningNotice,
                 tr("%1 does nothing while a program is being loaded: the board takes whatever "
                    "it is sent now as program lines.\nPress it again once the load has ended, "
                    "or press Stop to end the load.")
                     .arg(button));
        return true;
    }
    // What the board is sent now would land in the listing, and so in the saved file.
    if (timer2()->isActive()) {
        tellUser(SaveRunningNotice,
                 tr("%1 does nothing while the board's program is being saved: what the board "
                    "is sent now would be saved with its listing.\nPress it again once the save "
                    "has ended.")
                     .arg(button));
        return true;
    }
    return false;
}

void ProgramTransfer::LoadButton_Action()
{
    // "auto" typed into a board that is still taking lines would become a program line.
    if (refusedWhileBusy(tr("Load")))
        return;

    WindowState &state = m_session.state;
    state.f = m_session.platform().openFileName(FileType);
    if (state.f.isEmpty())
        return;

    QList<QByteArray> lines;
    const QString refusal = readProgram(state.f, lines);
    if (!refusal.isEmpty()) {
        tellUser(LoadFailedNotice, refusal + tr("\nNothing was sent to the board."));
        return;
    }
    // Read and closed; it stands for the load under way.
    state.stream = std::make_unique<QFile>(state.f);
    m_lines = lines;
    m_linesSent = 0;
    updateConsoleLock();
    // The board's answer to "auto" collects after this point of the receive buffer.
    m_autoAnswerFrom = m_autoScanned = m_session.receiveBuffer()->size();
    m_entry = Entry::AwaitingEcho;
    m_toldWaiting = false;
    m_errorArriving.invalidate();
    m_session.writeLine(QStringLiteral("auto"));
    m_autoSent.start();
    if (!timer1()->isActive())
        timer1()->start();
}

QString ProgramTransfer::readProgram(const QString &path, QList<QByteArray> &lines) const
{
    const auto tooLarge = [&] {
        return tr("%1 is larger than %2 bytes, far more than a board's program memory.")
            .arg(shown(path))
            .arg(MaxFileBytes);
    };
    // Opening a FIFO waits for a writer, and a device may never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return tr("%1 is not a regular file.").arg(shown(path));
    if (info.size() > MaxFileBytes)
        return tooLarge();
    QFile file(path);
    const auto unreadable = [&] {
        return tr("The file %1 could not be read: %2").arg(shown(path), file.errorString());
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    // Read whole before anything is typed: a fault found half-way would leave the board with
    // half a program and the rest run as commands.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return unreadable();
    if (bytes.size() > MaxFileBytes)
        return tooLarge();

    // A key inside a line would break, end or edit the board's line entry, and the lines after
    // it would run as commands; a line too long is cut by the board.
    const QList<QByteArray> read = splitLines(bytes);
    for (int n = 0; n < read.size(); ++n) {
        const QByteArray &line = read.at(n);
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            if (isKey(byte))
                return tr("Line %1 of %2 holds the byte %3, which the board takes as a key, not "
                          "as text.")
                    .arg(n + 1)
                    .arg(shown(path), byteName(byte));
        }
        if (line.size() > MaxLineLength)
            return tr("Line %1 of %2 is %3 characters long; the board takes at most %4.")
                .arg(n + 1)
                .arg(shown(path))
                .arg(line.size())
                .arg(MaxLineLength);
    }
    lines = read;
    return QString();
}

void ProgramTransfer::Timer1_Action()
{
    if (!isLoading() || m_linesSent >= m_lines.size()) {
        endLoad();
        return;
    }
    if (boardAnswer() != Verdict::Go)
        return;
    m_session.writeLine(QString::fromLatin1(m_lines.at(m_linesSent)));
    ++m_linesSent;
    if (m_linesSent == m_lines.size()) {
        endLoad();
        sendBreak();
    }
}

bool ProgramTransfer::findAutoEcho()
{
    // Only the answer is read: the buffer may hold a long session before it.
    const ReceivePane *pane = m_session.receiveBuffer();
    if (m_autoAnswerFrom > pane->size()) // emptied since
        m_autoAnswerFrom = m_autoScanned = 0;
    const QString answer = pane->textFrom(m_autoScanned);
    // An idle board echoes at once, so the echo is the first line of its answer; a busy one
    // echoes what was typed meanwhile at the prompt that ends its program. Whatever the program
    // printed before is no answer to "auto", however much it looks like one.
    qsizetype lineStart = 0;
    for (qsizetype lineEnd; (lineEnd = answer.indexOf(QLatin1Char('\n'), lineStart)) >= 0;
         lineStart = lineEnd + 1) {
        QString line = BoardReply::shown(QStringView(answer).mid(lineStart, lineEnd - lineStart));
        const bool atPrompt = line.startsWith(BoardPrompt);
        if (atPrompt)
            line.remove(0, BoardPrompt.size());
        const bool first = m_autoScanned + lineStart == m_autoAnswerFrom;
        if ((first || atPrompt) &&
            line.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
            m_watchFrom = m_autoScanned + lineEnd + 1;
            return true;
        }
    }
    m_autoScanned += lineStart;
    return false;
}

ProgramTransfer::Verdict ProgramTransfer::boardAnswer()
{
    if (m_entry == Entry::AwaitingEcho) {
        if (!findAutoEcho()) {
            if (!m_toldWaiting && m_autoSent.elapsed() >= AutoAnswerMs) {
                m_toldWaiting = true;
                tellUser(LoadWaitingNotice,
                         tr("The board has not answered \"auto\" yet: it may be running a "
                            "program, and it takes no line before that has ended.\nThe load "
                            "waits for the board's answer and sends no line of %1 before it; "
                            "press Stop to end the load.")
                             .arg(shown(m_session.state.f)));
            }
            return Verdict::Wait;
        }
        m_entry = Entry::Echoed;
        m_session.withdrawNotice(LoadWaitingNotice);
        m_echoSeen.start();
        m_linesEchoed = 0;
    }

    // Every whole line since the echo of "auto" is the echo of a program line, unless the
    // board has left its line entry: then it is the board's error line or its prompt.
    const ReceivePane *pane = m_session.receiveBuffer();
    if (m_watchFrom > pane->size()) // emptied since
        m_watchFrom = 0;
    const QString answer = pane->textFrom(m_watchFrom);
    const QStringView view(answer);
    qsizetype lineStart = 0;
    for (qsizetype lineEnd; (lineEnd = view.indexOf(QLatin1Char('\n'), lineStart)) >= 0;
         lineStart = lineEnd + 1) {
        const QStringView line = view.mid(lineStart, lineEnd - lineStart);
        if (!isEchoOfLine(line, m_linesEchoed, false)) {
            if (BoardReply::isError(line)) {
                entryEnded(BoardReply::shown(line).trimmed(), m_linesEchoed);
                return Verdict::Ended;
            }
            if (showsPrompt(line)) {
                entryEnded(QString(), m_linesEchoed);
                return Verdict::Ended;
            }
        }
        ++m_linesEchoed;
    }
    m_watchFrom += lineStart;

    const QStringView last = view.mid(lineStart);
    if (!isEchoOfLine(last, m_linesEchoed, true)) {
        if (showsPrompt(last)) {
            entryEnded(QString(), m_linesEchoed);
            return Verdict::Ended;
        }
        if (BoardReply::isError(last)) {
            // Its words are still coming; no line goes meanwhile.
            if (!m_errorArriving.isValid())
                m_errorArriving.start();
            if (m_errorArriving.elapsed() < AutoAnswerMs)
                return Verdict::Wait;
            entryEnded(BoardReply::shown(last).trimmed(), m_linesEchoed);
            return Verdict::Ended;
        }
    }
    m_errorArriving.invalidate();

    // A board whose line entry asks for no line number may still refuse "auto" a moment after
    // its echo.
    if (m_entry == Entry::Echoed) {
        if (!BoardReply::isLineNumberPrompt(last) && m_echoSeen.elapsed() < AutoAnswerMs)
            return Verdict::Wait;
        m_entry = Entry::Entering;
    }
    return Verdict::Go;
}

bool ProgramTransfer::isEchoOfLine(QStringView received, int index, bool soFar) const
{
    if (index < 0 || index >= m_linesSent)
        return false;
    const QString echo = BoardReply::shown(received);
    const QString sent = BoardReply::shown(QString::fromLatin1(m_lines.at(index)));
    // Behind the board's line-number prompt, when it has one.
    return echo.endsWith(sent) || (soFar && sent.trimmed().startsWith(echo.trimmed()));
}

void ProgramTransfer::entryEnded(const QString &words, int echoed)
{
    const QString file = shown(m_session.state.f);
    const int sent = m_linesSent;
    endLoad();
    // The board may have run whatever went out after its answer.
    if (sent > 0)
        sendBreak();

    QString text;
    if (echoed == 0) {
        text = words.isEmpty() ? tr("The board did not take \"auto\", its automatic line "
                                    "entry; it answered with its prompt.")
                               : tr("The board did not take \"auto\", its automatic line "
                                    "entry; it answered:\n%1")
                                     .arg(words);
        text += sent == 0
                    ? tr("\nNo line of %1 was sent, so none could run as a command.").arg(file)
                    : tr("\n%n of the lines of %1 had gone out before it said so; it "
                         "may have run them as commands.",
                         nullptr, sent)
                          .arg(file);
    } else {
        // The line whose echo came last is the one the board did not take.
        const int entered = qBound(0, echoed - 1, sent);
        const int after = qMax(0, sent - echoed);
        text = words.isEmpty() ? tr("While %1 was being loaded the board left its line entry "
                                    "and showed its prompt.")
                                     .arg(file)
                               : tr("While %1 was being loaded the board left its line entry; "
                                    "it answered:\n%2")
                                     .arg(file, words);
        text += tr("\nIt had entered %n of the program's lines; the load ended there.", nullptr,
                   entered);
        if (after > 0)
            text += tr(" %n more of its lines had gone out before it said so; it may have run "
                       "them as commands.",
                       nullptr, after);
    }
    tellUser(LoadEndedNotice, text);
}

void ProgramTransfer::lineEntryLost(const QString &why)
{
    if (!isLoading())
        return;
    endLoad();
    tellUser(LoadEndedNotice, tr("%1 while %2 was being loaded, so the load ended there: the "
                                 "board received %n of its lines.",
                                 nullptr, m_linesSent)
                                  .arg(why, shown(m_session.state.f)));
}

void ProgramTransfer::saveLineLost(const QString &why)
{
    if (timer2()->isActive())
        m_saveLost = why;
}

void ProgramTransfer::SaveButton_Action()
{
    if (refusedWhileBusy(tr("Save")))
        return;
    m_session.state.savemode = 1;
    m_listingSizeSeen = 0;
    m_saveLost.clear();
    m_session.awaitAnswer(QStringLiteral("list"), timer2());
    updateConsoleLock();
}

void ProgramTransfer::Timer2_Action()
{
    captureListing();
    updateConsoleLock();
}

void ProgramTransfer::captureListing()
{
    ReceivePane *buffer = m_session.receiveBuffer();
    const QString received = buffer->text();
    // What the board was still sending when Save was pressed (the rest of a burst) arrives
    // ahead of its answer, which begins with the echo.
    const int echo = echoAt(received);
    const QString listing = received.mid(qMax(0, echo));
    const bool complete = BoardReply::endsWithPrompt(listing);
    // Before the echo, a prompt at the end may be the end of that earlier output.
    if (!complete || echo < 0) {
        // A long program takes seconds to list; wait on while it is still coming.
        if (received.size() != m_listingSizeSeen) {
            m_listingSizeSeen = received.size();
            timer2()->start();
            return;
        }
        if (!complete && !m_saveLost.isEmpty()) {
            tellUser(ListingIncompleteNotice,
                     tr("%1 during the save, before the board's listing had ended, so nothing "
                        "was saved.")
                         .arg(m_saveLost));
            return;
        }
        if (!complete) {
            tellUser(ListingIncompleteNotice,
                     tr("The board's listing was incomplete, so nothing was saved.\nSave with "
                        "the MMBasic tab showing and the board waiting at its prompt."));
            return;
        }
        // Nothing more came and no echo with it: the whole answer is the listing.
    }

    WindowState &state = m_session.state;
    state.f = m_session.platform().saveFileName(FileType, proposedName(state.filename));
    // What arrives while the dialog is open is not part of the listing.
    const QString cleaned = cleanListing(listing);
    buffer->setText(cleaned);
    if (state.f.isEmpty())
        return;

    // Written beside the old file and put in its place only when complete.
    QSaveFile file(state.f);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !WholeWrite::write(file, cleaned.toLatin1()) || !file.commit()) {
        tellUser(SaveFailedNotice, tr("The program could not be saved to %1: %2\nAn existing "
                                      "file of that name was left as it was.")
                                       .arg(shown(state.f), file.errorString()));
    }
}

void ProgramTransfer::RunButton_Action()
{
    if (refusedWhileBusy(tr("Run")))
        return;
    m_session.writeLine(QStringLiteral("run"));
}

void ProgramTransfer::breakTyped()
{
    endLoad();
}

void ProgramTransfer::StopButton_Action()
{
    // The rest of a running load would be typed at the prompt and run as commands.
    endLoad();
    sendBreak();
}

void ProgramTransfer::NewButton_Action()
{
    endLoad();
    sendBreak();
    m_session.writeLine(QStringLiteral("New"));
    m_console->clear();
}

QString ProgramTransfer::cleanListing(const QString &listing)
{
    QString text = listing.mid(EchoLength);
    text.chop(BoardPrompt.size());
    // A board's console may put terminal sequences (its window title, the cursor shown) in front
    // of its prompt; they are no part of the program, and in the file they would be garbage.
    for (;;) {
        const int lastLine = int(text.lastIndexOf(QLatin1Char('\n'))) + 1;
        const QStringView tail = QStringView(text).mid(lastLine);
        if (tail.isEmpty() || !tail.contains(QChar(0x1B)) ||
            !BoardReply::shown(tail).trimmed().isEmpty())
            break;
        text.truncate(lastLine);
        if (text.endsWith(QLatin1Char('\n')) && !text.isEmpty())
            text.chop(1);
    }

    // Only a prompt the board printed counts: it starts a line and is followed by its erase.
    // The same words inside a program line stay.
    const int promptLength = PagePrompt.size() + PagePromptErase.size();
    for (int lineStart = 0; lineStart < text.size();) {
        if (answeredPagePromptAt(text, lineStart)) {
            text.remove(lineStart, promptLength);
            continue; // the next listed line follows the erase directly
        }
        const int lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            break;
        lineStart = lineEnd + 1;
    }

    while (!text.isEmpty() && (text.endsWith(QLatin1Char('>')) ||
                               text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char(' '))))
        text.chop(1);
    text += QStringLiteral("\n\n");
    return text;
}

QString ProgramTransfer::proposedName(const QString &boardFileName)
{
    QString name;
    for (const QChar c : boardFileName)
        if (c.category() != QChar::Other_Control)
            name += c;
    // The board names its files with a drive and folders ("B:\DIR\PROG.BAS").
    for (const QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        name = name.mid(name.lastIndexOf(separator) + 1);
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return DefaultName;
    return name;
}

void ProgramTransfer::endLoad()
{
    timer1()->stop();
    m_session.state.stream.reset();
    m_lines.clear();
    m_entry = Entry::AwaitingEcho;
    m_session.withdrawNotice(LoadWaitingNotice);
    updateConsoleLock();
}

void ProgramTransfer::updateConsoleLock()
{
    QString why;
    if (isLoading())
        why = tr("a program is being loaded");
    else if (timer2()->isActive())
        why = tr("the board lists its program for a save");
    if (why == m_consoleLock)
        return;
    m_consoleLock = why;
    emit consoleLocked(why);
}

void ProgramTransfer::sendBreak()
{
    // A key, not a line: written alone.
    m_session.serial().write(QByteArray(1, Break));
}

void ProgramTransfer::tellUser(const char *noticeName, const QString &text)
{
    m_session.tellUser(noticeName, text);
}
