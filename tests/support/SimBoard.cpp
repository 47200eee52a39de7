/*
 * Plays the board's side of a pseudo-terminal, driven by socket notifiers and timers on the event
 * loop. Bytes read from the master pass through consume(), which offers them to the byte hook,
 * then to a running program, then to a paused listing, and last to the line editor. A finished
 * line is stored as program text or goes to runLine(), which tries refusals, the hook, scripted
 * answers and the statement table in that order. Replies collect in m_pending with a due time,
 * move to m_out when due, and leave through writeOut(). Just one place may print the prompt after
 * a line, so statement handlers return false when they print it themselves.
 */
#include "SimBoard.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

constexpr char Break = 3;
constexpr char Backspace = 8;
constexpr char Escape = 27;

// Strips blanks only, not tabs. answer() and runLine() both use it, so a scripted line and a typed
// one meet under the same key.
QString trimmedRight(const QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// Splits a direct-mode line at its statement separators; a colon inside a string is text.
QStringList splitStatements(const QString &line)
{
    // For example, PRINT "a:b":PAUSE 5 gives two parts, PRINT "a:b" and PAUSE 5. The quotes stay
    // in the text because printItem() needs them. An empty line gives one empty part, which
    // runStatement() ignores.
    QStringList statements;
    QString current;
    bool inString = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"'))
            inString = !inString;
        if (c == QLatin1Char(':') && !inString) {
            statements << current;
            current.clear();
        } else {
            current += c;
        }
    }
    statements << current;
    return statements;
}

// Whether a lock file of a serial port names the device ("/dev/pts/3": "LCK..pts_3"), in one
// of the folders where Qt Serial Port puts them.
bool hasPortLock(const QString &device)
{
    // Drops the five characters of "/dev/", so that only the slashes inside the rest become
    // underscores.
    QString name = device.mid(int(qstrlen("/dev/")));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *folder : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
        if (QFileInfo::exists(QLatin1String(folder) + QLatin1String("/LCK..") + name))
            return true;
    }
    return false;
}

} // namespace

SimBoard::SimBoard(QObject *parent) : QObject(parent)
{
    // Due times in m_pending are readings of this clock, so it has to run before the first reply
    // is queued.
    m_clock.start();
    // Fires once for the oldest waiting reply; flushReplies() arms it again while more are
    // waiting.
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replyTimer, &QTimer::timeout, this, &SimBoard::flushReplies);
    installBuiltins();

    // A pty freed a moment ago by another test process can still carry the lock file of the
    // port that had it open (the board went away first, and the port is still closing); the
    // program's open would fail on the lock, so such a pty is passed over.
    std::vector<int> passedOver;
    // The passed-over masters stay open until the search ends, because a closed one could be
    // handed out again by the next posix_openpt(). Each way out of the loop has to release them.
    const auto releasePassedOver = [&passedOver] {
        for (const int fd : passedOver)
            ::close(fd);
    };
    char name[128];
    for (;;) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // On failure closeLine() also closes a master that was opened but could not be unlocked,
        // and isOpen() then reports false.
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            qWarning("SimBoard: no pseudo-terminal: %s", strerror(errno));
            releasePassedOver();
            closeLine();
            return;
        }
        if (::ptsname_r(m_master, name, sizeof name) != 0) {
            qWarning("SimBoard: ptsname_r: %s", strerror(errno));
            releasePassedOver();
            closeLine();
            return;
        }
        // After 16 passed-over ptys the next one is taken even if a lock names it, so stale lock
        // files cannot keep the loop going forever.
        if (passedOver.size() >= 16 || !hasPortLock(QString::fromLocal8Bit(name)))
            break;
        passedOver.push_back(m_master);
    }
    releasePassedOver();
    m_slavePath = QString::fromLocal8Bit(name);

    // Holding the slave open keeps the master from reading EIO before the program has opened
    // its port and after it has closed it.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        qWarning("SimBoard: open %s: %s", name, strerror(errno));
        closeLine();
        return;
    }
    // The settings belong to the terminal, not to this descriptor, so they hold until the
    // program's port sets its own.
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio); // the board echoes by itself, the line discipline must not
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);

    // The master was made non-blocking above because readMaster() and writeOut() loop until the
    // pty reports EAGAIN; a blocking descriptor would stall the event loop there.
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SimBoard::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // A pty is writable nearly all the time, so an enabled write notifier would fire without
    // pause. writeOut() turns it on only while output is stuck.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimBoard::writeOut);
}

