#include "support/FaultRelay.h"
#include "support/SimBoard.h"
#include "support/TestShard.h"
#include "support/UtilityFixture.h"

#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "utility/TransferEngine.h"
#include "utility/TransferProtocol.h"

#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <memory>

// The transfers against lrzsz's sx and rx through a line with faults on it: what recovers
// gives the file byte for byte, and what cannot go on ends, says why and saves nothing.
class TestXmodemFaults : public QObject
{
    Q_OBJECT

  private slots:
    // Runs once, before the rest; if it fails, Qt Test runs none of the tests. init and cleanup
    // run around each data row.
    void initTestCase();
    void init();
    void cleanup();

    // In this order, the shares of the suite (dealt round) take about as long each.
    void uploadRecovers_data();
    void uploadRecovers();
    void downloadRecovers_data();
    void downloadRecovers();
    void downloadNeverSavesAWrongFile_data();
    void downloadNeverSavesAWrongFile();
    void boardThatOnlyPromptsEndsTheTransfer_data();
    void boardThatOnlyPromptsEndsTheTransfer();
    void uploadEndsOnlyWhenTheBoardHasTheFile_data();
    void uploadEndsOnlyWhenTheBoardHasTheFile();
    void oneTransferAtATime_data();
    void oneTransferAtATime();
    void downloadPastAnEchoingBoard_data();
    void downloadPastAnEchoingBoard();
    void downloadAsksAgain_data();
    void downloadAsksAgain();
    void uploadThatCannotGoOnEnds_data();
    void uploadThatCannotGoOnEnds();
    void downloadThatCannotGoOnEnds_data();
    void downloadThatCannotGoOnEnds();
    void downloadTakesARepeatedBlockOnce_data();
    void downloadTakesARepeatedBlockOnce();

  private:
    // Timer5 ticks faster, so that the waits counted in ticks pass in a fraction of the time.
    void setPeriod(int ms) { m_f->w().timer("Timer5")->setInterval(ms); }
    void startDownload(const QString &name, const QString &savePath);
    // The body of the download tests that end with the whole file.
    void downloadWhole();
    static void addRecoveryColumns();
    bool waitForEnd(TransferState rest, int timeoutMs);

    // Exists only between init and cleanup, so use it in test slots alone.
    std::unique_ptr<UtilityFixture> m_f;
};

using Fault = FaultRelay::Fault;
using Kind = FaultRelay::Kind;
using Direction = FaultRelay::Direction;
// Lets a data column and QFETCH carry a list of faults.
Q_DECLARE_METATYPE(QList<FaultRelay::Fault>)

namespace
{
// Each direction has its own byte count. In a download ToPeer carries the one-byte answers and
// ToProgram the blocks; in an upload it is the other way round.
constexpr auto ToPeer = Direction::ToPeer;
constexpr auto ToProgram = Direction::ToProgram;

// Where sx's bytes lie: block k (from 1) begins at (k - 1) * 132; EOT follows the last block.
constexpr qint64 BlockStart2 = 132;
// Byte 64 of block 2's data.
constexpr qint64 MidBlock2 = BlockStart2 + 3 + 64;
// The program's answers to sx: the start NAK, then one answer per block.
constexpr qint64 AnswerToBlock1 = 1;

// Three whole blocks, so sx adds no fill; block 2 holds EOT's value where a pause cuts it, and
// further on, where the rest of a refused block could be taken for the board's EOT.
QByteArray threeBlocks()
{
    QByteArray bytes = UtilityFixture::pattern(3 * 128);
    bytes[128 + 64] = 4;
    bytes[128 + 70] = 4;
    bytes[3 * 128 - 1] = 4;
    return bytes;
}

// Whole blocks; more than three go past the block number 255.
QByteArray blocksOf(int count)
{
    return count == 3 ? threeBlocks() : UtilityFixture::pattern(count * 128);
}

// Three blocks whose checksums, the last byte of each, read as ACK, NAK and EOT, for a board
// that echoes them back.
QByteArray answersInTheChecksums()
{
    QByteArray bytes(3 * 128, 'a');
    const auto sumTo = [&bytes](int block, int sum) {
        int total = 0;
        for (int i = 0; i < 127; ++i)
            total += quint8(bytes[block * 128 + i]);
        bytes[block * 128 + 127] = char((sum - total) & 255);
    };
    sumTo(0, 6);
    sumTo(1, 21);
    sumTo(2, 4);
    return bytes;
}
} // namespace

