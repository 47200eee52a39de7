#include "link/ProgramTransfer.h"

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
// How a board that cannot do something begins its answer.
const QLatin1String ErrorAnswer("Error");
// The echo of "list" and its line break.
constexpr int EchoLength = 5;

// One line of a program file without its line end, which may be LF, CR LF or CR alone.
// False when the file could not be read.
bool readLine(QFile &file, QByteArray &line)
{
    line.clear();
    char c = 0;
    while (file.getChar(&c)) {
        if (c == '\n')
            return true;
        if (c == '\r') {
            char next = 0;
            if (file.peek(&next, 1) == 1 && next == '\n')
                file.getChar(&next);
            return true;
        }
        line += c;
    }
    return file.error() == QFileDevice::NoError;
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

// The first line of `answer` that begins with the board's word for an error, or "".
QString errorLine(QStringView answer)
{
    for (const QStringView line : answer.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(ErrorAnswer, Qt::CaseInsensitive))
            return line.trimmed().toString();
    }
    return QString();
}
} // namespace

const char ProgramTransfer::LoadFailedNotice[] = "LoadFailedNotice";
const char ProgramTransfer::ListingIncompleteNotice[] = "ListingIncompleteNotice";
const char ProgramTransfer::SaveFailedNotice[] = "SaveFailedNotice";
const char ProgramTransfer::LoadRunningNotice[] = "LoadRunningNotice";
const char ProgramTransfer::LoadEndedNotice[] = "LoadEndedNotice";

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
}

bool ProgramTransfer::isLoading() const
{
    return m_session.state.stream != nullptr;
}

bool ProgramTransfer::refusedWhileLoading(const QString &button)
{
    if (!isLoading())
        return false;
    tellUser(LoadRunningNotice,
             tr("%1 does nothing while a program is being loaded: the board takes whatever it "
                "is sent now as program lines.\nPress it again once the load has ended, or "
                "press Stop to end the load.")
                 .arg(button));
    return true;
}

void ProgramTransfer::LoadButton_Action()
{
    // "auto" typed into a board that is still taking lines would become a program line.
    if (refusedWhileLoading(tr("Load")))
        return;

    WindowState &state = m_session.state;
    state.f = m_session.platform().openFileName(FileType);
    if (state.f.isEmpty())
        return;

    auto file = std::make_unique<QFile>(state.f);
    if (!file->open(QIODevice::ReadOnly)) {
        tellUser(LoadFailedNotice, tr("The file %1 could not be read: %2\nNothing was sent to "
                                      "the board.")
                                       .arg(shown(state.f), file->errorString()));
        return;
    }
    state.stream = std::move(file);
    m_linesSent = 0;
    // The board's answer to "auto" collects after this point of the receive buffer.
    m_autoAnswerFrom = int(m_session.receiveBuffer()->size());
    send(QByteArrayLiteral("auto"));
    send(QByteArrayLiteral("\r"));
    if (!timer1()->isActive())
        timer1()->start();
}

void ProgramTransfer::Timer1_Action()
{
    QFile *file = m_session.state.stream.get();
    if (!file) {
        timer1()->stop();
        return;
    }
    if (m_linesSent == 0 && autoRefused())
        return;
    QByteArray line;
    if (!readLine(*file, line)) {
        // The board must still leave its line entry, or what comes next becomes program lines.
        const QString error = file->errorString();
        endLoad();
        send(QByteArray(1, Break));
        tellUser(LoadFailedNotice, tr("The file %1 could not be read to its end: %2\nThe "
                                      "board received only its first lines.")
                                       .arg(shown(m_session.state.f), error));
        return;
    }
    send(line + '\r');
    ++m_linesSent;
    if (file->atEnd()) {
        endLoad();
        send(QByteArray(1, Break));
    }
}

bool ProgramTransfer::autoRefused()
{
    // A board without line entry runs every line typed next as a command.
    const QString buffer = m_session.receiveBuffer()->text();
    const int from = m_autoAnswerFrom <= buffer.size() ? m_autoAnswerFrom : 0; // emptied since
    const QString error = errorLine(QStringView(buffer).mid(from));
    if (error.isEmpty())
        return false;
    endLoad();
    tellUser(LoadEndedNotice,
             tr("The board did not take \"auto\", its automatic line entry; it answered:\n%1\n"
                "No line of %2 was sent, so none could run as a command.")
                 .arg(error, shown(m_session.state.f)));
    return true;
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

void ProgramTransfer::SaveButton_Action()
{
    if (refusedWhileLoading(tr("Save")))
        return;
    m_session.state.savemode = 1;
    m_listingSizeSeen = 0;
    m_session.awaitAnswer(QStringLiteral("list"), timer2());
}

void ProgramTransfer::Timer2_Action()
{
    ReceivePane *buffer = m_session.receiveBuffer();
    const QString received = buffer->text();
    // What the board was still sending when Save was pressed (the rest of a burst) arrives
    // ahead of its answer, which begins with the echo.
    const int echo = echoAt(received);
    const QString listing = received.mid(qMax(0, echo));
    const bool complete = listingComplete(listing);
    // Before the echo, a prompt at the end may be the end of that earlier output.
    if (!complete || echo < 0) {
        // A long program takes seconds to list; wait on while it is still coming.
        if (received.size() != m_listingSizeSeen) {
            m_listingSizeSeen = received.size();
            timer2()->start();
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
    if (refusedWhileLoading(tr("Run")))
        return;
    send(QByteArrayLiteral("run"));
    send(QByteArrayLiteral("\r"));
}

void ProgramTransfer::breakTyped()
{
    endLoad();
}

void ProgramTransfer::StopButton_Action()
{
    // The rest of a running load would be typed at the prompt and run as commands.
    endLoad();
    send(QByteArray(1, Break));
}

void ProgramTransfer::NewButton_Action()
{
    endLoad();
    send(QByteArray(1, Break));
    send(QByteArrayLiteral("New\r"));
    m_console->clear();
}

QString ProgramTransfer::cleanListing(const QString &listing)
{
    QString text = listing.mid(EchoLength);
    text.chop(BoardPrompt.size());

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

bool ProgramTransfer::listingComplete(const QString &listing)
{
    // Blanks the console sent at a page prompt may come back as echoes after the prompt.
    int end = listing.size();
    while (end > 0 && listing.at(end - 1) == QLatin1Char(' '))
        --end;
    return end < listing.size() && QStringView(listing).left(end).endsWith(QLatin1String("\n>"));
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
}

void ProgramTransfer::send(const QByteArray &bytes)
{
    m_session.serial().write(bytes);
}

void ProgramTransfer::tellUser(const char *noticeName, const QString &text)
{
    m_session.tellUser(noticeName, text);
}