SimBoard::~SimBoard()
{
    closeLine();
}

QByteArray SimBoard::pagePromptErase()
{
    // Returns to column one, overprints the 17 characters of the page prompt with blanks and
    // returns again, so the next listed line starts on a clean row.
    return '\r' + QByteArray(pagePrompt().size(), ' ') + '\r';
}

void SimBoard::closeLine()
{
    // The notifiers go before their descriptor is closed, since they must not watch a closed or
    // reused number. What was received and transmitted is kept for later checks. A second call
    // finds null pointers and -1 and does nothing, which the destructor relies on. Step timers may
    // still fire afterwards, but queueReply() drops their bytes.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    m_replyTimer.stop();
    m_pending.clear();
    m_out.clear();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = -1;
    m_slave = -1;
}

bool SimBoard::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    // Runs on each bytesReceived() and every 5 ms as well, because a condition may depend on state
    // that changes without any byte arriving, such as the end of a run.
    const auto check = [&] {
        if (condition())
            loop.quit();
    };
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, &loop, check);
    connect(this, &SimBoard::bytesReceived, &loop, check);
    // The loop is the context object, so a timeout that is still pending when the wait ends early
    // dies with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    // Asked once more, so a condition that came true just as the time ran out still counts.
    return condition();
}

bool SimBoard::waitForReceived(const QByteArray &needle, int timeoutMs)
{
    return waitFor([&] { return m_received.contains(needle); }, timeoutMs);
}

bool SimBoard::waitForBytes(int count, int timeoutMs)
{
    return waitFor([&] { return m_received.size() >= count; }, timeoutMs);
}

void SimBoard::send(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    // Skips m_pending but goes behind bytes already in m_out, which an earlier write could not
    // place.
    m_out += bytes;
    writeOut();
}

void SimBoard::queueReply(const QByteArray &bytes)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    // With a delay of 50, a reply at 100 is due at 150. If the delay is then set to 0, a reply at
    // 110 is raised from 110 to 150 and joins the same entry. Due times in the list therefore rise
    // strictly from first to last, and flushReplies() may stop at the first one that is not due.
    qint64 due = m_clock.elapsed() + m_replyDelay;
    if (!m_pending.isEmpty()) {
        // A shorter delay set meanwhile must not overtake replies already queued.
        due = qMax(due, m_pending.last().due);
        if (m_pending.last().due == due) {
            m_pending.last().bytes += bytes;
            return;
        }
    }
    m_pending.append({due, bytes});
    if (!m_replyTimer.isActive())
        m_replyTimer.start(int(qMax<qint64>(0, m_pending.first().due - m_clock.elapsed())));
}

void SimBoard::queueLine(const QString &line)
{
    queueReply(line.toLatin1() + "\r\n");
}

void SimBoard::answer(const QString &line, const QStringList &lines)
{
    m_answers.insert(trimmedRight(line), lines);
}

void SimBoard::addCommand(const QString &keyword, Command handler)
{
    // The keyword is stored in upper case because runStatement() looks it up that way. The wrapper
    // returns true, so the prompt follows unless the handler called holdPrompt() or started a run.
    m_statements.insert(keyword.toUpper(), [this, handler](const QString &args) {
        for (const QString &line : handler(args))
            queueLine(line);
        return true;
    });
}

