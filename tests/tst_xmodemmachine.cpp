#include "support/SimUtility.h"

#include "link/WindowState.h"
#include "utility/TransferMachine.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using State = TransferState;
using Kind = TransferInput::Kind;

// The transfer state machine on its own, driven input by input and tick by tick, with no window,
// line or timer: what it sends, what it shows, and the steps it takes.
class TestXmodemMachine : public QObject
{
    Q_OBJECT

  private slots:
    // Any illegal step the machine would take fails the test that drove it there.
    void init() { QTest::failOnWarning(QRegularExpression("illegal transfer step")); }

    void tableAllowsOnlyTheOperationsSteps_data();
    void tableAllowsOnlyTheOperationsSteps();
    void uploadTickByTick();
    void downloadTickByTick();
    void listingTickByTick();
    void listingShowsWhatATerminalShows_data();
    void listingShowsWhatATerminalShows();
    void refusedDriveEndsTheOperation_data();
    void refusedDriveEndsTheOperation();
    void lineLost_data();
    void lineLost();
    void anyInputInAnyStateStaysInTheTable();
};

Q_DECLARE_METATYPE(TransferState)

namespace
{
const char ACK = 6;
const char NAK = 21;
const char EOT = 4;

// A machine and what it has said so far, as the program around it would carry it out.
struct Run {
    std::unique_ptr<WindowState> s = std::make_unique<WindowState>();
    TransferMachine m{*s};
    QByteArray wire;    // sent to the board
    QString status;     // the status area
    bool timer = false; // Timer5 runs
    bool saved = false;
    int trafficCleared = 0;

    TransferOutput step(const TransferInput &input)
    {
        const TransferOutput out = m.step(input);
        status.chop(out.unshow);
        status += out.shown;
        for (const QString &line : out.lines)
            status += line + '\r';
        wire += out.send;
        trafficCleared += out.clearTraffic ? 1 : 0;
        saved = saved || out.save;
        if (out.restartTimer)
            timer = true;
        else if (out.next && m.atRest())
            timer = false;
        return out;
    }
    void press(Kind kind, const QString &name = QString())
    {
        TransferInput input;
        input.kind = kind;
        input.name = name;
        step(input);
    }
    void bytes(const QByteArray &bytes)
    {
        for (const char c : bytes) {
            TransferInput input;
            input.kind = Kind::Byte;
            input.byte = static_cast<unsigned char>(c);
            step(input);
        }
    }
    void tick(const QString &saveName = QString())
    {
        TransferInput input;
        input.kind = Kind::Tick;
        input.name = saveName;
        step(input);
    }
    // Only the bytes sent since the last call.
    QByteArray takeWire() { return std::exchange(wire, QByteArray()); }
};

const QByteArray DriveA = "drive \"a:\"\r";
const QByteArray DriveTaken = "drive \"a:\"\r\n> ";

QByteArray blockOf(int number, const QByteArray &data)
{
    return SimUtility::makeBlock(number, data);
}
} // namespace

void TestXmodemMachine::tableAllowsOnlyTheOperationsSteps_data()
{
    QTest::addColumn<State>("from");
    QTest::addColumn<State>("to");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("idle to upload") << State::xidle << State::xsendstart << true;
    QTest::newRow("listing to download") << State::xlistcapture << State::xrecvdrive << true;
    QTest::newRow("after a download, the key") << State::xrecvdone << State::xlistcapture << true;
    QTest::newRow("block to its answer") << State::xsendblock << State::xsendwaitack << true;
    QTest::newRow("answer to EOT") << State::xsendwaitack << State::xsendwaiteot << true;
    QTest::newRow("EOT answered") << State::xsendwaiteot << State::xsenddone << true;
    QTest::newRow("blocks to save") << State::xrecvblocks << State::xrecvsave << true;
    QTest::newRow("any download state to its rest") << State::xrecvnak << State::xrecvdone << true;
    // A transfer is never ended by another operation: nothing may be typed into it.
    QTest::newRow("upload to listing") << State::xsendwaitack << State::xlistdrive << false;
    QTest::newRow("download to upload") << State::xrecvblocks << State::xsendstart << false;
    QTest::newRow("upload to the key") << State::xsendwaitnak << State::xlistcapture << false;
    QTest::newRow("saving to a new download") << State::xrecvsave << State::xrecvdrive << false;
    // Steps are taken in order, and each operation rests in its own rest.
    QTest::newRow("block before the NAK") << State::xsendstart << State::xsendblock << false;
    QTest::newRow("EOT before a block") << State::xsendwaitnak << State::xsendwaiteot << false;
    QTest::newRow("blocks before the NAK") << State::xrecvstart << State::xrecvblocks << false;
    QTest::newRow("upload to a download's rest")
        << State::xsendwaitack << State::xrecvdone << false;
    QTest::newRow("listing's rest from idle") << State::xidle << State::xlistdone << false;
    QTest::newRow("back to idle") << State::xlistdone << State::xidle << false;
}