void TestXmodemFaults::initTestCase()
{
    if (QStandardPaths::findExecutable("rx").isEmpty() ||
        QStandardPaths::findExecutable("sx").isEmpty())
        QFAIL("rx and sx of lrzsz are needed (Debian package lrzsz; scripts/install-deps.sh)");
}

void TestXmodemFaults::init()
{
    // A new fixture for each row, so that no fault, timer period or xstate is left from the row
    // before.
    m_f = std::make_unique<UtilityFixture>();
    m_f->sim().setPeer(SimUtility::Peer::Lrzsz);
}

void TestXmodemFaults::cleanup()
{
    // Runs after a failed check too, so a broken transfer does not live on into the next row.
    m_f.reset();
}

void TestXmodemFaults::startDownload(const QString &name, const QString &savePath)
{
    // The name and the dialog's answer must be there before the press. The answer is used only if
    // the download gets as far as saving.
    m_f->w().ctl<QLineEdit>("SaveName")->setText(name);
    m_f->w().platform().saveAnswers << savePath;
    m_f->w().click("SaveFromMMButton");
}

bool TestXmodemFaults::waitForEnd(TransferState rest, int timeoutMs)
{
    return m_f->board().waitFor([this, rest] { return m_f->xstate() == rest; }, timeoutMs);
}

// ---- download ----

void TestXmodemFaults::addRecoveryColumns()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("lines");
}

void TestXmodemFaults::downloadRecovers_data()
{
    addRecoveryColumns();

    QTest::newRow("pause of 300 ms in a block")
        << 3 << QList<Fault>{{ToProgram, MidBlock2, Kind::Delay, 300}} << false << 50
        << QStringList();
    QTest::newRow("pause of 1.5 s in a block, its rest starting with 4")
        << 3 << QList<Fault>{{ToProgram, MidBlock2, Kind::Delay, 1500}} << false << 50
        << QStringList{"Block incomplete: 67 of 132 bytes\r"};
    QTest::newRow("data byte corrupted")
        << 3 << QList<Fault>{{ToProgram, MidBlock2, Kind::Corrupt, 0x10}} << false << 50
        << QStringList{"Checksum mismatch"};
    QTest::newRow("data byte lost")
        << 3 << QList<Fault>{{ToProgram, MidBlock2, Kind::Drop}} << false << 50
        << QStringList{"Block incomplete: 131 of 132 bytes\r"};
    QTest::newRow("data byte doubled") << 3 << QList<Fault>{{ToProgram, MidBlock2, Kind::Duplicate}}
                                       << false << 50 << QStringList{"Checksum mismatch"};
    QTest::newRow("ACK garbled") << 3 << QList<Fault>{{ToPeer, AnswerToBlock1, Kind::Corrupt, 0x40}}
                                 << false << 50
                                 << QStringList{"Block 1 again: acknowledged, not kept\r"};
    QTest::newRow("EOT garbled") << 3 << QList<Fault>{{ToProgram, 3 * 132, Kind::Corrupt, 0x40}}
                                 << false << 50 << QStringList{"Not a block: 1 bytes\r"};
}

void TestXmodemFaults::downloadRecovers()
{
    downloadWhole();
}