void SimBoard::installBuiltins()
{
    m_statements.insert(QStringLiteral("PRINT"), [this](const QString &args) {
        for (const QString &line : printItem(args))
            queueLine(line);
        return true;
    });
    m_statements.insert(QStringLiteral("SETPIN"), [this](const QString &args) {
        // "5, DOUT " stores "DOUT" for pin 5; blanks around the parts are dropped. Text that does
        // not fit is ignored without an error.
        static const QRegularExpression re(QStringLiteral(R"(^(\d+)\s*,\s*(.*\S)\s*$)"));
        const auto m = re.match(args);
        if (m.hasMatch())
            m_pinFunctions.insert(m.captured(1).toInt(), m.captured(2));
        return true;
    });
    m_statements.insert(QStringLiteral("AUTO"), [this](const QString &) {
        // errorAnswer() already ends with the prompt, so returning true here would print a second
        // one.
        if (m_autoRefused) {
            queueReply(errorAnswer(QStringLiteral("Unknown command"), m_errorForm));
            return false;
        }
        m_mode = Mode::Auto;
        // promptAutoLine() adds 10 before it prints, so the first number is 10. Entered lines are
        // appended to the program already in memory.
        m_autoLine = 0;
        promptAutoLine();
        return false;
    });
    m_statements.insert(QStringLiteral("NEW"), [this](const QString &) {
        m_program.clear();
        return true;
    });
    m_statements.insert(QStringLiteral("LIST"), [this](const QString &) {
        m_listPos = 0;
        continueListing();
        return false;
    });
    m_statements.insert(QStringLiteral("RUN"), [](const QString &) { return true; });
    m_statements.insert(QStringLiteral("PAUSE"), [this](const QString &args) {
        // The one step has no bytes, so it only sets the length of the run. Text that is not a
        // number counts as 0, and the run then ends on a later pass of the event loop. endRun()
        // prints the prompt.
        runProgram({{args.toInt(), QByteArray()}});
        return false;
    });
}

QByteArray SimBoard::errorAnswer(const QString &message, ErrorForm form)
{
    return endAnswer("Error: " + message.toLatin1() + "\r\n", form);
}

QByteArray SimBoard::endAnswer(const QByteArray &lines, ErrorForm form)
{
    if (form == ErrorForm::Plain)
        return lines + prompt();
    return "\x1b[?25h\x1b[0m" + lines + "\x1b]0;MMBasic - Untitled\x07" + prompt();
}

void SimBoard::refuse(const QString &start, const QString &message, ErrorForm form, int delayMs)
{
    // The answer is built now, with the prompt at its end, so runLine() only has to queue it.
    m_refusals.append({start, errorAnswer(message, form), delayMs});
}

void SimBoard::promptAutoLine()
{
    // Counts even when no number is printed, because endLine() works out which line is being
    // entered from m_autoLine / 10.
    m_autoLine += 10;
    if (m_autoPrompts)
        queueReply(QByteArray::number(m_autoLine) + ' ');
}

void SimBoard::readMaster()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            m_received.append(buf, int(n));
            // The byte hook may close the line in the middle of a block. The rest of the block is
            // then recorded in m_received but no longer acted on.
            for (ssize_t i = 0; i < n && m_master >= 0; ++i)
                consume(buf[i]);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // No slave end left; cannot happen while the board holds its own.
        if (m_readNotifier)
            m_readNotifier->setEnabled(false);
        break;
    }
    // Sent once the pty is drained and the bytes are processed, so a listener sees the state they
    // led to.
    emit bytesReceived();
}

void SimBoard::consume(char byte)
{
    if (m_silent)
        return;
    if (m_byteHook && m_byteHook(byte))
        return;
    // Stands before the listing and editor branches, so keys typed during a run are neither echoed
    // nor edited until endRun() feeds them back through here.
    if (takenByProgram(byte))
        return;

    if (m_mode == Mode::ListPaused) {
        // Any byte ends the page prompt and is taken, not echoed; a break ends the listing.
        m_lastWasCr = false;
        queueReply(pagePromptErase());
        if (byte == Break) {
            m_mode = Mode::Command;
            queueReply(prompt());
        } else {
            continueListing();
        }
        return;
    }

    // Remembers whether the byte before was a CR, so that CR LF ends one line and not two.
    const bool afterCr = m_lastWasCr;
    m_lastWasCr = byte == '\r';
    switch (byte) {
    case Break:
        // A break drops the half-typed line and any begun escape sequence, and also leaves
        // automatic line entry.
        m_line.clear();
        m_cursor = 0;
        m_escape.clear();
        m_mode = Mode::Command;
        queueReply(endAnswer("\r\n", m_errorForm));
        return;
    case '\r':
        echo("\r\n");
        endLine();
        return;
    case '\n':
        echo("\n");
        if (m_lfEndsLine && !afterCr)
            endLine();
        return;
    default:
        editLine(byte);
        return;
    }
}

