#include "support/SimUtility.h"

#include "link/WindowState.h"
#include "utility/TransferProtocol.h"
#include "utility/XmodemReceiver.h"
#include "utility/XmodemSender.h"

#include <QtTest>

// The two sides of checksum XMODEM on their own, byte by byte and tick by tick, with no window,
// line or timer: the waits that take seconds on a line take microseconds here.
class TestXmodemProtocol : public QObject
{
    Q_OBJECT

  private slots:
    void startNakWaitsForTheEcho_data();
    void startNakWaitsForTheEcho();
    void eotIsTakenOnlyAloneAtABlockBoundary_data();
    void eotIsTakenOnlyAloneAtABlockBoundary();
    void nakWaitsForAQuietLine();
    void shortBlockIsRefusedAfterAPause();
    void repeatOfTheBlockJustKeptIsAcknowledged();
    void repeatAnsweredAlreadyIsNotAnsweredAgain_data();
    void repeatAnsweredAlreadyIsNotAnsweredAgain();
    void receiverAsksAgainThenGivesUp_data();
    void receiverAsksAgainThenGivesUp();
    void strayBytesDoNotHoldTheDownloadOpen_data();
    void strayBytesDoNotHoldTheDownloadOpen();
    void boardErrorLineEndsTheDownload();
    void senderStart_data();
    void senderStart();
    void senderWaits_data();
    void senderWaits();
    void senderJudgesTheAnswerToABlock_data();
    void senderJudgesTheAnswerToABlock();
    void senderEndsOnlyWhenTheBoardHasTheFile_data();
    void senderEndsOnlyWhenTheBoardHasTheFile();
    void eotWaitOutlastsAReceiversSecond();
};

namespace
{
// The control bytes of XMODEM. NAK is also the receiver's call to start; the sender's rows write
// it as \x15.
const char SOH = 1;
const char EOT = 4;
const char ACK = 6;
const char NAK = 21;
// Milliseconds per tick: 20 ticks make a second, so a wait of 200 ticks is reported as 10 s.
constexpr int Period = 50;

QByteArray dataOf(int number)
{
    // Neighbouring blocks differ, so a block kept twice or in the wrong place shows. Block 1 is
    // all 'b', and block 27 is the first to look like it again.
    return QByteArray(128, char('a' + number % 26));
}

// A download in its block state, fed by hand.
struct Download {
    WindowState s;
    // The transfer state, moved as the core asks.
    TransferState x = TransferState::xrecvnak;
    XmodemReceiver rx{s, x};
    QByteArray sent;
    QStringList lines;
    // What the download sends comes back at once, as from a board that echoes every byte.
    bool echo = false;

    explicit Download(const QByteArray &beforeBlocks = QByteArray())
    {
        rx.start();
        feed(beforeBlocks);
        x = TransferState::xrecvblocks;
    }
    void feed(const QByteArray &bytes)
    {
        for (const char c : bytes)
            rx.take(static_cast<unsigned char>(c));
    }
    XmodemReceiver::Result tick(int periodMs = Period)
    {
        TransferOutput out;
        const auto result = rx.tick(out, periodMs);
        x = out.next.value_or(x);
        sent += out.send;
        lines += out.lines;
        if (echo)
            feed(out.send);
        return result;
    }
    // Ticks until something is sent or the download ends, at most `limit` ticks.
    XmodemReceiver::Result tickUntilAnswer(int limit = 50)
    {
        const qsizetype before = sent.size();
        auto result = XmodemReceiver::Result::Waiting;
        for (int i = 0; i < limit && sent.size() == before; ++i) {
            result = tick();
            if (result == XmodemReceiver::Result::Failed)
                break;
        }
        return result;
    }
    // Block `number` arrives and is answered.
    XmodemReceiver::Result block(int number)
    {
        feed(SimUtility::makeBlock(number, dataOf(number)));
        return tickUntilAnswer();
    }
    // Waits for a first block, or after block 1 for the next, with nothing sent or said yet.
    void waitFresh(bool started, bool echoed)
    {
        if (started)
            block(1);
        sent.clear();
        lines.clear();
        echo = echoed;
    }
};

// An upload of `blocks` blocks past its start, fed by hand; a tick in the block state sends
// the block, as the engine's tick does.
struct Upload {
    WindowState s;
    TransferState x = TransferState::xsendwaitnak;
    XmodemSender tx{s, x};
    QByteArray sent;
    QStringList lines;
    XmodemSender::Result result = XmodemSender::Result::Waiting;

