#include "utility/TransferEngine.h"

#include "link/BoardLine.h"
#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "link/TextPane.h"
#include "ui/NameResolver.h"
#include "ui/TabPanel.h"
#include "ui/TextArea.h"
#include "utility/TransferProtocol.h"
#include "utility/XmodemDownload.h"
#include "utility/XmodemUpload.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace TransferState;

namespace
{
constexpr unsigned char CR = 13;
const QChar CarriageReturn = QLatin1Char('\r');
} // namespace

TransferEngine::TransferEngine(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("TransferEngine"));
    auto *statusArea = names.control<TextArea>(QStringLiteral("TransferStatus"));
    m_selA = names.control<QRadioButton>(QStringLiteral("SelA"));
    m_selB = names.control<QRadioButton>(QStringLiteral("SelB"));
    m_progress = names.control<QProgressBar>(QStringLiteral("TransferProgress"));
    m_timer5 = names.timer(QStringLiteral("Timer5"));
    m_pages = names.control<TabPanel>(QStringLiteral("TabPanel1"));
    const auto button = [&names](const char *name) {
        return names.control<QAbstractButton>(QLatin1String(name));
    };
    QAbstractButton *dirButton = button("DirButton");
    QAbstractButton *anykey = button("anykey");
    QAbstractButton *clearStatus = button("ClearScrollbackButton12");
    QAbstractButton *upload = button("LoadButtonA");
    QAbstractButton *download = button("SaveFromMMButton");
    names.finish();

    m_status = new TextPane(statusArea, this);
    m_upload = new XmodemUpload(session, *this);
    m_download = new XmodemDownload(session, *this);
    connect(m_selA, &QAbstractButton::clicked, this, &TransferEngine::SelA_Action);
    connect(m_selB, &QAbstractButton::clicked, this, &TransferEngine::SelB_Action);
    connect(dirButton, &QAbstractButton::clicked, this, &TransferEngine::DirButton_Action);
    connect(anykey, &QAbstractButton::clicked, this, &TransferEngine::anykey_Action);
    connect(clearStatus, &QAbstractButton::clicked, this,
            &TransferEngine::ClearScrollbackButton12_Action);
    connect(upload, &QAbstractButton::clicked, this, &TransferEngine::LoadButtonA_Action);
    connect(download, &QAbstractButton::clicked, this, &TransferEngine::SaveFromMMButton_Action);
    connect(m_timer5, &QTimer::timeout, this, &TransferEngine::Timer5_Action);
    // A line cut says so first; a port closed by the user is told once the error, if there
    // was one, has had its say.
    SerialLink *serial = &session.serial();
    connect(serial, &SerialLink::closedByError, this,
            [this] { lineLost(QStringLiteral("the board went away")); });
    connect(
        serial, &SerialLink::closed, this,
        [this] { lineLost(QStringLiteral("the port was closed")); }, Qt::QueuedConnection);
}

void TransferEngine::lineLost(const QString &why)
{
    m_upload->lineLost(why);
    m_download->lineLost(why);
}

void TransferEngine::SelA_Action()
{
    m_selA->setChecked(true);
    m_selB->setChecked(false);
}

void TransferEngine::SelB_Action()
{
    m_selB->setChecked(true);
    m_selA->setChecked(false);
}

void TransferEngine::DirButton_Action()
{
    // The listing's commands would land in the transfer's blocks, and its state would end it.
    if (refusedToStart())
        return;
    m_status->append(QString(2, CarriageReturn));
    m_status->append(writeDriveCommand());
    m_session.state.xstate = xlistdrive;
    startTimer5();
}

void TransferEngine::anykey_Action()
{
    if (refusedToStart())
        return;
    m_status->append(CarriageReturn);
    m_session.serial().write(QByteArray(1, char(CR)));
    m_answer.begin();
    m_session.state.xstate = xlistcapture;
    startTimer5();
}

void TransferEngine::ClearScrollbackButton12_Action()
{
    m_status->clear();
}

void TransferEngine::LoadButtonA_Action()
{
    m_upload->LoadButtonA_Action();
}

void TransferEngine::SaveFromMMButton_Action()
{
    m_download->SaveFromMMButton_Action();
}

