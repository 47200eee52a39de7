#include "utility/XmodemDownload.h"

#include "app/Window1.h"
#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "utility/TransferEngine.h"
#include "utility/TransferProtocol.h"

#include <QLineEdit>
#include <QSaveFile>

#include <algorithm>

using namespace TransferState;

XmodemDownload::XmodemDownload(Window1 &window, TransferEngine &engine)
    : QObject(&engine), m_window(window), m_engine(engine)
{
}

QString XmodemDownload::saveName() const
{
    return m_window.ctl<QLineEdit>(QStringLiteral("SaveName"))->text();
}

void XmodemDownload::SaveFromMMButton_Action()
{
    // An empty name is sent as it is; a name that would end the quoted string is not.
    if (!TransferEngine::isQuotable(saveName())) {
        m_engine.appendStatus(TransferEngine::nameRefusedLine());
        return;
    }
    m_engine.status()->append(m_engine.writeDriveCommand());
    m_window.state.xstate = xrecvdrive;
    m_engine.startTimer5();
}

void XmodemDownload::sendStart()
{
    WindowState &s = m_window.state;
    m_window.receiveBuffer()->clear();
    // The name may have been edited since the press; it is checked where it is sent.
    const QString name = saveName();
    if (!TransferEngine::isQuotable(name)) {
        m_engine.appendStatus(TransferEngine::nameRefusedLine());
        stop();
        return;
    }
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    m_window.serial()->write(QStringLiteral("xmodem send ") + quoted + QLatin1Char('\r'));
    m_engine.appendStatus(QStringLiteral("xmodem receive ") + quoted);
    s.xblocknum = 1;
    s.filegutsindex = 0;
    s.rxblockindex = 0;
    m_seenIndex = 0;
    m_resyncing = false;
    std::fill(s.rxblock.begin(), s.rxblock.begin() + Xmodem::BlockSize, 0);
    m_engine.appendStatus(QStringLiteral("Started. "));
    s.xstate = xrecvnak;
}

void XmodemDownload::sendNak()
{
    m_window.serial()->write(QByteArray(1, char(Xmodem::NAK)));
    DebugWindow *traffic = m_window.debugWindow();
    traffic->bufferOut()->clear();
    traffic->hexBuffer()->clear();
    m_window.state.xstate = xrecvblocks;
}

void XmodemDownload::storeByte(unsigned char byte)
{
    WindowState &s = m_window.state;
    // A block out of step or a message from the board can run past the block's room; what has
    // no room is dropped.
    if (s.rxblockindex < 0 || s.rxblockindex >= int(s.rxblock.size()))
        return;
    // After a NAK, what is left of the refused block may still trickle in; the sender's answer
    // to the NAK starts with SOH or EOT, and only that may begin the next block.
    if (m_resyncing && s.rxblockindex == 0) {
        if (byte != Xmodem::SOH && byte != Xmodem::EOT)
            return;
        m_resyncing = false;
    }
    s.rxblock[size_t(s.rxblockindex)] = byte;
    s.rxblockindex += 1;
}

void XmodemDownload::checkBlocks()
{
    WindowState &s = m_window.state;
    const int stored = s.rxblockindex;
    if (stored <= 0)
        return; // nothing has come since the last answer
    switch (s.rxblock[0]) {
    case Xmodem::EOT:
        answer(Xmodem::ACK);
        s.xstate = xrecvsave;
        return;
    case Xmodem::SOH:
        break;
    default:
        return; // not a block: the download waits for a button to end it
    }
    if (stored < Xmodem::BlockSize) {
        // Half a block is never checked while it is still arriving: that would answer the
        // sender in the middle of its block and lose step with it for good.
        if (stored != m_seenIndex) {
            m_seenIndex = stored;
            return;
        }
        m_engine.appendStatus(
            QStringLiteral("Block incomplete: %1 of %2 bytes").arg(stored).arg(Xmodem::BlockSize));
        s.rxblockindex = 0;
        m_seenIndex = 0;
        answer(Xmodem::NAK);
        m_resyncing = true;
        return;
    }
    checkBlock();
}

