/*
 * Drives uploads and downloads by pressing the window's own buttons, then compares the status
 * text, the bytes that reached the simulated board and the files at both ends. What a test needs,
 * such as board files, dialog answers and faults for the simulation to inject, is normally set up
 * before the click, since the transfer then runs on timer ticks while the test waits in the event
 * loop. Simple cases go through the fixture's `upload` and `download`; those that step in halfway
 * click a button themselves and wait for a state or a buffer index. Reaching a done state is no
 * proof of success, because stopped transfers end there too, so the tests check the status text or
 * the file as well.
 */
#include "support/TestShard.h"
#include "support/UtilityFixture.h"

#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "utility/TransferEngine.h"
#include "utility/TransferProtocol.h"
#include "utility/XmodemSender.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/resource.h>

// XMODEM upload and download against the simulated board's own XMODEM peer, byte for byte.
class TestXmodem : public QObject
{
    Q_OBJECT

  private slots:
    // Qt Test finds the tests by their slots: `init` and `cleanup` run around each one, and a slot
    // ending in `_data` fills the table for the test of the same name. A renamed test must take
    // its `_data` slot along.
    void init();
    void cleanup();

    void uploadsEveryByte_data();
    void uploadsEveryByte();
    void uploadOfThreeBytesOnTheWire();
    void nakedBlockIsSentAgain();
    void boardAnswersAreTakenByteByByte();
    void uploadEndsWithTheBoardsAckOfEot_data();
    void uploadEndsWithTheBoardsAckOfEot();
    void progressFollowsTheAcknowledgedBlocks_data();
    void progressFollowsTheAcknowledgedBlocks();
    void refusedUploads_data();
    void refusedUploads();
    void largestFileFits();
    void lastBlockIsPaddedWithZeros();
    void cancelledDialogClearsOnlyAnIdleBuffer();
    void uploadPressDuringADownloadIsRefused();
    void nothingStartsWithThePortClosed_data();
    void nothingStartsWithThePortClosed();
    void portOpenedAgainEndsATransfer();
    void anotherPageStallsADownloadWithoutEndingIt();

    void downloadsEveryByte_data();
    void downloadsEveryByte();
    void downloadOfTwoBlocksOnTheWire();
    void startNakEmptiesTheTrafficPanes();
    void rejectedBlocks_data();
    void rejectedBlocks();
    void repeatedBlockIsKeptAndAnsweredOnce_data();
    void repeatedBlockIsKeptAndAnsweredOnce();
    void slowLineIsNotAnsweredMidBlock();
    void pauseLongerThanATickMidBlockRecovers();
    void blockThatStopsShortIsRejected();
    void bytesBeyondTheBlockRoomAreDropped();
    void downloadThatWouldOverflowSavesNothing();
    void cancelledSaveWritesNothing();
    void unwritableSave_data();
    void unwritableSave();
    void saveThatRunsOutOfRoomIsNotKept();
    void emptySaveNameIsSentEmpty();
    void refusedSaveNames_data();
    void refusedSaveNames();

  private:
    QByteArray blockOnTheWire(const QByteArray &data, int number);

    // Lives for one test row only, so a buffer, status text or simulated fault left by one row
    // can't reach the next.
    std::unique_ptr<UtilityFixture> m_f;
};

namespace
{
// Kept as char so that they can be appended straight to a QByteArray; for a run of them the count
// comes first, as in `QByteArray(3, ACK)`.
const char NAK = 21;
const char ACK = 6;
const char EOT = 4;

// Exactly two blocks holding each byte value once. NAK, ACK, EOT, CR and the 0x1A fill byte thus
// turn up as plain data, and code that took them for control bytes inside a block would damage the
// file.
QByteArray allValues()
{
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    return bytes;
}

// Shared by the upload and the download test, so both directions face the same edges: no data, a
// partly filled block, one byte beyond a block, full blocks only, and 257 blocks, where the
// one-byte block number passes 255 and starts again at 0.
void addFileTable()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("3 bytes") << QByteArray("abc");
    QTest::newRow("129 bytes") << UtilityFixture::pattern(129);
    QTest::newRow("256 bytes of 0..255") << allValues();
    QTest::newRow("32769 bytes, block numbers wrap") << UtilityFixture::pattern(32769);
}

// Blocks an upload needs, rounded up: 128 bytes give 255 / 128 = 1, 129 give 256 / 128 = 2. An
// empty file still counts as 1, because the upload sends one block for it. Downloads don't use
// this, as an empty board file brings no block at all.
int blocksOf(const QByteArray &content)
{
    return int(qMax<qsizetype>(1, (content.size() + 127) / 128));
}
} // namespace

// Qt Test calls this before each data row too, not just once for each test function.
void TestXmodem::init()
{
    m_f = std::make_unique<UtilityFixture>();
}

// Without the reset, the next `init` would build its new fixture while the old one still existed,
// since the assignment drops the old object only after the new one is made.
void TestXmodem::cleanup()
{
    m_f.reset();
}

// ---- upload ----

void TestXmodem::uploadsEveryByte_data()
{
    addFileTable();
}