    explicit Upload(int blocks, const QByteArray &data = QByteArray())
    {
        std::copy(data.cbegin(), data.cend(), s.fileguts.begin());
        s.xblocks = blocks;
        tx.start("xmodem receive \"a.bin\"\r");
    }
    void feed(const QByteArray &bytes)
    {
        for (const char c : bytes) {
            TransferOutput out;
            const auto r = tx.take(static_cast<unsigned char>(c), out);
            x = out.next.value_or(x);
            lines += out.lines;
            if (r != XmodemSender::Result::Waiting)
                result = r;
        }
    }
    void tick()
    {
        if (x == TransferState::xsendblock) {
            sent += tx.nextBlock();
            x = TransferState::xsendwaitack;
            return;
        }
        TransferOutput out;
        const auto r = tx.tick(out, Period);
        x = out.next.value_or(x);
        sent += out.send;
        lines += out.lines;
        if (r != XmodemSender::Result::Waiting)
            result = r;
    }
    // Ticks until something is sent or the upload ends, at most `limit` ticks.
    void tickUntilSent(int limit = 2000)
    {
        const qsizetype before = sent.size();
        for (int i = 0; i < limit && sent.size() == before; ++i) {
            tick();
            if (result != XmodemSender::Result::Waiting)
                break;
        }
    }
    // The board's NAK has come and block 1 is out.
    void connect()
    {
        feed(QByteArray(1, NAK));
        tick();
        sent.clear();
        lines.clear();
    }
};

// Block 1's data, with an ACK and a NAK in its second half, where an echo that lost the start
// of the block still carries them, and a last byte that makes the checksum read as an ACK.
QByteArray answersInTheData()
{
    QByteArray data(128, 'a');
    data[100] = ACK;
    data[110] = NAK;
    int sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += quint8(data[i]);
    data[127] = char((ACK - sum) & 255);
    return data;
}
} // namespace

void TestXmodemProtocol::startNakWaitsForTheEcho_data()
{
    QTest::addColumn<QByteArray>("echo");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("lines");
    // A finished echo line lets the NAK go at once. With an unfinished echo or none, it goes after
    // BlockPause ticks.
    QTest::newRow("echo ended") << QByteArray("xmodem send \"a\"\r\n") << 1 << QStringList();
    QTest::newRow("echo still coming")
        << QByteArray("xmodem se") << TransferTicks::BlockPause << QStringList();
    QTest::newRow("no echo") << QByteArray() << TransferTicks::BlockPause << QStringList();
    QTest::newRow("command refused")
        << QByteArray("xmodem send \"a\"\r\nError: Cannot find file\r\n") << 1
        << QStringList{"Stopped: Error: Cannot find file", "File not saved"};
}

void TestXmodemProtocol::startNakWaitsForTheEcho()
{
    QFETCH(QByteArray, echo);
    QFETCH(int, ticks);
    QFETCH(QStringList, lines);
    WindowState s;
    TransferState x = TransferState::xrecvnak;
    XmodemReceiver rx(s, x);
    rx.start();
    for (const char c : echo)
        rx.take(static_cast<unsigned char>(c));
    TransferOutput out;
    int count = 0;
    while (x == TransferState::xrecvnak && count < 100) {
        rx.askToStart(out);
        x = out.next.value_or(x);
        ++count;
    }
    QCOMPARE(count, ticks);
    QCOMPARE(out.lines, lines);
    QCOMPARE(out.send, lines.isEmpty() ? QByteArray(1, NAK) : QByteArray());
    QCOMPARE(x, lines.isEmpty() ? TransferState::xrecvblocks : TransferState::xrecvdone);
}

void TestXmodemProtocol::eotIsTakenOnlyAloneAtABlockBoundary_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("line");

    const QByteArray block2 = SimUtility::makeBlock(2, dataOf(2));
    // `before` is what comes after block 1 and is refused; `bytes` is what follows that NAK.
    QTest::newRow("alone after a kept block") << QByteArray() << QByteArray(1, EOT) << true << "";
    QTest::newRow("followed by more bytes")
        << QByteArray() << QByteArray(1, EOT) + "\x01\x02" << false << "Not a block: 3 bytes";
    // The rest of a block cut by a pause: its last byte alone, equal to EOT.
    QTest::newRow("the last byte of a refused block")
        << block2.left(131) << QByteArray(1, EOT) << false << "Not a block: 1 bytes";
    // A lone SOH is more likely a garbled EOT than a block: the sender's next EOT is taken.
    QTest::newRow("after a lone SOH") << QByteArray(1, SOH) << QByteArray(1, EOT) << true << "";
}