void XmodemDownload::checkBlock()
{
    WindowState &s = m_window.state;
    const auto &block = s.rxblock;
    unsigned sum = 0;
    for (int i = 0; i < Xmodem::ChecksumIndex; ++i)
        sum += block[size_t(i)];
    sum &= 255;
    if (s.xblocknum == 256)
        s.xblocknum = 0;
    const int expected = s.xblocknum;
    const bool numberOk = block[1] == expected;
    const bool inverseOk = block[2] == 255 - expected;
    const bool sumOk = block[Xmodem::ChecksumIndex] == sum;

    if (!(numberOk && inverseOk && sumOk)) {
        // A repeat of the previous block is refused too: only the expected number is taken.
        if (!numberOk)
            m_engine.appendStatus(
                QStringLiteral("Blocknum mismatch: %1 %2").arg(block[1]).arg(expected));
        if (!inverseOk)
            m_engine.appendStatus(QStringLiteral("Inverted blocknum mismatch: %1 %2")
                                      .arg(block[2])
                                      .arg(255 - expected));
        if (!sumOk)
            m_engine.appendStatus(QStringLiteral("Checksum mismatch: %1 %2")
                                      .arg(block[Xmodem::ChecksumIndex])
                                      .arg(sum));
        answer(Xmodem::NAK);
        m_resyncing = true;
        s.rxblockindex = 0;
        m_seenIndex = 0;
        return;
    }

    if (s.filegutsindex < 0 || s.filegutsindex + Xmodem::DataSize > int(s.fileguts.size())) {
        // Nothing is saved rather than a file cut short.
        m_engine.appendStatus(QStringLiteral("Stopped: the file is larger than %1 bytes; "
                                             "nothing saved")
                                  .arg(TransferEngine::MaxFileBytes));
        stop();
        return;
    }
    std::copy(block.begin() + 3, block.begin() + 3 + Xmodem::DataSize,
              s.fileguts.begin() + s.filegutsindex);
    s.filegutsindex += Xmodem::DataSize;
    m_engine.appendStatus(QStringLiteral("Read: ") + QString::number(s.filegutsindex));
    std::fill(s.rxblock.begin(), s.rxblock.begin() + Xmodem::BlockSize, 0);
    s.xblocknum += 1;
    s.rxblockindex = 0;
    m_seenIndex = 0;
    answer(Xmodem::ACK);
    DebugWindow *traffic = m_window.debugWindow();
    traffic->bufferOut()->clear();
    traffic->hexBuffer()->clear();
}

void XmodemDownload::answer(unsigned char byte)
{
    m_window.serial()->write(QByteArray(1, char(byte)));
}

void XmodemDownload::stop()
{
    m_engine.stopTimer5();
    m_window.state.xstate = xrecvdone;
}

void XmodemDownload::save()
{
    WindowState &s = m_window.state;
    // Stopped before the dialog: no step of the download runs while it is open.
    stop();
    const QString name = saveName();
    const QString path = m_window.platform().saveFileName(QStringLiteral("text/plain"), name);
    s.f = path;
    if (path.isEmpty())
        return;
    m_engine.appendStatus(QStringLiteral("Buffer Cleared"));
    // Written beside the target and put in its place only when complete, so a failed save
    // leaves an existing file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_engine.appendStatus(QStringLiteral("Cannot write file: ") + path);
        return;
    }
    m_engine.appendStatus(QStringLiteral("File: ") + name);
    const qint64 size = std::clamp(s.filegutsindex, 0, int(s.fileguts.size()));
    out.write(reinterpret_cast<const char *>(s.fileguts.data()), size);
    if (!out.commit())
        m_engine.appendStatus(QStringLiteral("Cannot write file: ") + path);
}
