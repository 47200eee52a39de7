/*
 * Plays the board's side of the utilities: it registers command handlers and a byte hook on the
 * board and keeps the drives as folders in a temporary directory. A "files" or "xmodem" line holds
 * the prompt back, and from then on the program's bytes come through byteHook(), which hands them
 * to the transfer or to the paused listing. A transfer runs in the state machine here or, through
 * the relay, in a child process. m_xfer and m_paused say who owns the line, and finish() or the
 * listing's end gives the prompt back. Scripted faults lie in members that the transfer uses up as
 * it goes.
 */
#include "SimUtility.h"

#include <utility>

#include "FaultRelay.h"
#include "SimBoard.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace
{

constexpr char SOH = 1;
constexpr char Break = 3;
constexpr char EOT = 4;
constexpr char ACK = 6;
constexpr char NAK = 21;
constexpr int DataSize = 128;
constexpr int BlockSize = 132;

// Takes the text between the quotes, with or without an equals sign in front: = "07-03-2026" gives
// 07-03-2026. Anything else gives an empty string, which leaves the drive as it was but empties a
// kept date or time.
QString quotedValue(const QString &args)
{
    static const QRegularExpression re(QStringLiteral(R"re(^=?\s*"([^"]*)"\s*$)re"));
    const auto m = re.match(args.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

const QString SimUtility::InfoQuery =
    QStringLiteral("Print date$ : print time$ : print mm.ver : print mm.drive$ : print mm.fname$ : "
                   "print mm.hres : print mm.vres : print mm.errno : print mm.device$");

// Builds 3 header bytes, 128 data bytes and 1 checksum byte, 132 in all. Longer data is cut, and
// shorter data is filled with NULs that count in the checksum as zeros.
QByteArray SimUtility::makeBlock(int number, const QByteArray &data)
{
    QByteArray block;
    block.append(SOH);
    // The number wraps at 256 and is followed by its complement: block 1 gives 1 and 254, block
    // 256 gives 0 and 255.
    block.append(char(number % 256));
    block.append(char(255 - number % 256));
    QByteArray payload = data.left(DataSize);
    payload.append(QByteArray(DataSize - payload.size(), '\0'));
    block.append(payload);
    int sum = 0;
    for (const char c : payload)
        sum += static_cast<unsigned char>(c);
    block.append(char(sum % 256));
    return block;
}

SimUtility::SimUtility(SimBoard &board, QObject *parent) : QObject(parent), m_board(board)
{
    // The folder names must match what folder() makes of "A:" and "B:", the first letter in upper
    // case.
    QDir(m_root.path()).mkdir(QStringLiteral("A"));
    QDir(m_root.path()).mkdir(QStringLiteral("B"));
    setInfo({QStringLiteral("07-03-2026"), QStringLiteral("09:05:03"), QStringLiteral("4.05"),
             QStringLiteral("A:"), QStringLiteral("DEMO.BAS"), QStringLiteral("480"),
             QStringLiteral("432"), QStringLiteral("0"), QStringLiteral("Maximite")});

    // An unknown drive is ignored without an error line, so m_drive only ever holds "A:" or "B:".
    m_board.addCommand(QStringLiteral("DRIVE"), [this](const QString &args) {
        const QString d = quotedValue(args).toUpper();
        if (d == QLatin1String("A:") || d == QLatin1String("B:"))
            m_drive = d;
        return QStringList();
    });
    m_board.addCommand(QStringLiteral("DATE$"), [this](const QString &args) {
        m_date = quotedValue(args);
        return QStringList();
    });
    m_board.addCommand(QStringLiteral("TIME$"), [this](const QString &args) {
        m_time = quotedValue(args);
        return QStringList();
    });
    m_board.addCommand(QStringLiteral("FILES"), [this](const QString &) { return filesCommand(); });
    m_board.addCommand(QStringLiteral("XMODEM"),
                       [this](const QString &args) { return xmodemCommand(args); });
    m_board.setByteHook([this](char byte) { return byteHook(byte); });
    m_relay = new FaultRelay(
        [this](const QByteArray &bytes) {
            // A write before the process has started would be lost, so early bytes wait in
            // m_toProcess until the started signal sends them on.
            if (m_started)
                m_process->write(bytes);
            else
                m_toProcess.append(bytes);
        },
        [this](const QByteArray &bytes) { m_board.send(bytes); }, [this] { m_board.closeLine(); },
        this);
}

SimUtility::~SimUtility()
{
    // The board may outlive this simulator; what it keeps must not point here any more.
    m_board.setByteHook(nullptr);
    // The old handlers capture this object, so each is replaced by one that captures nothing and
    // prints nothing.
    for (const char *keyword : {"DRIVE", "DATE$", "TIME$", "FILES", "XMODEM"})
        m_board.addCommand(QLatin1String(keyword), [](const QString &) { return QStringList(); });
    if (m_process) {
        // Disconnected before the kill, because the finished signal would otherwise run the
        // end-of-transfer code on an object that is being destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void SimUtility::setInfo(const QStringList &values)
{
    m_info = values;
    m_board.answer(InfoQuery, values);
}

// Only the first letter counts, so "a:", "A:" and "A" name the same folder.
QString SimUtility::folder(const QString &drive) const
{
    return m_root.filePath(drive.left(1).toUpper());
}

// Replaces a file of the same name. A file that cannot be opened is passed over silently, so a
// test sees the failure only when it looks for the file.
void SimUtility::putFile(const QString &drive, const QString &name, const QByteArray &bytes)
{
    QFile f(QDir(folder(drive)).filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

bool SimUtility::hasFile(const QString &drive, const QString &name) const
{
    return QFileInfo::exists(QDir(folder(drive)).filePath(name));
}

// A missing file and an empty one both give an empty array; hasFile() tells them apart.
QByteArray SimUtility::file(const QString &drive, const QString &name) const
{
    QFile f(QDir(folder(drive)).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList SimUtility::listing(const QString &drive) const
{
    QStringList lines;
    const QFileInfoList files = QDir(folder(drive)).entryInfoList(QDir::Files, QDir::Name);
    // The name is padded to 16 columns and the size follows: A.BAS with 12 bytes gives the name,
    // 11 blanks and 12.
    for (const QFileInfo &info : files)
        lines << info.fileName().leftJustified(16) + QString::number(info.size());
    lines << QStringLiteral("%1 files").arg(files.size());
    return lines;
}

// The listing is taken once, here. Files added while a page prompt waits do not appear in it.
QStringList SimUtility::filesCommand()
{
    m_pending = listing(m_drive);
    m_board.holdPrompt();
    printPage();
    return {};
}

// Prints from m_pending until it is empty or a page is full, and is called again for the next
// page. The count line takes up a line of the page like any other.
void SimUtility::printPage()
{
    int printed = 0;
    while (!m_pending.isEmpty()) {
        // Tested only while lines remain, so a listing that just fills its page ends without a
        // page prompt. With 2 lines per page, 3 lines give two, a pause and then one; 2 lines give
        // no pause.
        if (m_pageLines > 0 && printed == m_pageLines) {
            m_board.queueReply(SimBoard::pagePrompt());
            m_paused = true;
            return;
        }
        m_board.queueLine(m_pending.takeFirst());
        ++printed;
    }
    m_paused = false;
    m_board.queueReply(SimBoard::prompt());
}

QStringList SimUtility::xmodemCommand(const QString &args)
{
    static const QRegularExpression re(QStringLiteral(R"re(^(receive|send)\s+"([^"]*)"\s*$)re"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(args);
    if (!m.hasMatch())
        return {QStringLiteral("Error: Invalid syntax")};
    const bool receive = m.captured(1).compare(QLatin1String("receive"), Qt::CaseInsensitive) == 0;
    m_name = m.captured(2);
    const QString path = QDir(folder(m_drive)).filePath(m_name);
    // Only a send needs the file to exist; a receive creates it at the end.
    if (!receive && !QFileInfo(path).isFile())
        return {QStringLiteral("Error: Cannot find file")};
    // Used up here, after the syntax and file checks, so a command that already fails one of those
    // leaves the refusal waiting for the next.
    if (!m_refusal.isEmpty())
        return {std::exchange(m_refusal, QString())};

    // The transfer owns the console until it ends; the prompt comes afterwards.
    m_board.holdPrompt();
    m_xfer = receive ? Xfer::Receiving : Xfer::Sending;
    // The records of the last transfer go, but m_naks, m_eotNaks and m_replace stay, because a
    // test sets them before it starts the command.
    m_blocks.clear();
    m_answers.clear();
    m_report.clear();

    if (m_peer == Peer::Lrzsz) {
        if (receive)
            startProcess(QStringLiteral("rx"),
                         {QStringLiteral("-b"), QStringLiteral("-y"), m_name});
        else
            startProcess(QStringLiteral("sx"), {QStringLiteral("-b"), m_name});
        return {};
    }

    if (receive) {
        m_in.clear();
        m_data.clear();
        m_expected = 1;
        // The first NAK asks the program to begin, in the checksum form of XMODEM.
        m_board.queueReply(QByteArray(1, NAK));
    } else {
        m_source = file(m_drive, m_name);
        // Rounds up to whole blocks: 300 bytes make (300 + 127) / 128 = 3 blocks, and 84 pad bytes
        // follow. An empty file makes no block, so the program's first NAK is answered with EOT at
        // once.
        m_blockCount = int((m_source.size() + DataSize - 1) / DataSize);
        m_source.append(QByteArray(m_blockCount * DataSize - m_source.size(), m_pad));
        m_current = 1;
        m_step = SendStep::WaitStart;
    }
    return {};
}

// Returns true when the byte was used here and false when the board should treat it as ordinary
// input. A running transfer comes first and takes every byte, a break included.
bool SimUtility::byteHook(char byte)
{
    if (m_xfer != Xfer::None) {
        if (m_peer == Peer::Lrzsz) {
            m_relay->fromProgram(QByteArray(1, byte));
        } else if (m_xfer == Xfer::Receiving) {
            receiveByte(byte);
        } else {
            sendByte(byte);
        }
        return true;
    }
    if (m_paused) {
        // Any key ends the page prompt and is taken, not echoed; a break ends the listing.
        m_board.queueReply(SimBoard::pagePromptErase());
        if (byte == Break) {
            m_pending.clear();
            m_paused = false;
            m_board.queueReply(SimBoard::prompt());
        } else {
            printPage();
        }
        return true;
    }
    return false;
}

// The state changes before the prompt and the signal, so a slot that asks transferRunning()
// already gets false.
void SimUtility::finish()
{
    m_xfer = Xfer::None;
    m_board.queueReply(SimBoard::prompt());
    emit transferFinished();
}

bool SimUtility::waitForTransferEnd(int timeoutMs)
{
    return m_board.waitFor([this] { return !transferRunning(); }, timeoutMs);
}

// Collects bytes until a whole block or an EOT stands at the front of m_in, then answers it. The
// loop goes on because skipping stray bytes can bring up another start.
void SimUtility::receiveByte(char byte)
{
    m_in.append(byte);
    while (!m_in.isEmpty()) {
        // EOT counts only where a block would start; the same value inside a block is data, since
        // whole blocks are cut off the front.
        if (m_in.at(0) == EOT) {
            m_in.clear();
            if (m_eotNaks > 0) {
                --m_eotNaks;
                m_board.queueReply(QByteArray(1, NAK));
                return;
            }
            m_board.queueReply(QByteArray(1, ACK));
            // The file is written only now, from the blocks that were taken, so a transfer broken
            // off before EOT leaves no file.
            putFile(m_drive, m_name, m_data);
            finish();
            return;
        }
        // Stray bytes are dropped one at a time until a block start or an EOT leads the buffer.
        if (m_in.at(0) != SOH) {
            m_in.remove(0, 1);
            continue;
        }
        if (m_in.size() < BlockSize)
            return;
        const QByteArray block = m_in.left(BlockSize);
        m_in.remove(0, BlockSize);
        m_blocks << block;
        const int number = static_cast<unsigned char>(block.at(1));
        const int inverse = static_cast<unsigned char>(block.at(2));
        int sum = 0;
        for (int i = 3; i < 3 + DataSize; ++i)
            sum += static_cast<unsigned char>(block.at(i));
        // The number and its complement must add up to 255 and the low byte of the data sum must
        // match the last byte. With a damaged block both the scripted NAKs and the expected number
        // stay as they are.
        const bool sound = number + inverse == 255 &&
                           (sum & 255) == static_cast<unsigned char>(block.at(BlockSize - 1));
        char reply = NAK;
        // m_expected counts on without wrapping while the block carries one byte, so block 257
        // arrives as number 1.
        if (sound && number == m_expected % 256) {
            // operator[] makes a zero entry for a block without scripted NAKs. After nakBlock(2,
            // 1) the first sound block 2 is refused and not kept; its resend is appended.
            int &naks = m_naks[m_expected];
            if (naks > 0) {
                --naks;
            } else {
                m_data.append(block.mid(3, DataSize));
                ++m_expected;
                reply = ACK;
            }
        } else if (sound && number == (m_expected - 1) % 256) {
            reply = ACK; // a copy of the block already taken: its ACK was lost
        }
        m_board.queueReply(QByteArray(1, reply));
    }
}

void SimUtility::splitBlocks(int firstMs, int restMs, int sends)
{
    m_firstMs = firstMs;
    m_restMs = restMs;
    m_splitsLeft = sends;
}

// Sends at once or in two halves: a block of 132 bytes goes as 66 and 66. Both timers start now,
// so restMs must be the larger for the halves to arrive in order.
void SimUtility::emitBytes(const QByteArray &bytes)
{
    if (m_splitInFlight) {
        m_afterSplit += bytes;
        return;
    }
    if (m_firstMs < 0 || bytes.size() < 2 || m_splitsLeft == 0) {
        m_board.queueReply(bytes);
        return;
    }
    // A negative count never changes, which means no limit; zero has already gone out whole above.
    if (m_splitsLeft > 0)
        --m_splitsLeft;
    const QByteArray first = bytes.left(bytes.size() / 2);
    const QByteArray rest = bytes.mid(bytes.size() / 2);
    QTimer::singleShot(m_firstMs, Qt::PreciseTimer, this, [this, first] { m_board.send(first); });
    m_splitInFlight = true;
    QTimer::singleShot(m_restMs, Qt::PreciseTimer, this, [this, rest] {
        m_board.send(rest);
        // Cleared before the waiting bytes go out, or emitBytes() would only put them back into
        // m_afterSplit.
        m_splitInFlight = false;
        const QByteArray after = std::exchange(m_afterSplit, QByteArray());
        if (!after.isEmpty())
            emitBytes(after);
    });
}

// Sends block m_current, or EOT once it is past the last. It does not move m_current, so calling
// it again after a NAK repeats the same block.
void SimUtility::sendCurrent()
{
    if (m_current > m_blockCount) {
        m_step = SendStep::WaitEotAnswer;
        m_board.queueReply(QByteArray(1, EOT));
        return;
    }
    m_step = SendStep::WaitAnswer;
    const auto it = m_replace.find(m_current);
    if (it != m_replace.end()) {
        const QByteArray bytes = *it;
        // Removed on first use, so the resend after a NAK is the true block.
        m_replace.erase(it);
        emitBytes(bytes);
        return;
    }
    // Blocks count from 1: block 2 starts at offset 128.
    emitBytes(makeBlock(m_current, m_source.mid((m_current - 1) * DataSize, DataSize)));
}

// Every byte is recorded, even one the current step ignores, such as a "C" that asks for the CRC
// form while this peer waits for a NAK.
void SimUtility::sendByte(char byte)
{
    m_answers.append(byte);
    switch (m_step) {
    case SendStep::WaitStart:
        if (byte == NAK)
            sendCurrent();
        break;
    case SendStep::WaitAnswer:
        if (byte == ACK) {
            ++m_current;
            sendCurrent();
        } else if (byte == NAK) {
            sendCurrent();
        }
        break;
    case SendStep::WaitEotAnswer:
        // Only an ACK of the EOT ends the transfer; a NAK brings another EOT.
        if (byte == ACK)
            finish();
        else if (byte == NAK)
            m_board.queueReply(QByteArray(1, EOT));
        break;
    }
}

void SimUtility::startProcess(const QString &program, const QStringList &args)
{
    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(folder(m_drive));
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Nothing typed for an earlier process may reach this one, so the buffer, the flag and the
    // relay start afresh before any signal is connected.
    m_toProcess.clear();
    m_started = false;
    m_relay->reset();
    connect(m_process.get(), &QProcess::started, this, [this] {
        m_started = true;
        if (!m_toProcess.isEmpty())
            m_process->write(m_toProcess);
        m_toProcess.clear();
    });
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this,
            [this] { m_relay->fromPeer(m_process->readAllStandardOutput()); });
    const auto done = [this] {
        QProcess *p = m_process.get();
        // Output may still be unread when the process ends; it has to pass the relay before
        // finish() queues the prompt.
        m_relay->fromPeer(p->readAllStandardOutput());
        m_report = QStringLiteral("exit %1: %2")
                       .arg(p->exitCode())
                       .arg(QString::fromLocal8Bit(p->readAllStandardError()));
        m_started = false;
        // Deleting the process inside its own signal is not allowed; it goes at the next event.
        m_process.release()->deleteLater();
        finish();
    };
    connect(m_process.get(), &QProcess::finished, this, done);
    connect(m_process.get(), &QProcess::errorOccurred, this,
            [this, done](QProcess::ProcessError e) {
                // Only a failed start comes without a finished signal. Other errors, such as a
                // crash, are followed by it, and running the end code twice would find m_process
                // already released.
                if (e == QProcess::FailedToStart)
                    done();
            });
    m_process->start(program, m_peerOptions + args);
}