void SimBoard::editLine(char byte)
{
    // Collects ESC, "[" and digits until another byte ends the sequence. For Delete, ESC [ 3 ~,
    // m_escape holds ESC [ 3 when "~" arrives, so editKey() gets "~" with the parameter "3".
    if (!m_escape.isEmpty()) {
        if (m_escape.size() == 1 && byte == '[') {
            m_escape += byte;
            return;
        }
        if (m_escape.size() >= 2 && byte >= '0' && byte <= '9') {
            m_escape += byte;
            return;
        }
        const QByteArray parameter = m_escape.mid(2);
        const bool sequence = m_escape.size() >= 2;
        m_escape.clear();
        if (sequence) {
            editKey(byte, parameter);
            return;
        }
        // A lone ESC is dropped; the byte after it is typed.
    }
    // The cast matters where char is signed: 0xE9 would be negative there and pass the comparison.
    if (m_dropsHighBytes && static_cast<unsigned char>(byte) >= 0x7F)
        return;
    switch (byte) {
    case Escape:
        m_escape = QByteArray(1, byte);
        return;
    case Backspace:
        if (m_cursor == 0)
            return;
        // With "abc" and the cursor before "c", the console gets BS, then "c", a blank and two BS.
        // The line is "ac" and the cursor stands between the two letters.
        --m_cursor;
        echo("\b");
        eraseAtCursor(1);
        return;
    default:
        insertAtCursor(byte);
        return;
    }
}

void SimBoard::editKey(char final, const QByteArray &parameter)
{
    // Printing the rest of the line is what moves the console's cursor to the end; m_cursor has to
    // follow it.
    const auto goEnd = [this] {
        echo(m_line.mid(m_cursor));
        m_cursor = int(m_line.size());
    };
    switch (final) {
    case 'A': // Up: the line so far is erased and the last one printed in its place
        goEnd();
        // The loop leaves m_cursor at 0, so the second goEnd() prints the whole recalled line.
        for (; m_cursor > 0; --m_cursor)
            echo("\b \b");
        m_line = m_lastLine;
        goEnd();
        return;
    case 'C':
        // Echoes the character under the cursor again, which moves the console one place right
        // without changing the text.
        if (m_cursor < m_line.size())
            echo(m_line.mid(m_cursor++, 1));
        return;
    case 'D':
        if (m_cursor > 0) {
            --m_cursor;
            echo("\b");
        }
        return;
    case '~':
        if (parameter == "1") {
            echo(QByteArray(m_cursor, Backspace));
            m_cursor = 0;
        } else if (parameter == "3" && m_cursor < m_line.size()) {
            eraseAtCursor(1);
        } else if (parameter == "4") {
            goEnd();
        }
        return;
    default: // Down, Insert, Page Up and Down and the rest do nothing here
        return;
    }
}

void SimBoard::insertAtCursor(char byte)
{
    m_line.insert(m_cursor, byte);
    // Reprints the tail and steps back over it. Putting "b" into "ac" at 1 echoes "bc" and one BS,
    // with the cursor at 2.
    const QByteArray rest = m_line.mid(++m_cursor);
    echo(byte + rest + QByteArray(rest.size(), Backspace));
}

void SimBoard::eraseAtCursor(int count)
{
    m_line.remove(m_cursor, count);
    const QByteArray rest = m_line.mid(m_cursor);
    // The blanks cover the characters left over at the end of the shortened line, and the BS run
    // covers both tail and blanks to return to the cursor.
    echo(rest + QByteArray(count, ' ') + QByteArray(rest.size() + count, Backspace));
}

void SimBoard::endLine()
{
    const QString line = QString::fromLatin1(m_line);
    // Empty lines and program lines from automatic entry do not replace the line that Up recalls.
    if (m_mode == Mode::Command && !m_line.isEmpty())
        m_lastLine = m_line;
    m_line.clear();
    m_cursor = 0;
    m_escape.clear();
    // With m_autoRefusedLine at 3, this matches when m_autoLine is 30. The refused line is not
    // stored, and 0 never matches.
    if (m_mode == Mode::Auto && m_autoRefusedLine > 0 && m_autoLine / 10 == m_autoRefusedLine) {
        m_mode = Mode::Command;
        queueReply(m_autoRefusal.isEmpty() ? prompt() : errorAnswer(m_autoRefusal, m_errorForm));
    } else if (m_mode == Mode::Auto) {
        m_program << line;
        promptAutoLine();
    } else {
        runLine(line);
    }
}

