#pragma once

#include "link/TerminalText.h"
#include "utility/BoardAnswer.h"
#include "utility/TransferProtocol.h"
#include "utility/XmodemReceiver.h"
#include "utility/XmodemSender.h"

#include <QString>

struct WindowState;

// One input of the transfer: a byte of the utility route, a tick of Timer5, a press that
// starts an operation, or the line going away.
struct TransferInput {
    enum class Kind {
        Byte,     // `byte` came from the board
        Tick,     // Timer5 ticked
        List,     // "List Files": the drive's listing
        AnyKey,   // the key the board's paged listing waits for
        Upload,   // the file is in `fileguts`: copy it to the board
        Download, // copy the board file `name` to the computer
        LineLost, // the line closed; `failed` when it failed, `why` says how
        Cleared,  // the user emptied the status area
    };
    Kind kind = Kind::Tick;
    unsigned char byte = 0;
    // Ticks: their period, whether the board's bytes reach the transfer (the "Utility" page
    // shows), and the board file a download asks for as the field now holds it.
    int periodMs = 50;
    bool listening = true;
    QString name;
    // Presses: drive A: rather than B:.
    bool driveA = true;
    bool failed = false;
    QString why;
};

// The transfer state machine of the "Utility" tab: the drive listing and both XMODEM
// transfers. It owns `xstate`, and every input goes through `step`, which moves the state
// only along the steps of its table; it has no widget, timer or port, and says what the
// program around it is to do in a TransferOutput.
class TransferMachine
{
  public:
    explicit TransferMachine(WindowState &state);

    TransferOutput step(const TransferInput &input);

    TransferState xstate() const { return m_xstate; }
    // Timer5 runs in every state but these.
    bool atRest() const;
    // An upload or a download is between its press and its rest.
    bool transferRunning() const;
    // The table: `to` may follow `from`.
    static bool allowed(TransferState from, TransferState to);

    // A name can go between the double quotes of a board command only when it cannot end the
    // string or the line early: no double quote, no control character, nothing beyond Latin-1.
    static bool isQuotable(const QString &name);
    static QString nameRefusedLine();
    static QString notSavedLine();

  private:
    void byte(unsigned char byte, TransferOutput &out);
    void tick(const TransferInput &input, TransferOutput &out);
    void lineLost(const TransferInput &input, TransferOutput &out);
    // Writes the drive command; its answer is awaited from now on.
    QString sendDrive(bool driveA, TransferOutput &out);
    // At a tick of a transfer's first state: true once the board has answered the drive
    // command and not refused it. A refusal ends the transfer, with the board's words.
    bool driveTaken(TransferOutput &out);
    void startUpload(TransferOutput &out);
    void startDownload(const QString &name, TransferOutput &out);
    void moveTo(TransferState to);
    // A byte of the listing, shown in the status area as a terminal shows it.
    void showListing(unsigned char byte, TransferOutput &out);
    // What follows is shown from where the status area ends now.
    void listingShownAfresh();

    WindowState &m_s;
    TransferState m_xstate = TransferState::xidle;
    // The answer awaited: to the drive command, then to the listing command or the key.
    BoardAnswer m_answer;
    XmodemSender m_sender;
    XmodemReceiver m_receiver;

    // Where the board wrote over what the status area shows already.
    struct ListingChanges : TerminalText::Watcher {
        qint64 from = -1;
        void changedFrom(qint64 position, bool) override
        {
            if (from < 0 || position < from)
                from = position;
        }
        void cursorMoved() override {}
    };
    // The listing's last line as a terminal shows it: the board may still write over it. The
    // lines before it are in the status area for good and are not kept here.
    ListingChanges m_listingChanges;
    TerminalText m_listing{&m_listingChanges};
    // How much of m_listing's text the status area shows.
    qint64 m_listingShown = 0;
};