void TestXmodemFaults::downloadAsksAgain_data()
{
    addRecoveryColumns();
    // An answer lost on the way is asked for again, before the first block as after it.
    QTest::newRow("ACK lost") << 3 << QList<Fault>{{ToPeer, AnswerToBlock1, Kind::Drop}} << false
                              << 10
                              << QStringList{"Nothing received for 0.6 s: NAK sent again\r",
                                             "Block 1 again: acknowledged, not kept\r"};
    QTest::newRow("NAK lost") << 3
                              << QList<Fault>{{ToProgram, MidBlock2, Kind::Corrupt, 1},
                                              {ToPeer, AnswerToBlock1 + 1, Kind::Drop}}
                              << false << 10
                              << QStringList{"Checksum mismatch",
                                             "Nothing received for 0.6 s: NAK sent again\r"};
    QTest::newRow("starting NAK lost")
        << 3 << QList<Fault>{{ToPeer, 0, Kind::Drop}} << false << 10
        << QStringList{"Started. \rNothing received for 0.6 s: NAK sent again\rRead: 128\r"};
    QTest::newRow("board echoes, ACK lost")
        << 3 << QList<Fault>{{ToPeer, AnswerToBlock1, Kind::Drop}} << true << 10
        << QStringList{"Nothing received for 0.6 s: NAK sent again\r",
                       "Block 1 again: acknowledged, not kept\r"};
}

void TestXmodemFaults::downloadAsksAgain()
{
    downloadWhole();
}

void TestXmodemFaults::downloadTakesARepeatedBlockOnce_data()
{
    addRecoveryColumns();
    // sx sent a block again, then had the ACK of its first copy and went straight on: the copy
    // is already answered, and an ACK for it would be taken for the next block.
    QTest::newRow("block 2 again, block 3 at once")
        << 3 << QList<Fault>{{ToProgram, 2 * 132, Kind::Repeat, 132}} << false << 50
        << QStringList{"Read: 256\rBlock 2 again: not kept\rRead: 384\r"};
    QTest::newRow("block 255 again, block 0 at once")
        << 258 << QList<Fault>{{ToProgram, 255 * 132, Kind::Repeat, 132}} << false << 10
        << QStringList{"Read: 32640\rBlock 255 again: not kept\rRead: 32768\r"};
    QTest::newRow("block 0 again, block 1 at once")
        << 258 << QList<Fault>{{ToProgram, 256 * 132, Kind::Repeat, 132}} << false << 10
        << QStringList{"Read: 32768\rBlock 0 again: not kept\rRead: 32896\r"};
}

void TestXmodemFaults::downloadTakesARepeatedBlockOnce()
{
    downloadWhole();
}

void TestXmodemFaults::downloadPastAnEchoingBoard_data()
{
    addRecoveryColumns();
    // The program's answers come back to it before sx has them.
    QTest::newRow("board echoes every byte") << 3 << QList<Fault>{} << true << 50 << QStringList();
    QTest::newRow("board echoes, data byte corrupted")
        << 3 << QList<Fault>{{ToProgram, MidBlock2, Kind::Corrupt, 0x10}} << true << 50
        << QStringList{"Checksum mismatch"};
}

void TestXmodemFaults::downloadPastAnEchoingBoard()
{
    downloadWhole();
}

void TestXmodemFaults::downloadWhole()
{
    QFETCH(int, blocks);
    QFETCH(QList<Fault>, faults);
    QFETCH(bool, echo);
    QFETCH(int, period);
    QFETCH(QStringList, lines);
    const QByteArray content = blocksOf(blocks);
    m_f->sim().putFile("A:", "faults.bin", content);
    m_f->sim().relay().setFaults(faults);
    m_f->sim().relay().setEcho(echo);
    setPeriod(period);
    const QString target = m_f->path("faults.bin");

    startDownload("faults.bin", target);

    QVERIFY2(waitForEnd(TransferState::xrecvdone, qMax(10000, UtilityFixture::budgetMs(blocks))),
             qPrintable(m_f->status()));
    QCOMPARE(UtilityFixture::readFile(target), content);
    const QString status = m_f->status();
    for (const QString &line : lines)
        QVERIFY2(status.contains(line), qPrintable(status));
    QCOMPARE(status.count("Read: "), blocks);
    // Never out of step with sx.
    QVERIFY2(!status.contains("Blocknum mismatch"), qPrintable(status));
    if (echo)
        QVERIFY2(!status.contains("Not a block"), qPrintable(status));
    QVERIFY(status.endsWith("\rBuffer Cleared\rFile: faults.bin\r"));
    QVERIFY(m_f->sim().waitForTransferEnd(3000));
    QVERIFY2(m_f->sim().peerReport().startsWith("exit 0"), qPrintable(m_f->sim().peerReport()));
}