void TestXmodemMachine::tableAllowsOnlyTheOperationsSteps()
{
    QFETCH(State, from);
    QFETCH(State, to);
    QFETCH(bool, allowed);
    QCOMPARE(TransferMachine::allowed(from, to), allowed);
}

void TestXmodemMachine::uploadTickByTick()
{
    Run r;
    const QByteArray data = QByteArray(200, 'u');
    std::copy(data.cbegin(), data.cend(), r.s->fileguts.begin());
    r.s->xblocks = 2;
    r.s->f = "/somewhere/up.bin";

    r.press(Kind::Upload);
    QCOMPARE(r.takeWire(), DriveA);
    QCOMPARE(r.m.xstate(), State::xsendstart);
    QVERIFY(r.timer);
    r.bytes(DriveTaken);
    r.tick();
    const QByteArray command = "xmodem receive \"up.bin\"\r";
    QCOMPARE(r.takeWire(), command);
    QCOMPARE(r.m.xstate(), State::xsendwaitnak);
    r.bytes(command + "\n" + NAK);
    QCOMPARE(r.m.xstate(), State::xsendblock);
    r.tick();
    QCOMPARE(r.takeWire(), blockOf(1, data.left(128)));
    r.tick(); // no answer yet: nothing
    QCOMPARE(r.takeWire(), QByteArray());
    r.bytes(QByteArray(1, ACK));
    r.tick();
    QCOMPARE(r.takeWire(), blockOf(2, data.mid(128)));
    r.bytes(QByteArray(1, ACK));
    r.tick();
    QCOMPARE(r.takeWire(), QByteArray(1, EOT));
    QCOMPARE(r.m.xstate(), State::xsendwaiteot);
    QVERIFY(r.timer);
    r.bytes(QByteArray(1, ACK) + "\r\n> ");

    QCOMPARE(r.m.xstate(), State::xsenddone);
    QVERIFY(!r.timer);
    QCOMPARE(r.status, QString("Drive A\rXmodem receive: \"up.bin\"\rWaiting for connection.\r"
                               "Connected\rBlock 1 of 2\rBlock 2 of 2\rTransfer finished. \r\r"));
}

void TestXmodemMachine::downloadTickByTick()
{
    Run r;
    const QByteArray data(128, 'd');

    r.press(Kind::Download, "board.bin");
    QCOMPARE(r.takeWire(), DriveA);
    QCOMPARE(r.m.xstate(), State::xrecvdrive);
    r.bytes(DriveTaken);
    r.tick("board.bin");
    QCOMPARE(r.m.xstate(), State::xrecvstart);
    QCOMPARE(r.takeWire(), QByteArray()); // the drive's step sends nothing
    r.tick("board.bin");
    const QByteArray command = "xmodem send \"board.bin\"\r";
    QCOMPARE(r.takeWire(), command);
    r.bytes(command + "\n");
    r.tick();
    QCOMPARE(r.takeWire(), QByteArray(1, NAK));
    QCOMPARE(r.trafficCleared, 1);
    r.bytes(blockOf(1, data));
    r.tick();
    QCOMPARE(r.takeWire(), QByteArray(1, ACK));
    QCOMPARE(r.trafficCleared, 2);
    r.bytes(QByteArray(1, EOT));
    r.tick(); // EOT is taken only alone on a quiet line
    QCOMPARE(r.takeWire(), QByteArray());
    r.tick();
    QCOMPARE(r.takeWire(), QByteArray(1, ACK));
    QCOMPARE(r.m.xstate(), State::xrecvsave);
    QVERIFY(!r.saved);
    r.tick();

    QVERIFY(r.saved);
    QCOMPARE(r.m.xstate(), State::xrecvdone);
    QVERIFY(!r.timer); // stopped before the save dialog opens
    QCOMPARE(r.s->filegutsindex, 128);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.s->fileguts.data()), 128), data);
    QCOMPARE(r.status,
             QString("drive \"a:\"\rxmodem receive \"board.bin\"\rStarted. \rRead: 128\r"));
}

