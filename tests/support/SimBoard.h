#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QSocketNotifier;

// A simulated MMBasic board at the far end of a pseudo-terminal. The program under test opens
// slavePath() with a real QSerialPort; the board holds the master side, records every byte the
// program writes and answers like a board console: it echoes, runs a line when its terminator
// arrives, prints the answer lines and then its prompt "> ". Its line entry is a small line
// editor: characters go in at a cursor, BS erases before it with BS, blank, BS (nothing for a
// BS at the line's start), and the arrow and editing keys come as ESC "[" sequences: Left and
// Right move the cursor, Home and End go to the ends, Delete takes the character at the cursor,
// Up recalls the last line run. What it prints for them is what its console shows.
//
// Every reply leaves through the event loop, never from inside the read that caused it, so a
// handler of the program that writes and then empties its receive buffer sees what a real board
// would give it.
class SimBoard : public QObject
{
    Q_OBJECT
  public:
    enum class Mode {
        Command,    // collecting a command line
        Auto,       // automatic line entry: lines are stored as program lines
        ListPaused, // a listing waits at its page prompt for any byte
    };

    // Consulted first for every line the board runs (the line as received, without its
    // terminator); std::nullopt hands the line on to the scripted answers and the built-ins.
    using Hook = std::function<std::optional<QStringList>(const QString &line)>;
    // A command of the dispatch table: gets the text after the keyword, gives the answer lines.
    using Command = std::function<QStringList(const QString &args)>;
    // Sees each received byte before the console does; true means the byte is taken.
    using ByteHook = std::function<bool(char byte)>;

    explicit SimBoard(QObject *parent = nullptr);
    ~SimBoard() override;

    static QByteArray prompt() { return QByteArrayLiteral("> "); }
    static QByteArray pagePrompt() { return QByteArrayLiteral("PRESS ANY KEY ..."); }
    // What the board prints when a key ends the page prompt: the prompt blanked out.
    static QByteArray pagePromptErase();

    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    // The board goes away: the program's port sees the line drop.
    void closeLine();