void TestXmodemFaults::downloadNeverSavesAWrongFile_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds, so that a failing row can be run again with the same data.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestXmodemFaults::downloadNeverSavesAWrongFile()
{
    // Random data is full of bytes that equal EOT; the faults fall on sx's blocks.
    QFETCH(quint32, seed);
    QByteArray content(4 * 128, '\0');
    QRandomGenerator random(seed);
    for (char &c : content)
        c = char(random.bounded(256u));
    m_f->sim().putFile("A:", "random.bin", content);
    m_f->sim().relay().setFaults(FaultRelay::randomFaults(
        seed, 3, ToProgram, 4 * 132, {Kind::Drop, Kind::Corrupt, Kind::Duplicate, Kind::Delay}));
    const QString target = m_f->path("random.bin");

    startDownload("random.bin", target);

    QVERIFY2(waitForEnd(TransferState::xrecvdone, 20000), qPrintable(m_f->status()));
    if (QFile::exists(target))
        QCOMPARE(UtilityFixture::readFile(target), content);
    else
        QVERIFY2(m_f->status().endsWith("File not saved\r"), qPrintable(m_f->status()));
}

void TestXmodemFaults::downloadThatCannotGoOnEnds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("why");

    QTest::newRow("line cut in a block")
        << "faults.bin" << QList<Fault>{{ToProgram, MidBlock2, Kind::Cut}} << false << 50
        << "the board went away";
    QTest::newRow("file not on the board")
        << "missing.bin" << QList<Fault>{} << false << 50 << "Error: Cannot find file";
    QTest::newRow("nothing after block 1")
        << "faults.bin" << QList<Fault>{{ToProgram, BlockStart2, Kind::Mute}} << false << 10
        << "nothing received for 2 s";
    // The NAKs that ask again come back, and are no sign of a sender.
    QTest::newRow("nothing but echoes after block 1")
        << "faults.bin" << QList<Fault>{{ToProgram, BlockStart2, Kind::Mute}} << true << 10
        << "nothing received for 2 s";
    // Every block comes with a byte lost: none is kept, however many come.
    QList<Fault> everyBlockCut;
    for (int k = 1; k <= 20; ++k)
        everyBlockCut << Fault{ToProgram, k * 132 + 10, Kind::Drop};
    QTest::newRow("no whole block after block 1")
        << "faults.bin" << everyBlockCut << false << 5 << "no valid block for 1 s";
}

void TestXmodemFaults::downloadThatCannotGoOnEnds()
{
    QFETCH(QString, name);
    QFETCH(QList<Fault>, faults);
    QFETCH(bool, echo);
    QFETCH(int, period);
    QFETCH(QString, why);
    m_f->sim().putFile("A:", "faults.bin", threeBlocks());
    m_f->sim().relay().setFaults(faults);
    m_f->sim().relay().setEcho(echo);
    setPeriod(period);
    const QString target = m_f->path(name);

    startDownload(name, target);

    QVERIFY2(waitForEnd(TransferState::xrecvdone, 10000), qPrintable(m_f->status()));
    QCoreApplication::sendPostedEvents(); // a closed line has nothing more to say
    QVERIFY2(m_f->status().endsWith("Stopped: " + why + "\rFile not saved\r"),
             qPrintable(m_f->status()));
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
    QVERIFY(m_f->w().platform().saveRequests.isEmpty());
    QCOMPARE(QDir(m_f->path(".")).entryList(QDir::Files), QStringList());
    // Ready for the next transfer; a cut line left no port to start it on.
    const bool open = m_f->w().window().serial()->isOpen();
    m_f->w().click("SaveFromMMButton");
    QCOMPARE(m_f->xstate(), open ? TransferState::xrecvdrive : TransferState::xrecvdone);
    if (!open)
        QVERIFY(m_f->status().endsWith(TransferEngine::noPortLine() + "\r"));
    QVERIFY(!m_f->status().contains(TransferEngine::busyLine()));
}