void TestXmodem::uploadsEveryByte()
{
    QFETCH(QByteArray, content);
    const int blocks = blocksOf(content);
    const QString path = m_f->writeFile("upload.bin", content);
    m_f->quickenWrappingTransfer(blocks);

    QVERIFY(m_f->upload(path, blocks));

    // XMODEM carries whole blocks and no file length, so the board's copy is longer than the
    // source: 129 bytes arrive as 256, the last 127 of them zero.
    QCOMPARE(m_f->sim().file("A:", "upload.bin"), UtilityFixture::padded(content, 0, true));
    const QList<QByteArray> sent = m_f->sim().blocksReceived();
    QCOMPARE(sent.size(), blocks);
    // Numbers start at 1 and wrap, with the complement right behind: block 256 goes out as 0 and
    // 255, block 257 as 1 and 254. The casts matter because a plain char may be signed.
    for (int i = 0; i < blocks; ++i) {
        QCOMPARE(quint8(sent[i][1]), quint8((i + 1) & 255));
        QCOMPARE(quint8(sent[i][2]), quint8(255 - ((i + 1) & 255)));
    }
    const QString status = m_f->status();
    const QString of = " of " + QString::number(blocks) + "\r";
    // An empty file is reported with a size of 1, hence the qMax.
    QVERIFY(status.contains("File size: " + QString::number(qMax(1, int(content.size()))) +
                            "\rBlocks: " + QString::number(blocks) + "\r"));
    // The CR and the space keep the count to the block lines: "Blocks: " doesn't match, while an
    // unexpected "Block failed" line would and so would break the count.
    QCOMPARE(status.count("\rBlock "), blocks);
    QVERIFY(status.endsWith("Block " + QString::number(blocks) + of + "Transfer finished. \r\r"));
    QVERIFY(!status.contains("failed"));
    // The status goes on counting where the number on the wire has wrapped to 0 and 1.
    if (blocks == 257)
        QVERIFY(status.contains("\rBlock 256" + of + "Block 257" + of));
    // The commands, each block once, one EOT.
    const QByteArray commands = "drive \"a:\"\rxmodem receive \"upload.bin\"\r";
    QCOMPARE(m_f->board().received(), commands + sent.join() + EOT);
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
}

QByteArray TestXmodem::blockOnTheWire(const QByteArray &data, int number)
{
    const QByteArray wire = m_f->board().received();
    QByteArray head;
    head.append(char(1)).append(char(number & 255)).append(char(255 - (number & 255)));
    const qsizetype at = wire.indexOf(head + data.left(8));
    return at < 0 ? QByteArray() : wire.mid(at, 132);
}

// Pins down the whole exchange for one tiny file, so a change in the command text, the block
// layout or the status wording shows up here first.
void TestXmodem::uploadOfThreeBytesOnTheWire()
{
    // The drive is chosen before the upload starts, as its letter goes into the first command sent
    // to the board.
    m_f->w().click("SelB");
    const QString path = m_f->writeFile("three.bin", "abc");
    QVERIFY(m_f->upload(path, 1));

    // The literal is split because the compiler would read the letters a, b and c as more hex
    // digits of `\xfe`. The length of 6 covers the three header bytes and the three data bytes.
    QByteArray block("\x01\x01\xfe"
                     "abc",
                     6);
    // 3 data bytes and 125 zeros make the 128 of a full block.
    block.append(QByteArray(125, '\0'));
    // The checksum is the low byte of the sum over header and data: 1 + 1 + 254 + 97 + 98 + 99 =
    // 550, and 550 - 2 * 256 = 38.
    block.append(char(38));
    QCOMPARE(m_f->board().received(),
             "drive \"b:\"\rxmodem receive \"three.bin\"\r" + block + QByteArray(1, EOT));
    QCOMPARE(m_f->status(), QString("Buffer Cleared\rFilename: three.bin\rFile Read\r"
                                    "File size: 3\rBlocks: 1\rDrive B\r"
                                    "Xmodem receive: \"three.bin\"\rWaiting for connection.\r"
                                    "Connected\rBlock 1 of 1\rTransfer finished. \r\r"));
    QVERIFY(m_f->sim().hasFile("B:", "three.bin"));
    QVERIFY(!m_f->sim().hasFile("A:", "three.bin"));
    QCOMPARE(m_f->w().ctl<QProgressBar>("TransferProgress")->value(), 100);
    QCOMPARE(m_f->xstate(), TransferState::xsenddone);
}

// Block 2 of 3 is refused three times and then taken, which makes 1 + 4 + 1 = 6 blocks on the
// wire. A resend must repeat the same bytes under the same number, so entries 2 to 4 equal entry
// 1. The plain "Block 2 of 3" line comes only once the block has been acknowledged.
void TestXmodem::nakedBlockIsSentAgain()
{
    const QByteArray content = UtilityFixture::pattern(300);
    m_f->sim().nakBlock(2, 3);
    QVERIFY(m_f->upload(m_f->writeFile("naks.bin", content), 6));

    const QList<QByteArray> sent = m_f->sim().blocksReceived();
    QCOMPARE(sent.size(), 6);
    for (int i = 2; i <= 4; ++i)
        QCOMPARE(sent[i], sent[1]);
    QVERIFY(m_f->status().contains("Block 1 of 3\rBlock failed 2 of 3\rBlock failed 2 of 3\r"
                                   "Block failed 2 of 3\rBlock 2 of 3\rBlock 3 of 3\r"));
    QCOMPARE(m_f->sim().file("A:", "naks.bin"), UtilityFixture::padded(content, 0, true));
}

