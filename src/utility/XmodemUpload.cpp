#include "utility/XmodemUpload.h"

#include "app/Window1.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "utility/TransferEngine.h"
#include "utility/TransferProtocol.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>

using namespace TransferState;

namespace
{
// The part of the buffer a new upload clears before it reads its file.
constexpr int ClearedEntries = 1000000;
} // namespace

XmodemUpload::XmodemUpload(Window1 &window, TransferEngine &engine)
    : QObject(&engine), m_window(window), m_engine(engine)
{
}

void XmodemUpload::LoadButtonA_Action()
{
    WindowState &s = m_window.state;
    const QString path = m_window.platform().openFileName(QStringLiteral("text/plain"));
    s.f = path;
    auto &guts = s.fileguts;
    if (path.isEmpty()) {
        // A running transfer sends from or gathers into the buffer; a cancel must not wipe it.
        if (!m_engine.transferRunning())
            std::fill(guts.begin(), guts.begin() + ClearedEntries, 0);
        return;
    }

    // Everything that can refuse the file is decided before anything is cleared or sent, so a
    // refused file leaves a running transfer and the board as they were.
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || !TransferEngine::isQuotable(name)) {
        m_engine.appendStatus(TransferEngine::nameRefusedLine());
        return;
    }
    s.binstream = std::make_unique<QFile>(path);
    QByteArray bytes;
    bool readable = s.binstream->open(QIODevice::ReadOnly);
    if (readable) {
        // One byte more than fits tells a file that is too large, without reading all of it.
        bytes = s.binstream->read(qint64(TransferEngine::MaxFileBytes) + 1);
        readable = s.binstream->error() == QFileDevice::NoError;
        s.binstream->close();
    }
    if (!readable) {
        m_engine.appendStatus(QStringLiteral("Cannot read file: ") + name);
        return;
    }
    if (bytes.size() > TransferEngine::MaxFileBytes) {
        m_engine.appendStatus(QStringLiteral("Not sent: the file is larger than %1 bytes")
                                  .arg(TransferEngine::MaxFileBytes));
        return;
    }

    std::fill(guts.begin(), guts.begin() + ClearedEntries, 0);
    m_window.receiveBuffer()->clear();
    m_engine.appendStatus(QStringLiteral("Buffer Cleared"));
    m_engine.appendStatus(QStringLiteral("Filename: ") + name);
    std::copy(bytes.cbegin(), bytes.cend(), guts.begin());
    // An empty file still goes out as one block of zeros, the way the byte reader counts it.
    s.filegutssize = std::max(1, int(bytes.size()));
    if (bytes.isEmpty())
        guts[0] = 0;
    s.xblocks = (s.filegutssize + Xmodem::DataSize - 1) / Xmodem::DataSize;
    // The last block is filled with zeros, never with what an earlier transfer left there.
    const int end = s.xblocks * Xmodem::DataSize;
    std::fill(guts.begin() + s.filegutssize, guts.begin() + end, 0);
    m_engine.appendStatus(QStringLiteral("File Read"));
    m_engine.appendStatus(QStringLiteral("File size: ") + QString::number(s.filegutssize));
    m_engine.appendStatus(QStringLiteral("Blocks: ") + QString::number(s.xblocks));

    m_engine.writeDriveCommand();
    m_engine.appendStatus(m_engine.driveA() ? QStringLiteral("Drive A")
                                            : QStringLiteral("Drive B"));
    s.xstate = xsendstart;
    m_engine.startTimer5();
}

void XmodemUpload::sendStart()
{
    WindowState &s = m_window.state;
    m_window.receiveBuffer()->clear();
    // `f` is shared with the program's other file dialogs; its name is checked where it is sent.
    const QString name = QFileInfo(s.f).fileName();
    if (name.isEmpty() || !TransferEngine::isQuotable(name)) {
        m_engine.appendStatus(TransferEngine::nameRefusedLine());
        m_engine.stopTimer5();
        s.xstate = xsenddone;
        return;
    }
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    m_window.serial()->write(QStringLiteral("xmodem receive ") + quoted + QLatin1Char('\r'));
    m_engine.appendStatus(QStringLiteral("Xmodem receive: ") + quoted);
    s.xblocknum = 1;
    s.filegutsindex = 0;
    s.xstate = xsendwaitnak;
    m_engine.appendStatus(QStringLiteral("Waiting for connection."));
}

QByteArray XmodemUpload::block(int number, int index) const
{
    const auto &guts = m_window.state.fileguts;
    QByteArray out(Xmodem::BlockSize, '\0');
    out[0] = char(Xmodem::SOH);
    out[1] = char(number & 255);
    out[2] = char((255 - number) & 255);
    unsigned sum = Xmodem::SOH + (number & 255) + ((255 - number) & 255);
    for (int i = 0; i < Xmodem::DataSize; ++i) {
        const int at = index + i;
        const unsigned char byte = at >= 0 && at < int(guts.size()) ? guts[size_t(at)] : 0;
        out[3 + i] = char(byte);
        sum += byte;
    }
    out[Xmodem::ChecksumIndex] = char(sum & 255);
    return out;
}

void XmodemUpload::sendBlock()
{
    WindowState &s = m_window.state;
    m_window.serial()->write(block(s.xblocknum, s.filegutsindex));
    // In the same tick as the write, so the board's answer lands in an empty buffer.
    m_window.receiveBuffer()->clear();
    s.xstate = xsendwaitack;
}

void XmodemUpload::sendEot()
{
    m_engine.appendStatus(QStringLiteral("Transfer finished. \r"));
    m_window.serial()->write(QByteArray(1, char(Xmodem::EOT)));
    m_engine.stopTimer5();
    m_window.state.xstate = xsenddone;
}

int XmodemUpload::lastReceived() const
{
    const QString &text = m_window.receiveBuffer()->text();
    return text.isEmpty() ? -1 : text.back().unicode();
}

void XmodemUpload::awaitStart()
{
    if (lastReceived() != Xmodem::NAK)
        return;
    m_engine.appendStatus(QStringLiteral("Connected"));
    m_window.state.xstate = xsendblock;
}

void XmodemUpload::awaitAnswer()
{
    WindowState &s = m_window.state;
    const int n = s.xblocknum;
    const int m = s.xblocks;
    const QString of = QStringLiteral(" of ") + QString::number(m);
    switch (lastReceived()) {
    case Xmodem::ACK: {
        m_engine.appendStatus(QStringLiteral("Block ") + QString::number(n) + of);
        const int percent = m > 0 ? int(double(n * 100) / m) : 0;
        m_window.ctl<QProgressBar>(QStringLiteral("TransferProgress"))->setValue(percent);
        s.xblocknum += 1;
        s.filegutsindex += Xmodem::DataSize;
        s.xstate = s.xblocks < s.xblocknum ? xsendeot : xsendblock;
        break;
    }
    case Xmodem::NAK:
        // Sent again at the next tick, as often as the board asks.
        m_engine.appendStatus(QStringLiteral("Block failed ") + QString::number(n) + of);
        s.xstate = xsendblock;
        break;
    default:
        break;
    }
}