// ---- upload ----

void TestXmodemFaults::uploadRecovers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<qint64>("echoFrom");
    QTest::addColumn<QString>("line");
    // The program's bytes to rx: block k (from 1) begins at (k - 1) * 132; rx's answers: the
    // start NAK, then one per block. `echoFrom`: the first of the program's bytes that the
    // board echoes, -1 for none.
    constexpr qint64 AnswerToBlock2 = 2;
    QTest::newRow("data byte corrupted")
        << threeBlocks() << QList<Fault>{{ToPeer, MidBlock2, Kind::Corrupt, 0x10}} << qint64(-1)
        << "Block failed 2 of 3\r";
    QTest::newRow("data byte lost")
        << threeBlocks() << QList<Fault>{{ToPeer, MidBlock2, Kind::Drop}} << qint64(-1)
        << "Block failed 2 of 3\r";
    // A 0x06 in the noise just ahead of rx's NAK of a damaged block is no ACK.
    QTest::newRow("stray ACK before a NAK")
        << threeBlocks()
        << QList<Fault>{{ToPeer, MidBlock2, Kind::Corrupt, 0x10},
                        {ToProgram, AnswerToBlock2, Kind::Insert, 6}}
        << qint64(-1) << "Block failed 2 of 3: the answer was unclear\r";
    // An ACK among noise is in doubt: the block goes again, and rx keeps it once.
    QTest::newRow("noise before an ACK")
        << threeBlocks() << QList<Fault>{{ToProgram, AnswerToBlock2, Kind::Insert, 0x7f}}
        << qint64(-1) << "Block failed 2 of 3: the answer was unclear\r";
    // Each block comes back before rx answers it, and ends in a byte that reads as an answer.
    QTest::newRow("board echoes every byte")
        << answersInTheChecksums() << QList<Fault>{} << qint64(0) << "Block 3 of 3\r";
    QTest::newRow("board echoes, data byte corrupted")
        << answersInTheChecksums() << QList<Fault>{{ToPeer, MidBlock2, Kind::Corrupt, 0x10}}
        << qint64(0) << "Block failed 2 of 3\r";
    // The echo of block 2 starts inside it and carries an ACK; rx refuses the block.
    QByteArray ackInBlock2 = threeBlocks();
    ackInBlock2[128 + 100] = 6;
    QTest::newRow("echo from mid-block, data byte corrupted")
        << ackInBlock2 << QList<Fault>{{ToPeer, MidBlock2 + 1, Kind::Corrupt, 0x10}} << MidBlock2
        << "Block failed 2 of 3\r";
}

void TestXmodemFaults::uploadRecovers()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<Fault>, faults);
    QFETCH(qint64, echoFrom);
    QFETCH(QString, line);
    m_f->sim().relay().setFaults(faults);
    m_f->sim().relay().setEchoFrom(echoFrom);

    QVERIFY2(m_f->upload(m_f->writeFile("up.bin", content), 3 * 10), qPrintable(m_f->status()));

    QCOMPARE(m_f->sim().file("A:", "up.bin"), content);
    const QString status = m_f->status();
    QVERIFY2(status.contains(line), qPrintable(status));
    // Each block was reported once for each answer rx gave.
    QCOMPARE(status.count(QRegularExpression("Block \\d of 3")), 3);
    QVERIFY2(status.endsWith("Transfer finished. \r\r"), qPrintable(status));
    QVERIFY2(m_f->sim().peerReport().startsWith("exit 0"), qPrintable(m_f->sim().peerReport()));
}

void TestXmodemFaults::uploadEndsOnlyWhenTheBoardHasTheFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<qint64>("echoFrom");
    QTest::addColumn<QString>("line");
    // EOT follows block 3; rx answers it only after a second of quiet.
    constexpr qint64 Eot = 3 * 132;
    QTest::newRow("EOT lost") << threeBlocks() << QList<Fault>{{ToPeer, Eot, Kind::Drop}}
                              << qint64(-1) << "Nothing received for 3 s: EOT sent again\r";
    QTest::newRow("EOT garbled") << threeBlocks()
                                 << QList<Fault>{{ToPeer, Eot, Kind::Corrupt, 0x40}} << qint64(-1)
                                 << "sent again\r";
}