void TransferEngine::Timer5_Action()
{
    // Exactly one step per tick, chosen by the state the tick finds.
    WindowState &s = m_session.state;
    switch (s.xstate) {
    case xsendstart:
        // The file goes to the drive the board took, or nowhere.
        if (driveTaken())
            m_upload->sendStart();
        break;
    case xsendblock:
        m_upload->sendBlock();
        break;
    case xlistdrive:
        // A late answer to the drive command would otherwise open the listing.
        if (!m_answer.endsAtTick())
            break;
        if (const QString error = m_answer.errorLine(); !error.isEmpty()) {
            // Another drive's files would show under this one's name.
            appendStatus(error);
            stopTimer5();
            s.xstate = xlistdone;
            break;
        }
        s.xstate = xlistfiles;
        break;
    case xlistfiles:
        m_session.writeLine(QStringLiteral("files "));
        m_answer.begin();
        s.xstate = xlistcapture;
        break;
    case xlistcapture:
        // A long listing takes many periods to arrive.
        if (m_answer.endsAtTick()) {
            stopTimer5();
            s.xstate = xlistdone;
        }
        break;
    case xrecvdrive:
        if (driveTaken())
            s.xstate = xrecvstart;
        break;
    case xrecvstart:
        m_download->sendStart();
        break;
    case xrecvnak:
        m_download->sendNak();
        break;
    case xrecvblocks:
        m_download->checkBlocks();
        break;
    case xrecvsave:
        m_download->save();
        break;
    case xsendwaitnak:
    case xsendwaitack:
    case xsendwaiteot:
        // Waiting for the board, which must not take for ever.
        m_upload->wait();
        break;
    default:
        // At rest (0, 7, 13, 25).
        break;
    }
}

void TransferEngine::utilityStep(unsigned char byte)
{
    switch (m_session.state.xstate) {
    case xsendwaitnak:
    case xsendwaitack:
    case xsendwaiteot:
        m_upload->takeByte(byte);
        break;
    case xlistdrive:
    case xsendstart:
    case xrecvdrive:
        m_answer.take(byte);
        break;
    case xlistcapture:
        m_answer.take(byte);
        if (byte != CR)
            m_status->append(QChar(byte));
        break;
    case xrecvnak:
    case xrecvblocks:
        m_download->storeByte(byte);
        break;
    default:
        break;
    }
}

void TransferEngine::appendStatus(const QString &line)
{
    m_status->append(line + CarriageReturn);
}

void TransferEngine::apply(const TransferOutput &out)
{
    for (const QString &line : out.lines)
        appendStatus(line);
    if (out.progress >= 0)
        m_progress->setValue(out.progress);
    if (!out.send.isEmpty())
        m_session.serial().write(out.send);
    if (out.clearReceived)
        m_session.receiveBuffer()->clear();
}

bool TransferEngine::driveA() const
{
    return m_selA->isChecked();
}

QString TransferEngine::driveCommand() const
{
    return BoardLine::line(driveText());
}

QString TransferEngine::driveText() const
{
    return driveA() ? QStringLiteral("drive \"a:\"") : QStringLiteral("drive \"b:\"");
}

QString TransferEngine::writeDriveCommand()
{
    m_session.writeLine(driveText());
    m_answer.begin();
    return driveCommand();
}

bool TransferEngine::driveTaken()
{
    if (!m_answer.endsAtTick())
        return false;
    const QString error = m_answer.errorLine();
    if (error.isEmpty())
        return true;
    WindowState &s = m_session.state;
    appendStatus(QStringLiteral("Stopped: ") + error);
    if (s.xstate == xrecvdrive) {
        appendStatus(notSavedLine());
        s.xstate = xrecvdone;
    } else {
        s.xstate = xsenddone;
    }
    stopTimer5();
    return false;
}

void TransferEngine::startTimer5()
{
    m_timer5->start();
}

void TransferEngine::stopTimer5()
{
    m_timer5->stop();
}

int TransferEngine::timer5Period() const
{
    return m_timer5->interval();
}

bool TransferEngine::transferRunning() const
{
    const int x = m_session.state.xstate;
    return (x >= xsendstart && x <= xsendwaiteot) || (x >= xrecvdrive && x <= xrecvsave);
}

bool TransferEngine::listening() const
{
    return m_pages->currentIndex() == 1;
}

bool TransferEngine::isQuotable(const QString &name)
{
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u == '"' || u < 0x20 || (u >= 0x7F && u <= 0x9F) || u > 0xFF)
            return false;
    }
    return true;
}

QString TransferEngine::nameRefusedLine()
{
    return QStringLiteral("Not sent: the file name holds a double quote, a control character or a "
                          "character outside Latin-1");
}

bool TransferEngine::refusedToStart()
{
    if (transferRunning())
        appendStatus(busyLine());
    else if (!m_session.serial().isOpen())
        appendStatus(noPortLine());
    else
        return false;
    return true;
}

QString TransferEngine::busyLine()
{
    return QStringLiteral("Not started: a transfer is under way");
}

QString TransferEngine::noPortLine()
{
    return QStringLiteral("Not started: no port is open");
}

QString TransferEngine::notSavedLine()
{
    return QStringLiteral("File not saved");
}