void TestXmodemProtocol::eotIsTakenOnlyAloneAtABlockBoundary()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, finished);
    QFETCH(QString, line);
    Download d;
    QCOMPARE(d.block(1), XmodemReceiver::Result::Accepted);
    if (!before.isEmpty()) {
        d.feed(before);
        d.tickUntilAnswer();
        QCOMPARE(d.sent.back(), NAK);
    }
    const qsizetype answers = d.sent.size();

    d.feed(bytes);
    // Never answered in the tick it arrived in: it must stay alone for a whole tick.
    QCOMPARE(d.tick(), XmodemReceiver::Result::Waiting);
    QCOMPARE(d.sent.size(), answers);
    // A refusal after another waits longer for a quiet line.
    const auto result = finished ? d.tick() : d.tickUntilAnswer();

    QCOMPARE(result == XmodemReceiver::Result::Finished, finished);
    QCOMPARE(d.sent.mid(answers), QByteArray(1, finished ? ACK : NAK));
    QCOMPARE(d.x, finished ? TransferState::xrecvsave : TransferState::xrecvblocks);
    if (!line.isEmpty())
        QCOMPARE(d.lines.back(), line);
    if (!finished) {
        // The sender's resend after the NAK is taken as usual.
        QCOMPARE(d.block(2), XmodemReceiver::Result::Accepted);
        QCOMPARE(d.s.filegutsindex, 256);
    }
}

void TestXmodemProtocol::nakWaitsForAQuietLine()
{
    Download d;
    QByteArray bad = SimUtility::makeBlock(1, dataOf(1));
    // Turns a 'b' (98) into a 'c' (99), so the sum of the data is one more than the checksum sent.
    // This is the + 1 in the line expected below.
    bad[50] = char(bad[50] ^ 1);
    d.feed(bad);
    // The mismatch is logged in this tick, but the NAK is held back.
    QCOMPARE(d.tick(), XmodemReceiver::Result::Waiting);
    QCOMPARE(d.lines.back(), QString("Checksum mismatch: %1 %2")
                                 .arg(quint8(bad[131]))
                                 .arg((quint8(bad[131]) + 1) & 255));
    // More of it comes: no answer may cross it.
    d.feed(QByteArray(40, char(EOT)));
    QCOMPARE(d.tick(), XmodemReceiver::Result::Waiting);
    QCOMPARE(d.sent, QByteArray());
    // The first tick without a new byte, and so the one that sends the NAK, once for all that
    // came.
    QCOMPARE(d.tick(), XmodemReceiver::Result::Waiting);
    QCOMPARE(d.sent, QByteArray(1, NAK));
    QCOMPARE(d.block(1), XmodemReceiver::Result::Accepted);
    QCOMPARE(d.sent, QByteArray(1, NAK) + ACK);
}

void TestXmodemProtocol::shortBlockIsRefusedAfterAPause()
{
    Download d;
    const QByteArray block = SimUtility::makeBlock(1, dataOf(1));
    d.feed(block.left(100));
    // Not counted as silence, because bytes came before it.
    d.tick(); // the tick it came in
    // One tick short of the limit, so the block must still be open.
    for (int i = 0; i < TransferTicks::BlockPause - 1; ++i)
        d.tick();
    QCOMPARE(d.sent, QByteArray());
    // The rest arriving within the pause completes the block.
    d.feed(block.mid(100));
    // A whole, good block needs no quiet tick: it is accepted in the tick in which its last byte
    // came.
    QCOMPARE(d.tick(), XmodemReceiver::Result::Accepted);

    d.feed(SimUtility::makeBlock(2, dataOf(2)).left(100));
    d.tick();
    // One tick more than above, and the block is refused.
    for (int i = 0; i < TransferTicks::BlockPause; ++i)
        d.tick();
    QCOMPARE(d.sent, QByteArray(1, ACK) + NAK);
    QCOMPARE(d.lines.back(), QString("Block incomplete: 100 of 132 bytes"));
}