void TestXmodem::boardAnswersAreTakenByteByByte()
{
    SimBoard &board = m_f->board();
    // From here on the simulation answers nothing by itself; the test plays the board and sends
    // the single bytes, which lets it decide what arrives together in one read.
    board.setSilent(true);
    m_f->w().platform().openAnswers << m_f->writeFile("two.bin", UtilityFixture::pattern(200));
    m_f->w().click("LoadButtonA");
    const QByteArray commands = "drive \"a:\"\rxmodem receive \"two.bin\"\r";
    // A silent board has its time to answer the drive command first.
    QVERIFY(board.waitForReceived(commands, 5000));

    // Only a NAK starts the upload.
    board.send("x");
    // Leaves time for a wrong reaction to the "x" to appear; the checks after it would pass too
    // easily if they ran at once.
    QTest::qWait(120);
    QCOMPARE(m_f->xstate(), TransferState::xsendwaitnak);
    QCOMPARE(board.received(), commands);

    // The CR after the NAK is not stored: the NAK stays the last character and nothing more
    // happens.
    board.send(QByteArray(1, NAK) + '\r');
    // 132 bytes are one block: 3 of header, 128 of data and the checksum.
    QVERIFY(board.waitForBytes(commands.size() + 132));
    // Two ACKs in one read are one answer.
    board.send(QByteArray(2, ACK));
    QVERIFY(board.waitForBytes(commands.size() + 2 * 132));
    QTest::qWait(120);
    // Had the second ACK been taken as the answer to block 2, the upload would have gone on to its
    // EOT and the count would be higher by one.
    QCOMPARE(board.received().size(), commands.size() + 2 * 132);
    QCOMPARE(m_f->status().count("Block 1 of 2\r"), 1);
    QCOMPARE(m_f->status().count("Connected\r"), 1);

    // The last block's ACK brings EOT, and only the board's ACK of it ends the upload.
    board.send(QByteArray(1, ACK) + '\r');
    QVERIFY(board.waitForBytes(commands.size() + 2 * 132 + 1));
    QCOMPARE(board.received().back(), EOT);
    QTest::qWait(120);
    QCOMPARE(m_f->xstate(), TransferState::xsendwaiteot);
    QVERIFY(m_f->status().endsWith("Block 2 of 2\r"));
    board.send(QByteArray(1, ACK));
    QVERIFY(board.waitFor([this] { return m_f->xstate() == TransferState::xsenddone; }));
    QVERIFY(m_f->status().endsWith("Connected\rBlock 1 of 2\rBlock 2 of 2\r"
                                   "Transfer finished. \r\r"));
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
}

// The 99 stands for a board that doesn't give in before the sender does; the test takes the real
// limit from `XmodemSender::EotSends`, which must stay below 100 for that row to hold.
void TestXmodem::uploadEndsWithTheBoardsAckOfEot_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("end");
    QTest::newRow("taken at once") << 0 << "Block 1 of 1\rTransfer finished. \r\r";
    QTest::newRow("refused once, as some receivers do")
        << 1 << "Block 1 of 1\rEOT refused: sent again\rTransfer finished. \r\r";
    QTest::newRow("refused every time")
        << 99
        << "EOT refused: sent again\rStopped: the board did not acknowledge the end of the file; "
           "it may not have the whole file\r";
}

void TestXmodem::uploadEndsWithTheBoardsAckOfEot()
{
    QFETCH(int, refusals);
    QFETCH(QString, end);
    m_f->sim().nakEot(refusals);
    m_f->w().platform().openAnswers << m_f->writeFile("eot.bin", "abc");
    m_f->w().click("LoadButtonA");
    QVERIFY(
        m_f->board().waitFor([this] { return m_f->xstate() == TransferState::xsenddone; }, 5000));

    QVERIFY2(m_f->status().endsWith(end), qPrintable(m_f->status()));
    // One EOT for each refusal and one that is taken, up to the sender's limit: 0 refusals give 1,
    // 1 gives 2, and 99 give `EotSends`.
    const int eots = qMin(refusals + 1, int(XmodemSender::EotSends));
    // 38 is the checksum that ends the only block, "abc" with its zeros. Putting it in front of
    // the EOTs makes their number exact, since a plain `endsWith` would also accept more of them.
    QVERIFY(m_f->board().received().endsWith(QByteArray(1, char(38)) + QByteArray(eots, EOT)));
    // The board has the file only if it took one of the EOTs: 1 refusal against 2 sends leaves a
    // file, 99 refusals leave none.
    QCOMPARE(m_f->sim().hasFile("A:", "eot.bin"), refusals < eots);
    // The bar counts acknowledged blocks and not the end of the file, so it reads 100 even where
    // the upload ends with the "Stopped" line.
    QCOMPARE(m_f->w().ctl<QProgressBar>("TransferProgress")->value(), 100);
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
}

// Percentages are cut off and not rounded: with 7 blocks, the third gives 300 / 7 = 42 and the
// sixth 600 / 7 = 85. The last block has to land on exactly 100.
void TestXmodem::progressFollowsTheAcknowledgedBlocks_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("1 block") << 1 << QList<int>{100};
    QTest::newRow("3 blocks") << 3 << QList<int>{33, 66, 100};
    QTest::newRow("7 blocks") << 7 << QList<int>{14, 28, 42, 57, 71, 85, 100};
}

void TestXmodem::progressFollowsTheAcknowledgedBlocks()
{
    QFETCH(int, blocks);
    QFETCH(QList<int>, values);
    // `valueChanged` is emitted only when the value differs from the one before, so the list holds
    // one entry for each step, and a jump back or a value in between would show up as an extra
    // entry.
    QList<int> seen;
    connect(m_f->w().ctl<QProgressBar>("TransferProgress"), &QProgressBar::valueChanged, this,
            [&seen](int v) { seen << v; });
    // Five bytes short of full blocks, so the last one is partly filled and still counts: 3 blocks
    // come from 379 bytes.
    QVERIFY(m_f->upload(m_f->writeFile("p.bin", QByteArray(blocks * 128 - 5, 'p')), blocks));
    QCOMPARE(seen, values);
}

// Two kinds of refusal: names that can't go into the quoted, CR-terminated command line, and files
// that can't be read or don't fit. The first five rows share one status line; the others have
// their own.
void TestXmodem::refusedUploads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    const QString badName = TransferMachine::nameRefusedLine();
    QTest::newRow("double quote") << "a\"b.bin" << badName;
    QTest::newRow("carriage return") << "a\rb.bin" << badName;
    QTest::newRow("line feed") << "a\nb.bin" << badName;
    // Split in two because the "b" that follows would otherwise be read as part of the hex escape.
    QTest::newRow("control byte") << QString("a\x01"
                                             "b.bin")
                                  << badName;
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("\u6587.bin") << badName;
    QTest::newRow("missing file") << "gone.bin"
                                  << "Cannot read file: gone.bin";
    QTest::newRow("a folder") << "folder"
                              << "Cannot read file: folder";
    QTest::newRow("over 10000000 bytes") << "huge.bin"
                                         << "Not sent: the file is larger than 10000000 bytes";
}