void TestXmodemMachine::listingTickByTick()
{
    Run r;
    r.press(Kind::List);
    QCOMPARE(r.takeWire(), DriveA);
    r.bytes(DriveTaken);
    r.tick();
    QCOMPARE(r.m.xstate(), State::xlistfiles);
    QCOMPARE(r.takeWire(), QByteArray());
    r.tick();
    QCOMPARE(r.takeWire(), QByteArray("files \r"));
    r.bytes("files \r\nONE.BAS\r\n> ");
    r.tick();

    QCOMPARE(r.m.xstate(), State::xlistdone);
    QVERIFY(!r.timer);
    QCOMPARE(r.status, QString("\r\rdrive \"a:\"\rfiles\nONE.BAS\n> "));

    // The key opens one more capture.
    r.press(Kind::AnyKey);
    QCOMPARE(r.takeWire(), QByteArray("\r"));
    QCOMPARE(r.m.xstate(), State::xlistcapture);
    QVERIFY(r.timer);
}

void TestXmodemMachine::listingShowsWhatATerminalShows_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    const QByteArray listing = "files \r\nONE.BAS         12\r\n1 files\r\n";
    const QString plain = "files\nONE.BAS         12\n1 files\n";
    QTest::newRow("plain") << listing + "> " << plain + "> ";
    // As MMBasic for Linux ends its answers: the cursor shown, colours reset, a window title.
    QTest::newRow("a real console's prompt")
        << listing + "\x1b[?25h\x1b[0m\r\n\x1b]0;MMBasic - Untitled\x07> " << plain + "\n> ";
    QTest::newRow("a colour around a name")
        << QByteArray("files \r\n\x1b[1;32mONE.BAS\x1b[0m 12\r\n> ")
        << QString("files\nONE.BAS 12\n> ");
    QTest::newRow("a line the board writes over")
        << QByteArray("files \r\nPRESS ANY KEY\r             \rONE.BAS\r\n> ")
        << QString("files\nONE.BAS\n> ");
    QTest::newRow("a backspace and a bell")
        << QByteArray("files \r\nONX\bE.BAS\x07\r\n> ") << QString("files\nONE.BAS\n> ");
    QTest::newRow("a title cut off by its line end")
        << QByteArray("files \r\n\x1b]0;MMBas\r\nONE.BAS\r\n> ") << QString("files\n\nONE.BAS\n> ");
}

// The board's answer goes into the status area as a terminal would show it: no escape bytes, no
// controls, a line the board writes over as it is in the end.
void TestXmodemMachine::listingShowsWhatATerminalShows()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    Run r;
    r.press(Kind::List);
    r.bytes(DriveTaken);
    r.tick();
    r.tick();
    QCOMPARE(r.m.xstate(), State::xlistcapture);
    const QString before = r.status;
    r.bytes(answer);
    QCOMPARE(r.status, before + shown);
    r.tick();
    QCOMPARE(r.m.xstate(), State::xlistdone);

    // After the user empties the status area, what comes is shown from its start.
    r.press(Kind::AnyKey);
    r.status.clear();
    r.press(Kind::Cleared);
    r.bytes("AB\rX\r\n> ");
    QCOMPARE(r.status, QString("XB\n> "));
}

void TestXmodemMachine::refusedDriveEndsTheOperation_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<State>("rest");
    QTest::addColumn<QString>("lines");
    QTest::newRow("listing") << int(Kind::List) << State::xlistdone << "Error: Drive not ready\r";
    QTest::newRow("upload") << int(Kind::Upload) << State::xsenddone
                            << "Stopped: Error: Drive not ready\r";
    QTest::newRow("download") << int(Kind::Download) << State::xrecvdone
                              << "Stopped: Error: Drive not ready\rFile not saved\r";
}

void TestXmodemMachine::refusedDriveEndsTheOperation()
{
    QFETCH(int, kind);
    QFETCH(State, rest);
    QFETCH(QString, lines);
    Run r;
    r.press(Kind(kind), "a.bin");
    r.status.clear();
    r.takeWire();
    r.bytes("drive \"a:\"\r\nError: Drive not ready\r\n> ");
    r.tick();

    QCOMPARE(r.m.xstate(), rest);
    QCOMPARE(r.status, lines);
    QCOMPARE(r.takeWire(), QByteArray()); // nothing goes to a drive the board did not take
    QVERIFY(!r.timer);
}