void TestXmodemProtocol::repeatOfTheBlockJustKeptIsAcknowledged()
{
    Download d;
    // Before any block is kept, there is nothing to repeat: block 0 is a mismatch.
    d.feed(SimUtility::makeBlock(0, dataOf(0)));
    d.tickUntilAnswer();
    QCOMPARE(d.sent, QByteArray(1, NAK));
    // Drops the NAK, so that the count of ACKs below starts from nothing.
    d.sent.clear();

    // Goes once round the block number, which is one byte: 255 is followed by 0.
    for (int n = 1; n <= 256; ++n)
        QCOMPARE(d.block(n), XmodemReceiver::Result::Accepted);
    // Block 256 carries the number 0; its repeat is acknowledged and not kept.
    QCOMPARE(d.block(256), XmodemReceiver::Result::Waiting);
    QCOMPARE(d.lines.back(), QString("Block 0 again: acknowledged, not kept"));
    // Still 32768 bytes, so the repeat added nothing.
    QCOMPARE(d.s.filegutsindex, 256 * 128);
    QCOMPARE(d.block(257), XmodemReceiver::Result::Accepted);
    // 256 blocks, one repeat and block 257 make 258 ACKs, with no NAK among them.
    QCOMPARE(d.sent, QByteArray(258, ACK));
    // Block 257 must lie right behind the first 256, where a repeat kept by mistake would have
    // pushed it on.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(d.s.fileguts.data()) + 256 * 128, 128),
             dataOf(257));
    // An older block is a mismatch.
    d.feed(SimUtility::makeBlock(255, dataOf(255)));
    d.tickUntilAnswer();
    QCOMPARE(d.sent.back(), NAK);
    // The next number due is 258 & 255 = 2 and its inverse 253; block 255 brought 255 and 0.
    QCOMPARE(d.lines.mid(d.lines.size() - 2),
             (QStringList{"Blocknum mismatch: 255 2", "Inverted blocknum mismatch: 0 253"}));
}

void TestXmodemProtocol::repeatAnsweredAlreadyIsNotAnsweredAgain_data()
{
    QTest::addColumn<int>("kept");
    QTest::addColumn<QList<int>>("burst");
    QTest::addColumn<int>("heldBack");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("acks");

    // Blocks `kept` first, each answered; then the blocks of `burst` back to back, the last
    // `heldBack` bytes of them a tick later. The sender went on after the first copy's ACK.
    const QString notKept = "Block %1 again: not kept";
    QTest::newRow("block 4 again, block 5 at once")
        << 4 << QList<int>{4, 5} << 0 << notKept.arg(4) << 1;
    QTest::newRow("block 4 again, block 5 still coming")
        << 4 << QList<int>{4, 5} << 100 << notKept.arg(4) << 1;
    QTest::newRow("block 255 again, block 0 at once")
        << 255 << QList<int>{255, 256} << 0 << notKept.arg(255) << 1;
    QTest::newRow("block 0 again, block 1 at once")
        << 256 << QList<int>{256, 257} << 0 << notKept.arg(0) << 1;
    // Both copies came before the first one's ACK went out: that ACK answers the second.
    QTest::newRow("block 4 twice before its ACK")
        << 3 << QList<int>{4, 4} << 0 << notKept.arg(4) << 1;
    // Nothing behind the copy on a quiet line: the ACK was lost and the sender waits for one.
    QTest::newRow("block 4 again alone")
        << 4 << QList<int>{4} << 0 << "Block 4 again: acknowledged, not kept" << 1;
}

void TestXmodemProtocol::repeatAnsweredAlreadyIsNotAnsweredAgain()
{
    QFETCH(int, kept);
    QFETCH(QList<int>, burst);
    QFETCH(int, heldBack);
    QFETCH(QString, line);
    QFETCH(int, acks);
    Download d;
    for (int n = 1; n <= kept; ++n)
        QCOMPARE(d.block(n), XmodemReceiver::Result::Accepted);
    d.sent.clear();
    d.lines.clear();
    QByteArray bytes;
    for (const int n : burst)
        bytes += SimUtility::makeBlock(n, dataOf(n));

    d.feed(bytes.left(bytes.size() - heldBack));
    d.tick();
    d.feed(bytes.right(heldBack));
    for (int i = 0; i < 5; ++i)
        d.tick();

    QCOMPARE(d.lines.filter("again"), QStringList{line});
    QCOMPARE(d.sent, QByteArray(acks, ACK));
    QVERIFY2(d.lines.filter("mismatch").isEmpty(), qPrintable(d.lines.join('\n')));
    // In step with the sender: its next block is the one expected, and the data is whole.
    const int last = std::max(kept, burst.back());
    QCOMPARE(d.block(last + 1), XmodemReceiver::Result::Accepted);
    QCOMPARE(d.s.filegutsindex, (last + 1) * 128);
    for (int n = 1; n <= last + 1; ++n)
        QCOMPARE(
            QByteArray(reinterpret_cast<const char *>(d.s.fileguts.data()) + (n - 1) * 128, 128),
            dataOf(n));
}