void TestXmodem::refusedUploads()
{
    QFETCH(QString, name);
    QFETCH(QString, line);
    QString path = m_f->path(name);
    if (name == "folder") {
        QDir().mkpath(path);
    } else if (name == "huge.bin") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Growing the file by `resize` gives it the length, one byte over the limit, without
        // writing ten million bytes.
        QVERIFY(f.resize(TransferEngine::MaxFileBytes + 1));
    } else if (name != "gone.bin") {
        m_f->writeFile(name, "data");
        // Makes sure the file system took the odd name; otherwise the row would be testing a
        // missing file and not a refused name.
        QVERIFY(QFile::exists(path));
    }
    // A mark in the transfer buffer, to show that a refusal comes before the buffer is touched.
    // Index 5 lies beyond the 4 bytes of "data", so the mark is there to catch a clearing of the
    // buffer.
    m_f->state().fileguts[5] = 42;

    m_f->w().platform().openAnswers << path;
    m_f->w().click("LoadButtonA");

    // Compared as a whole, so not even the "Buffer Cleared" line of a normal upload may come
    // before the refusal.
    QCOMPARE(m_f->status(), line + "\r");
    QCOMPARE(m_f->xstate(), TransferState::xidle);
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
    QCOMPARE(m_f->state().fileguts[5], quint8(42));
    // Commands go out after the click has returned, so the check for an untouched line needs some
    // time to pass first.
    QTest::qWait(120);
    QCOMPARE(m_f->board().received(), QByteArray());
}

// The upper limit itself is still accepted: 10000000 / 128 is exactly 78125 blocks, with the last
// byte at index 9999999. The test stops once the command has reached the board, as sending that
// many blocks would take far too long.
void TestXmodem::largestFileFits()
{
    QByteArray content = UtilityFixture::pattern(TransferEngine::MaxFileBytes);
    const QString path = m_f->writeFile("max.bin", content);
    m_f->w().platform().openAnswers << path;
    m_f->w().click("LoadButtonA");
    QVERIFY(m_f->status().contains("File size: 10000000\rBlocks: 78125\r"));
    QCOMPARE(m_f->state().fileguts[9999999], quint8(content.back()));
    QCOMPARE(m_f->xstate(), TransferState::xsendstart);
    QVERIFY(m_f->board().waitForReceived("xmodem receive \"max.bin\"\r"));
}

void TestXmodem::lastBlockIsPaddedWithZeros()
{
    // What an earlier large transfer leaves past the part a new upload clears.
    auto &guts = m_f->state().fileguts;
    std::fill(guts.begin(), guts.end(), 0xAA);
    // 1000001 bytes need 7813 blocks, that is 1000064 bytes, so the last block has 63 bytes of
    // fill at 1000001 to 1000063. They lie past the first 1000000 bytes that are cleared, and must
    // be zeroed separately or the old 0xAA would be sent.
    const QByteArray content = UtilityFixture::pattern(1000001);
    m_f->w().platform().openAnswers << m_f->writeFile("big.bin", content);
    m_f->w().click("LoadButtonA");
    QVERIFY(m_f->status().contains("Blocks: 7813\r"));
    QCOMPARE(guts[1000000], quint8(content.back()));
    for (int i = 1000001; i < 7813 * 128; ++i)
        QVERIFY2(guts[i] == 0, qPrintable(QString::number(i)));
}

void TestXmodem::cancelledDialogClearsOnlyAnIdleBuffer()
{
    auto &guts = m_f->state().fileguts;
    // Marks at both ends of the cleared part and one just behind it: 999999 is the last index set
    // to zero, 1000000 the first one left alone.
    guts[0] = guts[999999] = guts[1000000] = 7;
    m_f->w().click("LoadButtonA"); // no answer: cancelled
    QCOMPARE(m_f->w().platform().openRequests, QStringList{"text/plain"});
    QCOMPARE(guts[0], quint8(0));
    QCOMPARE(guts[999999], quint8(0));
    QCOMPARE(guts[1000000], quint8(7));
    // Unlike an upload that goes ahead, a cancelled one clears the buffer without a word in the
    // status.
    QCOMPARE(m_f->status(), QString());
    QCOMPARE(m_f->xstate(), TransferState::xidle);
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
    QTest::qWait(100);
    QCOMPARE(m_f->board().received(), QByteArray());
}

void TestXmodem::nothingStartsWithThePortClosed_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("upload") << "LoadButtonA";
    QTest::newRow("download") << "SaveFromMMButton";
    QTest::newRow("listing") << "DirButton";
}

// Said at once, not after a minute of waiting for a board that cannot answer.
void TestXmodem::nothingStartsWithThePortClosed()
{
    QFETCH(QString, button);
    // The board file, the save name and the dialog answer are all in place, so the closed port is
    // the only thing left that can stop the three buttons.
    m_f->sim().putFile("A:", "f.bin", "abc");
    m_f->w().ctl<QLineEdit>("SaveName")->setText("f.bin");
    m_f->w().platform().openAnswers << m_f->writeFile("f.bin", "abc");
    m_f->w().window().serial()->close();
    m_f->w().click(button);
    QCOMPARE(m_f->status(), TransferEngine::noPortLine() + "\r");
    // The port is checked before the dialog opens, so the user isn't asked for a file that can't
    // be sent.
    QVERIFY(m_f->w().platform().openRequests.isEmpty());
    QCOMPARE(m_f->xstate(), TransferState::xidle);
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
}