void TestXmodemFaults::uploadEndsOnlyWhenTheBoardHasTheFile()
{
    uploadRecovers();
}

void TestXmodemFaults::uploadThatCannotGoOnEnds_data()
{
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("why");

    QTest::newRow("line cut in a block")
        << QList<Fault>{{ToPeer, MidBlock2, Kind::Cut}} << false << QStringList() << QString() << 50
        << "the board went away";
    QTest::newRow("board refuses the command")
        << QList<Fault>{} << false << QStringList() << "Error: Cannot create file" << 50
        << "Error: Cannot create file";
    QTest::newRow("board asks for the CRC form")
        << QList<Fault>{} << false << QStringList{"-c"} << QString() << 50
        << "the board asks for the CRC form of XMODEM, which this program does not speak";
    // rx's answers: the start NAK, then the ACK of block 1.
    QTest::newRow("nothing after block 1's ACK")
        << QList<Fault>{{ToProgram, 2, Kind::Mute}} << false << QStringList() << QString() << 10
        << "nothing received for 2 s";
    // Block 2 comes back, and is no answer.
    QTest::newRow("nothing but the echo after block 1's ACK")
        << QList<Fault>{{ToProgram, 2, Kind::Mute}} << true << QStringList() << QString() << 10
        << "nothing received for 2 s";
}

void TestXmodemFaults::uploadThatCannotGoOnEnds()
{
    QFETCH(QList<Fault>, faults);
    QFETCH(bool, echo);
    QFETCH(QStringList, options);
    QFETCH(QString, refusal);
    QFETCH(int, period);
    QFETCH(QString, why);
    m_f->sim().relay().setFaults(faults);
    m_f->sim().relay().setEcho(echo);
    m_f->sim().setPeerOptions(options);
    if (!refusal.isEmpty())
        m_f->sim().refuseXmodemOnce(refusal);
    setPeriod(period);
    m_f->w().platform().openAnswers << m_f->writeFile("up.bin", threeBlocks());

    m_f->w().click("LoadButtonA");

    QVERIFY2(waitForEnd(TransferState::xsenddone, 10000), qPrintable(m_f->status()));
    QCoreApplication::sendPostedEvents(); // a closed line has nothing more to say
    QVERIFY2(m_f->status().endsWith("Stopped: " + why + "\r"), qPrintable(m_f->status()));
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
    // Ready for the next transfer: the press opens the dialog (cancelled here), or says that a
    // cut line left no port to start it on.
    const bool open = m_f->w().window().serial()->isOpen();
    m_f->w().click("LoadButtonA");
    QCOMPARE(m_f->w().platform().openRequests.size(), open ? 2 : 1);
    if (!open)
        QVERIFY(m_f->status().endsWith(TransferEngine::noPortLine() + "\r"));
    QVERIFY(!m_f->status().contains(TransferEngine::busyLine()));
}

void TestXmodemFaults::boardThatOnlyPromptsEndsTheTransfer_data()
{
    QTest::addColumn<bool>("uploading");
    QTest::addColumn<bool>("silent");
    QTest::newRow("download") << false << false;
    QTest::newRow("upload") << true << false;
    QTest::newRow("download, nothing after the echo") << false << true;
    QTest::newRow("upload, nothing after the echo") << true << true;
}