void TestXmodemProtocol::receiverAsksAgainThenGivesUp_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("lines");

    const QString again = "Nothing received for %1: NAK sent again";
    // The starting NAK, too, is sent again until the first block comes.
    QStringList beforeStart;
    for (int s = 3; s < 60; s += 3)
        beforeStart << again.arg(QString::number(s) + " s");
    beforeStart << "Stopped: nothing received for 60 s"
                << "File not saved";
    QTest::newRow("before the first block") << false << 50 << 1200 << beforeStart;
    QTest::newRow("in mid-transfer")
        << true << 50 << 200
        << QStringList{again.arg("3 s"), again.arg("6 s"), again.arg("9 s"),
                       "Stopped: nothing received for 10 s", "File not saved"};
    QTest::newRow("in mid-transfer on a DuinoMite")
        << true << 250 << 200
        << QStringList{again.arg("15 s"), again.arg("30 s"), again.arg("45 s"),
                       "Stopped: nothing received for 50 s", "File not saved"};
}

void TestXmodemProtocol::receiverAsksAgainThenGivesUp()
{
    QFETCH(bool, started);
    QFETCH(int, period);
    QFETCH(int, ticks);
    QFETCH(QStringList, lines);
    // The same whether or not the board echoes the NAKs: an echo is no sign of a sender.
    for (const bool echo : {false, true}) {
        Download d;
        d.waitFresh(started, echo);

        auto result = XmodemReceiver::Result::Waiting;
        int count = 0;
        while (result == XmodemReceiver::Result::Waiting && count < ticks + 5) {
            result = d.tick(period);
            ++count;
        }
        QCOMPARE(result, XmodemReceiver::Result::Failed);
        QCOMPARE(count, ticks);
        QCOMPARE(d.lines, lines);
        QCOMPARE(d.sent, QByteArray(lines.size() - 2, NAK));
        QCOMPARE(d.x, TransferState::xrecvdone);
    }
}

void TestXmodemProtocol::strayBytesDoNotHoldTheDownloadOpen_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("every");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("naks");
    QTest::addColumn<QString>("line");

    const QString mid = "Stopped: no valid block for 10 s";
    const QString before = "Stopped: no valid block for 60 s";
    // A byte every 2 ticks never leaves the line quiet long enough for a second NAK.
    QTest::newRow("every 100 ms") << true << 2 << false << 1 << mid;
    QTest::newRow("every 100 ms, NAKs echoed") << true << 2 << true << 1 << mid;
    QTest::newRow("every 100 ms, before the first block") << false << 2 << false << 1 << before;
    // One NAK for each quiet spell between them: at ticks 1, 41, 81, 121 and 161.
    QTest::newRow("every 2 s") << true << 40 << false << 5 << mid;
    QTest::newRow("every 2 s, NAKs echoed") << true << 40 << true << 5 << mid;
}

void TestXmodemProtocol::strayBytesDoNotHoldTheDownloadOpen()
{
    QFETCH(bool, started);
    QFETCH(int, every);
    QFETCH(bool, echo);
    QFETCH(int, naks);
    QFETCH(QString, line);
    Download d;
    d.waitFresh(started, echo);
    const int limit = started ? TransferTicks::Silence : TransferTicks::NoStart;

    auto result = XmodemReceiver::Result::Waiting;
    int count = 0;
    while (result == XmodemReceiver::Result::Waiting && count < limit + 5) {
        if (count % every == 0)
            d.feed("x");
        result = d.tick();
        ++count;
    }

    // Counted from the last block, not from the last byte.
    QCOMPARE(result, XmodemReceiver::Result::Failed);
    QCOMPARE(count, limit);
    QCOMPARE(d.lines.mid(d.lines.size() - 2), (QStringList{line, "File not saved"}));
    QCOMPARE(d.sent, QByteArray(naks, NAK));
}