// Upload and download work on the same buffer, so loading a file halfway through a download would
// overwrite blocks already received. The press must be refused before the file dialog opens, and
// the download must then finish undisturbed.
void TestXmodem::uploadPressDuringADownloadIsRefused()
{
    const QByteArray content = UtilityFixture::pattern(1280);
    m_f->sim().putFile("A:", "ten.bin", content);
    m_f->w().ctl<QLineEdit>("SaveName")->setText("ten.bin");
    m_f->w().platform().saveAnswers << m_f->path("ten.bin");
    m_f->w().click("SaveFromMMButton");
    // 384 bytes are 3 of the 10 blocks: enough data in the buffer to be damaged, and enough still
    // to come for the click to fall within the transfer.
    QVERIFY(m_f->board().waitFor([this] { return m_f->state().filegutsindex >= 384; }));

    m_f->w().platform().openAnswers << m_f->writeFile("other.bin", "other");
    m_f->w().click("LoadButtonA"); // in the middle of the download
    QVERIFY(m_f->status().endsWith(TransferEngine::busyLine() + "\r"));
    QVERIFY(m_f->w().platform().openRequests.isEmpty());
    QVERIFY(
        m_f->board().waitFor([this] { return m_f->xstate() == TransferState::xrecvdone; }, 5000));
    QCOMPARE(UtilityFixture::readFile(m_f->path("ten.bin")), content);
    QVERIFY(!m_f->board().received().contains("xmodem receive"));
}

void TestXmodem::portOpenedAgainEndsATransfer()
{
    // The line is closed and opened afresh: what the board sent meanwhile is lost.
    m_f->sim().putFile("A:", "ten.bin", UtilityFixture::pattern(1280));
    m_f->w().ctl<QLineEdit>("SaveName")->setText("ten.bin");
    m_f->w().click("SaveFromMMButton");
    QVERIFY(m_f->board().waitFor([this] { return m_f->state().filegutsindex >= 256; }));

    m_f->w().click("OpenSerial");

    // `xrecvdone` is also the state of a download that was given up, so the status line below has
    // to tell the two apart.
    QVERIFY(m_f->board().waitFor([this] { return m_f->xstate() == TransferState::xrecvdone; }));
    QVERIFY2(m_f->status().endsWith("Stopped: the port was closed\rFile not saved\r"),
             qPrintable(m_f->status()));
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
    QVERIFY(m_f->w().platform().saveRequests.isEmpty());
}

void TestXmodem::anotherPageStallsADownloadWithoutEndingIt()
{
    const QByteArray content = UtilityFixture::pattern(1280);
    m_f->sim().putFile("A:", "ten.bin", content);
    const QString target = m_f->path("ten.bin");
    m_f->w().ctl<QLineEdit>("SaveName")->setText("ten.bin");
    m_f->w().platform().saveAnswers << target;
    m_f->w().click("SaveFromMMButton");
    QVERIFY(m_f->board().waitFor([this] { return m_f->state().filegutsindex >= 256; }));

    // On a board page the bytes wait in the port; ticks there are no silence. Faster ticks
    // make the time a silence would be given up after short.
    m_f->w().showPage(4);
    // The interval is changed while the download is under way; at 5 ms a tick, the limit counted
    // in ticks is passed quickly.
    QTimer *timer5 = m_f->w().timer("Timer5");
    timer5->setInterval(5);
    int ticks = 0;
    // Ends the connection when the function returns. The lambda holds a reference to the local
    // `ticks`, and the timer belongs to the window, which lives on until `cleanup`. `scope` is
    // declared after `ticks` so that it is destroyed first.
    QObject scope;
    connect(timer5, &QTimer::timeout, &scope, [&ticks] { ++ticks; });
    // Goes 20 ticks past the silence limit, so a count that kept running on this page would
    // already have ended the download.
    QVERIFY(m_f->board().waitFor([&ticks] { return ticks > TransferTicks::Silence + 20; }, 10000));
    QCOMPARE(m_f->xstate(), TransferState::xrecvblocks);
    QVERIFY2(!m_f->status().contains("Stopped") && !m_f->status().contains("NAK sent again"),
             qPrintable(m_f->status()));

    // Back on the transfer page, the bytes that waited in the port are read and the download goes
    // on from where it stood.
    m_f->w().showPage(1);
    QVERIFY2(
        m_f->board().waitFor([this] { return m_f->xstate() == TransferState::xrecvdone; }, 5000),
        qPrintable(m_f->status()));
    QCOMPARE(UtilityFixture::readFile(target), content);
}

// ---- download ----

void TestXmodem::downloadsEveryByte_data()
{
    addFileTable();
}

void TestXmodem::downloadsEveryByte()
{
    QFETCH(QByteArray, content);
    // No minimum of 1 as for uploads: an empty board file is answered with EOT straight away, so 0
    // blocks and 0 "Read: " lines are right.
    const int blocks = int((content.size() + 127) / 128);
    m_f->sim().putFile("A:", "board.bin", content);
    const QString target = m_f->path("saved.bin");
    m_f->quickenWrappingTransfer(blocks);

    QVERIFY(m_f->download("board.bin", target, blocks));

    // The board's fill of its last block is kept.
    QCOMPARE(UtilityFixture::readFile(target), UtilityFixture::padded(content, 0x1A, false));
    // One NAK to start, one ACK for each block and one for the EOT. For 129 bytes that is NAK,
    // ACK, ACK, ACK; for an empty file NAK, ACK.
    QCOMPARE(m_f->sim().answersReceived(),
             QByteArray(1, NAK) + QByteArray(blocks, ACK) + QByteArray(1, ACK));
    const QString status = m_f->status();
    QCOMPARE(status.count("Read: "), blocks);
    QVERIFY(!status.contains("mismatch"));
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
}

