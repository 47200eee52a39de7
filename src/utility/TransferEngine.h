#pragma once

#include "utility/TransferMachine.h"
#include "utility/XmodemDownload.h"
#include "utility/XmodemUpload.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTimer;
class TabPanel;
class TextPane;
class Session;

// The file side of the "Utility" tab: the controls, Timer5 and the port around the transfer
// state machine. It feeds the machine the presses, the ticks of Timer5 and the bytes of the
// utility route, and carries out what each step says; the files of the computer are read and
// written here.
class TransferEngine : public QObject
{
    Q_OBJECT
  public:
    // The largest file either transfer can hold in `fileguts`.
    static constexpr int MaxFileBytes = Xmodem::MaxFileBytes;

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

    // The transfer state `xstate`.
    TransferState xstate() const { return m_machine.xstate(); }
    // The status area `TransferStatus`, as exact text; the widget mirrors it.
    TextPane *status() const { return m_status; }

    // ... when a transfer button is pressed while a transfer runs.
    static QString busyLine();
    // ... when a transfer or listing button is pressed with no port open.
    static QString noPortLine();

  private:
    // True, with a word in the status area, when a transfer runs (nothing may be typed into
    // it) or no port is open (no board could answer).
    bool refusedToStart();
    // A press that starts an operation, on the drive `SelA` names now.
    void press(TransferInput::Kind kind);
    // One input through the machine, and what its step says carried out.
    void feed(const TransferInput &input);
    void apply(const TransferOutput &out);
    void appendStatus(const QString &line);
    // The line to the board closed; `failed` when it failed under the program.
    void lineLost(const QString &why, bool failed);

    Session &m_session;
    TransferMachine m_machine;
    XmodemUpload m_upload;
    XmodemDownload m_download;
    TextPane *m_status = nullptr;
    QRadioButton *m_selA;
    QRadioButton *m_selB;
    QProgressBar *m_progress;
    QLineEdit *m_saveName;
    QTimer *m_timer5;
    TabPanel *m_pages;
};