void TestXmodemProtocol::boardErrorLineEndsTheDownload()
{
    // Inside a block, a line that reads like an error is only data.
    Download d("xmodem send \"Error.txt\"\r\n");
    d.feed(SimUtility::makeBlock(1, "text\r\nError: not a board line\r\n"));
    QCOMPARE(d.tickUntilAnswer(), XmodemReceiver::Result::Accepted);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(d.tick(), XmodemReceiver::Result::Waiting);

    // Nor in the late rest of a block refused for a pause.
    QByteArray block2 = SimUtility::makeBlock(2, QByteArray(60, 'x') + "\r\nError: in data\r\n");
    d.feed(block2.left(40));
    d.tickUntilAnswer();
    d.feed(block2.mid(40));
    QCOMPARE(d.tick(), XmodemReceiver::Result::Waiting);
    QCOMPARE(d.tick(), XmodemReceiver::Result::Waiting);
    QCOMPARE(d.lines.back(), QString("Not a block: 92 bytes"));
    QCOMPARE(d.tickUntilAnswer(), XmodemReceiver::Result::Waiting);
    QCOMPARE(d.sent.back(), NAK);
    QCOMPARE(d.block(2), XmodemReceiver::Result::Accepted);

    // Before the first block, as the answer to the command.
    Download refused("xmodem send \"gone.bin\"\r\nError: Cannot find file\r\n> ");
    QCOMPARE(refused.tick(), XmodemReceiver::Result::Waiting); // the text was still coming
    QCOMPARE(refused.tick(), XmodemReceiver::Result::Failed);
    QCOMPARE(refused.lines, (QStringList{"Stopped: Error: Cannot find file", "File not saved"}));
    QCOMPARE(refused.sent, QByteArray());

    // In mid-transfer, where a block should be.
    QCOMPARE(d.block(3), XmodemReceiver::Result::Accepted);
    d.feed("\r\nError: Drive not ready\r\n");
    d.tick();
    QCOMPARE(d.tick(), XmodemReceiver::Result::Failed);
    QCOMPARE(d.lines.mid(d.lines.size() - 2),
             (QStringList{"Stopped: Error: Drive not ready", "File not saved"}));
}

void TestXmodemProtocol::senderStart_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("line");
    const QString crc =
        "Stopped: the board asks for the CRC form of XMODEM, which this program does not speak";
    QTest::newRow("NAK") << QByteArray("xmodem receive \"a.bin\"\r\n\x15") << "Connected";
    QTest::newRow("NAK and a carriage return") << QByteArray("\x15\r") << "Connected";
    // A C at the start of a line is a request; one inside the echoed command is part of the file
    // name and must not end the upload.
    QTest::newRow("C after the echo") << QByteArray("xmodem receive \"a.bin\"\r\nC") << crc;
    QTest::newRow("C without an echo") << QByteArray("CC") << crc;
    QTest::newRow("C in the echoed name") << QByteArray("xmodem receive \"C\"\r\n") << "";
    QTest::newRow("echo cut after a C") << QByteArray("xmodem receive \"CC") << "";
}

void TestXmodemProtocol::senderStart()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, line);
    WindowState s;
    TransferState x = TransferState::xsendwaitnak;
    XmodemSender tx(s, x);
    tx.start();
    TransferOutput out;
    for (const char c : answer) {
        const auto result = tx.take(static_cast<unsigned char>(c), out);
        x = out.next.value_or(x);
        if (result == XmodemSender::Result::Failed || x != TransferState::xsendwaitnak)
            break;
    }
    QCOMPARE(out.lines, line.isEmpty() ? QStringList() : QStringList{line});
    const TransferState state = line == "Connected" ? TransferState::xsendblock
                                : line.isEmpty()    ? TransferState::xsendwaitnak
                                                    : TransferState::xsenddone;
    QCOMPARE(x, state);
}

void TestXmodemProtocol::senderWaits_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("line");

    // Ticks counted from the command, or from the answer that asked for the block; `answer`
    // comes before the first of them, and again every `every` ticks when that is not 0.
    QTest::newRow("for its start, silence")
        << false << QByteArray() << 0 << 1200 << "Stopped: nothing received for 60 s";
    QTest::newRow("for its start, after the echo")
        << false << QByteArray("xmodem receive \"a.bin\"\r\n") << 0 << 1200
        << "Stopped: nothing received for 60 s";
    QTest::newRow("for its start, after the board's text")
        << false << QByteArray("xmodem receive \"a.bin\"\r\n> ") << 0 << 1200
        << "Stopped: no answer for 60 s";
    QTest::newRow("for an answer, silence")
        << true << QByteArray() << 0 << 200 << "Stopped: nothing received for 10 s";
    QTest::newRow("for an answer, after the block's echo")
        << true << QByteArray("ECHO") << 0 << 200 << "Stopped: nothing received for 10 s";
    QTest::newRow("for an answer, a stray byte")
        << true << QByteArray("\x05") << 0 << 200 << "Stopped: no answer for 10 s";
    QTest::newRow("for an answer, a stray byte every 100 ms")
        << true << QByteArray("\x05") << 2 << 200 << "Stopped: no answer for 10 s";
    QTest::newRow("refused by the board")
        << false << QByteArray("xmodem receive \"a.bin\"\r\nError: Cannot create file\r\n> ") << 0
        << 2 << "Stopped: Error: Cannot create file";
}