void TestXmodem::downloadOfTwoBlocksOnTheWire()
{
    const QByteArray content = UtilityFixture::pattern(200);
    m_f->sim().putFile("A:", "two.bin", content);
    // The target exists already, so the save also has to replace an older file's content.
    const QString target = m_f->writeFile("two.bin", "an older file");
    auto *progress = m_f->w().ctl<QProgressBar>("TransferProgress");
    const int progressBefore = progress->value();

    QVERIFY(m_f->download("two.bin", target, 2));
    // The download is done on this side as soon as its last ACK is sent; the board may not have
    // read it yet, and comparing what it received right away could miss that byte.
    QVERIFY(m_f->board().waitFor([this] { return !m_f->sim().transferRunning(); }));

    QCOMPARE(m_f->board().received(),
             QByteArray("drive \"a:\"\rxmodem send \"two.bin\"\r") + NAK + ACK + ACK + ACK);
    QCOMPARE(m_f->status(), QString("drive \"a:\"\rxmodem receive \"two.bin\"\rStarted. \r"
                                    "Read: 128\rRead: 256\rBuffer Cleared\rFile: two.bin\r"));
    QCOMPARE(m_f->w().platform().saveRequests,
             (QList<QPair<QString, QString>>{{"text/plain", "two.bin"}}));
    QCOMPARE(UtilityFixture::readFile(target), UtilityFixture::padded(content, 0x1A, false));
    // Only uploads move the progress bar; a download has no total to measure against, because the
    // protocol doesn't announce the file's length.
    QCOMPARE(progress->value(), progressBefore);
    // The traffic panes were emptied at the last accepted block: only EOT and the prompt since.
    DebugWindow *traffic = m_f->w()->session().trafficWindow();
    // The pane shows hex without leading zeros: 4 is the EOT, 3E and 20 are the ">" and the space
    // of the prompt.
    QVERIFY(m_f->board().waitFor([traffic] { return traffic->hexBuffer()->text() == "4 3E 20 "; }));
    QCOMPARE(traffic->bufferOut()->text(), QString());
}

void TestXmodem::startNakEmptiesTheTrafficPanes()
{
    // An empty board file: the start NAK is the only point where the panes are emptied.
    m_f->sim().putFile("A:", "empty.bin", QByteArray());
    DebugWindow *traffic = m_f->w()->session().trafficWindow();
    // Leftovers from before the transfer, put in by hand so that their disappearance can be seen.
    traffic->bufferOut()->setText("typed key\r");
    traffic->hexBuffer()->setText("AA BB ");
    const QString target = m_f->path("empty.bin");

    m_f->download("empty.bin", target, 1);
    QVERIFY(m_f->board().waitFor([this] { return !m_f->sim().transferRunning(); }));

    QCOMPARE(traffic->bufferOut()->text(), QString());
    // The hex pane isn't empty at this point, as the EOT and the prompt arrive after the clearing;
    // only the old text has to be gone.
    QVERIFY2(!traffic->hexBuffer()->text().startsWith("AA BB"),
             qPrintable(traffic->hexBuffer()->text()));
}

void TestXmodem::rejectedBlocks_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QString>("lines");
    const QByteArray content = UtilityFixture::pattern(6 * 128);
    // Takes block numbers from 1, as on the wire: `data(2)` is bytes 128 to 255.
    const auto data = [&content](int n) { return content.mid((n - 1) * 128, 128); };
    const QByteArray block2 = SimUtility::makeBlock(2, data(2));
    const int sum2 = quint8(block2.back());

    // Block 6 is sound in itself, so its checksum raises no complaint. The lines name the received
    // value first and the expected one second: 255 - 6 = 249 against 255 - 5 = 250.
    QTest::newRow("block 6 where 5 is due")
        << 5 << SimUtility::makeBlock(6, data(6))
        << "Blocknum mismatch: 6 5\rInverted blocknum mismatch: 249 250\r";

    QByteArray badSum = block2;
    // Flipping a bit makes sure the sum differs whatever the data adds up to; index 131 is the
    // last byte of the block.
    badSum[131] = char(sum2 ^ 0x40);
    QTest::newRow("checksum") << 2 << badSum
                              << QString("Checksum mismatch: %1 %2\r").arg(sum2 ^ 0x40).arg(sum2);

    // Three faults in one block must give three lines: the checks don't stop at the first that
    // fails.
    QByteArray allWrong = block2;
    allWrong[1] = char(9);
    allWrong[2] = char(9);
    allWrong[131] = char(sum2 ^ 1);
    // The sum covers the two number bytes as well: 1 + 9 + 9 + data.
    const int sumAll = (1 + 9 + 9 + sum2) & 255;
    QTest::newRow("all three") << 2 << allWrong
                               << QString("Blocknum mismatch: 9 2\rInverted blocknum mismatch: 9 "
                                          "253\rChecksum mismatch: %1 %2\r")
                                      .arg(sum2 ^ 1)
                                      .arg(sumAll);
}

void TestXmodem::rejectedBlocks()
{
    QFETCH(int, number);
    QFETCH(QByteArray, replacement);
    QFETCH(QString, lines);
    const QByteArray content = UtilityFixture::pattern(6 * 128);
    m_f->sim().putFile("A:", "six.bin", content);
    m_f->sim().replaceBlockOnce(number, replacement);
    const QString target = m_f->path("six.bin");

    // Six blocks of the file and one that is refused and sent again.
    QVERIFY(m_f->download("six.bin", target, 7));

    // The three parts must follow each other directly, which shows that the refused block added
    // nothing to the count: for number 5 it is 512, the mismatch lines, then 640.
    const QString before = "Read: " + QString::number((number - 1) * 128) + "\r";
    const QString after = "Read: " + QString::number(number * 128) + "\r";
    QVERIFY2(m_f->status().contains(before + lines + after), qPrintable(m_f->status()));
    QByteArray answers(1, NAK);
    // The refusal sits among the ACKs at the place of the bad block. For number 2 this is NAK,
    // ACK, NAK, five ACKs for blocks 2 to 6, and the ACK of the EOT.
    answers += QByteArray(number - 1, ACK) + NAK + QByteArray(6 - number + 1, ACK) + ACK;
    QCOMPARE(m_f->sim().answersReceived(), answers);
    QCOMPARE(UtilityFixture::readFile(target), content);
}