void TestXmodemMachine::lineLost_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<State>("rest");
    QTest::addColumn<QString>("lines");

    // Ticks after the press and the board's answer to the drive command, before the line goes.
    const QString upload = "Stopped: the board went away\r";
    const QString download = "Stopped: the board went away\rFile not saved\r";
    QTest::newRow("upload, command out")
        << int(Kind::Upload) << 1 << true << State::xsenddone << upload;
    QTest::newRow("upload, before the drive's answer")
        << int(Kind::Upload) << 0 << true << State::xsenddone << upload;
    QTest::newRow("download, before the drive's answer")
        << int(Kind::Download) << 0 << true << State::xrecvdone << download;
    QTest::newRow("download, command out")
        << int(Kind::Download) << 3 << true << State::xrecvdone << download;
    // What the status area shows of the listing is all there will be, and it says so.
    QTest::newRow("listing, drive step")
        << int(Kind::List) << 0 << true << State::xlistdone << "Listing cut: the board went away\r";
    QTest::newRow("listing, capture")
        << int(Kind::List) << 2 << true << State::xlistdone << "Listing cut: the board went away\r";
    QTest::newRow("listing, port closed by the user")
        << int(Kind::List) << 2 << false << State::xlistcapture << "";
}

void TestXmodemMachine::lineLost()
{
    QFETCH(int, kind);
    QFETCH(int, ticks);
    QFETCH(bool, failed);
    QFETCH(State, rest);
    QFETCH(QString, lines);
    Run r;
    r.s->f = "up.bin";
    r.press(Kind(kind), "down.bin");
    if (ticks > 0)
        r.bytes(DriveTaken);
    for (int i = 0; i < ticks; ++i)
        r.tick("down.bin");
    r.status.clear();
    r.takeWire();

    TransferInput lost;
    lost.kind = Kind::LineLost;
    lost.why = "the board went away";
    lost.failed = failed;
    r.step(lost);

    QCOMPARE(r.m.xstate(), rest);
    QCOMPARE(r.status, lines);
    QCOMPARE(r.timer, !r.m.atRest());
    QCOMPARE(r.takeWire(), QByteArray());
    // At rest, a second notice of the same loss says nothing.
    if (r.m.atRest()) {
        r.step(lost);
        QCOMPARE(r.status, lines);
    }
}

void TestXmodemMachine::anyInputInAnyStateStaysInTheTable()
{
    // Inputs at random, the presses only where the program lets them through (no transfer
    // running), and board bytes that favour the ones the transfers look for.
    const QByteArray likely = QByteArray("\x01\x04\x06\x15\r\n> C") + "Error: x\r\n";
    for (quint32 seed = 1; seed <= 20; ++seed) {
        Run r;
        r.s->f = "a.bin";
        r.s->xblocks = 3;
        QRandomGenerator random(seed);
        for (int i = 0; i < 3000; ++i) {
            const quint32 pick = random.bounded(100u);
            TransferInput input;
            if (pick < 2 && !r.m.transferRunning()) {
                input.kind = Kind(int(Kind::List) + int(random.bounded(4u)));
                input.name = "b.bin";
            } else if (pick < 3) {
                input.kind = Kind::LineLost;
                input.failed = random.bounded(2u) == 1;
            } else if (pick < 4) {
                input.kind = Kind::Cleared;
            } else if (pick < 40) {
                input.kind = Kind::Tick;
                input.name = "b.bin";
                input.listening = random.bounded(10u) > 0;
            } else {
                input.kind = Kind::Byte;
                input.byte = random.bounded(3u) == 0
                                 ? static_cast<unsigned char>(random.bounded(256u))
                                 : static_cast<unsigned char>(
                                       likely.at(int(random.bounded(quint32(likely.size())))));
            }
            const State before = r.m.xstate();
            const TransferOutput out = r.step(input);
            // Only a press starts Timer5, and it runs exactly while the machine is not at rest.
            QVERIFY(!out.restartTimer || (input.kind != Kind::Byte && input.kind != Kind::Tick));
            QCOMPARE(r.timer, !r.m.atRest());
            if (r.m.xstate() != before)
                QVERIFY(TransferMachine::allowed(before, r.m.xstate()));
        }
    }
}

QTEST_MAIN(TestXmodemMachine)
#include "tst_xmodemmachine.moc"