void SimBoard::runLine(const QString &line)
{
    // Recorded before any refusal, so commands() also lists lines that were refused.
    m_commands << line;
    emit lineRun(line);

    // The first entry that matches wins, in the order refuse() was called, and neither the hook
    // nor the scripted answers see the line.
    for (const Refusal &refusal : std::as_const(m_refusals)) {
        if (!line.trimmed().startsWith(refusal.start, Qt::CaseInsensitive))
            continue;
        if (refusal.delayMs <= 0) {
            queueReply(refusal.answer);
        } else {
            // Copies the answer, because the loop's reference does not outlive this call.
            QTimer::singleShot(refusal.delayMs, Qt::PreciseTimer, this,
                               [this, answer = refusal.answer] { queueReply(answer); });
        }
        return;
    }

    bool promptFollows = true;
    // Reset before the hook and the statements run, so holdPrompt() counts for this line only. A
    // call from a slot of lineRun() comes too early and is cleared here.
    m_holdPrompt = false;
    std::optional<QStringList> scripted;
    if (m_hook)
        scripted = m_hook(line);
    if (!scripted) {
        const auto it = m_answers.constFind(trimmedRight(line));
        if (it != m_answers.constEnd())
            scripted = *it;
    }
    if (scripted) {
        // An empty list is still an answer: only the prompt follows, and the statement table is
        // not tried.
        for (const QString &answerLine : *scripted)
            queueLine(answerLine);
    } else {
        promptFollows = runStatements(line);
    }
    if (promptFollows && !m_holdPrompt)
        queueReply(prompt());
}

bool SimBoard::runStatements(const QString &line)
{
    // A statement that takes the console over drops the rest of the line.
    for (const QString &statement : splitStatements(line)) {
        if (!runStatement(statement.trimmed()))
            return false;
    }
    return true;
}

