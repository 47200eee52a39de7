#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

class QTimer;
class TextArea;
class Session;

// The program buttons of the "MMBasic" page: a BASIC file, read whole and checked first, is
// typed into the board's line entry ("auto") one line per `Timer1` tick once the board has
// answered "auto", however long that takes, and only for as long as the board stays in its
// line entry; the board's listing is collected in the receive buffer and, once it has ended
// with the board's prompt, cleaned and written to a file; Run, Stop and New send their fixed
// commands.
class ProgramTransfer : public QObject
{
    Q_OBJECT
  public:
    explicit ProgramTransfer(Session &session);

    void LoadButton_Action();
    void Timer1_Action();
    void SaveButton_Action();
    void Timer2_Action();
    void RunButton_Action();
    void StopButton_Action();
    void NewButton_Action();

    bool isLoading() const;
    // The user broke into the board from the console: the rest of a load would run as commands.
    void breakTyped();

    // The file text made from a complete listing: without the echo of "list", the board's
    // prompt, the page prompts the board printed and erased, and trailing prompt remains,
    // ending with one line feed after the last line and one empty line.
    static QString cleanListing(const QString &listing);
    // The name offered in the save dialog: the base name of the board's file name, without
    // control characters, or "Filename.bas".
    static QString proposedName(const QString &boardFileName);

    // The longest program line MMBasic takes.
    static constexpr int MaxLineLength = 255;
    // The largest program file read; far beyond any board's program memory.
    static constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
    // How long the board has, once it has echoed "auto", to refuse it or to leave its line
    // entry with words of its own, before a line goes without a line-number prompt. Also how
    // long a load waits for the echo before it says that it is waiting.
    static constexpr int AutoAnswerMs = 1000;

    // Object names of the notices this feature shows, so they can be found.
    static const char LoadFailedNotice[];
    static const char ListingIncompleteNotice[];
    static const char SaveFailedNotice[];
    static const char LoadRunningNotice[];
    static const char SaveRunningNotice[];
    static const char LoadEndedNotice[];
    static const char LoadWaitingNotice[];

  signals:
    // Why keys from the console must not reach the board now (a load or a save's listing
    // runs), or "" once they may again.
    void consoleLocked(const QString &why);

  private:
    // Where a load stands with the board: "auto" sent and its echo awaited, echoed and its
    // taking awaited, lines being entered.
    enum class Entry { AwaitingEcho, Echoed, Entering };
    enum class Verdict { Wait, Go, Ended };

    // True, with a word to the user, when a load runs or a save's listing is being taken:
    // whatever the board is sent meanwhile becomes program lines or part of the saved file.
    bool refusedWhileBusy(const QString &button);
    // Reads the program file whole into `lines`, one per text line without its line end; gives
    // why it cannot be loaded, or "" when it can.
    QString readProgram(const QString &path, QList<QByteArray> &lines) const;
    // Whether the next line may go, from what the board has answered since "auto"; an error
    // line or the board's prompt ends the load, with a word to the user.
    Verdict boardAnswer();
    // Finds the echo of "auto" in what came since it was sent; false while it has not come.
    bool findAutoEcho();
    // Whether `received`, the line at `index` since the echo of "auto" (`soFar`: its part that
    // has come), is the board's echo of the program line of that index.
    bool isEchoOfLine(QStringView received, int index, bool soFar) const;
    // The board said `words` (its error line, or "" for its prompt) after it had echoed
    // `echoed` lines of the load.
    void entryEnded(const QString &words, int echoed);
    void updateConsoleLock();
    void lineEntryLost(const QString &why);
    void saveLineLost(const QString &why);
    // Timer2's tick: the listing, once whole, cleaned and written.
    void captureListing();
    void endLoad();
    void sendBreak();
    void tellUser(const char *noticeName, const QString &text);
    QTimer *timer1() const { return m_timer1; }
    QTimer *timer2() const { return m_timer2; }

    Session &m_session;
    TextArea *m_console;
    QTimer *m_timer1;
    QTimer *m_timer2;
    // The receive buffer's size at the last look, to tell a listing still arriving from one
    // that has stopped.
    int m_listingSizeSeen = 0;
    // Why the line to the board was lost while a save waited for the listing; "" when it was
    // not.
    QString m_saveLost;
    // The program being loaded, read whole, and the lines sent of it.
    QList<QByteArray> m_lines;
    int m_linesSent = 0;
    // Where the answer to the load's "auto" starts in the receive buffer, and since when it is
    // awaited; no program line goes before its echo has come.
    qint64 m_autoAnswerFrom = 0;
    // How far the search for the echo has read, at the start of a line.
    qint64 m_autoScanned = 0;
    QElapsedTimer m_autoSent;
    Entry m_entry = Entry::AwaitingEcho;
    bool m_toldWaiting = false;
    // Since when the board's echo of "auto" is known.
    QElapsedTimer m_echoSeen;
    // Where the board's answers after the echo are still to be read, and how many whole lines
    // (the echoes of the program's lines) came before that point.
    qint64 m_watchFrom = 0;
    int m_linesEchoed = 0;
    // Since when an error line, not yet whole, has held the next line back.
    QElapsedTimer m_errorArriving;
    QString m_consoleLock;
};
