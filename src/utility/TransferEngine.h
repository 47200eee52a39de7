#pragma once

#include "utility/BoardAnswer.h"

#include <QObject>
#include <QString>

class QProgressBar;
class QRadioButton;
class QTimer;
class TabPanel;
class TextPane;
class Session;
class XmodemDownload;
class XmodemUpload;
struct TransferOutput;

// The file side of the "Utility" tab: one state machine (`xstate`) driven by the ticks of
// `Timer5` and by the bytes of the utility route, for the drive choice, the file listing and
// the two XMODEM transfers. The listing lives here; the transfers have their own classes.
class TransferEngine : public QObject
{
    Q_OBJECT
  public:
    // The largest file either transfer can hold in `fileguts`.
    static constexpr int MaxFileBytes = 10000000;

    explicit TransferEngine(Session &session);

    void SelA_Action();
    void SelB_Action();
    void DirButton_Action();
    void anykey_Action();
    void ClearScrollbackButton12_Action();
    void LoadButtonA_Action();
    void SaveFromMMButton_Action();
    void Timer5_Action();
    // The utility route's reaction to one received byte, after the byte has been stored.
    void utilityStep(unsigned char byte);

    // The status area `TransferStatus`, as exact text; the widget mirrors it.
    TextPane *status() const { return m_status; }
    // Appends a line of the program's own, ended by a carriage return.
    void appendStatus(const QString &line);
    // Carries out what a step of a transfer's protocol gave back: status lines, progress, and
    // the bytes for the board.
    void apply(const TransferOutput &out);

    // "drive "a:"" or "drive "b:"" with its carriage return, as `SelA` stands now.
    QString driveCommand() const;
    // Writes the drive command and returns it; its answer is awaited from now on.
    QString writeDriveCommand();
    bool driveA() const;

    void startTimer5();
    void stopTimer5();
    int timer5Period() const;
    // An upload or a download is between its first and its rest state.
    bool transferRunning() const;
    // True, with a word in the status area, when a transfer runs (nothing may be typed into
    // it) or no port is open (no board could answer).
    bool refusedToStart();
    // The "Utility" page shows, so the board's bytes reach the transfers.
    bool listening() const;

    // A name can go between the double quotes of a board command only when it cannot end the
    // string or the line early: no double quote, no control character, nothing beyond Latin-1.
    static bool isQuotable(const QString &name);
    // What the status area says when a name is refused.
    static QString nameRefusedLine();
    // ... when a transfer button is pressed while a transfer runs.
    static QString busyLine();
    // ... when a transfer or listing button is pressed with no port open.
    static QString noPortLine();
    // ... when a download ends without a file written.
    static QString notSavedLine();

  private:
    // The line to the board closed under a running transfer.
    void lineLost(const QString &why);
    // The drive command without its terminator.
    QString driveText() const;
    // At a tick of a transfer's first state: true once the board has answered the drive
    // command and not refused it. A refusal ends the transfer, with the board's words.
    bool driveTaken();

    Session &m_session;
    TextPane *m_status = nullptr;
    QRadioButton *m_selA;
    QRadioButton *m_selB;
    QProgressBar *m_progress;
    QTimer *m_timer5;
    TabPanel *m_pages;
    // The answer awaited: to the drive command, then to the listing command or the key.
    BoardAnswer m_answer;
    XmodemUpload *m_upload = nullptr;
    XmodemDownload *m_download = nullptr;
};