void TestXmodemFaults::boardThatOnlyPromptsEndsTheTransfer()
{
    // The xmodem command runs no transfer: the board stays at its prompt and echoes each NAK,
    // or, silent, echoes the command line and then says nothing more.
    QFETCH(bool, uploading);
    QFETCH(bool, silent);
    SimBoard &board = m_f->board();
    board.addCommand("XMODEM", [&board, silent](const QString &) {
        if (silent) {
            board.holdPrompt();
            board.setSilent(true);
        }
        return QStringList();
    });
    // 1200 ticks of 2 ms stand for the minute a transfer is given to start.
    setPeriod(2);
    if (uploading) {
        m_f->w().platform().openAnswers << m_f->writeFile("up.bin", threeBlocks());
        m_f->w().click("LoadButtonA");
    } else {
        startDownload("faults.bin", m_f->path("faults.bin"));
    }

    QVERIFY2(waitForEnd(uploading ? TransferState::xsenddone : TransferState::xrecvdone, 20000),
             qPrintable(m_f->status()));
    const QString status = m_f->status();
    // A line silent after the echo reads the same both ways.
    const QString why = silent      ? "nothing received"
                        : uploading ? "no answer"
                                    : "(nothing received|no valid block)";
    if (uploading) {
        QVERIFY2(status.endsWith("Waiting for connection.\rStopped: " + why + " for 2.4 s\r"),
                 qPrintable(status));
        // No block went to the prompt.
        QVERIFY(m_f->board().received().endsWith("xmodem receive \"up.bin\"\r"));
    } else {
        // Asked again every 60 ticks; the prompt, had it come after the first NAK, is refused
        // once.
        const QString after = status.mid(status.indexOf("Started. \r") + 10);
        QVERIFY2(QRegularExpression("^(Not a block: 2 bytes\r)?(Nothing received for [0-9.]+ s: "
                                    "NAK sent again\r){19}Stopped: " +
                                    why + " for 2.4 s\rFile not saved\r$")
                     .match(after)
                     .hasMatch(),
                 qPrintable(after));
        const int naks = int(m_f->board().received().count(char(21)));
        QVERIFY2(naks >= 20 && naks <= 21, qPrintable(QString::number(naks)));
        QVERIFY(m_f->w().platform().saveRequests.isEmpty());
    }
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
}

// ---- one at a time ----

void TestXmodemFaults::oneTransferAtATime_data()
{
    QTest::addColumn<bool>("uploading");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("download pressed during an upload") << true << "SaveFromMMButton";
    QTest::newRow("upload chosen during a download") << false << "LoadButtonA";
    QTest::newRow("listing pressed during an upload") << true << "DirButton";
    QTest::newRow("listing pressed during a download") << false << "DirButton";
    QTest::newRow("listing key pressed during an upload") << true << "anykey";
    QTest::newRow("listing key pressed during a download") << false << "anykey";
}

void TestXmodemFaults::oneTransferAtATime()
{
    QFETCH(bool, uploading);
    QFETCH(QString, pressed);
    const QByteArray content = UtilityFixture::pattern(12 * 128);
    const QString local = m_f->writeFile("local.bin", content);
    m_f->sim().putFile("A:", "board.bin", content);
    if (uploading) {
        m_f->w().platform().openAnswers << local;
        m_f->w().click("LoadButtonA");
    } else {
        startDownload("board.bin", m_f->path("saved.bin"));
    }
    QVERIFY(m_f->board().waitFor(
        [this] { return m_f->status().count(QRegularExpression("Block \\d|Read: ")) >= 3; }));
    const int sentBefore = m_f->board().received().size();

    m_f->w().platform().openAnswers << local;
    m_f->w().ctl<QLineEdit>("SaveName")->setText("board.bin");
    m_f->w().click(pressed);

    QVERIFY(m_f->status().endsWith(TransferEngine::busyLine() + "\r"));
    QVERIFY(m_f->w().platform().openRequests.size() == (uploading ? 1 : 0));
    QTest::qWait(100);
    QCOMPARE(m_f->board().received().mid(sentBefore).count("drive"), 0);
    QVERIFY2(waitForEnd(uploading ? TransferState::xsenddone : TransferState::xrecvdone, 10000),
             qPrintable(m_f->status()));
    QVERIFY(m_f->sim().waitForTransferEnd(3000));
    if (uploading)
        QCOMPARE(m_f->sim().file("A:", "local.bin"), content);
    else
        QCOMPARE(UtilityFixture::readFile(m_f->path("saved.bin")), content);
    QVERIFY2(m_f->sim().peerReport().startsWith("exit 0"), qPrintable(m_f->sim().peerReport()));
}

KELDRA_TEST_MAIN(TestXmodemFaults)
#include "tst_xmodemfaults.moc"
