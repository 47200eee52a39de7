#include "support/TestShard.h"
#include "support/UtilityFixture.h"

#include "app/Window1.h"
#include "link/SerialLink.h"
#include "utility/TransferEngine.h"
#include "utility/TransferProtocol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace
{
constexpr char NAK = 21;
} // namespace

// A board that refuses what a transfer asks of it, plainly or as a real MMBasic console prints
// its error lines: the transfer ends at once with the board's words, nothing follows the
// refused line, no file is written, and the next transfer can start.
class TestTransferRefusals : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void refusedDriveStartsNoTransfer_data();
    void refusedDriveStartsNoTransfer();
    void refusedXmodemLineEndsTheTransfer_data();
    void refusedXmodemLineEndsTheTransfer();

  private:
    static void forms();
    // Presses the transfer's button: an upload of a local file, or a download of BOARD.BIN.
    void start(bool upload);
    // The transfer's rest state and Timer5 stopped; false on timeout.
    bool waitForRest(bool upload, int timeoutMs);
    // The tail of the status area a refusal leaves.
    static QString stoppedLines(bool upload, const QString &error);
    void checkReady(bool upload);

    std::unique_ptr<UtilityFixture> m_f;
};

void TestTransferRefusals::init()
{
    m_f = std::make_unique<UtilityFixture>();
    m_f->sim().putFile("A:", "BOARD.BIN", UtilityFixture::pattern(300));
    m_f->sim().putFile("B:", "BOARD.BIN", UtilityFixture::pattern(300));
}

void TestTransferRefusals::cleanup()
{
    m_f.reset();
}

void TestTransferRefusals::forms()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("delayMs");
    const int plain = int(SimBoard::ErrorForm::Plain);
    const int terminal = int(SimBoard::ErrorForm::Terminal);
    for (const bool upload : {true, false}) {
        const QString what = upload ? "upload" : "download";
        QTest::newRow(qPrintable(what + ", plain")) << upload << plain << 0;
        QTest::newRow(qPrintable(what + ", as a real console prints it"))
            << upload << terminal << 0;
        QTest::newRow(qPrintable(what + ", 300 ms late, as a real console prints it"))
            << upload << terminal << 300;
    }
}

void TestTransferRefusals::start(bool upload)
{
    if (upload) {
        m_f->w().platform().openAnswers
            << m_f->writeFile("LOCAL.BIN", UtilityFixture::pattern(300));
        m_f->w().click("LoadButtonA");
    } else {
        m_f->w().ctl<QLineEdit>("SaveName")->setText("BOARD.BIN");
        m_f->w().platform().saveAnswers << m_f->path("saved.bin");
        m_f->w().click("SaveFromMMButton");
    }
}

bool TestTransferRefusals::waitForRest(bool upload, int timeoutMs)
{
    const TransferState rest = upload ? TransferState::xsenddone : TransferState::xrecvdone;
    return m_f->board().waitFor(
        [&] { return m_f->xstate() == rest && !m_f->w().timer("Timer5")->isActive(); }, timeoutMs);
}

QString TestTransferRefusals::stoppedLines(bool upload, const QString &error)
{
    return "Stopped: " + error + "\r" +
           (upload ? QString() : TransferMachine::notSavedLine() + "\r");
}

void TestTransferRefusals::checkReady(bool upload)
{
    QVERIFY(!m_f->sim().transferRunning());
    QVERIFY(!m_f->sim().hasFile("A:", "LOCAL.BIN") && !m_f->sim().hasFile("B:", "LOCAL.BIN"));
    QVERIFY(m_f->w().platform().saveRequests.isEmpty());
    QVERIFY(!QFile::exists(m_f->path("saved.bin")));
    // The next press starts afresh: the dialog is asked for (cancelled here), or the drive
    // command goes out again.
    const int sent = m_f->board().received().size();
    m_f->w().click(upload ? "LoadButtonA" : "SaveFromMMButton");
    QVERIFY(!m_f->status().contains(TransferEngine::busyLine()));
    if (upload)
        QCOMPARE(m_f->w().platform().openRequests.size(), 2);
    else
        QVERIFY(m_f->board().waitFor([&] { return m_f->board().received().size() > sent; }));
}

void TestTransferRefusals::refusedDriveStartsNoTransfer_data()
{
    forms();
}

// A board without a card refuses drive B:; the file must not go to, or come from, drive A:.
void TestTransferRefusals::refusedDriveStartsNoTransfer()
{
    QFETCH(bool, upload);
    QFETCH(int, form);
    QFETCH(int, delayMs);
    m_f->board().refuse("drive \"b:\"", "Unknown command", SimBoard::ErrorForm(form), delayMs);
    m_f->w().click("SelB");

    start(upload);
    QVERIFY2(waitForRest(upload, 5000), qPrintable(m_f->status()));
    QVERIFY2(m_f->status().endsWith("\r" + stoppedLines(upload, "Error: Unknown command")),
             qPrintable(m_f->status()));
    QTest::qWait(200); // an xmodem line would come now
    QCOMPARE(m_f->board().received(), QByteArray("drive \"b:\"\r"));
    QCOMPARE(m_f->sim().drive(), QString("A:"));
    checkReady(upload);
}

void TestTransferRefusals::refusedXmodemLineEndsTheTransfer_data()
{
    forms();
}

void TestTransferRefusals::refusedXmodemLineEndsTheTransfer()
{
    QFETCH(bool, upload);
    QFETCH(int, form);
    QFETCH(int, delayMs);
    const QString line = upload ? "xmodem receive" : "xmodem send";
    m_f->board().refuse(line, "Argument count", SimBoard::ErrorForm(form), delayMs);

    QElapsedTimer clock;
    clock.start();
    start(upload);
    // At once: a board that refused is not waited for as one that has not begun.
    QVERIFY2(waitForRest(upload, 5000), qPrintable(m_f->status()));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(m_f->status().endsWith("\r" + stoppedLines(upload, "Error: Argument count")),
             qPrintable(m_f->status()));
    const QByteArray wire = m_f->board().received();
    const QByteArray commands =
        "drive \"a:\"\r" +
        QByteArray(upload ? "xmodem receive \"LOCAL.BIN\"\r" : "xmodem send \"BOARD.BIN\"\r");
    QVERIFY2(wire.startsWith(commands), wire.constData());
    // A download asks the board to start once its echo has ended, and a late refusal can come
    // after that; nothing else follows the command, and nothing at all the refusal.
    const QByteArray after = wire.mid(commands.size());
    if (upload || delayMs == 0)
        QCOMPARE(after, QByteArray());
    else
        QCOMPARE(after, QByteArray(after.size(), NAK));
    QTest::qWait(200);
    QCOMPARE(m_f->board().received(), wire);
    checkReady(upload);
}

KELDRA_TEST_MAIN(TestTransferRefusals)
#include "tst_transferrefusals.moc"