void TestXmodemProtocol::senderWaits()
{
    QFETCH(bool, started);
    QFETCH(QByteArray, answer);
    QFETCH(int, every);
    QFETCH(int, ticks);
    QFETCH(QString, line);
    Upload up(3);
    if (started)
        up.connect();
    if (answer == "ECHO")
        answer = up.tx.block(1, 0);
    int count = 0;
    while (up.result == XmodemSender::Result::Waiting && count < ticks + 5) {
        if (count == 0 || (every > 0 && count % every == 0))
            up.feed(answer);
        up.tick();
        ++count;
    }
    QCOMPARE(up.result, XmodemSender::Result::Failed);
    QCOMPARE(count, ticks);
    QCOMPARE(up.lines, QStringList{line});
    QCOMPARE(up.x, TransferState::xsenddone);
    QCOMPARE(up.sent, QByteArray()); // nothing was sent again meanwhile
}

void TestXmodemProtocol::senderJudgesTheAnswerToABlock_data()
{
    QTest::addColumn<int>("echoFrom");
    QTest::addColumn<int>("echoTo");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("next"); // the block sent at the next tick, 0 for none

    // The board's echo of the block, from byte `echoFrom` (-1 for none) to `echoTo`, comes
    // before its answer.
    const QString ok = "Block 1 of 3";
    const QString failed = "Block failed 1 of 3";
    const QString unclear = "Block failed 1 of 3: the answer was unclear";
    QTest::newRow("ACK") << -1 << 132 << QByteArray(1, ACK) << ok << 2;
    QTest::newRow("ACK and a carriage return") << -1 << 132 << QByteArray("\x06\r") << ok << 2;
    QTest::newRow("two ACKs") << -1 << 132 << QByteArray(2, ACK) << ok << 2;
    QTest::newRow("NAK") << -1 << 132 << QByteArray(1, NAK) << failed << 1;
    QTest::newRow("stray ACK before a NAK") << -1 << 132 << QByteArray("\x06\x15") << unclear << 1;
    QTest::newRow("NAK before an ACK") << -1 << 132 << QByteArray("\x15\x06") << unclear << 1;
    QTest::newRow("ACK inside noise") << -1 << 132 << QByteArray("\x7f\x06\x80") << unclear << 1;
    QTest::newRow("noise alone") << -1 << 132 << QByteArray("\x7f\x80") << "" << 0;
    QTest::newRow("whole echo, its checksum an ACK") << 0 << 132 << QByteArray() << "" << 0;
    QTest::newRow("whole echo, then ACK") << 0 << 132 << QByteArray(1, ACK) << ok << 2;
    QTest::newRow("whole echo, then NAK") << 0 << 132 << QByteArray(1, NAK) << failed << 1;
    QTest::newRow("echo from mid-block, no answer yet") << 67 << 132 << QByteArray() << "" << 0;
    QTest::newRow("echo from mid-block, then ACK") << 67 << 132 << QByteArray(1, ACK) << ok << 2;
    QTest::newRow("echo from mid-block, then NAK")
        << 67 << 132 << QByteArray(1, NAK) << failed << 1;
    QTest::newRow("echo from the checksum's byte, then NAK")
        << 131 << 132 << QByteArray(1, NAK) << unclear << 1;
    QTest::newRow("echo still coming") << 67 << 112 << QByteArray() << "" << 0;
}

