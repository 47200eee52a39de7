/*
 * Turns each press, tick, received byte and loss of the line into a TransferInput, which feed()
 * puts through the state machine before carrying out the TransferOutput on the status area, the
 * port and the timer. Buttons that start an operation ask refusedToStart() first. An upload reads
 * its file before the machine hears of the press, while a download is saved only after the machine
 * has come to rest.
 */
#include "utility/TransferEngine.h"

#include "link/DebugWindow.h"
#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "link/TextPane.h"
#include "ui/NameResolver.h"
#include "ui/TabPanel.h"
#include "ui/TextArea.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using Kind = TransferInput::Kind;

TransferEngine::TransferEngine(Session &session)
    : QObject(&session), m_session(session), m_machine(session.state), m_upload(session),
      m_download(session)
{
    NameResolver names(session.controls(), QStringLiteral("TransferEngine"));
    auto *statusArea = names.control<TextArea>(QStringLiteral("TransferStatus"));
    m_selA = names.control<QRadioButton>(QStringLiteral("SelA"));
    m_selB = names.control<QRadioButton>(QStringLiteral("SelB"));
    m_progress = names.control<QProgressBar>(QStringLiteral("TransferProgress"));
    m_saveName = names.control<QLineEdit>(QStringLiteral("SaveName"));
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
            [this] { lineLost(QStringLiteral("the board went away"), true); });
    // Queued, so it runs later from the event loop. If the error has already ended the operation,
    // the machine is at rest by then and adds no second line.
    connect(
        serial, &SerialLink::closed, this,
        [this] { lineLost(QStringLiteral("the port was closed"), false); }, Qt::QueuedConnection);
}

void TransferEngine::SelA_Action()
{
    // The two must stay opposite: press() reads SelA alone and takes "not A" for drive B.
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
    if (!refusedToStart())
        press(Kind::List);
}

void TransferEngine::anykey_Action()
{
    if (!refusedToStart())
        press(Kind::AnyKey);
}

void TransferEngine::ClearScrollbackButton12_Action()
{
    // The machine counts how much of the current listing line the pane shows. Unless it is told of
    // the clearing, the next overwrite by the board would chop text that is no longer there.
    m_status->clear();
    TransferInput cleared;
    cleared.kind = TransferInput::Kind::Cleared;
    feed(cleared);
}

void TransferEngine::LoadButtonA_Action()
{
    // Nothing may be typed into a transfer that is under way, nor its buffer touched.
    if (refusedToStart())
        return;
    QStringList lines;
    const bool read = m_upload.readFile(lines);
    for (const QString &line : std::as_const(lines))
        appendStatus(line);
    if (read)
        press(Kind::Upload);
}

void TransferEngine::SaveFromMMButton_Action()
{
    if (!refusedToStart())
        press(Kind::Download);
}

void TransferEngine::Timer5_Action()
{
    TransferInput tick;
    tick.kind = Kind::Tick;
    tick.periodMs = m_timer5->interval();
    // The "Utility" page is known by its position alone, so reordering the tabs means changing
    // this index.
    tick.listening = m_pages->currentIndex() == 1;
    tick.name = m_saveName->text();
    feed(tick);
}

void TransferEngine::utilityStep(unsigned char byte)
{
    // No check of the state is needed here: a byte that arrives at rest matches no case in the
    // machine and changes nothing.
    TransferInput input;
    input.kind = Kind::Byte;
    input.byte = byte;
    feed(input);
}

void TransferEngine::lineLost(const QString &why, bool failed)
{
    // A listing is cut short only when `failed` is true. After a close by the user its ticks go on
    // until the answer counts as ended.
    TransferInput input;
    input.kind = Kind::LineLost;
    input.why = why;
    input.failed = failed;
    feed(input);
}

void TransferEngine::press(Kind kind)
{
    TransferInput input;
    input.kind = kind;
    input.driveA = m_selA->isChecked();
    input.name = m_saveName->text();
    feed(input);
}

void TransferEngine::feed(const TransferInput &input)
{
    // The state has already moved when step() returns, so atRest() below speaks of the new state.
    const TransferOutput out = m_machine.step(input);
    apply(out);
    // Starting a running timer begins its period anew, so the first tick comes a full interval
    // after the command. An output with neither `restartTimer` nor `next`, such as a download
    // refused for its name, leaves the timer as it was.
    if (out.restartTimer)
        m_timer5->start();
    else if (out.next && m_machine.atRest())
        m_timer5->stop();
    // Last, because saving may open a dialog, and events handled meanwhile can enter feed() again.
    // By now the state is xrecvdone and the timer is stopped.
    if (out.save)
        m_download.save(m_saveName->text(), [this](const QString &line) { appendStatus(line); });
}

void TransferEngine::apply(const TransferOutput &out)
{
    // Must come before the append: when the board goes back over a shown "ab" and writes "x",
    // `unshow` is 2 and `shown` is "xb".
    if (out.unshow > 0)
        m_status->chop(out.unshow);
    if (!out.shown.isEmpty())
        m_status->append(out.shown);
    for (const QString &line : out.lines)
        appendStatus(line);
    // A negative value means the step has nothing to say about progress, and the bar stays where
    // it is.
    if (out.progress >= 0)
        m_progress->setValue(out.progress);
    if (!out.send.isEmpty())
        m_session.serial().write(out.send);
    if (out.clearReceived)
        m_session.receiveBuffer()->clear();
    if (out.clearTraffic) {
        DebugWindow *traffic = m_session.trafficWindow();
        traffic->bufferOut()->clear();
        traffic->hexBuffer()->clear();
    }
}

void TransferEngine::appendStatus(const QString &line)
{
    m_status->append(line + QLatin1Char('\r'));
}

bool TransferEngine::refusedToStart()
{
    // The machine alone does not keep a press out of a transfer: step() would reject the new state
    // but still return the drive command in `send`, and apply() would write it into the blocks.
    if (m_machine.transferRunning())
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
