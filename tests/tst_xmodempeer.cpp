#include "support/TestShard.h"
#include "support/UtilityFixture.h"

#include "link/TextPane.h"

#include <QStandardPaths>
#include <QtTest>

#include <memory>

// The transfers against lrzsz's rx and sx, an XMODEM written by others: the simulated board
// hands the line to them for the transfer. Both speak plain checksum XMODEM here.
class TestXmodemPeer : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void uploadToRx_data();
    void uploadToRx();
    void downloadFromSx_data();
    void downloadFromSx();

  private:
    std::unique_ptr<UtilityFixture> m_f;
};

namespace
{
void addFileTable()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray allValues(256, '\0');
    for (int i = 0; i < 256; ++i)
        allValues[i] = char(i);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("3 bytes") << QByteArray("abc");
    QTest::newRow("129 bytes") << UtilityFixture::pattern(129);
    QTest::newRow("256 bytes of 0..255") << allValues;
    QTest::newRow("32769 bytes, block numbers wrap") << UtilityFixture::pattern(32769);
}
} // namespace

void TestXmodemPeer::initTestCase()
{
    if (QStandardPaths::findExecutable("rx").isEmpty() ||
        QStandardPaths::findExecutable("sx").isEmpty())
        QFAIL("rx and sx of lrzsz are needed (Debian package lrzsz; scripts/install-deps.sh)");
}

void TestXmodemPeer::init()
{
    m_f = std::make_unique<UtilityFixture>();
    m_f->sim().setPeer(SimUtility::Peer::Lrzsz);
}

void TestXmodemPeer::cleanup()
{
    m_f.reset();
}

void TestXmodemPeer::uploadToRx_data()
{
    addFileTable();
}

void TestXmodemPeer::uploadToRx()
{
    QFETCH(QByteArray, content);
    const int blocks = int(qMax<qsizetype>(1, (content.size() + 127) / 128));
    const QString path = m_f->writeFile("to-rx.bin", content);
    m_f->quickenWrappingTransfer(blocks);

    QVERIFY(m_f->upload(path, blocks));

    // rx keeps whole blocks: the file and the zeros that fill its last block.
    QCOMPARE(m_f->sim().file("A:", "to-rx.bin"), UtilityFixture::padded(content, 0, true));
    QVERIFY2(m_f->sim().peerReport().startsWith("exit 0"), qPrintable(m_f->sim().peerReport()));
    QVERIFY(!m_f->status().contains("failed"));
    QVERIFY(m_f->status().endsWith("Transfer finished. \r\r"));
}

void TestXmodemPeer::downloadFromSx_data()
{
    addFileTable();
}

void TestXmodemPeer::downloadFromSx()
{
    QFETCH(QByteArray, content);
    const int blocks = int((content.size() + 127) / 128);
    m_f->sim().putFile("B:", "from-sx.bin", content);
    m_f->w().click("SelB");
    const QString target = m_f->path("from-sx.bin");
    m_f->quickenWrappingTransfer(blocks);

    QVERIFY(m_f->download("from-sx.bin", target, blocks));
    QVERIFY(m_f->sim().waitForTransferEnd(3000));

    // sx fills the last block with ^Z; the saved file keeps the fill.
    QCOMPARE(UtilityFixture::readFile(target), UtilityFixture::padded(content, 0x1A, false));
    QVERIFY2(m_f->sim().peerReport().startsWith("exit 0"), qPrintable(m_f->sim().peerReport()));
    QCOMPARE(m_f->status().count("Read: "), blocks);
    QVERIFY(!m_f->status().contains("mismatch"));
}

KELDRA_TEST_MAIN(TestXmodemPeer)
#include "tst_xmodempeer.moc"