void TestXmodem::repeatedBlockIsKeptAndAnsweredOnce_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<int>>("sent");
    // The board sends `sent` back to back in place of block `number`, then waits for one answer.
    QTest::newRow("block 4 twice before its answer") << 4 << QList<int>{4, 4};
    QTest::newRow("block 4 again, block 5 at once") << 5 << QList<int>{4, 5};
}

void TestXmodem::repeatedBlockIsKeptAndAnsweredOnce()
{
    QFETCH(int, number);
    QFETCH(QList<int>, sent);
    const QByteArray content = UtilityFixture::pattern(6 * 128);
    m_f->sim().putFile("A:", "six.bin", content);
    QByteArray bytes;
    for (const int n : sent)
        bytes += SimUtility::makeBlock(n, content.mid((n - 1) * 128, 128));
    m_f->sim().replaceBlockOnce(number, bytes);
    const QString target = m_f->path("six.bin");

    QVERIFY2(m_f->download("six.bin", target, 8), qPrintable(m_f->status()));

    // One ACK for each block and the EOT: a second ACK would be taken for the next block.
    QCOMPARE(m_f->sim().answersReceived(), QByteArray(1, NAK) + QByteArray(6, ACK) + ACK);
    QVERIFY2(m_f->status().contains("Block 4 again: not kept\r"), qPrintable(m_f->status()));
    QCOMPARE(UtilityFixture::readFile(target), content);
}

void TestXmodem::slowLineIsNotAnsweredMidBlock()
{
    // Half of every block comes before the next tick and half after it.
    const QByteArray content = UtilityFixture::pattern(5 * 128 + 1);
    m_f->sim().putFile("A:", "slow.bin", content);
    m_f->sim().splitBlocks(30, 70);
    const QString target = m_f->path("slow.bin");

    QVERIFY(m_f->download("slow.bin", target, 6 * 3));

    QCOMPARE(UtilityFixture::readFile(target), UtilityFixture::padded(content, 0x1A, false));
    QVERIFY2(!m_f->status().contains("mismatch") && !m_f->status().contains("incomplete"),
             qPrintable(m_f->status()));
    // The one NAK is the start signal. Another would mean that a half-arrived block was refused
    // although its rest was still on the way.
    QCOMPARE(m_f->sim().answersReceived().count(NAK), 1);
}

void TestXmodem::pauseLongerThanATickMidBlockRecovers()
{
    // The rest of a refused half block still arrives after the NAK; it must not be taken for
    // the start of the sender's resend.
    const QByteArray content = UtilityFixture::pattern(3 * 128);
    m_f->sim().putFile("A:", "pause.bin", content);
    // Here the gap is long enough for a block to be refused, so unlike in the slow-line test the
    // NAKs aren't counted; what matters is that the saved file is whole.
    m_f->sim().splitBlocks(20, 200, 1);
    const QString target = m_f->path("pause.bin");

    QVERIFY2(m_f->download("pause.bin", target, 3 * 20), qPrintable(m_f->status()));

    QCOMPARE(UtilityFixture::readFile(target), content);
}

void TestXmodem::blockThatStopsShortIsRejected()
{
    const QByteArray content = UtilityFixture::pattern(3 * 128);
    m_f->sim().putFile("A:", "short.bin", content);
    // The header and 97 data bytes arrive, then nothing. The replacement is used once, so the
    // answer to the NAK is the full block 2.
    m_f->sim().replaceBlockOnce(2, SimUtility::makeBlock(2, content.mid(128, 128)).left(100));
    const QString target = m_f->path("short.bin");

    QVERIFY(m_f->download("short.bin", target, 6));

    QVERIFY2(m_f->status().contains("Read: 128\rBlock incomplete: 100 of 132 bytes\rRead: 256\r"),
             qPrintable(m_f->status()));
    QCOMPARE(UtilityFixture::readFile(target), content);
}

void TestXmodem::bytesBeyondTheBlockRoomAreDropped()
{
    m_f->sim().putFile("A:", "noise.bin", "abc");
    // 600 bytes without a block start among them, more than the receive buffer can take.
    m_f->sim().replaceBlockOnce(1, QByteArray(600, 'x'));
    const QString target = m_f->path("noise.bin");
    // The highest fill level has to be sampled while the transfer runs, since the buffer is
    // emptied again after the refusal to make way for the real block.
    int most = 0;
    QObject scope;
    connect(m_f->w().timer("Timer5"), &QTimer::timeout, &scope,
            [this, &most] { most = qMax(most, m_f->state().rxblockindex); });

    QVERIFY(m_f->download("noise.bin", target, 3));

    // What has no room is dropped; the rest is no block, refused once the line is quiet.
    QCOMPARE(most, 536);
    QVERIFY2(m_f->status().contains("Started. \rNot a block: 536 bytes\rRead: 128\r"),
             qPrintable(m_f->status()));
    // The start NAK, the NAK for the noise, then the ACKs for the one real block and the EOT.
    QCOMPARE(m_f->sim().answersReceived(), QByteArray(1, NAK) + NAK + ACK + ACK);
    QCOMPARE(UtilityFixture::readFile(target), UtilityFixture::padded("abc", 0x1A, false));
}

