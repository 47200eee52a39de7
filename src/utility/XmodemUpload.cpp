#include "utility/XmodemUpload.h"

#include "link/Platform.h"
#include "link/ReceivePane.h"
#include "link/Session.h"
#include "utility/TransferMachine.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace
{
// The part of the buffer a new upload clears before it reads its file.
constexpr int ClearedEntries = 1000000;
} // namespace

XmodemUpload::XmodemUpload(Session &session) : m_session(session) {}

bool XmodemUpload::readFile(QStringList &lines)
{
    WindowState &s = m_session.state;
    const QString path = m_session.platform().openFileName(QStringLiteral("text/plain"));
    s.f = path;
    auto &guts = s.fileguts;
    if (path.isEmpty()) {
        std::fill(guts.begin(), guts.begin() + ClearedEntries, 0);
        return false;
    }

    // Everything that can refuse the file is decided before anything is cleared or sent, so a
    // refused file leaves the board as it was.
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || !TransferMachine::isQuotable(name)) {
        lines << TransferMachine::nameRefusedLine();
        return false;
    }
    s.binstream = std::make_unique<QFile>(path);
    QByteArray bytes;
    bool readable = s.binstream->open(QIODevice::ReadOnly);
    if (readable) {
        // One byte more than fits tells a file that is too large, without reading all of it.
        bytes = s.binstream->read(qint64(Xmodem::MaxFileBytes) + 1);
        readable = s.binstream->error() == QFileDevice::NoError;
        s.binstream->close();
    }
    if (!readable) {
        lines << QStringLiteral("Cannot read file: ") + name;
        return false;
    }
    if (bytes.size() > Xmodem::MaxFileBytes) {
        lines << QStringLiteral("Not sent: the file is larger than %1 bytes")
                     .arg(Xmodem::MaxFileBytes);
        return false;
    }

    std::fill(guts.begin(), guts.begin() + ClearedEntries, 0);
    m_session.receiveBuffer()->clear();
    lines << QStringLiteral("Buffer Cleared") << QStringLiteral("Filename: ") + name;
    std::copy(bytes.cbegin(), bytes.cend(), guts.begin());
    // An empty file still goes out as one block of zeros, the way the byte reader counts it.
    s.filegutssize = std::max(1, int(bytes.size()));
    if (bytes.isEmpty())
        guts[0] = 0;
    s.xblocks = (s.filegutssize + Xmodem::DataSize - 1) / Xmodem::DataSize;
    // The last block is filled with zeros, never with what an earlier transfer left there.
    const int end = s.xblocks * Xmodem::DataSize;
    std::fill(guts.begin() + s.filegutssize, guts.begin() + end, 0);
    lines << QStringLiteral("File Read")
          << QStringLiteral("File size: ") + QString::number(s.filegutssize)
          << QStringLiteral("Blocks: ") + QString::number(s.xblocks);
    return true;
}