bool SimBoard::runStatement(const QString &statement)
{
    if (statement.isEmpty())
        return true;

    static const QRegularExpression assignment(
        QStringLiteral(R"(^PIN\s*\(\s*(\d+)\s*\)\s*=\s*(.*)$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Tested before the keyword table, as an assignment starts with a pin expression and not with
    // a command. PIN(5) = 1 stores level 1 and the value "1"; a right side that is not a whole
    // number changes nothing.
    const auto m = assignment.match(statement);
    if (m.hasMatch()) {
        bool ok = false;
        const int level = m.captured(2).trimmed().toInt(&ok);
        if (ok) {
            const int pin = m.captured(1).toInt();
            m_pinLevels.insert(pin, level);
            m_pinValues.insert(pin, QString::number(level));
        }
        return true;
    }

    QString keyword;
    QString args;
    if (statement.startsWith(QLatin1Char('?'))) {
        keyword = QStringLiteral("PRINT");
        args = statement.mid(1);
    } else {
        const auto inKeyword = [](QChar c) {
            return c.isLetterOrNumber() || c == QLatin1Char('$') || c == QLatin1Char('_') ||
                   c == QLatin1Char('.');
        };
        // The keyword ends at the first other character, so PRINT"hi" works without a blank and
        // passes on the quoted text.
        int end = 0;
        while (end < statement.size() && inKeyword(statement.at(end)))
            ++end;
        keyword = statement.left(end).toUpper();
        args = statement.mid(end);
    }
    const auto it = m_statements.constFind(keyword);
    if (it == m_statements.constEnd()) {
        // The error answer carries its own prompt, so false both holds back a second one and drops
        // the rest of the line.
        if (m_errorForm == ErrorForm::Terminal) {
            queueReply(errorAnswer(QStringLiteral("Unknown command"), m_errorForm));
            return false;
        }
        return true; // unknown: the prompt and nothing else
    }
    return (*it)(args.trimmed());
}

QStringList SimBoard::printItem(const QString &expr) const
{
    // A bare PRINT gives one empty line, while an expression that is not understood gives no line
    // at all.
    if (expr.isEmpty())
        return {QString()};
    static const QRegularExpression text(QStringLiteral(R"re(^"([^"]*)"$)re"));
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    static const QRegularExpression pin(QStringLiteral(R"(^PIN\s*\(\s*(\d+)\s*\)$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = text.match(expr); m.hasMatch())
        return {m.captured(1)};
    if (number.match(expr).hasMatch())
        return {expr};
    if (const auto m = pin.match(expr); m.hasMatch())
        return {pinValue(m.captured(1).toInt())};
    return {}; // beyond this minimal interpreter
}

void SimBoard::continueListing()
{
    // Counts for one page only, while m_listPos keeps the place between pages. With 24 lines a
    // page, 30 program lines print as 24, the page prompt, then 6; exactly 24 print without a page
    // prompt. A page length of 0 turns paging off.
    int printed = 0;
    while (m_listPos < m_program.size()) {
        // The page prompt comes only when another line follows the full page.
        if (m_pageLines > 0 && printed == m_pageLines) {
            queueReply(pagePrompt());
            m_mode = Mode::ListPaused;
            return;
        }
        queueLine(m_program.at(m_listPos++));
        ++printed;
    }
    m_mode = Mode::Command;
    queueReply(prompt());
}

void SimBoard::echo(const QByteArray &bytes)
{
    if (m_echo)
        queueReply(bytes);
}

void SimBoard::flushReplies()
{
    const qint64 now = m_clock.elapsed();
    // Moves every reply that is due in one go, then arms the timer for the first one left.
    while (!m_pending.isEmpty() && m_pending.first().due <= now)
        m_out += m_pending.takeFirst().bytes;
    writeOut();
    if (!m_pending.isEmpty())
        m_replyTimer.start(int(qMax<qint64>(0, m_pending.first().due - now)));
}

void SimBoard::writeOut()
{
    while (!m_out.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_out.constData(), size_t(m_out.size()));
        if (n > 0) {
            // Holds just what the pty accepted, so after a partial write transmitted() does not
            // run ahead of the line.
            m_transmitted += m_out.left(int(n));
            m_out.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The program is not reading; go on when the pty has room again.
            if (m_writeNotifier)
                m_writeNotifier->setEnabled(true);
            return;
        }
        // Any other failure drops the waiting output, which also ends the loop.
        m_out.clear();
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void SimBoard::runProgram(const QList<Step> &steps)
{
    m_running = true;
    m_holdPrompt = true;
    // Each timer keeps the number of its run. After a break or a newer run the numbers differ, and
    // the old timers do nothing when they fire.
    const int run = ++m_run;
    int end = 0;
    for (const Step &step : steps) {
        end = qMax(end, step.atMs);
        QTimer::singleShot(step.atMs, Qt::PreciseTimer, this, [this, run, step] {
            if (m_run == run && m_running)
                queueReply(step.bytes);
        });
    }
    // Set for the latest step, wherever it stands in the list. An empty list ends the run at 0 ms.
    QTimer::singleShot(end, Qt::PreciseTimer, this, [this, run] {
        if (m_run == run && m_running)
            endRun();
    });
}

bool SimBoard::takenByProgram(char byte)
{
    // Key "A" prints "got 65". A break is not counted as a key; it cancels the reading below.
    if (m_keysToRead > 0 && byte != Break) {
        // INKEY$ takes the key; the program prints its code.
        queueLine(QStringLiteral("got %1").arg(static_cast<unsigned char>(byte)));
        if (--m_keysToRead == 0)
            queueReply(prompt());
        return true;
    }
    if (byte == Break)
        m_keysToRead = 0;
    if (!m_running)
        return false;
    if (byte == Break && !m_breakOff) {
        m_typeAhead.clear();
        m_running = false;
        // Makes the timers still pending for the ended run stale.
        ++m_run;
        return false; // the break's own answer follows
    }
    m_typeAhead += byte;
    // The oldest bytes go first: after 260 keys the buffer holds the last 255 and 5 are counted as
    // lost. The peak is taken after this cut, so it stays within TypeAheadSize.
    if (m_typeAhead.size() > TypeAheadSize) {
        m_typeAheadLost += int(m_typeAhead.size()) - TypeAheadSize;
        m_typeAhead.remove(0, m_typeAhead.size() - TypeAheadSize);
    }
    m_typeAheadPeak = qMax(m_typeAheadPeak, int(m_typeAhead.size()));
    return true;
}

void SimBoard::endRun()
{
    // Cleared before the keys are replayed, or takenByProgram() would put them straight back into
    // the buffer.
    m_running = false;
    queueReply(prompt());
    // The keys typed meanwhile, as if typed now; a line among them that runs a program again
    // sends the rest back to waiting.
    const QByteArray typed = std::exchange(m_typeAhead, QByteArray());
    for (const char byte : typed)
        consume(byte);
}