void TestXmodemProtocol::senderJudgesTheAnswerToABlock()
{
    QFETCH(int, echoFrom);
    QFETCH(int, echoTo);
    QFETCH(QByteArray, answer);
    QFETCH(QString, line);
    QFETCH(int, next);
    Upload up(3, answersInTheData());
    up.feed(QByteArray(1, NAK));
    up.tick();
    const QByteArray block1 = up.sent;
    QCOMPARE(block1.back(), ACK);
    up.sent.clear();
    up.lines.clear();
    const QByteArray echo = echoFrom >= 0 ? block1.mid(echoFrom, echoTo - echoFrom) : QByteArray();

    // However the answer is split across reads, the tick after it judges it whole.
    for (qsizetype split = 0; split <= echo.size() + answer.size(); split += 37) {
        Upload again(3, answersInTheData());
        again.connect();
        again.feed((echo + answer).left(split));
        again.feed((echo + answer).mid(split));
        again.tick();
        QCOMPARE(again.lines, line.isEmpty() ? QStringList() : QStringList{line});
        const QByteArray expected =
            next == 0 ? QByteArray() : again.tx.block(next, (next - 1) * 128);
        QCOMPARE(again.sent, expected);
        QCOMPARE(again.s.xblocknum, next == 2 ? 2 : 1);
        QCOMPARE(again.x, TransferState::xsendwaitack);
    }
}

void TestXmodemProtocol::senderEndsOnlyWhenTheBoardHasTheFile_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("eots");
    QTest::addColumn<QStringList>("lines");

    // The board's answer to each EOT in turn; none past the end of the list.
    const QString done = "Transfer finished. \r";
    const QString gaveUp = "Stopped: the board did not acknowledge the end of the file; it may "
                           "not have the whole file";
    QTest::newRow("ACK") << QList<QByteArray>{"\x06"} << 1 << QStringList{done};
    QTest::newRow("ACK, then the prompt")
        << QList<QByteArray>{"\x06\r\n> "} << 1 << QStringList{done};
    QTest::newRow("echo, then ACK") << QList<QByteArray>{"\x04\x06"} << 1 << QStringList{done};
    QTest::newRow("first EOT refused, as some receivers do")
        << QList<QByteArray>{"\x15", "\x06"} << 2 << QStringList{"EOT refused: sent again", done};
    QTest::newRow("EOT lost") << QList<QByteArray>{"", "\x06"} << 2
                              << QStringList{"Nothing received for 3 s: EOT sent again", done};
    QTest::newRow("EOT garbled, the board's text after it")
        << QList<QByteArray>{"\x44\r\n", "\x06"} << 2
        << QStringList{"No answer to EOT for 3 s: sent again", done};
    QTest::newRow("ACK among noise") << QList<QByteArray>{"\x7f\x06", "\x06"} << 2
                                     << QStringList{"EOT answer unclear: sent again", done};
    QStringList silence(XmodemSender::EotSends - 1, "Nothing received for 3 s: EOT sent again");
    QTest::newRow("never acknowledged")
        << QList<QByteArray>{} << XmodemSender::EotSends << silence + QStringList{gaveUp};
    QStringList refusals(XmodemSender::EotSends - 1, "EOT refused: sent again");
    QTest::newRow("refused every time") << QList<QByteArray>(XmodemSender::EotSends, "\x15")
                                        << XmodemSender::EotSends << refusals + QStringList{gaveUp};
}

void TestXmodemProtocol::senderEndsOnlyWhenTheBoardHasTheFile()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, eots);
    QFETCH(QStringList, lines);
    Upload up(1);
    up.connect();
    up.feed(QByteArray(1, ACK));
    up.tick();
    QCOMPARE(up.lines, QStringList{"Block 1 of 1"});
    up.lines.clear();
    QCOMPARE(up.sent, QByteArray(1, EOT)); // at the tick that took the last block's ACK

    for (int i = 0; up.result == XmodemSender::Result::Waiting && i < 20; ++i) {
        up.feed(answers.value(i));
        if (up.result == XmodemSender::Result::Waiting)
            up.tickUntilSent();
    }

    QCOMPARE(up.lines, lines);
    QCOMPARE(up.sent, QByteArray(eots, EOT));
    const bool finished = lines.back().startsWith("Transfer finished");
    QCOMPARE(up.result, finished ? XmodemSender::Result::Finished : XmodemSender::Result::Failed);
    QCOMPARE(up.x, TransferState::xsenddone);
}

void TestXmodemProtocol::eotWaitOutlastsAReceiversSecond()
{
    // However short the period, a receiver that takes a second to answer EOT has it.
    for (const int period : {2, 10, 50, 250})
        QVERIFY2(XmodemSender::eotPause(period) * period >= 3000,
                 qPrintable(QString::number(period)));
    QCOMPARE(XmodemSender::eotPause(50), TransferTicks::AskAgain);
}

QTEST_MAIN(TestXmodemProtocol)
#include "tst_xmodemprotocol.moc"
