#include "utility/XmodemUpload.h"

#include "link/BoardLine.h"
#include "link/Platform.h"
#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "utility/TransferEngine.h"
#include "utility/TransferProtocol.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

using namespace TransferState;

namespace
{
// The part of the buffer a new upload clears before it reads its file.
constexpr int ClearedEntries = 1000000;
} // namespace

XmodemUpload::XmodemUpload(Session &session, TransferEngine &engine)
    : QObject(&engine), m_session(session), m_engine(engine), m_sender(session.state)
{
}

void XmodemUpload::LoadButtonA_Action()
{
    WindowState &s = m_session.state;
    // Nothing may be typed into a transfer that is under way, nor its buffer touched.
    if (m_engine.refusedToStart())
        return;
    const QString path = m_session.platform().openFileName(QStringLiteral("text/plain"));
    s.f = path;
    auto &guts = s.fileguts;
    if (path.isEmpty()) {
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
    m_session.receiveBuffer()->clear();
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
    WindowState &s = m_session.state;
    m_session.receiveBuffer()->clear();
    // `f` is shared with the program's other file dialogs; its name is checked where it is sent.
    const QString name = QFileInfo(s.f).fileName();
    if (name.isEmpty() || !TransferEngine::isQuotable(name)) {
        m_engine.appendStatus(TransferEngine::nameRefusedLine());
        m_engine.stopTimer5();
        s.xstate = xsenddone;
        return;
    }
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    const QString command = BoardLine::line(QStringLiteral("xmodem receive ") + quoted);
    m_session.serial().write(command);
    m_engine.appendStatus(QStringLiteral("Xmodem receive: ") + quoted);
    m_sender.start(command.toLatin1());
    m_engine.appendStatus(QStringLiteral("Waiting for connection."));
}

void XmodemUpload::sendBlock()
{
    m_session.serial().write(m_sender.nextBlock());
    // In the same tick as the write, so the board's answer lands in an empty buffer.
    m_session.receiveBuffer()->clear();
}

void XmodemUpload::wait()
{
    TransferOutput out;
    const auto result = m_sender.tick(out, m_engine.timer5Period(), m_engine.listening());
    m_engine.apply(out);
    if (result != XmodemSender::Result::Waiting)
        stop();
}

void XmodemUpload::takeByte(unsigned char byte)
{
    TransferOutput out;
    const auto result = m_sender.take(byte, out);
    m_engine.apply(out);
    if (result != XmodemSender::Result::Waiting)
        stop();
}

void XmodemUpload::lineLost(const QString &why)
{
    const int x = m_session.state.xstate;
    if (x < xsendstart || x > xsendwaiteot)
        return;
    m_engine.appendStatus(QStringLiteral("Stopped: ") + why);
    stop();
}

void XmodemUpload::stop()
{
    m_engine.stopTimer5();
    m_session.state.xstate = xsenddone;
}