void TestXmodem::downloadThatWouldOverflowSavesNothing()
{
    // Three blocks are the least that will do: the first gives the point at which the index is
    // moved, the second fills the buffer to 10000000, and the third finds no room.
    m_f->sim().putFile("A:", "over.bin", UtilityFixture::pattern(3 * 128));
    m_f->w().ctl<QLineEdit>("SaveName")->setText("over.bin");
    m_f->w().platform().saveAnswers << m_f->path("over.bin");
    // As if 78,124 blocks had come: the next block fills the buffer, the one after has no room.
    // Moved when the board reads the ACK of block 1, before the tick that checks block 2.
    bool moved = false;
    QObject scope;
    connect(&m_f->board(), &SimBoard::bytesReceived, &scope, [this, &moved] {
        if (!moved && m_f->state().filegutsindex == 128) {
            // 9999872 = 78124 * 128, so the index stays on a block boundary and exactly one more
            // block fits.
            m_f->state().filegutsindex = TransferEngine::MaxFileBytes - 128;
            moved = true;
        }
    });
    m_f->w().click("SaveFromMMButton");

    QVERIFY(
        m_f->board().waitFor([this] { return m_f->xstate() == TransferState::xrecvdone; }, 3000));
    QVERIFY2(m_f->status().endsWith("Read: 10000000\r"
                                    "Stopped: the file is larger than 10000000 bytes; "
                                    "nothing saved\r"),
             qPrintable(m_f->status()));
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
    QVERIFY(m_f->w().platform().saveRequests.isEmpty());
    QVERIFY(!QFile::exists(m_f->path("over.bin")));
}

void TestXmodem::cancelledSaveWritesNothing()
{
    m_f->sim().putFile("A:", "keep.bin", "abc");
    // With no target and no queued answer the save dialog counts as cancelled.
    QVERIFY(m_f->download("keep.bin", QString(), 1));
    QVERIFY(m_f->status().endsWith("Read: 128\rFile not saved\r"));
    QCOMPARE(m_f->w().platform().saveRequests.size(), 1);
    // The folder must be empty, so a leftover temporary file would fail the test as well.
    QCOMPARE(QDir(m_f->path(".")).entryList(QDir::Files), QStringList());
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
}

void TestXmodem::unwritableSave_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "no/such/folder/out.bin";
    QTest::newRow("a folder") << "folder";
}

void TestXmodem::unwritableSave()
{
    QFETCH(QString, target);
    const QString path = m_f->path(target);
    if (target == "folder")
        QDir().mkpath(path);
    m_f->sim().putFile("A:", "f.bin", "abc");
    // The dialog comes again after the failed write.
    const QString second = m_f->path("second.bin");
    // Both answers are queued by hand, in the order the dialogs come, which is why the download
    // below is given no target.
    m_f->w().platform().saveAnswers << path << second;

    QVERIFY(m_f->download("f.bin", QString(), 1));

    QVERIFY2(m_f->status().endsWith("Read: 128\rBuffer Cleared\rCannot write file: " + path +
                                    "\rBuffer Cleared\rFile: f.bin\r"),
             qPrintable(m_f->status()));
    QCOMPARE(m_f->w().platform().saveRequests.size(), 2);
    // The full content in the second file proves that the failed write didn't cost the received
    // data, in spite of the "Buffer Cleared" lines in the status.
    QCOMPARE(UtilityFixture::readFile(second), UtilityFixture::padded("abc", 0x1A, false));
    QCOMPARE(QFileInfo(path).isDir(), target == "folder");
}

void TestXmodem::saveThatRunsOutOfRoomIsNotKept()
{
    // A full disk, as the process's file size limit: a write beyond it fails with EFBIG.
    m_f->sim().putFile("A:", "big.bin", UtilityFixture::pattern(3000));
    // Only one answer is queued: it serves the write that fails, and the dialog that follows is
    // thereby cancelled, which gives the "File not saved" line and the two requests.
    const QString path = m_f->path("big.bin");
    m_f->w().platform().saveAnswers << path;
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process, so it is ignored before the limit is set; only then
    // does the write return an error the program can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // 3000 bytes arrive as 24 blocks or 3072 bytes, so the write breaks off after a third. Only
    // the soft limit is lowered, since a process without privileges couldn't raise the hard one
    // again.
    limited.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked later: a failing QVERIFY returns from the function at once
    // and would leave the limit in force for the tests that follow. The limit is also lifted
    // before the signal handler is restored.
    const bool done = m_f->download("big.bin", QString(), 24);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(done);
    QVERIFY2(m_f->status().endsWith("Cannot write file: " + path + "\rFile not saved\r"),
             qPrintable(m_f->status()));
    QCOMPARE(m_f->w().platform().saveRequests.size(), 2);
    // The part that did fit must not stay behind as if it were the file.
    QVERIFY(!QFileInfo::exists(path));
}

// An empty name isn't among the refused ones: it goes to the board as a pair of quotes and the
// download starts. The test ends there and leaves open what becomes of the transfer.
void TestXmodem::emptySaveNameIsSentEmpty()
{
    m_f->w().ctl<QLineEdit>("SaveName")->setText(QString());
    m_f->w().click("SaveFromMMButton");
    QVERIFY(m_f->board().waitForReceived("xmodem send \"\"\r"));
    QVERIFY(m_f->status().contains("xmodem receive \"\"\rStarted. \r"));
}

void TestXmodem::refusedSaveNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("double quote") << "a\"b";
    QTest::newRow("carriage return") << "a\rb";
    QTest::newRow("line feed") << "a\nb";
    // Split for the same reason as the control byte among the uploads: "b" is a hex digit.
    QTest::newRow("control byte") << QString("a\x1b"
                                             "b");
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("\u6587");
}

void TestXmodem::refusedSaveNames()
{
    QFETCH(QString, name);
    m_f->w().ctl<QLineEdit>("SaveName")->setText(name);
    // Checks that the line edit kept the control characters as they were; if it changed them, the
    // name might be accepted or refused for another reason.
    QCOMPARE(m_f->w().ctl<QLineEdit>("SaveName")->text(), name);
    m_f->w().click("SaveFromMMButton");
    QCOMPARE(m_f->status(), TransferMachine::nameRefusedLine() + "\r");
    QCOMPARE(m_f->xstate(), TransferState::xidle);
    QVERIFY(!m_f->w().timer("Timer5")->isActive());
    // Time for a command to go out, so that the empty line after it means something.
    QTest::qWait(120);
    QCOMPARE(m_f->board().received(), QByteArray());
}

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file and not in a header.
KELDRA_TEST_MAIN(TestXmodem)
#include "tst_xmodem.moc"