    // Bytes from the program.
    QByteArray received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    bool waitForReceived(const QByteArray &needle, int timeoutMs = 2000);
    bool waitForBytes(int count, int timeoutMs = 2000);
    // Runs the event loop until condition() holds; false on timeout.
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 2000);
    // Every line the board ran in command mode, in order, without its terminator.
    QStringList commands() const { return m_commands; }
    void clearCommands() { m_commands.clear(); }

    // Bytes to the program.
    // Written at once, ahead of replies that are still waiting for their turn.
    void send(const QByteArray &bytes);
    // Queued behind the replies already on their way; meant for hooks.
    void queueReply(const QByteArray &bytes);
    void queueLine(const QString &line);
    // Everything the board has written to the line so far.
    QByteArray transmitted() const { return m_transmitted; }

    // Console settings.
    void setEcho(bool on) { m_echo = on; }
    // A dead board: nothing is echoed, run or answered; bytes are still recorded.
    void setSilent(bool on) { m_silent = on; }
    // LF alone ends a line like CR does (an LF right after a CR only echoes).
    void setLfEndsLine(bool on) { m_lfEndsLine = on; }
    void setPageLines(int lines) { m_pageLines = lines; }
    // A board whose MMBasic has no "auto": it answers an error line and stays at its prompt.
    void setAutoRefused(bool refused) { m_autoRefused = refused; }
    // Its line entry asks for each line with a line number and a blank ("10 ", "20 ", ...), as
    // a board's AUTO does; without it, every line is only echoed.
    void setAutoPrompts(bool on) { m_autoPrompts = on; }
    // A late refusal: line entry takes the lines before the `line`-th (counting from 1) and,
    // after its echo, refuses that one with the error line "Error: " + `message` (or, with no
    // message, leaves line entry with only its prompt); the board is back at its prompt and
    // runs the lines after it as commands. 0 takes every line.
    void refuseAutoLine(int line, const QString &message = QString())
    {
        m_autoRefusedLine = line;
        m_autoRefusal = message;
    }

    // How the board prints an error line and the prompt after it: plain, or as a real MMBasic
    // console does, with terminal sequences around them (cursor shown, colours reset, the
    // window's title set).
    enum class ErrorForm { Plain, Terminal };
    static QByteArray errorAnswer(const QString &message, ErrorForm form);
    // Every line that begins with `start` (in any case) is refused instead of run: the echo
    // comes as usual, the error line "Error: " + `message` and the prompt `delayMs` later.
    void refuse(const QString &start, const QString &message, ErrorForm form = ErrorForm::Plain,
                int delayMs = 0);
    // Replies leave this many milliseconds after the byte that caused them.
    void setReplyDelay(int ms) { m_replyDelay = qMax(0, ms); }
    Mode mode() const { return m_mode; }
    // As MMBasic's own line editor: bytes from 0x7F up are dropped, not echoed or kept.
    void setDropsHighBytes(bool on) { m_dropsHighBytes = on; }
    // How the board answers a break, and whether an unknown command is an error: plain (the
    // break's line end and the prompt, an unknown command only the prompt), or as MMBasic for
    // Linux, with an unknown command's "Error: Unknown command" and the break's answer in the
    // terminal sequences of ErrorForm::Terminal.
    void setErrorForm(ErrorForm form) { m_errorForm = form; }

    // A program runs: each step's bytes leave at its time, in milliseconds from the start, and
    // the run ends with the last step (or at a break). Meanwhile the board reads no line: the
    // keys typed wait in its typed-ahead buffer, which keeps only its newest TypeAheadSize
    // bytes, and are echoed and run at the prompt that ends the run. PAUSE n runs for n ms.
    struct Step {
        int atMs = 0;
        QByteArray bytes;
    };
    static constexpr int TypeAheadSize = 255;
    void runProgram(const QList<Step> &steps);
    // A busy spell: a program that prints nothing runs for `ms` milliseconds.
    void runFor(int ms) { runProgram({{ms, QByteArray()}}); }
    // The running program has turned the break off: a break typed meanwhile waits in the
    // typed-ahead buffer like any key, and acts once the program has ended.
    void setBreakOff(bool off) { m_breakOff = off; }
    bool isRunning() const { return m_running; }
    // Typed-ahead bytes lost to a full buffer, in all.
    int typeAheadLost() const { return m_typeAheadLost; }
    // The most bytes the typed-ahead buffer held at once.
    int typeAheadPeak() const { return m_typeAheadPeak; }
    // The running program reads `count` keys with INKEY$ and prints "got" and each one's code;
    // the keys are never echoed. The prompt follows the last.
    void readKeys(int count) { m_keysToRead = count; }

    // The line being entered and the cursor's place in it.
    QString line() const { return QString::fromLatin1(m_line); }
    int lineCursor() const { return m_cursor; }

    // Scripting.
    // A run line equal to `line` (trailing blanks ignored) answers `lines`, then the prompt.
    void answer(const QString &line, const QStringList &lines);
    void answerWith(Hook hook) { m_hook = std::move(hook); }
    // Adds or replaces a statement of the dispatch table; the keyword is case-insensitive.
    void addCommand(const QString &keyword, Command handler);
    void setByteHook(ByteHook hook) { m_byteHook = std::move(hook); }
    // Called from a hook or a command while its line runs: no prompt follows the line, because
    // the command has taken the console over (a transfer, a paged listing); whoever took it
    // prints the prompt when done.
    void holdPrompt() { m_holdPrompt = true; }

    // Pins. PRINT PIN(n) answers pinValue(n), "0" unless set; PIN(n) = v sets both.
    void setPin(int n, const QString &value) { m_pinValues.insert(n, value); }
    QString pinValue(int n) const { return m_pinValues.value(n, QStringLiteral("0")); }
    // The function text of the last SETPIN for the pin, "" when never set.
    QString pinFunction(int n) const { return m_pinFunctions.value(n); }
    // The level last assigned with PIN(n) = v, -1 when never assigned.
    int pinLevel(int n) const { return m_pinLevels.value(n, -1); }

    // Program memory.
    QStringList program() const { return m_program; }
    void setProgram(const QStringList &lines) { m_program = lines; }

  signals:
    void bytesReceived();
    void lineRun(const QString &line);

  private:
    // A built-in statement: returns false when it took the console over (a listing, line
    // entry) and prints the prompt itself later.
    using Statement = std::function<bool(const QString &args)>;

    struct Pending {
        qint64 due;
        QByteArray bytes;
    };

    void installBuiltins();
    void readMaster();
    void consume(char byte);
    void editLine(char byte);
    void editKey(char final, const QByteArray &parameter);
    void insertAtCursor(char byte);
    // Takes `count` characters at the cursor and prints the rest of the line over them.
    void eraseAtCursor(int count);
    void endLine();
    void runLine(const QString &line);
    bool runStatements(const QString &line);
    bool runStatement(const QString &statement);
    QStringList printItem(const QString &expr) const;
    void continueListing();
    // Line entry asks for its next line.
    void promptAutoLine();
    // The lines that end a command in error or at a break, and the prompt, in this form.
    static QByteArray endAnswer(const QByteArray &lines, ErrorForm form);
    void echo(const QByteArray &bytes);
    // A byte that a running program, or one reading keys, takes; false when none runs.
    bool takenByProgram(char byte);
    void endRun();
    void flushReplies();
    void writeOut();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;

    QByteArray m_received;
    QByteArray m_transmitted;
    QByteArray m_out;
    QList<Pending> m_pending;
    QTimer m_replyTimer;
    QElapsedTimer m_clock;

    bool m_echo = true;
    bool m_silent = false;
    bool m_lfEndsLine = true;
    bool m_lastWasCr = false;
    int m_pageLines = 24;
    int m_replyDelay = 0;
    bool m_autoRefused = false;
    bool m_autoPrompts = false;
    int m_autoLine = 0;
    int m_autoRefusedLine = 0;
    QString m_autoRefusal;
    bool m_breakOff = false;
    struct Refusal {
        QString start;
        QByteArray answer;
        int delayMs;
    };
    QList<Refusal> m_refusals;
    bool m_dropsHighBytes = false;
    ErrorForm m_errorForm = ErrorForm::Plain;
    bool m_running = false;
    // Which run a step timer belongs to: a break ends a run before its steps are due.
    int m_run = 0;
    QByteArray m_typeAhead;
    int m_typeAheadLost = 0;
    int m_typeAheadPeak = 0;
    int m_keysToRead = 0;

    Mode m_mode = Mode::Command;
    QByteArray m_line;
    int m_cursor = 0;
    QByteArray m_lastLine; // recalled by Up
    QByteArray m_escape;   // an escape sequence begun
    QStringList m_commands;
    QStringList m_program;
    int m_listPos = 0;

    Hook m_hook;
    ByteHook m_byteHook;
    bool m_holdPrompt = false;
    QHash<QString, QStringList> m_answers;
    QHash<QString, Statement> m_statements;

    QHash<int, QString> m_pinValues;
    QHash<int, QString> m_pinFunctions;
    QHash<int, int> m_pinLevels;
};
